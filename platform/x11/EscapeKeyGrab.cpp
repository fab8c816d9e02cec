// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/EscapeKeyGrab.h"

#include "platform/x11/Windows.h"
#include "platform/x11/Xcb.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QByteArray>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>

namespace platform::x11 {

// Grabs the Escape key on the root window when constructed, then listens in Qt's native event
// stream and remembers that the key went down. EscapeKeyGrab owns one such filter and only reads
// its two flags. A constructor that returns early leaves m_keycode at 0, or m_connection null,
// which tells the destructor that there is nothing to undo.
class EscapeKeyGrab::Filter final : public QAbstractNativeEventFilter {
public:
    Filter()
    {
        m_connection = connection();
        m_root = rootWindow();
        Display* xdisplay = display();
        if (m_connection == nullptr || m_root == 0 || xdisplay == nullptr)
            return;
        // Grabs go by keycode, so the keysym is looked up in the keyboard mapping; 0 means no key
        // gives Escape.
        m_keycode = static_cast<xcb_keycode_t>(XKeysymToKeycode(xdisplay, XK_Escape));
        if (m_keycode == 0)
            return;
        for (const std::uint16_t modifiers : kLockCombinations) {
            // Each checked request waits for the server's answer, and one success out of four is
            // enough for m_grabbed. The 1 is owner_events: a key that would reach this program's
            // own window anyway is still reported for that window.
            if (succeeded(m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, m_keycode,
                                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)))
                m_grabbed = true;
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Filter() override
    {
        if (m_keycode == 0 || m_connection == nullptr)
            return;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        // Combinations that were refused are released too; the server ignores those this client
        // does not hold.
        for (const std::uint16_t modifiers : kLockCombinations)
            xcb_ungrab_key(m_connection, m_keycode, m_root, modifiers);
        // Requests wait in xcb's buffer; unflushed, the grab could outlast this object.
        xcb_flush(m_connection);
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (key->detail != m_keycode)
            return false;
        // Nothing clears the flag, so a short tap between two calls of pressed() is still seen.
        if (type == XCB_KEY_PRESS)
            m_pressed = true;
        // The key was meant for the countdown, not for the window that has the focus.
        return key->event == m_root;
    }

    bool m_pressed = false;
    bool m_grabbed = false;

private:
    // Escape alone, and with Caps Lock, Num Lock (Mod2) or both, as the server matches
    // modifiers exactly.
    static constexpr std::array<std::uint16_t, 4> kLockCombinations{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                                    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

    xcb_connection_t* m_connection = nullptr;
    WindowId m_root = 0;
    xcb_keycode_t m_keycode = 0;
};

EscapeKeyGrab::EscapeKeyGrab() : m_filter(std::make_unique<Filter>()) {}

// Defaulted here, where Filter is complete, as unique_ptr needs to delete it.
EscapeKeyGrab::~EscapeKeyGrab() = default;

bool EscapeKeyGrab::pressed() const
{
    return m_filter->m_pressed;
}

bool EscapeKeyGrab::grabbed() const
{
    return m_filter->m_grabbed;
}

}  // namespace platform::x11
