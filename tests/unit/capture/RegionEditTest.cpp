// SPDX-License-Identifier: GPL-3.0-or-later
// The region selection's rectangle: drags in every direction and past the screen's edges, and
// the arrow keys' moves and sizes stopping at the edges.
#include "grabwell/core/RegionEdit.h"

#include <gtest/gtest.h>

namespace {

using grabwell::RegionEdit;

const QRect kScreen(0, 0, 1280, 1024);

TEST(RegionEdit, ADragSpansFromThePressToThePointerOnEitherSideWithinTheScreen)
{
    struct Case {
        QPoint from, to;
        QRect want;
    };
    const Case cases[] = {
        {{100, 100}, {300, 200}, {100, 100, 200, 100}},
        {{300, 200}, {100, 100}, {100, 100, 200, 100}},  // up and to the left
        {{300, 100}, {100, 200}, {100, 100, 200, 100}},
        {{1200, 1000}, {5000, 5000}, {1200, 1000, 80, 24}},  // to the far edges, taken whole
        {{10, 10}, {-50, -50}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        RegionEdit edit(kScreen);
        edit.press(c.from);
        edit.dragTo(c.to + QPoint(7, 7));  // the last position counts, not the first
        edit.release(c.to);
        EXPECT_EQ(edit.rect(), c.want) << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
        EXPECT_FALSE(edit.dragging());
    }
}

TEST(RegionEdit, APressWithoutAMoveSelectsNothingAndTheKeysDoNothingThen)
{
    RegionEdit edit(kScreen);
    edit.press({50, 50});
    edit.release({50, 50});
    EXPECT_TRUE(edit.isEmpty());
    edit.nudge(1, 1);
    edit.resize(5, 5);
    EXPECT_TRUE(edit.isEmpty());
}

TEST(RegionEdit, ArrowsMoveAndShiftArrowsSizeWithoutLeavingTheScreen)
{
    struct Case {
        QRect start;
        int dx = 0, dy = 0, dw = 0, dh = 0;
        QRect want;
    };
    const Case cases[] = {
        {{100, 100, 200, 100}, 2, 1, 0, 0, {102, 101, 200, 100}},
        {{100, 100, 200, 100}, 0, 0, -1, 3, {100, 100, 199, 103}},
        {{0, 0, 200, 100}, -1, -1, 0, 0, {0, 0, 200, 100}},          // at the top left already
        {{1180, 1000, 100, 24}, 1, 1, 0, 0, {1180, 1000, 100, 24}},  // at the bottom right
        {{1180, 1000, 100, 24}, 0, 0, 1, 1, {1180, 1000, 100, 24}},  // cannot grow past it
        {{10, 10, 1, 1}, 0, 0, -1, -1, {10, 10, 1, 1}},              // never below a pixel
    };
    for (const Case& c : cases) {
        RegionEdit edit(kScreen);
        edit.press(c.start.topLeft());
        edit.release(c.start.topLeft() + QPoint(c.start.width(), c.start.height()));
        ASSERT_EQ(edit.rect(), c.start);
        edit.nudge(c.dx, c.dy);
        edit.resize(c.dw, c.dh);
        EXPECT_EQ(edit.rect(), c.want) << c.start.x() << "," << c.start.y();
    }
}

}  // namespace
