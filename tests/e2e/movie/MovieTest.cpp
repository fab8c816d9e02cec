// SPDX-License-Identifier: GPL-3.0-or-later
// The Holder's Make Movie commands as a user runs them, under Xvfb with openbox: bitmaps put into
// the series through the Holder's own functions, the command chosen, a full path typed into the
// real save dialog with xdotool and Return. The progress window is watched while it paints; the
// movie is checked with ffprobe and ffmpeg against the bitmaps' pixels, and what the shell opened
// is recorded by a handler of the test's own behind xdg-open.
#include "tests/support/MovieSamples.h"
#include "bitmap/Bitmap.h"
#include "grabwell/Fbwnd.h"
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "controls/Aspedit.h"
#include "platform/app/Application.h"
#include "platform/shell/Shell.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ToolWindows.h"
#include "tests/support/X11Peers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

using grabwell::Form1;
using grabwell::Form2;
using samples::framesRgb;
using samples::Series;

QString g_work;       // scratch files of this run
QString g_openedLog;  // where the xdg-open handler records what it was given

// A private xdg-open handler for AVI files that appends its argument to g_openedLog.
void installOpenHandler(const QString& home)
{
    const QString apps = home + "/.local/share/applications";
    QDir().mkpath(apps);
    QDir().mkpath(home + "/.config");
    const QString script = home + "/record-open.sh";
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + g_openedLog + "'\n").toUtf8());
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        QFile f(apps + "/gw-record-open.desktop");
        f.open(QIODevice::WriteOnly);
        f.write(("[Desktop Entry]\nType=Application\nName=Record open\nExec=" + script +
                 " %f\nMimeType=video/x-msvideo;video/vnd.avi;video/avi;\n")
                    .toUtf8());
    }
    const QByteArray defaults = "[Default Applications]\nvideo/x-msvideo=gw-record-open.desktop\n"
                                "video/vnd.avi=gw-record-open.desktop\nvideo/avi=gw-record-open.desktop\n";
    for (const QString& list : {home + "/.config/mimeapps.list", apps + "/mimeapps.list"}) {
        QFile f(list);
        f.open(QIODevice::WriteOnly);
        f.write(defaults);
    }
}

QStringList openedFiles()
{
    QFile f(g_openedLog);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Whether the shell was given `path` (as a path or a file URL).
bool wasOpened(const QString& path)
{
    const QStringList opened = openedFiles();
    return opened.contains(path) || opened.contains(QUrl::fromLocalFile(path).toString());
}

// Waits until the shell opened `path`.
bool waitUntilOpened(const QString& path)
{
    return x11test::waitFor([&] { return wasOpened(path); }, 20000);
}

// Whether `path` stays unopened: a file opened after it through the same shell has been
// recorded and `path` has not.
bool neverOpened(const QString& path)
{
    static int serial = 0;
    const QString sentinel = g_work + "/sentinel" + QString::number(++serial) + ".avi";
    QFile::copy(path, sentinel) || QFile(sentinel).open(QIODevice::WriteOnly);
    platform::openWithAssociatedProgram(sentinel);
    return waitUntilOpened(sentinel) && !wasOpened(path);
}

// Empties the Holder and fills it with the frames of `s`, through its own functions.
QStringList fillHolder(const Series& s)
{
    Form2->Series.removeAllImages();
    for (std::size_t i = 0; i < s.frames.size(); ++i)
        samples::writeBytes(Form2->NewImageFile().toStdString(), samples::bitmapFile(s, i));
    Form2->ImageIndex = 0;
    Form2->ShowImage();
    return Form2->ImageFiles;
}

QWidget* buildWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("BuildWnd") && w->isVisible())
            return w;
    return nullptr;
}

// Waits, handling events, until the build that the last Make Movie command started is over
// (the movie opened, the tool window restored, closes carried out); at once when none started.
bool buildEnded()
{
    return x11test::waitFor([] { return !Form2->movieBuildRunning(); }, 60000);
}

// What is seen of a build while its progress window paints.
struct Watch : QObject {
    std::vector<std::string> texts;  // each progress text once, in the order painted
    bool sawWindow = false;
    bool geometryRight = false;
    bool ownedByToolWindow = false;
    bool viewable = false;
    bool editDisabled = true;
    bool toolWindowMinimized = true;
    std::function<void()> duringBuild;  // run once, at the first paint of a progress text

