// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Grabwell's two windows inside a test program, as the program's main block makes them: the
// title, the tool window shown and the Holder hidden; and clicks on them with the real pointer
// through xdotool. Header-only, for the end-to-end tier; call it once the QApplication exists.
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "platform/app/Application.h"
#include "tests/support/X11Peers.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <thread>

namespace x11test {

// Makes Form1 and Form2, shows the tool window and waits until the window manager has framed it
// and Qt knows where it stands. Returns false, saying so, when that does not happen in time.
inline bool showGrabwellWindows()
{
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setTitle("Grabwell");
    grabwell::Form1 = new grabwell::TForm1;
    grabwell::Form2 = new grabwell::TForm2;
    grabwell::Form2->setAttribute(Qt::WA_QuitOnClose, false);
    grabwell::Form1->show();
    const auto form = static_cast<x::WindowId>(grabwell::Form1->winId());
    const bool placed = waitFor(
        [&] {
            const auto inside = x::clientRect(form);
            // Qt's coordinates are the screen's device pixels divided by the desktop's scale.
            const qreal scale = grabwell::Form1->devicePixelRatioF();
            return frameOf(form) != form && frameOf(form) != 0 && inside &&
                   (QPointF(grabwell::Form1->mapToGlobal(QPoint(0, 0))) * scale).toPoint() ==
                       QPoint(inside->left, inside->top);
        },
        30000);  // a loaded machine's window manager may take many seconds
    if (!placed)
        std::fprintf(stderr, "the tool window was not framed and placed by the window manager\n");
    return placed;
}

inline void xdo(const QStringList& args)
{
    run("xdotool", args);
}

// The caption of a window as the X server has it.
inline QString titleOf(x::WindowId w)
{
    return run("xdotool", {"getwindowname", QString::number(w)}).trimmed();
}

inline QPoint centreOf(QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

// Presses the pointer's first button at `from` and moves it on in steps to `to`, the button still
// held, as a hand does, through the X server (from a driver thread while the test's thread runs
// the event loop).
inline void pressAndDrag(QPoint from, QPoint to)
{
    xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdo({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = from + (to - from) * step / 4;
        xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
}

// Notes when a widget has been given a button release.
class ReleaseSeen : public QObject {
public:
    explicit ReleaseSeen(QWidget* w) { w->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            seen = true;
        return false;
    }
};

// Clicks `button` with the real pointer, through the X server. Returns once the button has had the
// release, and with it the click, and `done` (when given) holds; false when that does not come
// within `timeoutMs`.
inline bool clickWithPointer(QWidget* button, const std::function<bool()>& done = {}, int timeoutMs = 10000)
{
    const QPoint p = centreOf(button);
    ReleaseSeen release(button);
    std::thread driver([&] {
        xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
        xdo({"click", "1"});
    });
    const bool clicked = waitFor([&] { return release.seen && (!done || done()); }, timeoutMs);
    driver.join();
    return clicked;
}

}  // namespace x11test
