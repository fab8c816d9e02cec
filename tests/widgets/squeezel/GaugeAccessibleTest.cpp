// SPDX-License-Identifier: GPL-3.0-or-later
// The gauge to assistive technology: a progress bar whose value follows the progress and whose
// text value is the percentage shown; its description is the pace line. (That each change is
// announced is seen on the AT-SPI bus, tests/e2e/a11y: Qt sends no events without a bridge.)
#include "squeezel/Gauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <gtest/gtest.h>

namespace {

TEST(GaugeAccessible, AProgressBarThatReportsItsValue)
{
    squeezel::TGauge gauge;
    gauge.setRange(0, 200);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 200);

    gauge.setProgress(150);
    gauge.setProgress(300);  // outside the range, ignored
    EXPECT_EQ(value->currentValue().toInt(), 150);
    EXPECT_EQ(iface->text(QAccessible::Value), "75%");

    gauge.setDetail(QStringLiteral("0:02 elapsed, 0:01 left"));
    EXPECT_EQ(iface->text(QAccessible::Description), "0:02 elapsed, 0:01 left");
}

}  // namespace