    void reset()
    {
        texts.clear();
        sawWindow = geometryRight = ownedByToolWindow = viewable = false;
        editDisabled = toolWindowMinimized = true;
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("DLabel")) {
            auto* label = static_cast<QLabel*>(o);
            const std::string text = label->text().toStdString();
            if (!text.empty() && (texts.empty() || texts.back() != text)) {
                texts.push_back(text);
                observe(label->window());
                if (duringBuild) {
                    auto act = std::move(duringBuild);
                    duringBuild = nullptr;
                    act();
                }
            }
        }
        return false;
    }

    void observe(QWidget* w)
    {
        sawWindow = true;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        geometryRight = w->size() == QSize(372, 54) && w->windowFlags().testFlag(Qt::FramelessWindowHint) &&
                        w->geometry().center().x() - screen.center().x() <= 1 &&
                        std::abs(w->geometry().center().y() - screen.center().y()) <= 1;
        ownedByToolWindow = w->windowHandle() && w->windowHandle()->transientParent() == Form1->windowHandle();
        viewable = x11test::run("xwininfo", {"-id", QString::number(w->winId())}).contains("IsViewable");
        editDisabled = editDisabled && !Form2->Paste1->isEnabled() && !Form2->cut1->isEnabled() &&
                       !Form2->Remove1->isEnabled() && !Form2->RemoveAll1->isEnabled() &&
                       !Form2->Replace1->isEnabled() && !Form2->MakeMovie2->isEnabled() &&
                       !Form2->MakeMovieBackwards1->isEnabled();
        toolWindowMinimized = toolWindowMinimized && Form1->isMinimized();
    }
};

// The window that holds the X server's input focus, where xdotool's keys go.
x11test::x::WindowId inputFocus()
{
    return x11test::run("xdotool", {"getwindowfocus"}).trimmed().toUInt();
}

// Once the save dialog is the active modal widget, types `path` and Return into it with xdotool
// (from a thread of its own, as the dialog's event loop must run); an empty path cancels it
// with Escape. `sawMinimized` notes whether the tool window was minimised meanwhile.
// The keys go to whatever window holds the X input focus, and Qt may call the dialog active
// before the window manager has given it that focus (or while it is still carrying out the tool
// window's minimise): the keys are sent once the focus is the dialog's, and sent again when the
// focus went elsewhere before the dialog took them in.
void answerSaveDialog(const QString& path, bool* sawMinimized = nullptr)
{
    testsupport::onNextModal([path, sawMinimized](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << "the save dialog comes first";
        if (sawMinimized)
            *sawMinimized = Form1->isMinimized();
        x11test::waitFor([&] { return dialog->isActiveWindow(); });
        const auto window = static_cast<x11test::x::WindowId>(dialog->winId());
        auto closed = std::make_shared<std::atomic<bool>>(false);
        QObject::connect(dialog, &QDialog::finished, [closed] { *closed = true; });
        std::thread([path, window, closed] {
            for (int attempt = 0; attempt < 5 && !*closed; ++attempt) {
                x11test::pollFor([&] { return *closed || inputFocus() == window; }, 30000);
                if (*closed)
                    return;
                if (path.isEmpty()) {
                    x11test::run("xdotool", {"key", "--clearmodifiers", "Escape"});
                } else {
                    x11test::run("xdotool", {"key", "--clearmodifiers", "ctrl+a"});
                    x11test::run("xdotool", {"type", "--delay", "5", path});
                    x11test::run("xdotool", {"key", "--clearmodifiers", "Return"});
                }
                x11test::pollFor([&] { return *closed || inputFocus() != window; }, 30000);
            }
        }).detach();
    });
}

class MovieCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        newMovie();
        Form2->FPS->setText("15");
        Form2->show();
        x11test::waitFor([] { return Form2->isVisible(); });
        app.installEventFilter(&watch);
    }
    void TearDown() override { app.removeEventFilter(&watch); }
    void newMovie()
    {
        movie = g_work + "/movie " + QString::number(++serial) + ".avi";
        watch.reset();
    }

    QCoreApplication& app = *QCoreApplication::instance();
    Watch watch;
    QString movie;
    static inline int serial = 0;
};

}  // namespace

