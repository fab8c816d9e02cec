// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic of child alignment, free of widgets: given the aligned children of one parent
// and the parent's client rectangle, where each child goes.
//
// Aligned children are laid out in this order: every alTop child first, then alBottom, alLeft, alRight, and
// alClient last, each placed against the part of the rectangle that the earlier ones left free.
// Within one kind the children go in the order of their current position (top to bottom for
// alTop, bottom to top for alBottom, left to right for alLeft, right to left for alRight); on a
// tie the child whose alignment or bounds were just set goes first, then the rest in their
// order in the list.
#include <QRect>
#include <vector>

namespace platform {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct AlignItem {
    TAlign align = alNone;
    QRect bounds;         // current bounds in the parent's coordinates; replaced by the result
    bool visible = true;  // hidden children take no part
};

// Lays out `items` inside `client`. `justSet` is the index of the child whose alignment or bounds
// were just set (first on a tie), or -1. Children left alNone or hidden keep their bounds.
void alignItems(std::vector<AlignItem>& items, const QRect& client, int justSet);

}  // namespace platform
