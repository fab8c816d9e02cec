// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speed button: a flat push button drawn on its parent's surface, with a
// glyph (a picture holding NumGlyphs images side by side: normal, disabled), a caption in the
// parent's font, and OnClick when the left button is released over it after a press on it. Given a
// focus policy it is worked from the keyboard too: Space, Return and Enter press it, and it
// shows its focus frame (platform/forms/FocusFrame.h).
#include "platform/forms/Align.h"
#include "platform/forms/Events.h"

#include <QImage>
#include <QWidget>

namespace platform {

class SpeedButton : public Aligned<QWidget> {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    const QImage& Glyph() const { return m_glyph; }
    void setGlyph(const QImage& glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int count);
    // Whether the button is drawn pressed (a press on it is being held over it).
    bool isDown() const { return m_down; }

    TNotifyEvent OnClick;

    QSize sizeHint() const override { return {25, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage glyphImage() const;

    QString m_caption;
    QImage m_glyph;
    int m_numGlyphs = 1;
    bool m_tracking = false;
    bool m_down = false;
};

}  // namespace platform
