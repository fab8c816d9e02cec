// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hears the Escape key wherever the keyboard focus is, without taking the rest of the keyboard:
// a passive grab of Escape alone on the root window, so other programs keep every other key and
// can still grab keyboard and pointer themselves (their menus open as usual). Another program
// that already grabbed Escape keeps it; the grab then hears nothing and says so in grabbed().
#include <memory>

namespace platform::x11 {

class EscapeKeyGrab {
public:
    // Grabs Escape (with and without Caps Lock and Num Lock) on Qt's connection; nothing
    // without X.
    EscapeKeyGrab();
    ~EscapeKeyGrab();
    EscapeKeyGrab(const EscapeKeyGrab&) = delete;
    EscapeKeyGrab& operator=(const EscapeKeyGrab&) = delete;

    // True once Escape was pressed while the grab was held.
    bool pressed() const;
    // True when the server gave the grab.
    bool grabbed() const;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

}  // namespace platform::x11
