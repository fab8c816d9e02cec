// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell's tool window driven as a user drives it, under Xvfb with openbox: xdotool presses on
// a picker, moves over a real xterm and releases; the buttons are clicked the same way. What
// was captured is checked with ImageMagick against a crop of the screen at the rectangle
// xwininfo reports, and the clipboard with xclip.
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "platform/app/Application.h"
#include "platform/error/Error.h"
#include "platform/x11/Outline.h"
#include "platform/x11/Repaint.h"
#include "tests/support/FaultyDisks.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ToolWindows.h"
#include "tests/support/GrabwellWindows.h"
#include "tests/support/X11Peers.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

using namespace x11test;
using grabwell::Form1;

QString g_pictures;  // the quick-save folder of this run
QString g_work;      // scratch files

using testsupport::onNextModal;

QStringList g_unexpectedBoxes;  // message boxes no test step answered

QString arg(int n)
{
    return QString::number(n);
}

// Closes a message box that stays open for seconds with nobody answering it (a failure the test
// did not expect), so the run reports it instead of waiting forever.
void watchForUnansweredBoxes()
{
    auto* timer = new QTimer(qApp);
    auto since = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, [timer, since] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            since->invalidate();
            return;
        }
        if (!since->isValid())
            since->start();
        if (since->elapsed() > 5000) {
            g_unexpectedBoxes << box->text();
            box->close();
            since->invalidate();
        }
        (void)timer;
    });
    timer->start(100);
}

// Waits until the tool window is mapped again and where Qt thinks it is (after a restore from
// minimised the window manager maps and places it a moment later).
void waitUntilPlaced()
{
    const auto form = static_cast<x::WindowId>(Form1->winId());
    EXPECT_TRUE(waitFor([&] {
        const auto inside = x::clientRect(form);
        return !Form1->isMinimized() && inside &&
               Form1->mapToGlobal(QPoint(0, 0)) == QPoint(inside->left, inside->top) &&
               run("xwininfo", {"-id", arg(int(form))}).contains("IsViewable");
    }));
}

// A pick as the user makes it: press on `picker`, move over to `target` in a few steps, wait
// until the caption names `hoverWindow`, run `whileHeld` (in the driving thread: no widgets
// there), release. Returns once the release and its delivery are over.
void pick(QWidget* picker, QPoint target, x::WindowId hoverWindow, const std::function<void()>& whileHeld = {},
          const std::function<void()>& afterRelease = {})
{
    waitUntilPlaced();
    const QPoint start = centreOf(picker);
    const auto form = static_cast<x::WindowId>(Form1->winId());
    std::atomic<bool> released{false};
    std::atomic<bool> sawCaption{false};
    std::thread driver([&] {
        pressAndDrag(start, target);
        const QString expected = "#" + QString::number(hoverWindow);
        sawCaption = pollFor([&] { return titleOf(form) == expected; });
        if (whileHeld)
            whileHeld();
        xdo({"mouseup", "1"});
        if (afterRelease)
            afterRelease();
        released = true;
    });
    EXPECT_TRUE(waitFor([&] { return released.load() && Form1->PickFinished && !Form1->Busy; }, 30000));
    driver.join();
    EXPECT_TRUE(sawCaption.load()) << "the caption showed #" << hoverWindow << " during the pick";
}

// A click on one of the tool window's buttons, through the X server. Returns once the button
// has handled the release, and with it the click.
void clickOn(QWidget* button)
{
    waitUntilPlaced();
    EXPECT_TRUE(clickWithPointer(button));
}

// The client windows in the window manager's stacking order, bottom to top.
std::vector<x::WindowId> stackingOrder()
{
    const QString out = run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    std::vector<x::WindowId> ids;
    auto it = QRegularExpression("0x[0-9a-f]+").globalMatch(out.section('#', 1));
    while (it.hasNext())
        ids.push_back(it.next().captured(0).toUInt(nullptr, 16));
    return ids;
}

bool stackedAbove(x::WindowId upper, x::WindowId lower)
{
    const auto order = stackingOrder();
    const auto u = std::find(order.begin(), order.end(), upper);
    const auto l = std::find(order.begin(), order.end(), lower);
    return u != order.end() && l != order.end() && u > l;
}

x::WindowId transientFor(x::WindowId w)
{
    const QString out = run("xprop", {"-id", QString::number(w), "WM_TRANSIENT_FOR"});
    const auto m = QRegularExpression("0x[0-9a-f]+").match(out);
    return m.hasMatch() ? m.captured(0).toUInt(nullptr, 16) : 0;
}

// What the next message box said and how the window manager shows it.
struct ReadableBox {
    bool shown = false;
    QString text;
    QString caption;
    x::WindowId transientFor = 0;
    bool aboveTheStrip = false;  // after the tool window in _NET_CLIENT_LIST_STACKING
    bool centred = false;        // its own area (at its final size) in the middle of the screen
    QStringList otherDialogs;    // modal widgets other than message boxes that were shown
};

// Reads the next message box as the window manager shows it, then closes it with OK. Any other
// modal dialog shown first (a file or print dialog) is noted and cancelled.
void readBoxInto(const std::shared_ptr<ReadableBox>& seen, int timeoutMs, QWidget* except)
{
    onNextModal(
        [seen, timeoutMs](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                seen->otherDialogs << modal->metaObject()->className();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                readBoxInto(seen, timeoutMs, modal);
                return;
            }
            seen->shown = true;
            seen->text = box->text();
            seen->caption = box->windowTitle();
            const auto id = static_cast<x::WindowId>(box->winId());
            const auto strip = static_cast<x::WindowId>(Form1->winId());
            waitFor([&] { return frameOf(id) != id && frameOf(id) != 0; });
            seen->transientFor = transientFor(id);
            seen->aboveTheStrip = waitFor([&] { return stackedAbove(id, strip); });
            const x::Rect screen = x::screenRect();
            const x::Rect inside = *x::clientRect(id);
            seen->centred = std::abs(inside.left - (screen.width() - inside.width()) / 2) <= 1 &&
                            std::abs(inside.top - (screen.height() - inside.height()) / 2) <= 1;
            box->accept();
        },
        timeoutMs, except);
}

