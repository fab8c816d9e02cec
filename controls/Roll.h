// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TRoll: a list of strings shown as a turning drum. The current item stands at full size in the
// middle half, the item before it squeezed into the top quarter and the item after it into the
// bottom quarter. A left press in the upper half rolls the next item into the middle, a press in
// the lower half (the middle line included) the previous one, with a sliding animation whose
// every frame is shown on the screen. The list wraps around at both ends. From the keyboard (given
// a focus policy) Up rolls as a press in the upper half does and Down as one in the lower half;
// the wheel turned away from the user rolls up, towards the user down. It shows its focus frame
// (platform/forms/FocusFrame.h), and tells assistive technology its current item whenever that
// changes.
#include "platform/forms/Align.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Events.h"
#include "platform/forms/Fonts.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <cstdint>

namespace controls {

class TRoll : public platform::Aligned<QWidget> {
    Q_OBJECT
public:
    explicit TRoll(QWidget* parent = nullptr);

    const QStringList& Items() const { return m_items; }
    // Takes a copy of the strings; the indices are re-derived only by the next setItemIndex().
    void setItems(const QStringList& items);
    std::int16_t ItemIndex() const { return m_itemIndex; }
    std::int16_t PrevIndex() const { return m_prevIndex; }
    std::int16_t NextIndex() const { return m_nextIndex; }
    // Any index past either end wraps to the opposite end; keeps PrevIndex and NextIndex the
    // neighbours of ItemIndex.
    void setItemIndex(int index);
    const platform::TextFont& Font() const { return m_font; }
    void setFont(const platform::TextFont& font);
    platform::TColor Color() const { return m_color; }
    void setColor(platform::TColor color);
    bool Text3d() const { return m_text3d; }
    void setText3d(bool on);
    platform::TColor Text3dColor() const { return m_text3dColor; }
    void setText3dColor(platform::TColor color);

    std::int16_t IndexAfter(std::int16_t index) const;
    std::int16_t IndexBefore(std::int16_t index) const;

    void RollUp();
    void RollDown();

    platform::TMouseEvent OnMouseDown;
    platform::TMouseEvent OnMouseUp;
    platform::TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString item(int index) const;
    void prepareBands();
    void drawBandText(QImage& band, const QString& text, int y);
    void composeBands();
    // Shows the frame just composed on the screen before going on.
    void showFrame();
    void repaintNow();

    QStringList m_items;
    std::int16_t m_prevIndex = 0;
    std::int16_t m_nextIndex = 0;
    std::int16_t m_itemIndex = 0;
    platform::TextFont m_font;
    bool m_text3d = true;
    platform::TColor m_text3dColor = platform::clSilver;
    platform::TColor m_color = platform::clBlack;
    QImage m_topBand;
    QImage m_middleBand;
    QImage m_bottomBand;
    QImage m_surface;  // what the control shows: the last composed frame
    bool m_showSurfaceOnly = false;
    bool m_pressed = false;
    int m_wheelAngle = 0;  // wheel turn not yet rolled, in eighths of a degree
};

}  // namespace controls
