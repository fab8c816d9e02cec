// SPDX-License-Identifier: GPL-3.0-or-later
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

TEST(CaptureSourceChoice, EnvironmentOverridesTheSessionAndUnknownNamesAreRefused)
{
    const ChoiceCase cases[] = {
        {"", "xcb", "x11", false},         // an X11 session
        {"", "offscreen", "null", false},  // no screen to capture
        {"", "wayland", "portal", false},  // Qt on Wayland: the desktop portal
        {"null", "xcb", "null", false},    // the override wins both ways
        {"x11", "offscreen", "x11", false},
        {" X11 ", "offscreen", "x11", false},
        {"portal", "xcb", "portal", false},
        {"wayland", "xcb", "x11", true},  // unknown: said so, and the session decides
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

// A Wayland session shows in WAYLAND_DISPLAY or XDG_SESSION_TYPE; Qt may run there on xcb under
// Xwayland, where X11 would see only Xwayland's programs, so the portal serves it. An offscreen
// application never reaches the desktop, and GRABWELL_CAPTURE=x11 still reaches Xwayland.
TEST(CaptureSourceChoice, WaylandSessionChoosesThePortalWhateverQtRunsOn)
{
    struct SessionCase {
        const char* requested;
        const char* qtPlatform;
        const char* waylandDisplay;
        const char* sessionType;
        const char* chosen;
    };
    const SessionCase cases[] = {
        {"", "xcb", "wayland-0", "", "portal"},
        {"", "xcb", "", "wayland", "portal"},
        {"", "xcb", "", " Wayland", "portal"},
        {"", "wayland", "wayland-1", "wayland", "portal"},
        {"", "wayland-egl", "", "", "portal"},
        {"", "xcb", "", "x11", "x11"},  // an X11 session
        {"", "xcb", "", "tty", "x11"},
        {"", "offscreen", "wayland-0", "wayland", "null"},
        {"x11", "xcb", "wayland-0", "wayland", "x11"},
        {"null", "wayland", "wayland-0", "wayland", "null"},
        {"portal", "xcb", "", "x11", "portal"},
    };
    for (const SessionCase& c : cases) {
        const platform::capture::SessionFacts session{QString::fromUtf8(c.waylandDisplay),
                                                      QString::fromUtf8(c.sessionType)};
        const auto choice = chooseCaptureSource(QString::fromUtf8(c.requested), QString::fromUtf8(c.qtPlatform),
                                                session);
        EXPECT_EQ(choice.name.toStdString(), c.chosen)
            << "'" << c.requested << "' on " << c.qtPlatform << " with WAYLAND_DISPLAY='" << c.waylandDisplay
            << "' XDG_SESSION_TYPE='" << c.sessionType << "'";
        EXPECT_TRUE(choice.warning.isEmpty());
    }
}

// Where Xwayland runs on a Wayland session the strip asks for xcb, where the window manager keeps
// it on top; the user's QT_QPA_PLATFORM always wins, and an X11 session or a Wayland session
// without Xwayland leaves the choice to Qt.
TEST(QtPlatformPreference, XcbWhereXwaylandRunsUnlessTheUserChose)
{
    struct PlatformCase {
        const char* qtPlatformVariable;
        const char* display;
        const char* waylandDisplay;
        const char* sessionType;
        const char* preferred;
    };
    const PlatformCase cases[] = {
        {"", ":0", "wayland-0", "wayland", "xcb"},
        {"", ":1", "wayland-1", "", "xcb"},
        {"", ":0", "", "wayland", "xcb"},
        {"", "", "wayland-0", "wayland", ""},  // no Xwayland
        {"wayland", ":0", "wayland-0", "wayland", ""},
        {"xcb", ":0", "wayland-0", "wayland", ""},
        {"", ":0", "", "x11", ""},  // an X11 session
        {"", ":0", "", "", ""},
    };
    for (const PlatformCase& c : cases) {
        const platform::capture::SessionFacts session{QString::fromUtf8(c.waylandDisplay),
                                                      QString::fromUtf8(c.sessionType)};
        EXPECT_EQ(platform::capture::preferredQtPlatform(QString::fromUtf8(c.qtPlatformVariable),
                                                         QString::fromUtf8(c.display), session)
                      .toStdString(),
                  c.preferred)
            << "QT_QPA_PLATFORM='" << c.qtPlatformVariable << "' DISPLAY='" << c.display << "' WAYLAND_DISPLAY='"
            << c.waylandDisplay << "' XDG_SESSION_TYPE='" << c.sessionType << "'";
    }
}

TEST(NullCaptureSource, HasNoWindowsNoPixelsAndLeavesTheTargetAlone)
{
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