std::shared_ptr<ReadableBox> readNextBox(int timeoutMs = 20000)
{
    auto seen = std::make_shared<ReadableBox>();
    readBoxInto(seen, timeoutMs, nullptr);
    return seen;
}

// Clicks `at` with the real pointer the first time the tool window's caption says a quick-save
// search runs, from inside the caption change (the search has not yet looked at any name).
class SecondClickWhenSearching : public QObject {
public:
    SecondClickWhenSearching(QPoint at, std::atomic<bool>& seen) : m_at(at), m_seen(seen)
    {
        Form1->installEventFilter(this);
    }
    ~SecondClickWhenSearching() override { Form1->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::WindowTitleChange && !m_seen && Form1->windowTitle() == "Locating Free FileName...") {
            m_seen = true;
            QProcess::execute("xdotool",
                              {"mousemove", QString::number(m_at.x()), QString::number(m_at.y()), "click", "1"});
        }
        return false;
    }

private:
    QPoint m_at;
    std::atomic<bool>& m_seen;
};

// The clipboard's text as xclip reads it, answering meanwhile in case we own the clipboard.
QString clipboardText()
{
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    waitFor([&] { return xclip.state() == QProcess::NotRunning; }, 20000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// Kills a window's program the moment the tool window's caption says it was selected: after
// the release has picked it and before the grab that follows.
class KillWhenSelected : public QObject {
public:
    explicit KillWhenSelected(x::WindowId victim) : m_victim(victim) { Form1->installEventFilter(this); }
    ~KillWhenSelected() override { Form1->removeEventFilter(this); }
    bool killed = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::WindowTitleChange && !killed && Form1->windowTitle().startsWith("Selected #")) {
            killed = true;
            QProcess::execute("xdotool", {"windowkill", QString::number(m_victim)});
            killed = !x::isWindow(m_victim);
        }
        return false;
    }

private:
    x::WindowId m_victim;
};

struct Target {
    x::WindowId client = 0;
    x::WindowId text = 0;  // xterm's own child window
    x::Rect frame;         // the window manager's frame: the ancestor that is a child of the root
    x::Rect inside;        // the client window itself
    QPoint titleBar;
};

Target describe(const Peer& peer)
{
    Target t;
    t.client = peer.client();
    t.text = xwininfo(t.client).children.at(0);
    t.frame = xwininfo(frameOf(t.client)).rect;
    t.inside = xwininfo(t.client).rect;
    t.titleBar = QPoint((t.frame.left + t.frame.right) / 2, (t.frame.top + t.inside.top) / 2);
    return t;
}

class Capture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(g_pictures).removeRecursively();
        Form1->setWindowTitle("Grabwell");
        g_xcbErrors.clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(g_xcbErrors.isEmpty()) << g_xcbErrors.join('\n').toStdString();
        EXPECT_TRUE(g_unexpectedBoxes.isEmpty()) << g_unexpectedBoxes.join('\n').toStdString();
        g_unexpectedBoxes.clear();
    }

    // An xterm near the top left, clear of the tool window in the middle of the screen.
    Peer xterm{"xterm", {}, "gw-target", "40x10+30+30"};
    Target target = describe(xterm);
};

// Runs first: the rolling list stands at "Holder" from the start.
TEST_F(Capture, TheFirstCaptureGoesToTheHiddenHolderAndTheButtonShowsOne)
{
    ASSERT_EQ(Form1->Roll1->ItemIndex(), 5);
    ASSERT_EQ(Form1->bitBtn4->Caption(), "0");
    ASSERT_FALSE(grabwell::Form2->isVisible());
    const QString holderCaption = grabwell::Form2->windowTitle();
    pick(Form1->Image2, target.titleBar, target.client);

    EXPECT_EQ(Form1->bitBtn4->Caption(), "1");
    ASSERT_EQ(grabwell::Form2->ImageFiles.size(), 1);
    EXPECT_EQ(grabwell::Form2->windowTitle(), holderCaption) << "a hidden Holder is not touched";
    EXPECT_EQ(grabwell::Form2->ImageIndex, 0);
    ASSERT_TRUE(cropScreen(target.frame, g_work + "/frame.png"));
    EXPECT_EQ(differingPixels(grabwell::Form2->ImageFiles.first(), g_work + "/frame.png"), 0);
}

TEST_F(Capture, AVisibleHolderShowsEachNewImageAsItsLast)
{
    Form1->Roll1->setItemIndex(5);
    pick(Form1->Image1, target.titleBar, target.client);
    grabwell::Form2->show();
    ASSERT_TRUE(waitFor([] { return grabwell::Form2->isVisible(); }));
    const int before = grabwell::Form2->Series.count();
    grabwell::Form2->ImageIndex = 0;
    grabwell::Form2->ShowImage();
    clickOn(Form1->BitBtn1);
    clickOn(Form1->bitbtn2);
    const int n = before + 2;
    EXPECT_EQ(grabwell::Form2->Series.count(), n);
    EXPECT_EQ(grabwell::Form2->ImageIndex, n - 1);
    EXPECT_EQ(grabwell::Form2->windowTitle(), QString("Image %1 of %1").arg(n));
    EXPECT_EQ(Form1->bitBtn4->Caption(), QString::number(n));
    EXPECT_EQ(imageSize(grabwell::Form2->ImageFiles.last()), QSize(target.inside.width(), target.inside.height()));
    grabwell::Form2->hide();
}

