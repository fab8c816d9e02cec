// SPDX-License-Identifier: GPL-3.0-or-later
#include "squeezel/Gauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>

namespace squeezel {
namespace {

// The gauge to assistive technology: a progress bar whose value is the progress between its
// limits and whose text value the percentage done; the description is the pace line.
class AccessibleGauge : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleGauge(TGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    // The static_cast matters because the result travels as void*: the value interface is the
    // second base, so a plain `this` would point at the wrong part of the object. Other types go
    // to QAccessibleWidget.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QStringLiteral("%1%").arg(gauge()->PercentDone());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return gauge()->Progress(); }
    // Assistive technology can read the value but not move it; the request is dropped.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return gauge()->MaxValue(); }
    QVariant minimumValue() const override { return gauge()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TGauge* gauge() const { return static_cast<TGauge*>(widget()); }
};

// Qt asks an installed factory about objects of other classes too; null lets it go on to its other
// factories.
QAccessibleInterface* makeGaugeInterface(const QString&, QObject* object)
{
    if (auto* gauge = qobject_cast<TGauge*>(object))
        return new AccessibleGauge(gauge);
    return nullptr;
}

void announceValue(TGauge* gauge)
{
    QAccessibleValueChangeEvent event(gauge, gauge->Progress());
    QAccessible::updateAccessibility(&event);
}

}  // namespace

TGauge::TGauge(QWidget* parent) : platform::Aligned<QWidget>(parent)
{
    // The initializer of a function's static runs once, so the first gauge installs the factory
    // and later ones don't add it again.
    static const bool accessible = [] {
        QAccessible::installFactory(makeGaugeInterface);
        return true;
    }();
    static_cast<void>(accessible);
    resize(100, 100);
}

void TGauge::setProgress(int value)
{
    // A value out of range is dropped, not clamped, and an unchanged one causes neither an
    // announcement nor a repaint.
    if (value < m_min || value > m_max || value == m_progress)
        return;
    m_progress = value;
    announceValue(this);
    update();
}

void TGauge::setRange(int minValue, int maxValue)
{
    // Refusing an empty or reversed range keeps m_max above m_min, which PercentDone relies on for
    // its division.
    if (maxValue <= minValue)
        return;
    m_min = minValue;
    m_max = maxValue;
    // Progress follows the new limits: 80 becomes 50 when the range shrinks to 0..50.
    m_progress = std::clamp(m_progress, m_min, m_max);
    announceValue(this);
    update();
}

int TGauge::PercentDone() const
{
    // The product is formed in long long, as a progress of 30,000,000 times 100 would overflow
    // int. The division truncates, so 2 of 0..3 gives 66, and 100 appears only at the maximum.
    return static_cast<int>((static_cast<long long>(m_progress - m_min) * 100) / (m_max - m_min));
}

void TGauge::setForeColor(platform::TColor color)
{
    m_foreColor = color;
    update();
}

void TGauge::setBackColor(platform::TColor color)
{
    m_backColor = color;
    update();
}

void TGauge::setFontColor(platform::TColor color)
{
    m_fontColor = color;
    update();
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, platform::toQColor(m_backColor));
    // One pixel on each side is left for the frame. A gauge 364 wide has 362 to fill, so 50
    // percent paints 181.
    QRect bar = area.adjusted(1, 1, -1, -1);
    bar.setWidth(bar.width() * PercentDone() / 100);
    painter.fillRect(bar, platform::toQColor(m_foreColor));
    painter.setPen(platform::toQColor(platform::clBlack));
    // A one-pixel pen draws drawRect's right and bottom edges just outside the rectangle's size,
    // hence the reduction by one.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setFont(font());
    painter.setPen(platform::toQColor(m_fontColor));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("%1%").arg(PercentDone()));
    if (!m_detail.isEmpty()) {
        QFont small = font();
        small.setBold(false);
        // A fifth of the height, but at least 8 pixels: a height of 47 gives 9.
        small.setPixelSize(std::max(8, height() / 5));
        painter.setFont(small);
        painter.drawText(area.adjusted(3, 1, -3, -1), Qt::AlignRight | Qt::AlignBottom, m_detail);
    }
}

void TGauge::setDetail(const QString& detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    setAccessibleDescription(detail);
    update();
}

}  // namespace squeezel
