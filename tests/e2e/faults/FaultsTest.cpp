// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell's tool window and Holder under Xvfb with openbox, against faults tried for real: the
// quick-save folder and the Holder's folder on a small tmpfs that fills (mounted by the test
// where it may mount; skipped elsewhere), the quick-save folder read-only, the window being
// picked killed while the button is held, the clipboard's owner gone or serving no picture.
// Each ends with a message that says why (or, where nothing was asked for, quietly), no success
// claimed, and what was saved before as it was.
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "platform/app/Application.h"
#include "platform/files/Temporaries.h"
#include "tests/support/FaultyDisks.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GrabwellWindows.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ToolWindows.h"
#include "tests/support/X11Peers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/resource.h>

namespace {

using namespace x11test;
using grabwell::Form1;
using grabwell::Form2;

QString g_home;                                 // HOME of this run; Pictures is a link we point
std::unique_ptr<faults::SmallDisk> g_tempDisk;  // the Holder's folder lives here when mounted

QString arg(long long n)
{
    return QString::number(n);
}
// Clicks `button` with the real pointer and returns once its handler is over.
void clickOn(QWidget* button)
{
    EXPECT_TRUE(clickWithPointer(
        button, [] { return !Form1->Busy; }, 20000));
}

// Points the quick-save folder ($HOME/Pictures) at another folder while it lives; the plain one
// comes back however the test ends.
class PicturesAt {
public:
    explicit PicturesAt(const QString& folder)
    {
        QFile::remove(g_home + "/Pictures");
        linked = QFile::link(folder, g_home + "/Pictures");
    }
    ~PicturesAt()
    {
        QFile::remove(g_home + "/Pictures");
        QFile::link(g_home + "/Pictures-normal", g_home + "/Pictures");
    }
    PicturesAt(const PicturesAt&) = delete;
    PicturesAt& operator=(const PicturesAt&) = delete;
    bool linked = false;
};

using testsupport::readFile;

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

class Faults : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form1->setWindowTitle("Grabwell");
        Form1->SelectedWindow = xterm->client();
        g_xcbErrors.clear();
    }
    void TearDown() override { EXPECT_TRUE(g_xcbErrors.isEmpty()) << g_xcbErrors.join('\n').toStdString(); }

    std::unique_ptr<Peer> xterm = std::make_unique<Peer>("xterm", QStringList{}, "gw-fault-target", "40x10+220+160");
};

}  // namespace

TEST_F(Faults, AQuickSaveOntoAFullDiskSaysWhyAndLeavesNoFileAndTheEarlierSave)
{
    faults::SmallDisk disk(512 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    std::ofstream(disk / "0.BMP") << "earlier";
    const PicturesAt pictures(QString::fromStdString(disk.path()));
    ASSERT_TRUE(pictures.linked);
    disk.fill();
    Form1->Roll1->setItemIndex(2);
    testsupport::MessageBoxes messages;
    clickOn(Form1->BitBtn1);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.front().contains("No space left on device")) << messages.texts.front().toStdString();
    EXPECT_FALSE(Form1->windowTitle().startsWith("File Saved As")) << Form1->windowTitle().toStdString();
    EXPECT_EQ(filesIn(QString::fromStdString(disk.path())), QStringList{"0.BMP"});
    EXPECT_EQ(readFile(disk / "0.BMP"), "earlier");

    // With room again the next quick save takes the next number.
    disk.empty();
    clickOn(Form1->BitBtn1);
    EXPECT_EQ(Form1->windowTitle(), "File Saved As " + g_home + "/Pictures/1.BMP");
    EXPECT_EQ(imageSize(g_home + "/Pictures/1.BMP").isEmpty(), false);
}