TEST_F(Capture, AFileThatCannotBeWrittenLeavesNoHolderEntryAndNoQuickSaveFile)
{
    Form1->Roll1->setItemIndex(5);
    pick(Form1->Image1, target.titleBar, target.client);
    const QStringList files = grabwell::Form2->ImageFiles;
    const QString caption = Form1->bitBtn4->Caption();
    const QString folder = QString::fromStdString(grabwell::Form2->Series.folder().string());
    // A file size limit makes the write fail, whoever runs the test (root ignores permissions).
    // A capture under it; `shown` gets the text of the message box it shows ("?" for another
    // dialog).
    QString shown;
    const auto captureOverTheLimit = [&shown] {
        shown.clear();
        onNextModal([&shown](QWidget* box) {
            shown = qobject_cast<QMessageBox*>(box) ? qobject_cast<QMessageBox*>(box)->text() : "?";
            box->close();
        });
        const faults::FileSizeLimit small(4096);
        ASSERT_TRUE(small.set());
        clickOn(Form1->BitBtn1);
    };
    ASSERT_NO_FATAL_FAILURE(captureOverTheLimit());
    EXPECT_FALSE(shown.isEmpty()) << "the failure is reported";
    EXPECT_EQ(grabwell::Form2->ImageFiles, files);
    EXPECT_EQ(Form1->bitBtn4->Caption(), caption);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).size() == files.size());

    // The next capture works.
    clickOn(Form1->BitBtn1);
    EXPECT_EQ(grabwell::Form2->ImageFiles.size(), files.size() + 1);

    // Quick Save: the file it had created for the image goes again, the caption does not claim
    // a save.
    Form1->Roll1->setItemIndex(2);
    ASSERT_NO_FATAL_FAILURE(captureOverTheLimit());
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(Form1->windowTitle().startsWith("File Saved As")) << Form1->windowTitle().toStdString();
    EXPECT_TRUE(QDir(g_pictures).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(Form1->Busy);
}

