// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell's tool window offscreen with the desktop portal's source (GRABWELL_CAPTURE=portal) on
// a session bus that does not exist: the strip says the desktop chooses, Repaint Selected is off
// and says why, and a press and release on either picker, or a capture button, gives the missing
// portal's message once and goes on, with nothing delivered. The null source keeps the strip as
// it is.
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "platform/app/Application.h"
#include "platform/forms/HitTest.h"
#include "platform/portal/ScreenshotPortal.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ToolWindows.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace grabwell {
namespace {

class ChooserStrip : public grabwelltest::ToolWindowsTest {
protected:
    void open(const char* source)
    {
        qputenv("GRABWELL_CAPTURE", source);
        // Never the desktop's own bus: a portal there would show its dialog.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/grabwell-test-bus");
        showToolWindows();
    }
    void TearDown() override
    {
        ToolWindowsTest::TearDown();
        qunsetenv("GRABWELL_CAPTURE");
    }
};

TEST_F(ChooserStrip, HintsSayTheDesktopChoosesAndRepaintIsOff)
{
    open("portal");
    ASSERT_STREQ(Form1->captureSource().name(), "portal");
    EXPECT_FALSE(Form1->BitBtn3->isEnabled());
    EXPECT_TRUE(platform::hint(Form1->BitBtn3).contains(QStringLiteral("not on this desktop")));
    EXPECT_TRUE(platform::hint(Form1->Image1).contains(QStringLiteral("no window to remember")));
    for (QWidget* asker : {static_cast<QWidget*>(Form1->Image2), static_cast<QWidget*>(Form1->BitBtn1),
                           static_cast<QWidget*>(Form1->bitbtn2)})
        EXPECT_TRUE(platform::hint(asker).contains(QStringLiteral("desktop's dialog")))
            << asker->objectName().toStdString();
    EXPECT_TRUE(Form1->bitBtn4->isEnabled());
    // The portal takes no option for the pointer, and its own dialog chooses when to capture.
    EXPECT_FALSE(Form1->IncludePointer1->isEnabled());
    EXPECT_TRUE(Form1->IncludePointer1->toolTip().contains(QStringLiteral("no option for the pointer")));
    EXPECT_FALSE(Form1->DelayMenu1->menuAction()->isEnabled());
    EXPECT_TRUE(Form1->DelayMenu1->menuAction()->toolTip().contains(QStringLiteral("chooses when to capture")));
}

TEST_F(ChooserStrip, NullSourceKeepsTheStrip)
{
    open("null");
    EXPECT_TRUE(Form1->BitBtn3->isEnabled());
    EXPECT_EQ(platform::hint(Form1->BitBtn3), QStringLiteral("Repaint Selected"));
    EXPECT_TRUE(platform::hint(Form1->Image1).startsWith(QStringLiteral("Sets the Window to be Capture")));
}

TEST_F(ChooserStrip, WithoutAPortalEveryAskSaysSoOnceAndDeliversNothing)
{
    open("portal");
    const auto held = Form2->ImageFiles.size();
    struct Asker {
        const char* name;
        std::function<void()> act;
    };
    const Asker askers[] = {
        {"capture picker",
         [] {
             QTest::mousePress(Form1->Image2, Qt::LeftButton);
             QTest::mouseRelease(Form1->Image2, Qt::LeftButton);
         }},
        {"Capture", [] { QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton); }},
        {"Capture ( Inside frame)", [] { QTest::mouseClick(Form1->bitbtn2, Qt::LeftButton); }},
    };
    for (const Asker& asker : askers) {
        SCOPED_TRACE(asker.name);
        const auto seen = testsupport::closeNextMessageBox();
        asker.act();
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen->shown; }, 10000));
        EXPECT_EQ(seen->text, platform::portal::noScreenshotPortalMessage());
        EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Nothing captured"));
        EXPECT_FALSE(Form1->Busy);
        EXPECT_TRUE(Form1->PickFinished);
        EXPECT_EQ(Form2->ImageFiles.size(), held);
    }
    // A right press and release asks nothing.
    QTest::mousePress(Form1->Image2, Qt::RightButton);
    QTest::mouseRelease(Form1->Image2, Qt::RightButton);
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Nothing captured"));
    // The set-window picker has nothing to remember here: it asks the desktop nothing, so no
    // message comes, and says at once that the capture buttons ask.
    const auto seen = testsupport::closeNextMessageBox();
    QTest::mousePress(Form1->Image1, Qt::LeftButton);
    QTest::mouseRelease(Form1->Image1, Qt::LeftButton);
    EXPECT_EQ(Form1->windowTitle(),
              QStringLiteral("Nothing to remember on this desktop: the capture buttons ask each time"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(seen->shown);
    EXPECT_TRUE(Form1->PickFinished);
    EXPECT_EQ(Form2->ImageFiles.size(), held);
}

}  // namespace
}  // namespace grabwell