TEST_F(MovieCommand, ForwardsAndBackwardsFrameExactWithProgressAndTheShellOpeningIt)
{
    struct Case {
        QAction* command;
        std::vector<std::size_t> frames;
        std::vector<std::string> progress;
    } cases[] = {
        {Form2->MakeMovie2, {0, 1, 2}, {"Working On 1 of 3", "Working On 2 of 3", "Working On 3 of 3"}},
        {Form2->MakeMovieBackwards1, {2, 1, 0}, {"Working On 3 of 3", "Working On 2 of 3", "Working On 1 of 3"}},
    };
    for (int bits : {24, 8}) {
        const Series s = samples::makeSeries(bits == 24 ? 161 : 97, 73, bits, 3, std::uint32_t(bits));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command->text().toStdString() + " " + std::to_string(bits) + " bits");
            newMovie();
            fillHolder(s);
            bool minimizedForDialog = false;
            answerSaveDialog(movie, &minimizedForDialog);
            c.command->trigger();
            ASSERT_TRUE(buildEnded());

            EXPECT_TRUE(minimizedForDialog) << "the tool window is minimised while the dialog is open";
            EXPECT_EQ(watch.texts, c.progress);
            EXPECT_TRUE(watch.sawWindow);
            EXPECT_TRUE(watch.geometryRight) << "borderless 372 x 54, centred";
            EXPECT_TRUE(watch.ownedByToolWindow);
            EXPECT_TRUE(watch.viewable) << "the progress window shows while the tool window is minimised";
            EXPECT_TRUE(watch.editDisabled) << "no edit of the series during the build";
            EXPECT_TRUE(watch.toolWindowMinimized);
            EXPECT_FALSE(Form1->isMinimized()) << "restored afterwards";
            EXPECT_EQ(buildWindow(), nullptr) << "the progress window is gone";
            EXPECT_TRUE(Form2->MakeMovie2->isEnabled());

            const auto p = samples::probe(movie.toStdString());
            EXPECT_EQ(p.at("r_frame_rate"), "15/1");
            EXPECT_EQ(p.at("nb_frames"), "3");
            EXPECT_EQ(p.at("width"), std::to_string(s.width));
            EXPECT_EQ(p.at("height"), std::to_string(s.height));
            EXPECT_EQ(samples::decodeRgb(movie.toStdString()), framesRgb(s, c.frames));
            EXPECT_TRUE(waitUntilOpened(movie)) << "xdg-open handed the movie to its handler";
        }
    }
}

TEST_F(MovieCommand, CancelledDialogMinimisesAndRestoresOnly)
{
    fillHolder(samples::makeSeries(8, 8, 24, 2, 3));
    bool minimizedForDialog = false;
    answerSaveDialog({}, &minimizedForDialog);
    Form2->MakeMovie2->trigger();
    ASSERT_TRUE(buildEnded());
    EXPECT_TRUE(minimizedForDialog);
    EXPECT_FALSE(Form1->isMinimized());
    EXPECT_FALSE(watch.sawWindow);
    EXPECT_FALSE(QFile::exists(movie));
    EXPECT_TRUE(neverOpened(movie));
}

TEST_F(MovieCommand, EmptySeriesDoesNothingAtAll)
{
    Form2->Series.removeAllImages();
    const testsupport::MessageBoxes modals(true);
    bool minimized = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] { minimized = minimized || Form1->isMinimized(); });
    look.start(5);
    Form2->MakeMovie2->trigger();  // a dialog would run its own loop inside, and be closed there
    Form2->MakeMovieBackwards1->trigger();
    ASSERT_TRUE(buildEnded());
    EXPECT_TRUE(modals.texts.empty()) << modals.texts.front().toStdString();
    EXPECT_FALSE(minimized);
    EXPECT_FALSE(Form1->isMinimized());
}

TEST_F(MovieCommand, MissingImageIsLeftOutWithItsMessage)
{
    const Series s = samples::makeSeries(31, 9, 24, 3, 9);
    const QStringList files = fillHolder(s);
    QFile::remove(files[1]);
    testsupport::MessageBoxes boxes;
    answerSaveDialog(movie);
    Form2->MakeMovie2->trigger();
    ASSERT_TRUE(buildEnded());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0].toStdString(),
              files[1].toStdString() + " does not exists\nThis image will not be added to the AVI.");
    EXPECT_EQ(watch.texts, (std::vector<std::string>{"Working On 1 of 3", "Working On 3 of 3"}));
    EXPECT_EQ(samples::decodeRgb(movie.toStdString()), framesRgb(s, {0, 2}));
}

TEST_F(MovieCommand, MovieThatCannotBeCreatedIsNamedAndNothingIsOpened)
{
    fillHolder(samples::makeSeries(8, 8, 24, 2, 3));
    const QString unreachable = g_work + "/no such folder/movie.avi";
    testsupport::MessageBoxes boxes;
    answerSaveDialog(unreachable);
    Form2->MakeMovie2->trigger();
    ASSERT_TRUE(buildEnded());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(unreachable)) << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[0].contains("No such file or directory")) << boxes.texts[0].toStdString();
    EXPECT_FALSE(Form1->isMinimized());
    EXPECT_FALSE(QFile::exists(unreachable));
    EXPECT_TRUE(neverOpened(unreachable));
}

