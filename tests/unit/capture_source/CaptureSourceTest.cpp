// Choosing the capture source from GRABWELL_CAPTURE and the session, and the null source's
// answers, without any display.
#include "platform/capture/MakeCaptureSource.h"
#include "platform/capture/NullCaptureSource.h"

#include <gtest/gtest.h>

namespace {

using platform::capture::chooseCaptureSource;

struct ChoiceCase {
    const char* requested;
    const char* qtPlatform;
    const char* chosen;
    bool warned;
};

TEST(CaptureSourceChoice, EnvironmentOverridesTheSessionAndUnknownNamesAreRefused) {
    const ChoiceCase cases[] = {
        {"", "xcb", "x11", false},          // an X11 session
        {"", "offscreen", "null", false},   // no screen to capture
        {"", "wayland", "null", false},     // no source for it yet
        {"null", "xcb", "null", false},     // the override wins both ways
        {"x11", "offscreen", "x11", false},
        {" X11 ", "offscreen", "x11", false},
        {"portal", "xcb", "x11", true},     // unknown: said so, and the session decides
        {"bogus", "offscreen", "null", true},
    };
    for (const ChoiceCase& c : cases) {
        const auto choice = chooseCaptureSource(QString::fromUtf8(c.requested), QString::fromUtf8(c.qtPlatform));
        EXPECT_EQ(choice.name.toStdString(), c.chosen) << c.requested << " on " << c.qtPlatform;
        EXPECT_EQ(!choice.warning.isEmpty(), c.warned) << c.requested << " on " << c.qtPlatform;
        if (c.warned) {
            EXPECT_TRUE(choice.warning.contains(QString::fromUtf8(c.requested)));
        }
    }
}

TEST(NullCaptureSource, HasNoWindowsNoPixelsAndLeavesTheTargetAlone) {
    platform::capture::NullCaptureSource source;
    const auto can = source.capabilities();
    EXPECT_FALSE(can.pickWindows || can.grabInsideFrame || can.repaint || can.outline);
    EXPECT_EQ(source.windowFromPoint({10, 10}), 0u);
    for (platform::capture::WindowId w : {0u, 1u, 0x400001u}) {
        EXPECT_FALSE(source.isWindow(w));
        EXPECT_FALSE(source.isViewable(w));
        EXPECT_EQ(source.windowRect(w), std::nullopt);
        EXPECT_EQ(source.clientRect(w), std::nullopt);
    }
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::red);
    EXPECT_FALSE(source.grabRect(QRect(0, 0, 4, 4), target));
    EXPECT_EQ(target.pixel(2, 2), QColor(Qt::red).rgb());
    EXPECT_TRUE(source.paletteEntries(256).empty());
    const auto outline = source.makeOutline();
    ASSERT_NE(outline, nullptr);
    outline->begin();
    outline->draw(QRect(0, 0, 10, 10));
    outline->end();
}

}  // namespace
