// SPDX-License-Identifier: GPL-3.0-or-later
// The screenshot portal client against the real desktop portal of a headless sway session: the
// region the user chooses arrives pixel for pixel as grim sees it, the portal's temporary file is
// gone afterwards, a cancel delivers nothing, a portal or backend that fails is told apart from a
// cancel, and a bus without a usable portal gives the message.
#include "tests/e2e/wayland/WaylandSession.h"
#include "platform/portal/ScreenshotPortal.h"
#include "tests/support/CategoryLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>

#include <gtest/gtest.h>

namespace {

using platform::portal::ScreenshotOutcome;
using platform::portal::ScreenshotRequest;
using platform::portal::takeScreenshot;
using namespace wayland_test;

// A region over the edge of a native window: part window, part desktop.
TEST(ScreenshotPortal, ChosenRegionArrivesAsGrimSeesItAndTheTemporaryFileGoes)
{
    const QRect frame(200, 150, 300, 200);
    SolidWindow window(QStringLiteral("gw-solid"), QStringLiteral("ff8000"), frame);
    ASSERT_TRUE(window.shownAt(frame, qRgb(0xff, 0x80, 0x00))) << "foot did not show where sway was asked";

    for (const QRect region : {QRect(150, 100, 200, 120), QRect(260, 200, 1, 1), QRect(0, 0, 1280, 1024)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(region.x())
                         .arg(region.y())
                         .arg(region.width())
                         .arg(region.height())
                         .toStdString());
        answerRegion(region);
        const int asked = regionQuestions();
        ScreenshotRequest request;
        const auto reply = takeScreenshot(request);
        ASSERT_EQ(reply.outcome, ScreenshotOutcome::Picture) << reply.message.toStdString();
        EXPECT_EQ(regionQuestions(), asked + 1) << "the request was not interactive";
        const QImage reference = grimRegion(region);
        ASSERT_FALSE(reference.isNull());
        const QImage picture = reply.picture.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), region.size());
        EXPECT_EQ(picture, reference);
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/out.png"))) << "the portal's file was left behind";
    }
}

// The wlroots backend answers its chooser's cancel as an error, which the portal passes on as
// "ended" (2) with the backend still running: nothing delivered, and no failure claimed.
TEST(ScreenshotPortal, CancelledChoiceDeliversNothing)
{
    answerRegion(QRect());
    const int asked = regionQuestions();
    const auto reply = takeScreenshot(ScreenshotRequest{});
    EXPECT_EQ(reply.outcome, ScreenshotOutcome::Ended) << reply.message.toStdString();
    EXPECT_TRUE(reply.picture.isNull());
    EXPECT_TRUE(reply.message.isEmpty());
    EXPECT_EQ(regionQuestions(), asked + 1);
}

// A wait the caller ends (its window closes) ends as a cancel, without an answer from the user.
TEST(ScreenshotPortal, WaitEndedByTheCallerIsACancel)
{
    answerRegion(QRect(0, 0, 10, 10));
    ScreenshotRequest request;
    request.keepWaiting = [] { return false; };
    const auto reply = takeScreenshot(request);
    EXPECT_EQ(reply.outcome, ScreenshotOutcome::Cancelled);
    EXPECT_TRUE(reply.picture.isNull());
}

