// SPDX-License-Identifier: GPL-3.0-or-later
// The movie's progress window offscreen: its look, what it shows while a build runs, the real
// message boxes of a build, and that it does not close in the middle of one.
#include "platform/app/Application.h"
#include "tests/support/MovieSamples.h"
#include "grabwell/Fbwnd.h"
#include "controls/Mrpanel.h"
#include "tests/support/ModalDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>

using grabwell::MovieOrder;
using grabwell::TBuildWnd;

namespace {

void writeBitmap(const std::filesystem::path& p, const samples::Series& s, std::size_t i)
{
    const auto& bits = s.frames.at(i);
    // The pixels follow the 14-byte file header and the format block: a 40-byte format puts them
    // at offset 54.
    const std::uint32_t offBits = 14 + std::uint32_t(s.format.size());
    std::vector<std::uint8_t> f = {'B', 'M'};
    // The file size, the reserved zero and the pixel offset go out lowest byte first, which
    // completes the 14 bytes after BM. Writing them byte by byte avoids struct padding and the
    // host's byte order. With 196 bytes of pixels and an offset of 54 the size is 250.
    for (std::uint32_t v : {offBits + std::uint32_t(bits.size()), 0u, offBits})
        for (int k = 0; k < 4; ++k)
            f.push_back(std::uint8_t(v >> (8 * k)));
    f.insert(f.end(), s.format.begin(), s.format.end());
    f.insert(f.end(), bits.begin(), bits.end());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read at once.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

// Records each text the progress label paints.
struct PaintedTexts : QObject {
    std::vector<std::string> texts;
    // Run once, from within the paint event of the first text that is not empty, which is a moment
    // when the build is surely under way.
    std::function<void(TBuildWnd*)> atFirst;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Installed on the application, the filter sees events for every object before the object
        // does, so the label is picked out by name. The cast below relies on that name belonging
        // to a QLabel.
        if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("DLabel")) {
            const std::string t = static_cast<QLabel*>(o)->text().toStdString();
            // A label may be painted several times with the same text, so only a change is
            // recorded; the empty text before the build is left out.
            if (!t.empty() && (texts.empty() || texts.back() != t)) {
                texts.push_back(t);
                if (atFirst) {
                    // Moved out and cleared before the call, because the action may cause another
                    // paint and come back into this filter.
                    auto act = std::move(atFirst);
                    atFirst = nullptr;
                    act(static_cast<TBuildWnd*>(static_cast<QLabel*>(o)->window()));
                }
            }
        }
        // Returning false passes the event on, so the label still paints.
        return false;
    }
};

// Runs the writer of `order` on its thread and waits, handling events, until it has returned;
// whether it wrote the whole movie.
bool writeAndWait(TBuildWnd& w, MovieOrder order)
{
    // Empty means the writer has not reported yet, which is different from having reported false.
    std::optional<bool> written;
    // Connected before the start, so that even a very short build cannot signal unheard.
    QObject::connect(&w, &TBuildWnd::writerDone, &w, [&written](bool ok) { written = ok; });
    w.startWriter(order);
    EXPECT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 60000)) << "the writer returned";
    // A timeout counts as a movie not written.
    return written.value_or(false);
}

// GoogleTest makes a new fixture object for every test, so each one gets its own pictures and may
// delete them without harming the others.
class BuildWnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three frames of 9 × 7 pixels at 24 bits; a row of 27 bytes is padded to 28.
        const auto s = samples::makeSeries(9, 7, 24, 3, 4);
        series = s;
        for (std::size_t i = 0; i < s.frames.size(); ++i) {
            const auto p = folder / ("BMP" + std::to_string(i + 1) + ".TMP");
            writeBitmap(p, s, i);
            files << QString::fromStdString(p.string());
        }
    }
    samples::ScratchFolder folder;
    samples::Series series;
    QStringList files;
};

}  // namespace

