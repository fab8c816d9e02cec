// SPDX-License-Identifier: GPL-3.0-or-later
// The hit test deciding what a press does: moving a panel by its surface, sizing by an edge a
// handler names, graphic children answered by their panel, frames, and popup menus.
#include "controls/Mrpanel.h"
#include "platform/forms/Image.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace controls {
namespace {

using platform::TWMNCHitTest;

class PanelInParent : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(300, 200);
        panel = new TMRPanel(&parent);
        panel->setGeometry(20, 30, 100, 50);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    // Presses on `on` at `from` and releases where `to` was on the screen; the pointer moves in
    // the window's coordinates, since `on` may move meanwhile.
    void drag(QWidget* on, QPoint from, QPoint to)
    {
        const QPoint start = on->mapTo(&parent, from);
        const QPoint end = on->mapTo(&parent, to);
        QTest::mousePress(on, Qt::LeftButton, {}, from);
        QTest::mouseMove(&parent, (start + end) / 2);
        QTest::mouseMove(&parent, end);
        QTest::mouseRelease(&parent, Qt::LeftButton, {}, end);
    }
    // The sizing edge of the tool window's panels: the rightmost 7 pixels.
    void sizeByRightEdge()
    {
        panel->OnNCHitTest = [this](QObject* sender, TWMNCHitTest& m) {
            EXPECT_EQ(sender, panel);
            if (m.XPos > panel->width() - 8)
                m.Result = platform::HTRIGHT;
            return m;
        };
    }
    QWidget parent;
    TMRPanel* panel = nullptr;
};

TEST_F(PanelInParent, MoveablePanelIsDraggedByItsSurface)
{
    int moves = 0;
    panel->OnMove = [&](QObject*) { ++moves; };
    drag(panel, {10, 10}, {40, 25});
    EXPECT_EQ(panel->geometry(), QRect(20, 30, 100, 50)) << "not moveable yet";
    panel->setMoveable(true);
    drag(panel, {10, 10}, {40, 25});
    EXPECT_EQ(panel->geometry(), QRect(50, 45, 100, 50));
    EXPECT_GT(moves, 0);
}

