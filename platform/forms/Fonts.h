// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts as the forms name them: a face name and a height, negative for the character height
// in pixels. "System" (the bold screen font) maps to DejaVu Sans Bold, which every
// machine running these programs has (fonts-dejavu-core).
#include "platform/forms/Colors.h"

#include <QFont>
#include <QString>

namespace platform {

enum class FontWeight { Normal, Bold };

QFont makeFont(const QString& name, int height, FontWeight weight = FontWeight::Normal);

// A font together with its colour, as a control holds it.
struct TextFont {
    QFont font;
    TColor color = clWindowText;
};

}  // namespace platform
