// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TGauge: a horizontal progress bar from MinValue to MaxValue, drawn in ForeColor over
// BackColor, with the percentage done written across it in the gauge's font colour, and a detail
// line under it.
#include "platform/forms/Align.h"
#include "platform/forms/Colors.h"

#include <QWidget>

namespace squeezel {

class TGauge : public platform::Aligned<QWidget> {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    int Progress() const { return m_progress; }
    // Values outside MinValue..MaxValue are ignored.
    void setProgress(int value);
    int MinValue() const { return m_min; }
    int MaxValue() const { return m_max; }
    void setRange(int minValue, int maxValue);
    int PercentDone() const;

    platform::TColor ForeColor() const { return m_foreColor; }
    void setForeColor(platform::TColor color);
    platform::TColor BackColor() const { return m_backColor; }
    void setBackColor(platform::TColor color);
    platform::TColor FontColor() const { return m_fontColor; }
    void setFontColor(platform::TColor color);
    // A line in a small font at the gauge's lower right (the save's pace); empty draws none.
    QString Detail() const { return m_detail; }
    void setDetail(const QString& detail);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_progress = 0;
    int m_min = 0;
    int m_max = 100;
    platform::TColor m_foreColor = platform::clBlack;
    platform::TColor m_backColor = platform::clWhite;
    platform::TColor m_fontColor = platform::clBlack;
    QString m_detail;
};

}  // namespace squeezel