TEST_F(PanelInParent, HandlerAnsweringHtRightSizesByTheRightEdge)
{
    panel->setMoveable(true);
    sizeByRightEdge();
    int resizes = 0;
    panel->OnResize = [&](QObject*) { ++resizes; };
    // Over the edge the size cursor shows.
    QTest::mouseMove(panel, {96, 20});
    EXPECT_EQ(panel->cursor().shape(), Qt::SizeHorCursor);
    drag(panel, {96, 20}, {66, 20});
    EXPECT_EQ(panel->geometry(), QRect(20, 30, 70, 50));
    EXPECT_GT(resizes, 0);
    // Left of the edge the moveable surface still drags the panel.
    drag(panel, {10, 20}, {20, 20});
    EXPECT_EQ(panel->geometry(), QRect(30, 30, 70, 50));
    QTest::mouseMove(panel, {10, 20});
    EXPECT_NE(panel->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(PanelInParent, AnEdgeDragLeavesTheSizingEdgeAndEndsWithTheButton)
{
    sizeByRightEdge();
    // Dragged far past its left end: the panel keeps its 8-pixel edge, and the edge drags back.
    drag(panel, {96, 20}, {-300, 20});
    EXPECT_EQ(panel->geometry(), QRect(20, 30, 8, 50));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    drag(panel, {4, 20}, {54, 20});
    EXPECT_EQ(panel->geometry(), QRect(20, 30, 58, 50));

    // The release is lost (the pointer grab went elsewhere): the first motion without the
    // button ends the drag and gives the cursor back; motion sizes nothing any more.
    auto moveWithoutButton = [&](QPoint to) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(parent.mapToGlobal(to)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&parent, &move);
    };
    QTest::mousePress(panel, Qt::LeftButton, {}, {54, 20});
    QTest::mouseMove(&parent, panel->mapTo(&parent, QPoint(64, 20)));
    ASSERT_EQ(panel->width(), 68);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    moveWithoutButton(panel->mapTo(&parent, QPoint(90, 20)));
    moveWithoutButton(panel->mapTo(&parent, QPoint(120, 20)));
    EXPECT_EQ(panel->width(), 68);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseRelease(&parent, Qt::LeftButton, {}, QPoint(150, 50));

    // The window hides during a drag (iconified): the drag ends there as well.
    QTest::mousePress(panel, Qt::LeftButton, {}, {64, 20});
    QTest::mouseMove(&parent, panel->mapTo(&parent, QPoint(70, 20)));
    parent.hide();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QRect after = panel->geometry();
    QTest::mouseMove(&parent, {250, 40});
    EXPECT_EQ(panel->geometry(), after);
    QTest::mouseRelease(&parent, Qt::LeftButton, {}, {250, 40});
}

TEST_F(PanelInParent, ASizeableFrameKeepsEightPixelsEachWay)
{
    panel->setCBorderStyle(cbsSizeable);
    drag(panel, {1, 20}, {300, 20});
    EXPECT_EQ(panel->geometry(), QRect(112, 30, 8, 50)) << "the left edge stops 8 pixels short of the right";
    drag(panel, {4, 48}, {4, -200});
    EXPECT_EQ(panel->geometry(), QRect(112, 30, 8, 8));
}

TEST_F(PanelInParent, HandlerSeesClientCoordinates)
{
    QPoint seen;
    panel->OnNCHitTest = [&](QObject*, TWMNCHitTest& m) {
        seen = {m.XPos, m.YPos};
        return m;
    };
    QTest::mouseClick(panel, Qt::LeftButton, {}, {33, 12});
    EXPECT_EQ(seen, QPoint(33, 12));
    panel->setCBorderStyle(cbsSingle);
    QTest::mouseClick(panel, Qt::LeftButton, {}, {33, 12});
    EXPECT_EQ(seen, QPoint(32, 11)) << "from the client origin inside the frame";
}

TEST_F(PanelInParent, PressOnAGraphicChildIsAnsweredByThePanel)
{
    sizeByRightEdge();
    auto* image = new platform::Image(panel);
    image->setAlign(platform::alClient);
    image->show();
    int presses = 0;
    image->OnMouseDown = [&](QObject*, platform::TMouseButton, platform::TShiftState, int, int) { ++presses; };
    const QPoint edge = image->mapFrom(panel, QPoint(95, 20));
    ASSERT_TRUE(image->rect().contains(edge));
    drag(image, edge, edge + QPoint(25, 0));
    EXPECT_EQ(panel->width(), 125);
    EXPECT_EQ(presses, 0);
    QTest::mouseClick(image, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(presses, 1);
}

TEST_F(PanelInParent, SizeableFrameSizesAndPlainFrameSwallowsPresses)
{
    int presses = 0;
    panel->OnMouseDown = [&](QObject*, platform::TMouseButton, platform::TShiftState, int, int) { ++presses; };
    panel->setCBorderStyle(cbsSizeable);
    drag(panel, {50, 48}, {50, 58});
    EXPECT_EQ(panel->geometry(), QRect(20, 30, 100, 60));
    drag(panel, {1, 20}, {11, 20});
    EXPECT_EQ(panel->geometry(), QRect(30, 30, 90, 60));
    EXPECT_EQ(presses, 0);
    panel->setCBorderStyle(cbsSingle);
    QTest::mouseClick(panel, Qt::LeftButton, {}, {0, 20});
    EXPECT_EQ(presses, 0);
    QTest::mouseClick(panel, Qt::LeftButton, {}, {10, 20});
    EXPECT_EQ(presses, 1);
}

TEST_F(PanelInParent, RightPressOpensTheNearestPopupMenuInsteadOfReachingTheControl)
{
    auto* image = new platform::Image(panel);
    image->setAlign(platform::alClient);
    image->show();
    std::vector<platform::TMouseButton> presses;
    image->OnMouseDown = [&](QObject*, platform::TMouseButton button, platform::TShiftState, int, int) {
        presses.push_back(button);
    };
    QTest::mouseClick(image, Qt::RightButton, {}, {10, 10});
    ASSERT_EQ(presses.size(), 1u) << "without a menu the right press reaches the control";
    EXPECT_EQ(presses[0], platform::mbRight);

    QMenu menu;
    menu.addAction("close");
    platform::setPopupMenu(panel, &menu);
    QTest::mouseClick(image, Qt::RightButton, {}, {10, 10});
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    EXPECT_EQ(presses.size(), 1u);
    menu.hide();
}

}  // namespace
}  // namespace controls
