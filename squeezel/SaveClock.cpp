// SPDX-License-Identifier: GPL-3.0-or-later
#include "squeezel/SaveClock.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace squeezel {

namespace {

// m:ss, or h:mm:ss from an hour on.
QString duration(int64_t ms)
{
    // A negative time counts as zero and part seconds are cut off: 3,725,999 ms is 3725 s, shown
    // as 1:02:05.
    const int64_t seconds = std::max<int64_t>(ms, 0) / 1000;
    const int64_t h = seconds / 3600;
    const int64_t m = seconds / 60 % 60;
    const int64_t s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString saveProgressLine(int64_t elapsedMs, int percent, uint32_t frames)
{
    QString line = QCoreApplication::translate("squeezel::SaveClock", "%1 elapsed").arg(duration(elapsedMs));
    // At 0 percent there is no pace to extrapolate and the division below would fail; above 100
    // the time left would be negative.
    if (percent <= 0 || percent > 100 || elapsedMs <= 0)
        return line;
    // Assumes the rest runs at the pace so far: 12000 ms at 41 percent gives 12000 * 59 / 41 =
    // 17268, shown as 0:17.
    const int64_t left = elapsedMs * (100 - percent) / percent;
    line += QCoreApplication::translate("squeezel::SaveClock", ", %1 left").arg(duration(left));
    if (frames > 0) {
        // The pictures done are estimated from the percentage: 900 frames at 41 percent are 369,
        // over 12 s about 30.75, shown as 31.
        const double perSecond = static_cast<double>(frames) * percent / 100.0 /
                                 (static_cast<double>(elapsedMs) / 1000.0);
        const QString rate = perSecond >= 10 ? QString::number(std::lround(perSecond))
                                             : QString::number(perSecond, 'f', 1);
        line += QCoreApplication::translate("squeezel::SaveClock", ", %1 frames/s").arg(rate);
    }
    return line;
}

}  // namespace squeezel
