// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Fonts.h"

#include <algorithm>

namespace platform {

QFont makeFont(const QString& name, int height, FontWeight weight)
{
    const bool system = name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
    QFont font(system ? QStringLiteral("DejaVu Sans") : name);
    font.setStyleHint(QFont::SansSerif);
    // A positive height counts the internal leading too; the character height is about 4/5 of it.
    font.setPixelSize(std::max(1, height < 0 ? -height : height * 4 / 5));
    font.setBold(system || weight == FontWeight::Bold);
    return font;
}

}  // namespace platform
