// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Colors.h"

namespace platform {

// Splits a non-negative value into bytes, red lowest, so 0x000080 becomes (128, 0, 0); negative
// values go through a table whose default grey also serves clBtnFace.
QColor toQColor(TColor color)
{
    if (color >= 0)
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    switch (color) {
    case clBtnShadow:
    case clGrayText:
        return QColor(128, 128, 128);
    case clBtnHighlight:
    case clWindow:
        return QColor(255, 255, 255);
    case clWindowText:
    case clBtnText:
        return QColor(0, 0, 0);
    default:
        return QColor(192, 192, 192);
    }
}

}  // namespace platform
