// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Abbtn.h"

#include "platform/app/Application.h"

#include <QPixmap>

namespace controls {

// Passes each Qt click to OnClick, which is looked up at that moment, so the handler may be set or
// replaced after construction.
TABitbtn::TABitbtn(QWidget* parent) : platform::Aligned<QPushButton>(parent)
{
    resize(89, 33);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            platform::guarded([this] { OnClick(this); });
    });
}

void TABitbtn::setGlyph(const QImage& glyph)
{
    setIcon(QIcon(QPixmap::fromImage(glyph)));
    // Without this the style's default icon size would shrink a larger glyph.
    setIconSize(glyph.size());
}

}  // namespace controls
