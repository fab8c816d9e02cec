// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell's tool window in the headless sway session, in process, on whichever platform Qt runs
// (QT_QPA_PLATFORM=wayland natively, or xcb under Xwayland): the session alone chooses the portal,
// the strip fits it, and a press and release on the capture picker puts the region the user
// chooses into the Holder equal to what grim reads, as does Capture a Region…; a cancelled choice
// adds nothing.
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "bitmap/Bitmap.h"
#include "tests/e2e/wayland/WaylandSession.h"
#include "tests/support/ToolWindows.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTest>
#include <QTimer>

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

    // Capture a Region… asks the desktop's chooser the same way: the area chosen there reaches
    // the Holder.
    const QRect area(690, 480, 100, 60);
    answerRegion(area);
    Form1->Region1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return Form2->ImageFiles.size() == 2; }, 60000))
        << Form1->windowTitle().toStdString();
    held.LoadFromFile(Form2->ImageFiles.back());
    EXPECT_EQ(held.Image().convertToFormat(QImage::Format_RGB32), grimRegion(area));
    EXPECT_FALSE(Form1->Busy);
}

// The app_id (or, under Xwayland, the class) of the window sway has given the focus.
QString focusedWindow()
{
    return run(QStringLiteral("sh"),
               {QStringLiteral("-c"), QStringLiteral("swaymsg -t get_tree | jq -r '.. | select(.focused? == true) | "
                                                     "(.app_id // .window_properties.class // .type)'")})
        .trimmed();
}

// While the desktop's chooser is open the strip is off the screen, so the chooser's "current
// window" is the one the user worked in before clicking the strip (sway gives it the focus back);
// a capture button pressed meanwhile asks nothing and says why; afterwards the strip is back.
TEST_F(StripOnWayland, TheStripIsOffTheScreenWhileTheDesktopIsAskedAndNoSecondAskStarts)
{
    const QRect frame(700, 500, 240, 160);
    SolidWindow window(QStringLiteral("gw-focus-target"), QStringLiteral("2050d0"), frame);
    ASSERT_TRUE(window.shownAt(frame, qRgb(0x20, 0x50, 0xd0)));
    const QString stripCriterion = QGuiApplication::platformName() == QLatin1String("xcb")
                                       ? QStringLiteral("[class=\"(?i)^wayland_strip_test$\"]")
                                       : QStringLiteral("[app_id=\"(?i)^wayland_strip_test$\"]");
    // The strip is mapped once Qt has processed its events: sway can focus it then.
    ASSERT_TRUE(testsupport::waitFor([&] {
        run(QStringLiteral("swaymsg"), {stripCriterion + QStringLiteral(" focus")});
        return focusedWindow().compare(QStringLiteral("wayland_strip_test"), Qt::CaseInsensitive) == 0;
    })) << focusedWindow().toStdString();

    ASSERT_TRUE(waitFor([] { return regionAnswers() == regionQuestions(); }));
    QFile hang(sessionFile("GW_SLURP_ANSWER"));
    ASSERT_TRUE(hang.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hang.write("hang\n");
    hang.close();
    const int asked = regionQuestions();
    const int held = static_cast<int>(Form2->ImageFiles.size());
    const QRect region(680, 480, 100, 80);
    bool stripShownDuringTheChoice = true;
    QString focusDuringTheChoice;
    QString captionOfTheSecondAsk;
    QTimer whileAsked;
    QObject::connect(&whileAsked, &QTimer::timeout, [&] {
        if (regionQuestions() <= asked)
            return;
        whileAsked.stop();
        stripShownDuringTheChoice = Form1->isVisible();
        testsupport::waitFor([&] { return focusedWindow() == QStringLiteral("gw-focus-target"); });
        focusDuringTheChoice = focusedWindow();
        Form1->MinBtnClick(Form1->BitBtn1);
        captionOfTheSecondAsk = Form1->windowTitle();
        answerRegion(region);
    });
    whileAsked.start(20);
    pressAndRelease(Form1->Image2);
    EXPECT_FALSE(stripShownDuringTheChoice);
    EXPECT_EQ(focusDuringTheChoice, QStringLiteral("gw-focus-target"));
    EXPECT_EQ(captionOfTheSecondAsk, QStringLiteral("Still waiting for the desktop's dialog: answer it there first"));
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(regionQuestions(), asked + 1) << "a second ask started";
    ASSERT_EQ(static_cast<int>(Form2->ImageFiles.size()), held + 1) << Form1->windowTitle().toStdString();
    bitmap::TBitmap picture;
    picture.LoadFromFile(Form2->ImageFiles.back());
    EXPECT_EQ(picture.Image().convertToFormat(QImage::Format_RGB32), grimRegion(region));
}

// "Capture the Whole Screen" in the strip's menu asks the portal for the whole screen without
// the chooser, and the picture, without the strip, is what grim reads of the screen once the
// strip is hidden.
TEST_F(StripOnWayland, TheWholeScreenItemAsksNoChooserAndLeavesTheStripOut)
{
    const QRect frame(300, 600, 200, 120);
    SolidWindow window(QStringLiteral("gw-screen-target"), QStringLiteral("c03070"), frame);
    ASSERT_TRUE(window.shownAt(frame, qRgb(0xc0, 0x30, 0x70)));
    const int asked = regionQuestions();
    const int held = static_cast<int>(Form2->ImageFiles.size());
    Form1->WholeScreen1->trigger();
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Captured the whole screen"));
    EXPECT_EQ(regionQuestions(), asked) << "the chooser was asked";
    ASSERT_EQ(static_cast<int>(Form2->ImageFiles.size()), held + 1);
    bitmap::TBitmap picture;
    picture.LoadFromFile(Form2->ImageFiles.back());
    const QImage screen = picture.Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), QSize(1280, 1024));
    Form1->hide();
    const QRect whole(0, 0, 1280, 1024);
    ASSERT_TRUE(settled(whole));
    EXPECT_EQ(screen, grimRegion(whole));
    Form1->show();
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
