// SPDX-License-Identifier: GPL-3.0-or-later
// "Capture a Region…" from the strip's popup menu, as a user drives it: the right button over the
// rolling list, a click on the item, a drag over the selection, the arrow keys and Return or
// Escape, all through the X server with xdotool, on a screen of two monitors side by side. What
// was captured is checked with ImageMagick against the screen as it was before the selection
// opened.
#include "grabwell/RegionSelect.h"
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "tests/support/GrabwellWindows.h"
#include "tests/support/ToolWindows.h"
#include "tests/support/X11Peers.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace x11test;
using grabwell::Form1;
using grabwell::Form2;

QString g_work;

QString arg(int n)
{
    return QString::number(n);
}

grabwell::RegionSelect* selection()
{
    return Form1->findChild<grabwell::RegionSelect*>();
}

// Waits until the tool window is on the screen again and where Qt thinks it is.
bool stripPlaced()
{
    const auto form = static_cast<x::WindowId>(Form1->winId());
    return waitFor(
        [&] {
            const auto inside = x::clientRect(form);
            return Form1->isVisible() && inside &&
                   Form1->mapToGlobal(QPoint(0, 0)) == QPoint(inside->left, inside->top) &&
                   run("xwininfo", {"-id", arg(int(form))}).contains("IsViewable");
        },
        30000);
}

void clickAt(QPoint p, const char* button)
{
    xdo({"mousemove", arg(p.x()), arg(p.y())});
    xdo({"click", button});
}

// Opens the popup menu with the right button over the rolling list and clicks "Capture a
// Region…"; true once the selection is open and has the keyboard (its window is named then).
bool openRegionSelection()
{
    if (!stripPlaced())
        return false;
    clickAt(centreOf(Form1->Roll1), "3");
    QMenu* menu = Form1->PopupMenu1;
    if (!waitFor([&] { return menu->isVisible() && x::isViewable(static_cast<x::WindowId>(menu->winId())); }))
        return false;
    clickAt(menu->mapToGlobal(menu->actionGeometry(Form1->Region1).center()), "1");
    return waitFor(
        [] {
            grabwell::RegionSelect* s = selection();
            return s != nullptr && s->isVisible() && titleOf(static_cast<x::WindowId>(s->winId())) == "Select a region";
        },
        30000);
}

void drag(QPoint from, QPoint to)
{
    xdo({"mousemove", arg(from.x()), arg(from.y())});
    xdo({"mousedown", "1"});
    const QPoint middle = (from + to) / 2;
    xdo({"mousemove", arg(middle.x()), arg(middle.y())});
    xdo({"mousemove", arg(to.x()), arg(to.y())});
    xdo({"mouseup", "1"});
}

class Region : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form1->Roll1->setItemIndex(5);  // Holder
        ASSERT_TRUE(stripPlaced());
        xdo({"windowactivate", "--sync", arg(int(Form1->winId()))});
    }
    // xlogo across the boundary of the two monitors (at 1280), clear of the strip in the middle of
    // the left one.
    Peer logo{"xlogo", {}, "gw-logo", "300x240+1150+120"};
    x::Rect inside = xwininfo(logo.client()).rect;
};

TEST_F(Region, TheRectangleDraggedMovedAndSizedGoesToTheHolderAsTheScreenWasWhenItOpened)
{
    const QImage before = stableScreenshot();
    const auto held = Form2->ImageFiles.size();
    ASSERT_TRUE(openRegionSelection());
    // Over the whole desktop, both monitors.
    const x::Rect screen = x::screenRect();
    ASSERT_EQ(screen.width(), 2560);
    EXPECT_EQ(xwininfo(static_cast<x::WindowId>(selection()->winId())).rect, screen);
    // What the screen shows now is not what is captured: the picture is the one taken as the
    // selection opened.
    logo.kill();
    ASSERT_TRUE(waitFor([&] { return !x::isWindow(logo.client()); }));

    const QPoint from(inside.left + 10, inside.top + 12);
    const QPoint to(inside.right - 20, inside.bottom - 30);
    drag(from, to);
    xdo({"key", "Right", "Right", "Down", "shift+Left", "shift+Down", "shift+Down"});
    xdo({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return Form2->ImageFiles.size() == held + 1 && !Form1->Busy; }, 30000));

    const QRect want(from.x() + 2, from.y() + 1, to.x() - from.x() - 1, to.y() - from.y() + 2);
    ASSERT_TRUE(before.copy(want).save(g_work + "/region-ref.png"));
    EXPECT_EQ(imageSize(Form2->ImageFiles.last()), want.size());
    EXPECT_EQ(differingPixels(Form2->ImageFiles.last(), g_work + "/region-ref.png"), 0);
    EXPECT_EQ(
        Form1->windowTitle(),
        QString("Region %1 × %2 at %3, %4").arg(want.width()).arg(want.height()).arg(want.left()).arg(want.top()));
    EXPECT_EQ(Form1->bitBtn4->Caption(), QString::number(held + 1));
    EXPECT_EQ(selection(), nullptr);
    EXPECT_TRUE(stripPlaced()) << "the strip is back";
}

TEST_F(Region, EscapeCapturesNothingAndLeavesTheScreenAsItWas)
{
    const QImage before = stableScreenshot();
    const auto held = Form2->ImageFiles.size();
    ASSERT_TRUE(openRegionSelection());
    drag(QPoint(inside.left + 5, inside.top + 5), QPoint(inside.right - 5, inside.bottom - 5));
    xdo({"key", "Escape"});
    ASSERT_TRUE(waitFor([] { return selection() == nullptr && !Form1->Busy; }, 30000));
    EXPECT_EQ(Form1->windowTitle(), "Region capture cancelled: nothing captured");
    EXPECT_EQ(Form2->ImageFiles.size(), held);
    ASSERT_TRUE(stripPlaced());
    // Neither the selection nor its dimming stays on the screen.
    const QImage after = stableScreenshot();
    const QRect area(inside.left, inside.top, inside.width(), inside.height());
    EXPECT_EQ(after.copy(area), before.copy(area));

    // Return before any rectangle was dragged takes nothing; Escape still ends the selection.
    ASSERT_TRUE(openRegionSelection());
    xdo({"key", "Return"});
    xdo({"key", "Escape"});
    ASSERT_TRUE(waitFor([] { return selection() == nullptr && !Form1->Busy; }, 30000));
    EXPECT_EQ(Form2->ImageFiles.size(), held);
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(x11test::collectXcbErrors);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    g_work = home.path() + "/work";
    QDir().mkpath(g_work);
    // Two monitors side by side on the one screen (the left one the screen's output), before Qt
    // looks at them.
    for (const char* monitor : {"left 1280/338x1024/270+0+0 screen", "right 1280/338x1024/270+1280+0 none"}) {
        const QStringList words = QString::fromLatin1(monitor).split(' ');
        if (QProcess::execute("xrandr", {"--setmonitor", words[0], words[1], words[2]}) != 0) {
            std::fprintf(stderr, "xrandr --setmonitor %s failed\n", monitor);
            return 2;
        }
    }

    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    if (QGuiApplication::screens().size() != 2) {
        std::fprintf(stderr, "Qt sees %d monitors, not 2\n", static_cast<int>(QGuiApplication::screens().size()));
        return 2;
    }
    if (!x11test::showGrabwellWindows())
        return 2;
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    grabwelltest::deleteToolWindows();
    return status;
}
