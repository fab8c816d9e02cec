// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour values as the forms give them: an RGB value laid out as 0x00BBGGRR, or a system colour
// written as -(system colour index + 1). System colours map to the fixed values of the classic
// grey desktop scheme below, the same on every machine, so that what the controls draw does not
// depend on the desktop's theme.
//
//   clBtnFace      -16  light grey   (192, 192, 192)
//   clBtnShadow    -17  dark grey    (128, 128, 128)
//   clBtnHighlight -21  white        (255, 255, 255)
//   clWindow        -6  white        (255, 255, 255)
//   clWindowText    -9  black        (0, 0, 0)
//   clBtnText      -19  black        (0, 0, 0)
//   clGrayText     -18  dark grey    (128, 128, 128)
//   other system colours: light grey
#include <QColor>
#include <cstdint>

namespace platform {

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clWindow = -6;
constexpr TColor clWindowText = -9;
constexpr TColor clBtnFace = -16;
constexpr TColor clBtnShadow = -17;
constexpr TColor clGrayText = -18;
constexpr TColor clBtnText = -19;
constexpr TColor clBtnHighlight = -21;

// The colour a TColor stands for.
QColor toQColor(TColor color);

// An RGB TColor from its parts.
constexpr TColor rgb(int red, int green, int blue)
{
    return static_cast<TColor>((blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF));
}

}  // namespace platform