TEST_F(Capture, QuickSaveTakesTheNextFreeNumberAndHoldsTheFrame)
{
    QDir().mkpath(g_pictures);
    for (const char* name : {"0.BMP", "1.BMP"}) {
        QFile f(g_pictures + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Form1->Roll1->setItemIndex(2);
    // The title bar is the frame's decoration: the pick maps it to the client.
    pick(Form1->Image2, target.titleBar, target.client);

    const QString saved = g_pictures + "/2.BMP";
    EXPECT_EQ(Form1->windowTitle(), "File Saved As " + saved);
    EXPECT_EQ(Form1->SelectedWindow, target.client);
    ASSERT_TRUE(cropScreen(target.frame, g_work + "/frame.png"));
    EXPECT_EQ(imageSize(saved), QSize(target.frame.width(), target.frame.height()));
    EXPECT_EQ(differingPixels(saved, g_work + "/frame.png"), 0);
    EXPECT_FALSE(QFile::exists(g_pictures + "/3.BMP"));
}

// The popup menu's whole-screen item, opened and chosen with the real pointer, quick-saves the
// screen as it is without the strip and without the menu: what ImageMagick reads of the root once
// the strip is hidden.
TEST_F(Capture, TheWholeScreenItemQuickSavesTheScreenWithoutTheStripOrTheMenu)
{
    Form1->Roll1->setItemIndex(2);
    waitUntilPlaced();
    const QPoint list = centreOf(Form1->Roll1);
    std::thread opener([&] { xdo({"mousemove", arg(list.x()), arg(list.y()), "click", "3"}); });
    const bool opened = waitFor([] { return Form1->PopupMenu1->isVisible(); });
    opener.join();
    ASSERT_TRUE(opened);
    const QPoint item = Form1->PopupMenu1->mapToGlobal(Form1->PopupMenu1->actionGeometry(Form1->WholeScreen1).center());
    std::thread chooser([&] { xdo({"mousemove", arg(item.x()), arg(item.y()), "click", "1"}); });
    const bool saved = waitFor([] { return Form1->windowTitle().startsWith("File Saved As "); }, 30000);
    chooser.join();
    ASSERT_TRUE(saved) << Form1->windowTitle().toStdString();
    const QString file = g_pictures + "/0.BMP";
    EXPECT_EQ(Form1->windowTitle(), "File Saved As " + file);
    EXPECT_FALSE(Form1->PopupMenu1->isVisible());

    const auto strip = static_cast<x::WindowId>(Form1->winId());
    Form1->hide();
    ASSERT_TRUE(waitFor([&] { return run("xwininfo", {"-id", arg(int(strip))}).contains("IsUnMapped"); }));
    const QImage screen = stableScreenshot();
    Form1->show();
    waitUntilPlaced();
    ASSERT_TRUE(screen.save(g_work + "/screen.png"));
    EXPECT_EQ(imageSize(file), screen.size());
    EXPECT_EQ(differingPixels(file, g_work + "/screen.png"), 0);
}

TEST_F(Capture, TheOutlineIsOnTheScreenDuringThePickAndGoneAfter)
{
    const x::Rect text = xwininfo(target.text).rect;
    const QPoint over(text.left + 20, text.top + 20);
    // The pointer where the pick will leave it and the focus on the tool window, as the press
    // leaves it, so that the xterm and its frame show then what they show now.
    xdo({"mousemove", arg(over.x()), arg(over.y())});
    xdo({"windowactivate", "--sync", arg(int(Form1->winId()))});
    const QImage before = stableScreenshot();
    QImage during;
    pick(Form1->Image1, over, target.text, [&] { during = screenshot(); });

    // Over the xterm's text window the outline shrinks to that window.
    EXPECT_EQ(Form1->windowTitle(), "Selected #" + QString::number(target.text));
    EXPECT_EQ(Form1->SelectedWindow, target.text);
    ASSERT_FALSE(during.isNull());
    for (const x::Point p : {x::Point{text.left, text.top}, x::Point{text.left + 3, (text.top + text.bottom) / 2},
                             x::Point{text.right - 1, text.bottom - 1}}) {
        const QRgb was = before.pixel(p.x, p.y) & 0xffffff;
        EXPECT_EQ(during.pixel(p.x, p.y) & 0xffffff, ~(was ^ 0x000080u) & 0xffffff) << p.x << "," << p.y;
    }
    // The xterm and everything around it is as it was: not one pixel changed.
    const QImage after = stableScreenshot();
    const QRect area(target.frame.left - 10, target.frame.top - 10, target.frame.width() + 20,
                     target.frame.height() + 20);
    EXPECT_EQ(after.copy(area), before.copy(area));
}

TEST_F(Capture, EscapeDuringAPickCancelsItAndTheScreenIsAsBefore)
{
    const x::Rect text = xwininfo(target.text).rect;
    const QPoint over(text.left + 20, text.top + 20);
    xdo({"mousemove", arg(over.x()), arg(over.y())});
    xdo({"windowactivate", "--sync", arg(int(Form1->winId()))});
    const QImage before = stableScreenshot();
    const auto held = grabwell::Form2->ImageFiles.size();
    const auto remembered = Form1->SelectedWindow;
    const auto form = static_cast<x::WindowId>(Form1->winId());
    const QString cancelled = "Pick cancelled: nothing captured";
    bool sawCancel = false;
    // The capture picker: its release would grab and deliver the xterm.
    pick(Form1->Image2, over, target.text, [&] {
        xdo({"key", "Escape"});
        sawCancel = pollFor([&] { return titleOf(form) == cancelled; });
    });

    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(Form1->windowTitle(), cancelled);
    EXPECT_EQ(grabwell::Form2->ImageFiles.size(), held);
    EXPECT_EQ(Form1->SelectedWindow, remembered);
    const QImage after = stableScreenshot();
    const QRect area(target.frame.left - 10, target.frame.top - 10, target.frame.width() + 20,
                     target.frame.height() + 20);
    EXPECT_EQ(after.copy(area), before.copy(area));
}

TEST_F(Capture, ShiftAtTheReleasePicksTheTopLevelWindowWithItsFrame)
{
    // Over the xterm's text window, which a release without Shift picks (the outline test).
    const x::Rect text = xwininfo(target.text).rect;
    const QPoint over(text.left + 20, text.top + 20);
    Form1->Roll1->setItemIndex(5);
    const auto held = grabwell::Form2->ImageFiles.size();
    pick(
        Form1->Image2, over, target.text,
        [] {
            xdo({"keydown", "shift"});
        },
        [] {
            xdo({"keyup", "shift"});
        });

    EXPECT_EQ(Form1->windowTitle(), "Selected #" + QString::number(target.client) + " (top-level window)");
    EXPECT_EQ(Form1->SelectedWindow, target.client);
    ASSERT_EQ(grabwell::Form2->ImageFiles.size(), held + 1);
    // The window manager's frame as xwininfo gives it, pixel for pixel.
    EXPECT_EQ(imageSize(grabwell::Form2->ImageFiles.last()), QSize(target.frame.width(), target.frame.height()));
    ASSERT_TRUE(cropScreen(target.frame, g_work + "/top-level.png"));
    EXPECT_EQ(differingPixels(grabwell::Form2->ImageFiles.last(), g_work + "/top-level.png"), 0);
}

TEST_F(Capture, ReleasingWithoutMovingSelectsThePickersOwnWindow)
{
    // The press goes where Qt thinks the picker is: only once the window manager has placed the
    // tool window (after the last test's restore) is it there.
    waitUntilPlaced();
    const QPoint p = centreOf(Form1->Image1);
    std::thread driver([&] {
        xdo({"mousemove", arg(p.x()), arg(p.y())});
        xdo({"mousedown", "1"});
        xdo({"mouseup", "1"});
    });
    EXPECT_TRUE(waitFor([&] { return Form1->windowTitle().startsWith("Selected #"); }, 30000));
    driver.join();
    // The picker's panel is its own X window (the picture inside it is not).
    const auto picker = static_cast<x::WindowId>(Form1->MRPanel1->winId());
    EXPECT_EQ(Form1->windowTitle(), "Selected #" + QString::number(picker));
    EXPECT_EQ(Form1->SelectedWindow, picker);
    EXPECT_TRUE(Form1->PickFinished);
}

TEST_F(Capture, ClipboardAndInsideTheFrameFromTheCaptureButtons)
{
    pick(Form1->Image1, target.titleBar, target.client);
    ASSERT_EQ(Form1->SelectedWindow, target.client);
    ASSERT_TRUE(cropScreen(target.frame, g_work + "/frame.png"));
    ASSERT_TRUE(cropScreen(target.inside, g_work + "/inside.png"));

    // Clipboard, whole window: read back by xclip while we serve the selection.
    Form1->Roll1->setItemIndex(0);
    clickOn(Form1->BitBtn1);
    const QString fromClipboard = g_work + "/clipboard.png";
    std::atomic<bool> read{false};
    std::thread reader([&] {
        QProcess xclip;
        xclip.setStandardOutputFile(fromClipboard);
        xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
        xclip.waitForFinished(20000);
        read = true;
    });
    waitFor([&] { return read.load(); });
    reader.join();
    EXPECT_EQ(differingPixels(fromClipboard, g_work + "/frame.png"), 0);

    // Quick Save, inside the frame: only the client area.
    Form1->Roll1->setItemIndex(2);
    clickOn(Form1->bitbtn2);
    ASSERT_TRUE(waitFor([] { return Form1->windowTitle().startsWith("File Saved As "); }));
    const QString saved = g_pictures + "/0.BMP";
    EXPECT_EQ(Form1->windowTitle(), "File Saved As " + saved);
    EXPECT_EQ(imageSize(saved), QSize(target.inside.width(), target.inside.height()));
    EXPECT_EQ(differingPixels(saved, g_work + "/inside.png"), 0);
}

TEST_F(Capture, SaveDialogWritesTheChosenFileAndOffersItAgain)
{
    pick(Form1->Image1, target.titleBar, target.client);
    Form1->Roll1->setItemIndex(1);
    const QString chosen = g_work + "/chosen.bmp";
    QFile::remove(chosen);

    bool minimisedDuringDialog = false;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        minimisedDuringDialog = Form1->isMinimized();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(chosen);
        QTest::keyClick(name, Qt::Key_Return);
    });
    clickOn(Form1->BitBtn1);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(chosen) && !Form1->isMinimized(); }));
    EXPECT_TRUE(minimisedDuringDialog);
    ASSERT_TRUE(cropScreen(target.frame, g_work + "/frame.png"));
    EXPECT_EQ(differingPixels(chosen, g_work + "/frame.png"), 0);

    // Again: the last name is offered, and replacing it is asked about first; Yes replaces it.
    QFile::resize(chosen, 10);
    QString offered;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        offered = dialog->selectedFiles().value(0);
        QTest::keyClick(dialog->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    {
        const auto question = testsupport::answerNextQuestion(QMessageBox::Yes, 20000);
        clickOn(Form1->BitBtn1);
        ASSERT_TRUE(waitFor([&] { return QFileInfo(chosen).size() > 10 && !Form1->isMinimized(); }));
        EXPECT_TRUE(question->shown);
        EXPECT_EQ(question->text, "chosen.bmp already exists. Do you want to replace it?");
    }
    EXPECT_EQ(offered, chosen);

    // Cancelled: nothing written, the caption as it was, the window restored.
    QFile::remove(chosen);
    const QString caption = Form1->windowTitle();
    onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    clickOn(Form1->BitBtn1);
    ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr && !Form1->isMinimized(); }));
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(Form1->windowTitle(), caption);

    // A name typed without an extension is written as a bitmap with ".BMP"; one ending in ".png"
    // (or typed under the PNG filter) as a PNG of the same pixels.
    struct Typed {
        QString name;
        QString filter;
        QString written;
        const char* magic;
    };
    const Typed typed[] = {
        {g_work + "/plain", {}, g_work + "/plain.BMP", "BM"},
        {g_work + "/shot.png", {}, g_work + "/shot.png", "\x89PNG"},
        {g_work + "/filtered", "PNG image (*.png *.PNG)", g_work + "/filtered.png", "\x89PNG"},
    };
    for (const Typed& t : typed) {
        QFile::remove(t.written);
        const auto answered = testsupport::answerNextFileDialog(t.name, 10000, t.filter);
        clickOn(Form1->BitBtn1);
        ASSERT_TRUE(waitFor([&] { return QFileInfo(t.written).size() > 0 && !Form1->isMinimized(); }))
            << t.written.toStdString();
        QFile file(t.written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(4).startsWith(t.magic)) << t.written.toStdString();
        EXPECT_EQ(differingPixels(t.written, g_work + "/frame.png"), 0) << t.written.toStdString();
        EXPECT_FALSE(t.name != t.written && QFile::exists(t.name)) << "not written as typed";
    }
}

