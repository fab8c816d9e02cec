// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell's tool window in the headless sway session, in process, on whichever platform Qt runs
// (QT_QPA_PLATFORM=wayland natively, or xcb under Xwayland): the session alone chooses the portal,
// the strip fits it, and a press and release on the capture picker puts the region the user
// chooses into the Holder equal to what grim reads; a cancelled choice adds nothing.
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "bitmap/Bitmap.h"
#include "tests/e2e/wayland/WaylandSession.h"
#include "tests/support/ToolWindows.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTest>

#include <cstdio>

#include <gtest/gtest.h>

namespace grabwell {
namespace {

using namespace wayland_test;

class StripOnWayland : public grabwelltest::ToolWindowsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qEnvironmentVariableIsEmpty("GRABWELL_CAPTURE"));
        // sway would tile the tool window over the whole screen, under the region the test
        // chooses, where its repaints would change the picture; floated, it stays out of the way.
        // The windows are this test program's: Qt names them after it.
        for (const char* criterion : {"app_id", "class"})
            run(QStringLiteral("swaymsg"),
                {QStringLiteral("for_window [%1=\"(?i)^(grabwell|wayland_strip_test)$\"] \"floating enable, move "
                                "absolute position 40 40\"")
                     .arg(QLatin1String(criterion))});
        showToolWindows();
    }
    static void pressAndRelease(QWidget* picker)
    {
        QTest::mousePress(picker, Qt::LeftButton);
        QTest::mouseRelease(picker, Qt::LeftButton);
    }
};

TEST_F(StripOnWayland, TheSessionChoosesThePortalAndTheChoiceReachesTheHolder)
{
    ASSERT_STREQ(Form1->captureSource().name(), "portal") << "on " << qPrintable(QGuiApplication::platformName());
    EXPECT_FALSE(Form1->BitBtn3->isEnabled());
    ASSERT_EQ(Form1->Roll1->ItemIndex(), 5);  // Holder

    const QRect frame(700, 500, 240, 160);
    SolidWindow window(QStringLiteral("gw-strip-target"), QStringLiteral("30c060"), frame);
    ASSERT_TRUE(window.shownAt(frame, qRgb(0x30, 0xc0, 0x60)));
    const QRect region(650, 450, 180, 120);  // part window, part desktop
    ASSERT_TRUE(settled(region));
    answerRegion(region);
    pressAndRelease(Form1->Image2);
    ASSERT_EQ(Form2->ImageFiles.size(), 1) << Form1->windowTitle().toStdString();
    bitmap::TBitmap held;
    held.LoadFromFile(Form2->ImageFiles.front());
    const QImage reference = grimRegion(region);
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(held.Image().convertToFormat(QImage::Format_RGB32), reference);
    EXPECT_EQ(Form1->bitBtn4->Caption(), QStringLiteral("1"));

    // The wlroots backend answers its chooser's cancel as the portal's "ended".
    answerRegion(QRect());
    pressAndRelease(Form1->Image2);
    EXPECT_EQ(Form1->windowTitle(),
              QStringLiteral("Nothing captured: the desktop ended the choice (cancelled, or its portal failed)"));
    EXPECT_EQ(Form2->ImageFiles.size(), 1);
    EXPECT_FALSE(Form1->Busy);
}

}  // namespace
}  // namespace grabwell

int main(int argc, char** argv)
{
    // Qt's Wayland platform is a package of its own (qt6-wayland); without it there is nothing
    // to test here, and QApplication would abort.
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("wayland")) &&
        !QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforms/libqwayland-generic.so"))) {
        std::printf("SKIP: Qt's Wayland platform is not installed (qt6-wayland)\n");
        return 77;
    }
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
