// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tool window minimised while a modal dialog is open (a delivery's save or print dialog, the
// Holder's file dialogs) or a movie is built, and restored at the end of the scope or at
// restore(), whether the dialog was confirmed, cancelled or the work failed. Both wait (briefly)
// for the window manager to carry the change out, so a dialog closed at once cannot leave the
// window iconified by a request the window manager handled after the restore.
#include <QPointer>
#include <QWidget>

namespace grabwell {

class TForm1;

class ToolWindowMinimised {
public:
    // Minimises `toolWindow`; nothing happens for nullptr. When `keyboardBack` is given and
    // shown, the restore gives it the keyboard again (the window the user was working in, which
    // the restored tool window would otherwise take it from).
    explicit ToolWindowMinimised(TForm1* toolWindow, QWidget* keyboardBack = nullptr);
    ~ToolWindowMinimised();
    ToolWindowMinimised(const ToolWindowMinimised&) = delete;
    ToolWindowMinimised& operator=(const ToolWindowMinimised&) = delete;

    // Restores the window now; the end of the scope then does nothing more.
    void restore();

private:
    void waitUntilViewable(bool viewable);

    QPointer<TForm1> m_window;
    QPointer<QWidget> m_keyboardBack;
    bool m_restored = false;
};

}  // namespace grabwell