TEST_F(Capture, ACaptureDuringAQuickSaveSearchGetsItsOwnImageAndName)
{
    // Many taken names make the search long enough to press another button meanwhile.
    QDir().mkpath(g_pictures);
    constexpr int taken = 30000;
    for (int n = 0; n < taken; ++n) {
        QFile f(g_pictures + "/" + QString::number(n) + ".BMP");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    pick(Form1->Image1, target.titleBar, target.client);
    Form1->Roll1->setItemIndex(2);
    ASSERT_TRUE(cropScreen(target.frame, g_work + "/frame.png"));
    ASSERT_TRUE(cropScreen(target.inside, g_work + "/inside.png"));

    const QPoint inside = centreOf(Form1->bitbtn2);
    const QPoint whole = centreOf(Form1->BitBtn1);
    std::atomic<bool> clicked{false};
    std::atomic<bool> sawSearch{false};
    // The moment the search says so in the caption, the second click is sent to the X server
    // (xdotool returns once it has); the search, still at its first names, takes it in as it
    // processes messages. A click sent from a thread instead could arrive after a fast search.
    SecondClickWhenSearching second(whole, sawSearch);
    std::thread driver([&] {
        xdo({"mousemove", arg(inside.x()), arg(inside.y())});
        xdo({"click", "1"});
        clicked = pollFor([&] { return sawSearch.load(); });
    });
    const QString first = g_pictures + "/" + QString::number(taken) + ".BMP";
    const QString later = g_pictures + "/" + QString::number(taken + 1) + ".BMP";
    EXPECT_TRUE(
        waitFor([&] { return clicked.load() && QFileInfo(first).size() > 0 && QFileInfo(later).size() > 0; }, 60000));
    driver.join();
    ASSERT_TRUE(sawSearch.load());
    // The capture made meanwhile took the first free name; the search under way moved on.
    EXPECT_EQ(differingPixels(first, g_work + "/frame.png"), 0);
    EXPECT_EQ(differingPixels(later, g_work + "/inside.png"), 0);
    EXPECT_EQ(Form1->windowTitle(), "File Saved As " + later);
    EXPECT_EQ(Form1->CaptureBitmap, nullptr);
}

TEST_F(Capture, RepaintSelectedRepaintsTheScreenBeforeAnyPickThenTheWindow)
{
    const x::Rect text = xwininfo(target.text).rect;
    const x::Rect desktop{target.frame.right + 20, target.frame.top, target.frame.right + 200, target.frame.top + 100};
    xdo({"mousemove", arg(centreOf(Form1->BitBtn3).x()), arg(centreOf(Form1->BitBtn3).y())});
    xdo({"windowactivate", "--sync", arg(int(Form1->winId()))});
    const QImage before = stableScreenshot();
    const QRect area(target.frame.left, target.frame.top, desktop.right - target.frame.left, target.frame.height());
    x::Outline marks;
    marks.begin();

    // No window picked yet: the whole screen.
    Form1->SelectedWindow = 0;
    marks.draw(target.frame);
    marks.draw(desktop);
    ASSERT_NE(screenshot().copy(area), before.copy(area));
    clickOn(Form1->BitBtn3);
    EXPECT_TRUE(waitFor([&] { return screenshot().copy(area) == before.copy(area); }));

    // The remembered window: its whole area.
    Form1->SelectedWindow = target.text;
    marks.draw(text);
    ASSERT_NE(screenshot().copy(area), before.copy(area));
    clickOn(Form1->BitBtn3);
    EXPECT_TRUE(waitFor([&] { return screenshot().copy(area) == before.copy(area); }));
    marks.end();

    // A window that is gone: nothing changes, nothing is reported.
    xterm.kill();
    ASSERT_TRUE(waitFor([&] { return !x::isWindow(target.text); }));
    clickOn(Form1->BitBtn3);
}

TEST_F(Capture, RepaintSelectedRepaintsAPickedClocksFaceToo)
{
    // Picked by its title bar, the clock is its client window; its face is a child window.
    Peer clock{"xclock", {"-update", "3600"}, "gw-repaint-clock", "200x200+700+60"};
    const Target t = describe(clock);
    pick(Form1->Image1, t.titleBar, t.client);
    ASSERT_EQ(Form1->SelectedWindow, t.client);
    const x::Rect face = xwininfo(t.text).rect;
    const QImage before = stableScreenshot();
    // The marks: a frame along the face's edge (clear of the hands), one over the title bar.
    x::Outline marks;
    marks.begin();
    marks.draw(face);
    marks.draw(x::Rect{t.frame.left, t.frame.top, t.frame.right, t.inside.top});
    marks.end();
    const QRect area(t.frame.left, t.frame.top, t.frame.width(), t.frame.height());
    ASSERT_NE(screenshot().copy(area), before.copy(area));
    clickOn(Form1->BitBtn3);
    EXPECT_TRUE(waitFor([&] { return screenshot().copy(area) == before.copy(area); }))
        << "the face and the frame repainted as well as the client";
}

TEST_F(Capture, AWindowClosedDuringAPickLeavesNoOutlineBehind)
{
    Peer victim{"xterm", {}, "gw-closes-in-pick", "40x10+30+300"};
    const Target t = describe(victim);
    const x::WindowId frame = frameOf(t.client);
    const QPoint desktop(1100, 900);  // the bare desktop: no window there
    ASSERT_EQ(x::windowFromPoint({desktop.x(), desktop.y()}), x::rootWindow());
    pick(Form1->Image1, t.titleBar, t.client, [&] {
        // While the button is held the xterm goes (its frame with it), then the pointer moves on
        // over the desktop.
        xdo({"windowkill", arg(int(t.client))});
        pollFor([&] { return !x::isWindow(t.client) && !x::isWindow(frame); });
        xdo({"mousemove", arg(desktop.x()), arg(desktop.y())});
        pollFor([&] {
            return titleOf(static_cast<x::WindowId>(Form1->winId())) == "#" + QString::number(x::rootWindow());
        });
    });
    EXPECT_EQ(Form1->SelectedWindow, x::rootWindow());
    // What the screen shows now is what every window draws afresh: no mark of ours on it.
    const QImage after = stableScreenshot();
    x::requestRepaint(0);
    const QImage repainted = stableScreenshot();
    const QRect area(t.frame.left, t.frame.top, t.frame.width(), t.frame.height());
    EXPECT_EQ(after.copy(area), repainted.copy(area));
    EXPECT_EQ(after, repainted);
}

TEST_F(Capture, PrintToFitPrintsTheFrameOnTheWholePageWidthAfterTheDialog)
{
    pick(Form1->Image1, target.titleBar, target.client);
    Form1->Roll1->setItemIndex(4);
    QPrinter* printer = Form1->PrintDialog1->printer();
    printer->setResolution(72);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // No printer is installed here: the dialog prints to a PDF file, named in its file field.
    const QString pdf = g_work + "/fit.pdf";
    bool minimisedDuringDialog = false;
    bool named = false;
    onNextModal([&](QWidget* modal) {
        minimisedDuringDialog = Form1->isMinimized();
        // The file field may appear a moment after the dialog.
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(modal);
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [&, dialog, poll, tries = 0]() mutable {
            QDialog* open = dialog.data();
            if (open == nullptr)
                return poll->deleteLater();
            auto* file = open->findChild<QLineEdit*>("filename");
            if (file == nullptr && ++tries < 250)
                return;
            poll->deleteLater();
            poll->stop();
            if (file != nullptr) {
                file->setText(pdf);
                named = true;
            }
            open->accept();
        });
        poll->start(20);
    });
    clickOn(Form1->BitBtn1);
    ASSERT_TRUE(waitFor([&] { return !Form1->isMinimized() && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(named);
    EXPECT_EQ(printer->outputFileName(), pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(minimisedDuringDialog);

    // Rasterised at the printer's resolution, the printed image spans the page's width (or its
    // height) and keeps the frame's proportions.
    ASSERT_EQ(run("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, g_work + "/fit"}).size(), 0);
    const QStringList box =
        run("convert", {g_work + "/fit.png", "-trim", "-format", "%w %h %W %H", "info:"}).split(' ');
    ASSERT_EQ(box.size(), 4);
    const double w = box[0].toDouble(), h = box[1].toDouble();
    const double pageW = box[2].toDouble(), pageH = box[3].toDouble();
    EXPECT_TRUE(std::abs(w - pageW) <= 2 || std::abs(h - pageH) <= 2)
        << w << "x" << h << " on " << pageW << "x" << pageH;
    EXPECT_NEAR(w / h, double(target.frame.width()) / target.frame.height(), 0.02);


    // Cancelled: nothing printed, the window restored.
    QFile::remove(pdf);
    bool cancelled = false;
    onNextModal([&cancelled](QWidget* modal) {
        cancelled = true;
        qobject_cast<QDialog*>(modal)->reject();
    });
    clickOn(Form1->BitBtn1);
    ASSERT_TRUE(
        waitFor([&] { return cancelled && QApplication::activeModalWidget() == nullptr && !Form1->isMinimized(); }));
    EXPECT_FALSE(QFile::exists(pdf));

    // A window nearly square is narrower than the page only in proportion to its height: it
    // still fits by the page's width, wholly on the page and centred, nothing cut at the sides.
    {
        Peer clock{"xclock", {"-update", "60"}, "gw-print-square", "300x320+30+300"};
        const Target square = describe(clock);
        pick(Form1->Image1, square.titleBar, square.client);
        ASSERT_GT(double(square.frame.width()) / square.frame.height(), pageW / pageH);
        QFile::remove(pdf);
        onNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });  // the file field as set before
        });
        clickOn(Form1->BitBtn1);
        ASSERT_TRUE(waitFor([&] { return !Form1->isMinimized() && QApplication::activeModalWidget() == nullptr; }));
        ASSERT_GT(QFileInfo(pdf).size(), 0);
        ASSERT_EQ(run("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, g_work + "/square"}).size(), 0);
        const QStringList placed =
            run("convert", {g_work + "/square.png", "-trim", "-format", "%w %h %X %Y %W %H", "info:"}).split(' ');
        ASSERT_EQ(placed.size(), 6);
        const double sw = placed[0].toDouble(), sh = placed[1].toDouble();
        const double sx = placed[2].toDouble(), sy = placed[3].toDouble();
        EXPECT_NEAR(sw, pageW, 2) << "fills the page's width";
        EXPECT_LE(sh, pageH);
        EXPECT_NEAR(sw / sh, double(square.frame.width()) / square.frame.height(), 0.02);
        EXPECT_NEAR(sx, 0, 2);
        EXPECT_NEAR(sy, (pageH - sh) / 2, 2) << "centred from top to bottom";
    }
}

TEST_F(Capture, AWindowThatVanishesBeforeTheGrabEndsThePickCleanly)
{
    Form1->Roll1->setItemIndex(2);
    const x::WindowId client = target.client;
    // The xterm is killed once the release has been handled, within the wait before the grab.
    const auto box = readNextBox();
    {
        KillWhenSelected kill(client);
        pick(Form1->Image2, target.titleBar, client);
        ASSERT_TRUE(kill.killed);
    }
    EXPECT_EQ(box->text, "The window could not be captured");
    EXPECT_TRUE(Form1->PickFinished);
    EXPECT_FALSE(Form1->Busy);
    EXPECT_EQ(Form1->SelectedWindow, client);
    EXPECT_TRUE(waitFor([&] { return !x::isWindow(client); }));

    // The capture buttons on a window that is gone: a beep and nothing else.
    const QString caption = Form1->windowTitle();
    const QStringList files = QDir(g_pictures).entryList(QDir::Files);
    clickOn(Form1->BitBtn1);
    clickOn(Form1->bitbtn2);
    EXPECT_EQ(Form1->windowTitle(), caption);
    EXPECT_EQ(QDir(g_pictures).entryList(QDir::Files), files);
}

TEST_F(Capture, AGrabThatFailsDeliversNothingAndSaysSoInFrontOfTheStrip)
{
    QDir().mkpath(g_pictures);
    const QString save = g_work + "/failed-save.bmp";
    QFile::remove(save);
    // A text another program holds on the clipboard stays there.
    QProcess owner;
    owner.start("xclip", {"-quiet", "-selection", "clipboard", "-i"});
    owner.write("held before");
    owner.closeWriteChannel();
    ASSERT_TRUE(waitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    ASSERT_EQ(clipboardText(), "held before");
    const char* destinations[] = {"Clipboard", "Save", "Quick Save", "Print", "Print To Fit", "Holder"};
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(destinations[index]);
        Form1->Roll1->setItemIndex(index);
        Peer victim{"xterm", {}, "gw-vanishing", "40x10+30+300"};
        const Target t = describe(victim);
        const int held = grabwell::Form2->Series.count();
        const QString shownCount = Form1->bitBtn4->Caption();
        const auto box = readNextBox();
        {
            KillWhenSelected kill(t.client);
            pick(Form1->Image2, t.titleBar, t.client);
            ASSERT_TRUE(kill.killed);
        }
        EXPECT_TRUE(box->shown);
        EXPECT_EQ(box->text, "The window could not be captured");
        EXPECT_EQ(box->caption, "Grabwell");
        EXPECT_TRUE(box->otherDialogs.isEmpty()) << box->otherDialogs.join(' ').toStdString();
        EXPECT_EQ(box->transientFor, static_cast<x::WindowId>(Form1->winId()));
        EXPECT_TRUE(box->aboveTheStrip);
        EXPECT_TRUE(box->centred);
        EXPECT_EQ(Form1->windowTitle(), "Selected #" + QString::number(t.client));
        EXPECT_TRUE(QDir(g_pictures).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(QFile::exists(save));
        EXPECT_EQ(grabwell::Form2->Series.count(), held);
        EXPECT_EQ(Form1->bitBtn4->Caption(), shownCount);
        EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
        EXPECT_EQ(clipboardText(), "held before");
        EXPECT_FALSE(Form1->Busy);
    }
    owner.kill();
    owner.waitForFinished();
}

TEST_F(Capture, WhenEveryQuickSaveNameIsTakenTheBoxIsReadableAndTheCaptionTrue)
{
    QDir().mkpath(g_pictures);
    for (int n = 0; n <= 32767; ++n) {
        QFile f(g_pictures + "/" + QString::number(n) + ".BMP");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    pick(Form1->Image1, target.titleBar, target.client);
    const QString caption = Form1->windowTitle();
    Form1->Roll1->setItemIndex(2);
    const auto box = readNextBox(60000);
    clickOn(Form1->BitBtn1);
    ASSERT_TRUE(waitFor([&] { return box->shown && QApplication::activeModalWidget() == nullptr; }, 60000));
    EXPECT_TRUE(box->text.startsWith("No free Quick Save file name")) << box->text.toStdString();
    EXPECT_EQ(box->transientFor, static_cast<x::WindowId>(Form1->winId()));
    EXPECT_TRUE(box->aboveTheStrip);
    EXPECT_TRUE(box->centred);
    EXPECT_EQ(Form1->windowTitle(), caption);
    EXPECT_EQ(QDir(g_pictures).entryList(QDir::Files).size(), 32768);
    for (const QString& name : QDir(g_pictures).entryList(QDir::Files)) {
        if (QFileInfo(g_pictures + "/" + name).size() != 0)
            ADD_FAILURE() << "written: " << name.toStdString();
    }
}

TEST_F(Capture, ABoxRaisedWhileTheHolderIsActiveBelongsToItAndStaysAboveTheStrip)
{
    grabwell::Form2->show();
    const auto holder = static_cast<x::WindowId>(grabwell::Form2->winId());
    ASSERT_TRUE(waitFor([&] { return frameOf(holder) != holder && frameOf(holder) != 0; }));
    xdo({"windowactivate", "--sync", arg(int(holder))});
    ASSERT_TRUE(waitFor([] { return QApplication::activeWindow() == grabwell::Form2; }));
    const auto box = readNextBox();
    // An error raised inside one of the Holder's handlers.
    platform::guarded([] { throw platform::Error(platform::ErrorKind::File, "Cannot create /nowhere/x.BMP"); });
    EXPECT_TRUE(box->shown);
    EXPECT_EQ(box->transientFor, holder);
    EXPECT_TRUE(box->aboveTheStrip);
    EXPECT_TRUE(box->centred);
    grabwell::Form2->hide();
}

TEST_F(Capture, UnderACompositorTheOutlineIsAnOverlay)
{
    QProcess compositor;
    compositor.start("xcompmgr", {});
    ASSERT_TRUE(waitFor([] { return x::compositorRunning(); }));
    const x::Rect text = xwininfo(target.text).rect;
    QImage during;
    pick(Form1->Image1, QPoint(text.left + 20, text.top + 20), target.text, [&] { during = screenshot(); });
    ASSERT_FALSE(during.isNull());
    EXPECT_EQ(during.pixel(text.left + 1, text.top + 1) & 0xffffff, 0x000080u);
    EXPECT_EQ(during.pixel(text.right - 2, text.bottom - 2) & 0xffffff, 0x000080u);
    EXPECT_EQ(Form1->SelectedWindow, target.text) << "the overlay never is the window under the pointer";
    EXPECT_TRUE(waitFor([&] { return (screenshot().pixel(text.left + 1, text.top + 1) & 0xffffff) != 0x000080u; }));
    compositor.kill();
    compositor.waitForFinished();
    ASSERT_TRUE(waitFor([] { return !x::compositorRunning(); }));
}

// Run on its own (it closes the tool window): closing during a pick ends the pick first.
TEST(CaptureClosing, ClosingDuringAPickEndsItAndThenCloses)
{
    Peer xterm{"xterm", {}, "gw-closing", "40x10+30+30"};
    const Target target = describe(xterm);
    const QImage before = stableScreenshot();
    const QPoint start = centreOf(Form1->Image1);
    const auto form = static_cast<x::WindowId>(Form1->winId());
    std::atomic<bool> released{false};
    std::thread driver([&] {
        xdo({"mousemove", arg(start.x()), arg(start.y())});
        xdo({"mousedown", "1"});
        xdo({"mousemove", arg(target.titleBar.x()), arg(target.titleBar.y())});
        pollFor([&] { return titleOf(form) == "#" + QString::number(target.client); });
        // The window manager's close button, as far as our window can tell.
        QMetaObject::invokeMethod(
            Form1, [] { Form1->close(); }, Qt::QueuedConnection);
        pollFor([&] { return !x::isWindow(form) || run("xwininfo", {"-id", arg(int(form))}).contains("IsUnMapped"); });
        xdo({"mouseup", "1"});
        released = true;
    });
    EXPECT_TRUE(waitFor([&] { return released.load() && !Form1->isVisible(); }, 30000));
    driver.join();
    EXPECT_TRUE(Form1->PickFinished);
    EXPECT_FALSE(Form1->Busy);
    EXPECT_EQ(Form1->SelectedWindow, 0u) << "the pick ended without a selection";
    const QImage after = stableScreenshot();
    const QRect area(target.frame.left, target.frame.top, target.frame.width(), target.frame.height());
    EXPECT_EQ(after.copy(area), before.copy(area)) << "the outline was erased before closing";
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(x11test::collectXcbErrors);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    g_pictures = home.path() + "/Pictures";
    g_work = home.path() + "/work";
    QDir().mkpath(g_work);

    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    if (!x11test::showGrabwellWindows())
        return 2;

    watchForUnansweredBoxes();
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    grabwelltest::deleteToolWindows();
    return status;
}
