// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for the widget tier: an offscreen QApplication that lives for the whole run. The
// platform is chosen before the application exists, since test discovery runs this binary at
// build time, where no display may be present.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
