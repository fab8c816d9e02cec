// SPDX-License-Identifier: GPL-3.0-or-later
// The align arithmetic: order of the kinds, order within a kind, the tie rule, hidden children,
// and a parent too small for its children.
#include "platform/forms/AlignLayout.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Case {
    const char* name;
    QRect client;
    std::vector<AlignItem> items;
    int justSet;
    std::vector<QRect> expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class AlignLayoutTable : public ::testing::TestWithParam<Case> {};

TEST_P(AlignLayoutTable, PlacesEveryChild)
{
    Case c = GetParam();
    alignItems(c.items, c.client, c.justSet);
    ASSERT_EQ(c.items.size(), c.expected.size());
    for (size_t i = 0; i < c.items.size(); ++i)
        EXPECT_EQ(c.items[i].bounds, c.expected[i]) << "child " << i;
}

const QRect kClient(0, 0, 444, 42);

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignLayoutTable,
    ::testing::Values(
        // The tool window: three panels left by position, whatever their order in the list, and
        // the fourth filling the rest.
        Case{"ToolWindowStrip",
             kClient,
             {{alClient, QRect(242, 0, 10, 10)},
              {alLeft, QRect(0, 0, 49, 42)},
              {alLeft, QRect(98, 0, 144, 42)},
              {alLeft, QRect(49, 0, 49, 42)}},
             -1,
             {QRect(242, 0, 202, 42), QRect(0, 0, 49, 42), QRect(98, 0, 144, 42), QRect(49, 0, 49, 42)}},
        // alTop first, then alBottom, alLeft, alRight and alClient, each in what is left; a
        // client child declared first still comes last.
        Case{"KindsInOrder",
             QRect(0, 0, 100, 100),
             {{alClient, QRect(0, 0, 1, 1)},
              {alRight, QRect(0, 0, 10, 5)},
              {alLeft, QRect(0, 0, 20, 5)},
              {alBottom, QRect(0, 0, 5, 30)},
              {alTop, QRect(0, 0, 5, 15)}},
             -1,
             {QRect(20, 15, 70, 55), QRect(90, 15, 10, 55), QRect(0, 15, 20, 55), QRect(0, 70, 100, 30),
              QRect(0, 0, 100, 15)}},
        // Within alBottom and alRight the lowest and rightmost child goes against the edge; the
        // right children share the height the bottom ones left.
        Case{"BottomAndRightByOuterEdge",
             QRect(0, 0, 100, 100),
             {{alRight, QRect(50, 0, 10, 5)},
              {alRight, QRect(80, 0, 10, 5)},
              {alBottom, QRect(0, 10, 5, 10)},
              {alBottom, QRect(0, 60, 5, 20)}},
             -1,
             {QRect(80, 0, 10, 70), QRect(90, 0, 10, 70), QRect(0, 70, 100, 10), QRect(0, 80, 100, 20)}},
        // On a tie the child just set goes first; without one the list order decides.
        Case{"TieGoesToJustSet",
             QRect(0, 0, 100, 20),
             {{alLeft, QRect(10, 0, 30, 20)}, {alLeft, QRect(10, 0, 20, 20)}},
             1,
             {QRect(20, 0, 30, 20), QRect(0, 0, 20, 20)}},
        Case{"TieWithoutJustSetKeepsListOrder",
             QRect(0, 0, 100, 20),
             {{alLeft, QRect(10, 0, 30, 20)}, {alLeft, QRect(10, 0, 20, 20)}},
             -1,
             {QRect(0, 0, 30, 20), QRect(30, 0, 20, 20)}},
        // The just-set child goes first even when it lies further right than another.
        Case{"JustSetFirstOnlyOnTie",
             QRect(0, 0, 100, 20),
             {{alLeft, QRect(0, 0, 30, 20)}, {alLeft, QRect(50, 0, 20, 20)}},
             1,
             {QRect(0, 0, 30, 20), QRect(30, 0, 20, 20)}},
        // Hidden and unaligned children keep their bounds and take no room.
        Case{"HiddenAndUnaligned",
             QRect(3, 3, 94, 14),
             {{alLeft, QRect(0, 0, 30, 5), false}, {alNone, QRect(7, 7, 7, 7)}, {alLeft, QRect(0, 0, 25, 5)}},
             -1,
             {QRect(0, 0, 30, 5), QRect(7, 7, 7, 7), QRect(3, 3, 25, 14)}},
        // A parent narrower than its left children: they keep their widths and overlap the
        // edge; the client child, left no room, keeps its own width at the far end.
        Case{"OverFull",
             QRect(0, 0, 50, 10),
             {{alLeft, QRect(0, 0, 40, 1)}, {alLeft, QRect(40, 0, 40, 1)}, {alClient, QRect(0, 0, 7, 3)}},
             -1,
             {QRect(0, 0, 40, 10), QRect(40, 0, 40, 10), QRect(80, 0, 7, 10)}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace platform