TEST_F(BuildWnd, BorderlessCentredBlackPanelWithALimeLabel)
{
    QWidget owner;
    // A parent normally embeds a widget. Here it must only own the window, which is why isWindow
    // and parentWidget are both checked.
    TBuildWnd w(files, &owner);
    EXPECT_EQ(w.objectName(), "BuildWnd");
    EXPECT_TRUE(w.isWindow());
    EXPECT_EQ(w.parentWidget(), &owner) << "owned by the tool window";
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    w.show();
    EXPECT_EQ(w.size(), QSize(372, 54));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On a 1920 × 1080 screen this is (774, 513).
    EXPECT_EQ(w.pos(), QPoint(screen.x() + (screen.width() - 372) / 2, screen.y() + (screen.height() - 54) / 2));

    ASSERT_NE(w.Panel1, nullptr);
    EXPECT_EQ(w.Panel1->objectName(), "Panel1");
    EXPECT_EQ(w.Panel1->geometry(), w.rect()) << "Panel1 fills the window";
    EXPECT_EQ(w.Panel1->Color(), platform::clBlack);
    EXPECT_EQ(w.Panel1->BevelOuter(), controls::bvLowered);
    EXPECT_EQ(w.Panel1->BevelWidth(), 8);
    EXPECT_EQ(w.Panel1->BorderWidth(), 4);
    ASSERT_NE(w.DLabel, nullptr);
    EXPECT_EQ(w.DLabel->objectName(), "DLabel");
    EXPECT_EQ(w.DLabel->geometry(), w.Panel1->alignRect()) << "DLabel fills the inside of Panel1";
    EXPECT_TRUE(w.DLabel->text().isEmpty());
    EXPECT_TRUE(w.DLabel->font().bold());
    EXPECT_EQ(w.DLabel->font().pixelSize(), 13);
    EXPECT_EQ(w.DLabel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST_F(BuildWnd, ProgressIsPaintedAndTheWindowDoesNotCloseDuringTheBuild)
{
    PaintedTexts painted;
    // Starts as true, so the test also fails if the first text is never painted and close is never
    // tried.
    bool closedDuringBuild = true;
    painted.atFirst = [&](TBuildWnd* w) { closedDuringBuild = w->close(); };
    // The application-wide filter goes in before the window exists, so the very first paint is
    // caught.
    qApp->installEventFilter(&painted);
    TBuildWnd w(files, nullptr);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    w.Build.FramesPerSecond = 15;
    w.Build.MovieFile = QString::fromStdString((folder / "movie.avi").string());
    EXPECT_TRUE(writeAndWait(w, MovieOrder::Backward));
    qApp->removeEventFilter(&painted);
    EXPECT_FALSE(closedDuringBuild);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.FormClose());
    EXPECT_TRUE(w.close()) << "closes once the build is done";
    // Backward order counts down from the last image, and each text must have been painted, not
    // merely set.
    EXPECT_EQ(painted.texts, (std::vector<std::string>{"Working On 3 of 3", "Working On 2 of 3", "Working On 1 of 3"}));
    EXPECT_EQ(samples::probe(folder / "movie.avi").at("nb_frames"), "3");
}

TEST_F(BuildWnd, MessagesAppearInThePlainMessageBox)
{
    // The name stays in the list while its file is gone, so the writer comes upon the gap in
    // mid-build.
    std::filesystem::remove(files[1].toStdString());
    std::vector<std::string> texts;
    QTimer answer;
    // A modal box runs an event loop of its own, in which this timer keeps firing; without it
    // nobody would answer and the build would stand still. Ticks without a box find no modal
    // widget and do nothing.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString());
            box->accept();
        }
    });
    answer.start(10);
    TBuildWnd w(files, nullptr);
    ASSERT_TRUE(w.FormCreate());
    w.Build.MovieFile = QString::fromStdString((folder / "movie.avi").string());
    EXPECT_TRUE(writeAndWait(w, MovieOrder::Forward));
    EXPECT_TRUE(w.FormClose());
    const std::string caption = platform::title().toStdString();
    // One entry exactly: the box comes once for the missing image, and the others bring none.
    EXPECT_EQ(texts, std::vector<std::string>{caption + "|" + files[1].toStdString() +
                                              " does not exists\nThis image will not be added to the AVI."});
    // Two frames remain: 2 · 9 · 7 · 3 = 378 bytes of RGB.
    EXPECT_EQ(samples::decodeRgb(folder / "movie.avi").size(), 2u * 9 * 7 * 3);
}

