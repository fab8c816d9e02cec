// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TABitbtn: the bitmap button (a push button with an optional glyph and a caption in its own
// font that raises OnClick when pressed) that can be docked to a side of its parent (Align).
#include "platform/forms/Align.h"
#include "platform/forms/Events.h"

#include <QImage>
#include <QPushButton>

namespace controls {

class TABitbtn : public platform::Aligned<QPushButton> {
    Q_OBJECT
public:
    explicit TABitbtn(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    void setGlyph(const QImage& glyph);

    platform::TNotifyEvent OnClick;
};

}  // namespace controls
