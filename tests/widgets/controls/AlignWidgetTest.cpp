// SPDX-License-Identifier: GPL-3.0-or-later
// The align engine on real widgets: what re-lays a parent, the tie rule for bounds just set,
// hidden children, and panels that lay out their children inside bevels and borders.
#include "controls/Mrpanel.h"
#include "platform/forms/Align.h"

#include <QTest>
#include <gtest/gtest.h>

namespace platform {
namespace {

using Box = Aligned<QWidget>;

TEST(AlignWidgets, SettingAlignEvenToItsValueRelaysTheParent)
{
    QWidget parent;
    parent.resize(100, 50);
    Box left(&parent);
    left.setGeometry(0, 0, 30, 10);
    left.setAlign(alLeft);
    Box rest(&parent);
    rest.setAlign(alClient);
    EXPECT_EQ(left.geometry(), QRect(0, 0, 30, 50));
    EXPECT_EQ(rest.geometry(), QRect(30, 0, 70, 50));
    // Moved by hand (as a system resize would): nothing follows until an Align is set again.
    left.setGeometry(0, 0, 40, 50);
    EXPECT_EQ(rest.geometry(), QRect(30, 0, 70, 50));
    rest.setAlign(alClient);
    EXPECT_EQ(rest.geometry(), QRect(40, 0, 60, 50));
}

TEST(AlignWidgets, BoundsSetThroughTheEngineRelayWithThatControlFirst)
{
    QWidget parent;
    parent.resize(100, 20);
    Box a(&parent), b(&parent), c(&parent);
    a.setGeometry(0, 0, 20, 20);
    b.setGeometry(20, 0, 20, 20);
    c.setGeometry(40, 0, 20, 20);
    for (Box* box : {&a, &b, &c})
        box->setAlign(alLeft);
    // c moved to where a is: on the tie it goes first.
    c.setLeft(0);
    EXPECT_EQ(c.geometry(), QRect(0, 0, 20, 20));
    EXPECT_EQ(a.geometry(), QRect(20, 0, 20, 20));
    EXPECT_EQ(b.geometry(), QRect(40, 0, 20, 20));
    a.setWidth(35);
    EXPECT_EQ(b.geometry(), QRect(55, 0, 20, 20));
}

TEST(AlignWidgets, ParentResizeAndShowingAChildRelay)
{
    QWidget parent;
    parent.resize(100, 20);
    Box top(&parent), fill(&parent);
    top.setGeometry(0, 0, 10, 5);
    top.setAlign(alTop);
    fill.setAlign(alClient);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    parent.resize(120, 40);
    EXPECT_EQ(top.geometry(), QRect(0, 0, 120, 5));
    EXPECT_EQ(fill.geometry(), QRect(0, 5, 120, 35));
    top.hide();
    EXPECT_EQ(fill.geometry(), QRect(0, 0, 120, 40));
    top.show();
    EXPECT_EQ(fill.geometry(), QRect(0, 5, 120, 35));
}

TEST(AlignWidgets, AlignRequestsFromAResizeHandlerDuringALayoutAreDropped)
{
    QWidget parent;
    parent.resize(100, 20);
    controls::TMRPanel first(&parent), second(&parent);
    first.setGeometry(0, 0, 30, 20);
    second.setGeometry(30, 0, 30, 20);
    int handlerRuns = 0;
    first.OnResize = [&](QObject*) {
        ++handlerRuns;
        second.setAlign(alLeft);  // re-lays `parent`, unless it is being laid out already
    };
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    first.setAlign(alLeft);
    second.setAlign(alLeft);
    handlerRuns = 0;
    parent.resize(100, 30);  // both panels grow in height inside one layout
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(first.geometry(), QRect(0, 0, 30, 30));
    EXPECT_EQ(second.geometry(), QRect(30, 0, 30, 30));
}

TEST(AlignWidgets, PanelChildrenShareTheInsideOfBordersAndBevels)
{
    controls::TMRPanel panel;
    panel.resize(100, 40);
    panel.setBorderWidth(2);
    panel.setBevelInner(controls::bvRaised);
    panel.setBevelWidth(3);
    Box fill(&panel);
    fill.setAlign(alClient);
    EXPECT_EQ(fill.geometry(), QRect(8, 8, 84, 24));
    // The panel's own bevel and border properties re-lay the children at once.
    panel.setBevelOuter(controls::bvNone);
    EXPECT_EQ(fill.geometry(), QRect(5, 5, 90, 30));
    panel.setBorderWidth(0);
    EXPECT_EQ(fill.geometry(), QRect(3, 3, 94, 34));
}

}  // namespace
}  // namespace platform
