// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/AlignLayout.h"

#include <algorithm>

namespace platform {
namespace {

// True when `a` belongs before `b` among children of the same alignment.
bool insertBefore(const QRect& a, const QRect& b, TAlign align)
{
    // The comparisons are strict, so equal edges give false and ties keep the order in which they
    // were met. For alBottom and alRight the far edge counts: a child at top 50, height 40 (edge
    // 90) goes before one at top 60, height 20 (edge 80).
    switch (align) {
    case alTop:
        return a.top() < b.top();
    case alBottom:
        return a.top() + a.height() > b.top() + b.height();
    case alLeft:
        return a.left() < b.left();
    case alRight:
        return a.left() + a.width() > b.left() + b.width();
    default:
        return false;
    }
}

// The free part of the client rectangle as four edges, right and bottom exclusive, so that an
// over-full parent can run negative without QRect's normalisation getting in the way.
struct Edges {
    int left, top, right, bottom;
};

// Places one item against the free area and takes its strip away. In a free area of 200 by 100, an
// alTop child 20 high gets (0, 0, 200, 20), an alBottom child 30 high then gets (0, 70, 200, 30),
// and alClient is left with (0, 20, 200, 50).
void position(AlignItem& item, Edges& free)
{
    const TAlign align = item.align;
    int width = free.right - free.left;
    // Once the free width has run negative, the item keeps its own width instead; the height below
    // follows the same rule.
    if (width < 0 || align == alLeft || align == alRight)
        width = item.bounds.width();
    int height = free.bottom - free.top;
    if (height < 0 || align == alTop || align == alBottom)
        height = item.bounds.height();
    int left = free.left;
    int top = free.top;
    switch (align) {
    case alTop:
        free.top += height;
        break;
    case alBottom:
        free.bottom -= height;
        top = free.bottom;
        break;
    case alLeft:
        free.left += width;
        break;
    case alRight:
        free.right -= width;
        left = free.right;
        break;
    // alClient takes nothing away, so several such children get the same rectangle.
    default:
        break;
    }
    item.bounds = QRect(left, top, std::max(width, 0), std::max(height, 0));
}

}  // namespace

void alignItems(std::vector<AlignItem>& items, const QRect& client, int justSet)
{
    // Adds the width and height because QRect::right() and bottom() lie one pixel inside the
    // exclusive edge.
    Edges free{client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
    std::vector<int> order;
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        order.clear();
        const bool haveJustSet = justSet >= 0 && justSet < static_cast<int>(items.size()) &&
                                 items[static_cast<size_t>(justSet)].align == align &&
                                 items[static_cast<size_t>(justSet)].visible;
        // Seeding the list with the just-set child puts it ahead of its equals only: with it at
        // top 20, a child at top 0 still goes before it and another at top 20 after it.
        if (haveJustSet)
            order.push_back(justSet);
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            const AlignItem& item = items[static_cast<size_t>(i)];
            if (item.align != align || !item.visible || (haveJustSet && i == justSet))
                continue;
            auto at = order.begin();
            while (at != order.end() && !insertBefore(item.bounds, items[static_cast<size_t>(*at)].bounds, align))
                ++at;
            order.insert(at, i);
        }
        for (int i : order)
            position(items[static_cast<size_t>(i)], free);
    }
}

}  // namespace platform
