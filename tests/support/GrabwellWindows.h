// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Grabwell's two windows inside a test program, as the program's main block makes them: the
// title, the tool window shown and the Holder hidden. Header-only, for the end-to-end tier;
// call it once the QApplication exists.
#include "capture/Radunit1.h"
#include "capture/Unit2.h"
#include "platform/app/Application.h"
#include "tests/support/X11Peers.h"

#include <QApplication>
#include <cstdio>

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
    const bool placed = waitFor([&] {
        const auto inside = x::clientRect(form);
        return frameOf(form) != form && frameOf(form) != 0 && inside &&
               grabwell::Form1->mapToGlobal(QPoint(0, 0)) == QPoint(inside->left, inside->top);
    });
    if (!placed)
        std::fprintf(stderr, "the tool window was not framed and placed by the window manager\n");
    return placed;
}

}  // namespace x11test