// The portal says nothing when its dialog shows: a dialog that never answers (the stand-in
// chooser goes on choosing) ends at the bound with a message saying what to check, and the
// answer that comes after it is dropped: the next request gets its own picture, and the late
// one's file does not stay behind.
TEST(ScreenshotPortal, AnAnswerThatNeverComesTimesOutSayingWhatToCheckAndALateOneIsDropped)
{
    EXPECT_TRUE(waitFor([] { return regionAnswers() == regionQuestions(); }));
    QFile hang(sessionFile("GW_SLURP_ANSWER"));
    ASSERT_TRUE(hang.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hang.write("hang\n");
    hang.close();
    const int asked = regionQuestions();
    ScreenshotRequest request;
    request.answerTimeoutMs = 3000;
    const auto reply = takeScreenshot(request);
    EXPECT_EQ(reply.outcome, ScreenshotOutcome::Failed);
    EXPECT_TRUE(reply.picture.isNull());
    EXPECT_EQ(reply.message,
              QStringLiteral("The desktop's screenshot dialog gave no answer within 3 seconds, so nothing was "
                             "captured. If no dialog appeared, check that xdg-desktop-portal and the portal of "
                             "your desktop (xdg-desktop-portal-gnome, -kde or -wlr) are installed and running: "
                             "restart xdg-desktop-portal, or log in again."));
    // On a loaded machine the portal may reach the chooser only after the bound has passed.
    ASSERT_TRUE(waitFor([&] { return regionQuestions() == asked + 1; })) << "the chooser was not asked";

    // The late answer, then a request of its own.
    const int ended = regionAnswers();
    answerRegion(QRect(0, 0, 30, 20));
    ASSERT_TRUE(waitFor([&] { return regionAnswers() > ended; }));
    const QRect region(10, 10, 40, 24);
    answerRegion(region);
    const auto next = takeScreenshot(ScreenshotRequest{});
    ASSERT_EQ(next.outcome, ScreenshotOutcome::Picture) << next.message.toStdString();
    EXPECT_EQ(next.picture.size(), region.size());
    EXPECT_EQ(next.picture.convertToFormat(QImage::Format_RGB32), grimRegion(region));
    EXPECT_TRUE(waitFor([] { return !QFileInfo::exists(QStringLiteral("/tmp/out.png")); }))
        << "a picture was left behind";
}

// Kills the bus name's owner while the user is still choosing, and returns the request's reply.
// The portal asks for one region at a time: a choice still open for an earlier request (one its
// caller gave up waiting for) would hold this one back once it hangs. Every open choice is
// cancelled and has ended before the chooser is made to hang; one that began in between is
// cancelled in the same way.
platform::portal::ScreenshotReply replyWhenKilledDuringTheChoice(const QString& busName, bool& killed)
{
    int asked = 0;
    do {
        answerRegion(QRect());
        EXPECT_TRUE(waitFor([] { return regionAnswers() == regionQuestions(); }));
        QFile answer(sessionFile("GW_SLURP_ANSWER"));
        EXPECT_TRUE(answer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        answer.write("hang\n");
        answer.close();
        asked = regionQuestions();
    } while (regionAnswers() != asked);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusReply<uint> ownerPid = bus.interface()->servicePid(busName);
    EXPECT_TRUE(ownerPid.isValid()) << ownerPid.error().message().toStdString();
    killed = false;
    ScreenshotRequest request;
    request.keepWaiting = [&] {
        if (!killed && ownerPid.isValid() && regionQuestions() > asked) {
            killed = ::kill(static_cast<pid_t>(ownerPid.value()), SIGKILL) == 0;
        }
        return true;
    };
    request.answerTimeoutMs = 60000;
    auto reply = takeScreenshot(request);
    answerRegion(QRect());  // lets the stand-in chooser end
    return reply;
}

// The portal, or the backend it hands the request to, ends while the user is still choosing: a
// failure that says what failed and what to do, never a hang and never a cancel. The bus starts
// them afresh for the next request.
TEST(ScreenshotPortal, PortalOrBackendEndingDuringTheChoiceIsAFailureThatSaysSo)
{
    struct Case {
        const char* busName;
        QString message;
    };
    const Case cases[] = {
        {"org.freedesktop.portal.Desktop", QStringLiteral("The screenshot portal stopped before it answered.")},
        {"org.freedesktop.impl.portal.desktop.wlr",
         QStringLiteral("The screenshot portal's backend org.freedesktop.impl.portal.desktop.wlr stopped before it "
                        "answered. Try again; if it keeps failing, restart xdg-desktop-portal or log in again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busName);
        bool killed = false;
        const logtest::CategoryLog log("grabwell.portal");
        const auto reply = replyWhenKilledDuringTheChoice(QString::fromLatin1(c.busName), killed);
        EXPECT_TRUE(killed);
        EXPECT_EQ(reply.outcome, ScreenshotOutcome::Failed);
        EXPECT_EQ(reply.message, c.message);
        EXPECT_TRUE(log.debugMessages().contains(QStringLiteral("screenshot failed: \"%1\"").arg(c.message)))
            << log.debugMessages().join('\n').toStdString();

        answerRegion(QRect(0, 0, 8, 8));
        const auto again = takeScreenshot(ScreenshotRequest{});
        EXPECT_EQ(again.outcome, ScreenshotOutcome::Picture) << again.message.toStdString();
    }
}

// Run on a bus with no portal at all, and on one whose portal has no Screenshot backend.
TEST(MissingScreenshotPortal, GivesTheMessageAtOnce)
{
    const logtest::CategoryLog log("grabwell.portal");
    const auto reply = takeScreenshot(ScreenshotRequest{});
    EXPECT_TRUE(log.debugMessages().contains(QStringLiteral("no screenshot portal on the session bus")))
        << log.debugMessages().join('\n').toStdString();
    EXPECT_EQ(reply.outcome, ScreenshotOutcome::NoPortal);
    EXPECT_EQ(reply.message, platform::portal::noScreenshotPortalMessage());
    EXPECT_EQ(reply.message, QStringLiteral("This desktop offers no screenshot portal; install "
                                            "xdg-desktop-portal and the portal for your desktop"));
    EXPECT_EQ(regionQuestions(), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