TEST_F(Faults, AQuickSaveIntoAReadOnlyFolderSaysWhyAndLeavesTheEarlierSave)
{
    faults::ReadOnlyFolder folder;
    if (!folder.available())
        GTEST_SKIP() << "no read-only folder can be made here";
    std::ofstream(folder / "0.BMP") << "earlier";
    ASSERT_TRUE(folder.seal());
    const PicturesAt pictures(QString::fromStdString(folder.path()));
    ASSERT_TRUE(pictures.linked);
    Form1->Roll1->setItemIndex(2);
    testsupport::MessageBoxes messages;
    clickOn(Form1->BitBtn1);
    ASSERT_EQ(messages.texts.size(), 1);
    const QString why = ::geteuid() == 0 ? "Read-only file system" : "Permission denied";
    EXPECT_TRUE(messages.texts.front().contains(why)) << messages.texts.front().toStdString();
    EXPECT_FALSE(Form1->windowTitle().startsWith("File Saved As")) << Form1->windowTitle().toStdString();
    EXPECT_EQ(filesIn(QString::fromStdString(folder.path())), QStringList{"0.BMP"});
    EXPECT_EQ(readFile(folder / "0.BMP"), "earlier");
}

TEST_F(Faults, AQuickSavePastTheFileSizeLimitSaysWhyAndLeavesNoNumberedOrHiddenFile)
{
    // As the program's main does: a write past the limit fails with EFBIG instead of the
    // signal ending the process. The limit is real (setrlimit, as `ulimit -f` sets it).
    platform::installExitCleanup();
    const QString pictures = g_home + "/Pictures";
    const QStringList earlier = QDir(pictures).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const std::unique_ptr<rlimit, void (*)(rlimit*)> back(&was,
                                                          [](rlimit* limit) { ::setrlimit(RLIMIT_FSIZE, limit); });
    const rlimit small{16 * 1024, was.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Form1->Roll1->setItemIndex(2);
    testsupport::MessageBoxes messages;
    clickOn(Form1->BitBtn1);
    ::setrlimit(RLIMIT_FSIZE, &was);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.front().contains("File too large")) << messages.texts.front().toStdString();
    EXPECT_FALSE(Form1->windowTitle().startsWith("File Saved As")) << Form1->windowTitle().toStdString();
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), earlier)
        << "no numbered file, empty or partial, and no hidden one";
}

TEST_F(Faults, AHolderCaptureOntoAFullDiskSaysWhyAndTheSeriesStaysAsItWas)
{
    if (!g_tempDisk || !g_tempDisk->mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    Form1->Roll1->setItemIndex(5);
    clickOn(Form1->BitBtn1);
    const QStringList before = Form2->ImageFiles;
    ASSERT_FALSE(before.isEmpty());
    const QString caption = Form1->bitBtn4->Caption();
    const std::string first = readFile(before.front().toStdString());

    g_tempDisk->fill();
    // The room comes back however this test ends, for the tests after it.
    const std::unique_ptr<faults::SmallDisk, void (*)(faults::SmallDisk*)> room(
        g_tempDisk.get(), [](faults::SmallDisk* d) { d->empty(); });
    testsupport::MessageBoxes messages;
    clickOn(Form1->BitBtn1);
    g_tempDisk->empty();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.front().contains("No space left on device")) << messages.texts.front().toStdString();
    EXPECT_EQ(Form2->ImageFiles, before);
    EXPECT_EQ(Form1->bitBtn4->Caption(), caption);
    EXPECT_EQ(readFile(before.front().toStdString()), first);
    EXPECT_EQ(filesIn(QString::fromStdString(Form2->Series.folder().string())).size(), before.size())
        << "no partial file";

    clickOn(Form1->BitBtn1);
    EXPECT_EQ(Form2->ImageFiles.size(), before.size() + 1);
}

