// SPDX-License-Identifier: GPL-3.0-or-later
// The gauge to assistive technology: a progress bar whose value follows the progress (each change
// announced) and whose text value is the percentage shown; its description is the pace line.
#include "squeezel/Gauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<QVariant> g_announced;

void recordValues(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::ValueChanged)
        g_announced.push_back(static_cast<QAccessibleValueChangeEvent*>(event)->value());
}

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

    QAccessible::installUpdateHandler(recordValues);
    QAccessible::setActive(true);
    gauge.setProgress(50);
    gauge.setProgress(50);   // no change, nothing said
    gauge.setProgress(300);  // outside the range, ignored
    gauge.setProgress(150);
    QAccessible::installUpdateHandler(nullptr);
    EXPECT_EQ(g_announced, (std::vector<QVariant>{50, 150}));
    EXPECT_EQ(value->currentValue().toInt(), 150);
    EXPECT_EQ(iface->text(QAccessible::Value), "75%");

    gauge.setDetail(QStringLiteral("0:02 elapsed, 0:01 left"));
    EXPECT_EQ(iface->text(QAccessible::Description), "0:02 elapsed, 0:01 left");
}

}  // namespace