TEST_F(MovieCommand, FramesPerSecondTypedOutOfRangeIsBroughtIntoIt)
{
    fillHolder(samples::makeSeries(8, 8, 24, 2, 3));
    Form2->FPS->setText("0");  // typed, the box not yet left
    answerSaveDialog(movie);
    Form2->MakeMovie2->trigger();
    ASSERT_TRUE(buildEnded());
    EXPECT_EQ(samples::probe(movie.toStdString()).at("r_frame_rate"), "1/1");
}

namespace {

// Another program takes the clipboard: xclip serves the PNG file `png` until someone else does.
// Returns once this program has taken in the new owner: Qt hears of it from the X server's
// selection notice, and a paste made before that finds the clipboard as it was.
void offerOnClipboard(const QString& png)
{
    bool changed = false;
    const auto watch = QObject::connect(
        QGuiApplication::clipboard(), &QClipboard::changed,
        [&changed](QClipboard::Mode mode) { changed = changed || mode == QClipboard::Clipboard; });
    x11test::run("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", png});
    x11test::waitFor([] {
        return !x11test::run("xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"})
                    .contains("application/x-qt-image");
    });
    x11test::waitFor([&changed] { return changed && bitmap::ClipboardHasBitmap(); });
    QObject::disconnect(watch);
}

}  // namespace

TEST_F(MovieCommand, ImagesPastedFromAnotherProgramMakeAFrameExactMovie)
{
    Form2->Series.removeAllImages();
    std::vector<std::vector<std::uint8_t>> pasted;
    for (int k = 0; k < 2; ++k) {
        const QString png = g_work + "/pasted" + QString::number(k) + ".png";
        x11test::run("convert",
                     {"-size", "37x21", "xc:", "-seed", QString::number(k + 1), "+noise", "Random", "png24:" + png});
        pasted.push_back(samples::decodeRgb(png.toStdString()));
        ASSERT_EQ(pasted.back().size(), 37u * 21 * 3);
        offerOnClipboard(png);
        ASSERT_TRUE(x11test::waitFor([] { return Form2->Paste1->isEnabled(); }));
        Form2->Paste1->trigger();
        ASSERT_EQ(Form2->Series.count(), k + 1) << "pasted through the Holder's own Paste";
    }
    answerSaveDialog(movie);
    Form2->MakeMovieBackwards1->trigger();
    ASSERT_TRUE(buildEnded());

    // The frames are the series' bitmaps, last first, and those are the pasted pictures.
    std::vector<std::uint8_t> expected;
    std::vector<std::vector<std::uint8_t>> series;
    for (int p = Form2->Series.count() - 1; p >= 0; --p) {
        series.push_back(samples::decodeRgb(Form2->ImageFiles[p].toStdString()));
        expected.insert(expected.end(), series.back().begin(), series.back().end());
    }
    EXPECT_EQ(samples::decodeRgb(movie.toStdString()), expected);
    std::sort(series.begin(), series.end());
    std::sort(pasted.begin(), pasted.end());
    EXPECT_EQ(series, pasted);
    EXPECT_TRUE(waitUntilOpened(movie));
}

class MovieClosing : public MovieCommand {};

TEST_F(MovieClosing, ClosingTheWindowsDuringABuildWaitsUntilTheMovieIsDone)
{
    const Series s = samples::makeSeries(64, 48, 24, 4, 4);
    fillHolder(s);
    bool stillOpen = false;
    watch.duringBuild = [&] {
        Form2->close();
        Form1->close();
        stillOpen = Form1->isVisible() || Form1->isMinimized();
    };
    answerSaveDialog(movie);
    Form2->MakeMovie2->trigger();
    ASSERT_TRUE(buildEnded());
    EXPECT_TRUE(stillOpen) << "the close waited";
    EXPECT_EQ(watch.texts.size(), 4u) << "the build went on to the end";
    EXPECT_EQ(samples::decodeRgb(movie.toStdString()), framesRgb(s, {0, 1, 2, 3}));
    EXPECT_FALSE(Form1->isVisible()) << "and then the windows closed";
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form2->Series.isEmpty()) << "nothing of the series was released under the build";
    EXPECT_TRUE(waitUntilOpened(movie)) << "the finished movie was still opened";
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(x11test::collectXcbErrors);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    g_work = home.path() + "/work";
    g_openedLog = home.path() + "/opened.log";
    QDir().mkpath(g_work);
    installOpenHandler(home.path());

    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setTitle("Grabwell");
    Form1 = new grabwell::TForm1;
    Form2 = new grabwell::TForm2;
    Form2->setAttribute(Qt::WA_QuitOnClose, false);
    Form1->show();
    if (!x11test::waitFor([] { return Form1->isVisible() && Form1->windowHandle()->isExposed(); }))
        return 2;

    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    grabwelltest::deleteToolWindows();
    return status;
}