TEST_F(Faults, AWindowKilledWhileItIsBeingPickedEndsThePickCleanly)
{
    Form1->Roll1->setItemIndex(5);
    const int held = static_cast<int>(Form2->ImageFiles.size());
    const x::WindowId client = xterm->client();
    const x::Rect frame = xwininfo(frameOf(client)).rect;
    const x::Rect inside = xwininfo(client).rect;
    // The title bar: the window manager's decoration, which the pick maps to the client.
    const QPoint over((frame.left + frame.right) / 2, (frame.top + inside.top) / 2);
    const QPoint start = centreOf(Form1->Image2);
    const auto form = static_cast<x::WindowId>(Form1->winId());
    std::atomic<bool> done{false};
    std::atomic<bool> hovered{false};
    std::thread driver([&] {
        pressAndDrag(start, over);
        hovered = pollFor([&] { return titleOf(form) == "#" + QString::number(client); });
        // The window goes while the button is still held, and the pointer moves on over the
        // place it left before the release.
        xdo({"windowkill", arg(client)});
        pollFor([&] { return !run("xwininfo", {"-id", arg(client)}).contains("Map State"); });
        xdo({"mousemove", arg(over.x() + 3), arg(over.y() + 3)});
        xdo({"mouseup", "1"});
        done = true;
    });
    testsupport::MessageBoxes messages;
    EXPECT_TRUE(waitFor([&] { return done.load() && Form1->PickFinished && !Form1->Busy; }, 30000));
    driver.join();
    EXPECT_TRUE(hovered.load());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    // Whatever was under the pointer at the release was taken, or nothing: never a window that
    // is gone, never a partial file.
    EXPECT_LE(Form2->ImageFiles.size(), held + 1);
    for (const QString& file : Form2->ImageFiles)
        EXPECT_FALSE(imageSize(file).isEmpty()) << file.toStdString();
    EXPECT_FALSE(x::isWindow(client));

    // The tool window goes on working.
    Peer next{"xterm", {}, "gw-fault-next", "40x10+260+200"};
    Form1->SelectedWindow = next.client();
    const int now = static_cast<int>(Form2->ImageFiles.size());
    clickOn(Form1->BitBtn1);
    EXPECT_EQ(Form2->ImageFiles.size(), now + 1);
}

TEST_F(Faults, PastingAfterTheClipboardsOwnerIsGoneOrServesNoPictureChangesNothing)
{
    Form2->show();
    ASSERT_TRUE(waitFor([] { return Form2->isVisible(); }));
    Form1->Roll1->setItemIndex(5);
    clickOn(Form1->BitBtn1);
    const QStringList before = Form2->ImageFiles;
    QTemporaryDir work;
    const QString png = work.filePath("shot.png");
    ASSERT_EQ(QProcess::execute("convert", {"-size", "20x10", "xc:red", png}), 0);

    // An owner that offers a picture and is then killed: the clipboard has no owner any more.
    {
        QProcess owner;
        owner.start("xclip", {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i", png});
        ASSERT_TRUE(waitFor([] {
            return run("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"}).contains("image/png");
        }));
        owner.kill();
        owner.waitForFinished();
        ASSERT_TRUE(waitFor([] {
            return !run("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"}).contains("image/png");
        }));
        testsupport::MessageBoxes messages;
        Form2->Paste1->trigger();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
        EXPECT_EQ(Form2->ImageFiles, before);
    }

    // An owner that says it holds a PNG picture and hands over text: a clear message, nothing
    // added.
    const QString text = work.filePath("text.png");
    std::ofstream(text.toStdString()) << "no picture here";
    QProcess liar;
    liar.start("xclip", {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i", text});
    ASSERT_TRUE(waitFor([] {
        return run("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"}).contains("image/png");
    }));
    testsupport::MessageBoxes messages;
    Form2->Paste1->trigger();
    liar.kill();
    liar.waitForFinished();
    EXPECT_EQ(Form2->ImageFiles, before);
    EXPECT_EQ(filesIn(QString::fromStdString(Form2->Series.folder().string())).size(), before.size()) << "no file left";
    EXPECT_EQ(messages.texts, QStringList{"The clipboard's picture cannot be read"});
    Form2->hide();
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(x11test::collectXcbErrors);
    QTemporaryDir home;
    g_home = home.path();
    qputenv("HOME", g_home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_home + "/.config").toUtf8());
    QDir().mkpath(g_home + "/Pictures-normal");
    QFile::link(g_home + "/Pictures-normal", g_home + "/Pictures");
    // The Holder makes its private folder under $TMPDIR when it is created: on a small disk of
    // its own where one can be mounted.
    g_tempDisk = std::make_unique<faults::SmallDisk>(8 << 20);
    if (g_tempDisk->mounted())
        qputenv("TMPDIR", QByteArray::fromStdString(g_tempDisk->path()));

    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    if (!x11test::showGrabwellWindows())
        return 2;

    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    grabwelltest::deleteToolWindows();
    qunsetenv("TMPDIR");
    g_tempDisk.reset();
    return status;
}