// The frames are written on the window's own thread: startWriter returns while the build runs,
// timers run meanwhile, and every progress text is still painted, from the window's thread.
TEST_F(BuildWnd, TheWindowAnswersWhileTheWriterRunsOnItsOwnThread)
{
    PaintedTexts painted;
    std::atomic<bool> writerOnTheWindowsThread = true;
    qApp->installEventFilter(&painted);
    TBuildWnd w(files, nullptr);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    w.Build.MovieFile = QString::fromStdString((folder / "movie.avi").string());
    int ticksWhileWriting = 0;
    QTimer tick;
    // Only ticks during the build count, so those before the start or after the end cannot hide a
    // blocked window.
    QObject::connect(&tick, &QTimer::timeout, [&] { ticksWhileWriting += w.writing() ? 1 : 0; });
    // With interval 0 the timer fires whenever the event loop has nothing else to do, so even a
    // short build leaves room for a tick.
    tick.start(0);
    std::optional<bool> written;
    // With the window as context Qt runs the handler on the window's thread, even for a signal
    // sent from another one.
    QObject::connect(&w, &TBuildWnd::writerDone, &w, [&](bool ok) {
        written = ok;
        writerOnTheWindowsThread = QThread::currentThread() == qApp->thread();
    });
    w.startWriter(MovieOrder::Forward);
    EXPECT_TRUE(w.writing()) << "the command returned with the build running";
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 60000));
    qApp->removeEventFilter(&painted);
    EXPECT_TRUE(*written);
    EXPECT_TRUE(writerOnTheWindowsThread) << "the end is signalled on the window's thread";
    EXPECT_GE(ticksWhileWriting, 1) << "a timer ran during the build";
    EXPECT_EQ(painted.texts, (std::vector<std::string>{"Working On 1 of 3", "Working On 2 of 3", "Working On 3 of 3"}));
    EXPECT_TRUE(w.FormClose());
    EXPECT_EQ(samples::probe(folder / "movie.avi").at("nb_frames"), "3");
}

// A window freed under a running build (its owner going) stops the writer and waits for it; the
// unfinished movie is thrown away and an older movie of that name stays as it was.
TEST_F(BuildWnd, AWindowFreedDuringTheBuildStopsTheWriterAndThrowsTheMovieAway)
{
    QStringList many;
    // The three files are repeated to make 40 entries, so the build is far from done when the
    // window is freed after two texts.
    for (int k = 0; k < 40; ++k)
        many << files[k % files.size()];
    const auto movie = folder / "older.avi";
    // Exactly five bytes, which is the size checked after each round.
    std::ofstream(movie) << "older";
    for (const bool framesWritten : {false, true}) {
        SCOPED_TRACE(framesWritten ? "after some frames" : "before the first frame");
        PaintedTexts painted;
        qApp->installEventFilter(&painted);
        // Held by pointer so that the test can choose the moment of destruction.
        auto w = std::make_unique<TBuildWnd>(many, nullptr);
        ASSERT_TRUE(w->FormCreate());
        w->show();
        w->Build.MovieFile = QString::fromStdString(movie.string());
        w->startWriter(MovieOrder::Forward);
        // The writer waits for this thread at every image, so it is still running when two
        // texts have been painted.
        while (framesWritten && painted.texts.size() < 2)
            QCoreApplication::processEvents();
        ASSERT_TRUE(w->writing());
        // The folder is checked right after this, so the destructor itself must have waited for
        // the writer and cleared up; a thread still running could leave its file behind.
        w.reset();
        qApp->removeEventFilter(&painted);
        EXPECT_EQ(std::filesystem::file_size(movie), 5u) << "the older movie is as it was";
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"BMP1.TMP", "BMP2.TMP", "BMP3.TMP", "older.avi"}))
            << "no unfinished movie left";
    }
}
