// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The event signatures of our controls, as std::function members: the
// sender comes first, then what the event carries. Handlers assigned to them run through
// platform::guarded() where the control raises them, so no exception reaches Qt.
#include <QObject>
#include <cstdint>
#include <functional>

class QMouseEvent;

namespace platform {

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The shift state as bits: ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble.
enum TShiftFlag : std::uint8_t {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6,
};
using TShiftState = std::uint8_t;

using TNotifyEvent = std::function<void(QObject* sender)>;
using TMouseEvent = std::function<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(QObject* sender, TShiftState shift, int x, int y)>;

// The button and shift state of a Qt mouse event in the old terms.
TMouseButton mouseButton(const QMouseEvent& event);
TShiftState shiftState(const QMouseEvent& event);

// Hit-test results: what a press at a point of a control does.
enum HitTestCode : std::int32_t {
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
    HTBORDER = 18,
};

constexpr std::uint16_t WM_NCHITTEST = 0x0084;

// The hit-test message: where the pointer is and, once answered, the result.
struct TWMNCHitTest {
    std::uint16_t Msg = WM_NCHITTEST;
    std::uint16_t Unused = 0;
    std::int32_t XPos = 0;
    std::int32_t YPos = 0;
    std::int32_t Result = HTNOWHERE;
};

}  // namespace platform
