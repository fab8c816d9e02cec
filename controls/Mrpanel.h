// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TMRPanel: the panel of both programs. A panel with a caption, outer and inner bevels, a border
// band and aligned children, plus:
// - a one-pixel black line on chosen sides (BorderSides), which also narrows the children's area;
// - the sides that carry the bevels and the border band (BevelSides) and the band's colour
//   (BorderColor);
// - a word-wrapped caption placed at the top, middle or bottom (VerticalAlignment);
// - a frame of its own (CBorderStyle); a sizeable frame can be dragged to resize the panel;
// - dragging the panel within its parent by its surface (Moveable);
// - the events OnResize, OnMove, OnPaint and OnNCHitTest.
#include "platform/forms/Align.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Events.h"
#include "platform/forms/HitTest.h"

#include <QWidget>
#include <cstdint>
#include <initializer_list>

class QPainter;

namespace controls {

using platform::TColor;
using platform::TWMNCHitTest;

enum TSide { sdLeft, sdTop, sdRight, sdBottom };

// A set of sides, held as bits 0 to 3 in the order of TSide.
class TSides {
public:
    constexpr TSides() = default;
    constexpr TSides(std::initializer_list<TSide> sides)
    {
        for (TSide side : sides)
            m_bits = static_cast<std::uint8_t>(m_bits | 1u << side);
    }
    static constexpr TSides fromBits(std::uint8_t bits)
    {
        TSides sides;
        sides.m_bits = bits & 0x0F;
        return sides;
    }
    constexpr bool contains(TSide side) const { return (m_bits >> side) & 1u; }
    constexpr std::uint8_t bits() const { return m_bits; }
    constexpr bool operator==(const TSides&) const = default;

private:
    std::uint8_t m_bits = 0;
};

inline constexpr TSides allSides{sdLeft, sdTop, sdRight, sdBottom};

enum TVerticalAlignment { vaTop, vaCenter, vaBottom };
enum TMyBorderStyle { cbsNone, cbsSingle, cbsSizeable, cbsDialog };
enum TPanelBevel { bvNone, bvLowered, bvRaised };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBorderStyle { bsNone, bsSingle };

using TWMNCHITTESTEvent = std::function<TWMNCHitTest(QObject* sender, TWMNCHitTest& M)>;

class TMRPanel : public platform::Aligned<QWidget>, public platform::AlignParent, public platform::HitTestTarget {
    Q_OBJECT
public:
    explicit TMRPanel(QWidget* parent = nullptr);

    TSides BevelSides() const { return m_bevelSides; }
    void setBevelSides(TSides sides);
    TColor BorderColor() const { return m_borderColor; }
    void setBorderColor(TColor color);
    TSides BorderSides() const { return m_borderSides; }
    void setBorderSides(TSides sides);
    TVerticalAlignment VerticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(TVerticalAlignment alignment);
    bool Moveable() const { return m_moveable; }
    void setMoveable(bool moveable) { m_moveable = moveable; }
    TMyBorderStyle CBorderStyle() const { return m_cBorderStyle; }
    void setCBorderStyle(TMyBorderStyle style);

    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment alignment);
    TPanelBevel BevelInner() const { return m_bevelInner; }
    void setBevelInner(TPanelBevel bevel);
    TPanelBevel BevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(TPanelBevel bevel);
    int BevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle style);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    TColor FontColor() const { return m_fontColor; }
    void setFontColor(TColor color);

    // The window's client rectangle (inside a frame of CBorderStyle or BorderStyle), narrowed by
    // BorderSides, in the panel's coordinates.
    QRect ClientRect() const;
    // Where the children are laid out: ClientRect() inset by the border width and the widths of
    // the bevels that are not bvNone.
    QRect alignRect() const override;
    std::int32_t hitTest(const QPoint& pos, const QPoint& screenPos) override;

    platform::TNotifyEvent OnResize;
    platform::TNotifyEvent OnMove;
    platform::TNotifyEvent OnPaint;
    TWMNCHITTESTEvent OnNCHitTest;
    platform::TNotifyEvent OnClick;
    platform::TNotifyEvent OnDblClick;
    platform::TMouseEvent OnMouseDown;
    platform::TMouseMoveEvent OnMouseMove;
    platform::TMouseEvent OnMouseUp;

    // The drawing steps, on any painter whose origin is the panel's client origin; public so
    // that the drawing can be checked pixel by pixel.
    void paintPanel(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int frameWidth() const;
    void drawFrame(QPainter& painter);
    void changed(bool relayout);

    TSides m_bevelSides = allSides;
    TColor m_borderColor = platform::clBtnFace;
    TSides m_borderSides;
    TVerticalAlignment m_verticalAlignment = vaCenter;
    bool m_moveable = false;
    TMyBorderStyle m_cBorderStyle = cbsNone;
    TAlignment m_alignment = taCenter;
    TPanelBevel m_bevelInner = bvNone;
    TPanelBevel m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    TBorderStyle m_borderStyle = bsNone;
    QString m_caption;
    TColor m_color = platform::clBtnFace;
    TColor m_fontColor = platform::clWindowText;
    bool m_pressed = false;
};

}  // namespace controls
