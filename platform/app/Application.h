// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object of both programs: its title, the global hints switch, processing of
// pending messages, the plain message box and the standard error box that every event handler
// body runs through.
#include <QString>
#include <functional>

class QIcon;
class QWidget;

namespace platform {

// Sets the program's title (QApplication's name). The display name is never set: on X11 Qt would
// append it to every window caption, and the captions are the programs' status lines.
void setTitle(const QString& title);
QString title();

// The program's icon ("grabwell" or "squeezel"), in every size it is drawn at; the same drawing
// the menu entries show.
QIcon programIcon(const QString& name);

// The global hints switch: while off, no control shows its tooltip. On at start.
void setHintsEnabled(bool enabled);
bool hintsEnabled();

// Dispatches every pending event (the old "process messages").
void processMessages();

// The system's warning sound.
void beep();

// The plain message box: modal, captioned with the program's title (as its windows are), the
// text and one OK button. Returns when the user has closed it. The box is transient for the
// top-level of `raisedBy`; without it, for the window the user works in (the active one, else
// ours under the pointer, else one that stays on top), and centred on the monitor showing that
// window. While a window of ours stays on top of all others, the box does too, so it always
// opens readable in front.
void showMessage(const QString& text, QWidget* raisedBy = nullptr);

// A question with Yes and No buttons, captioned with the title and centred as the plain box: true
// for Yes. Closing the box answers No.
bool askYesNo(const QString& text);

// The standard error box for an error raised inside a handler: captioned with the title, owned
// and stacked as the plain message box is.
void showErrorBox(const QString& text, QWidget* raisedBy = nullptr);

// On SIGTERM, SIGINT or SIGHUP (a logout, Ctrl+C in the terminal) discards the files being
// written at once (their targets stay as they were), then closes `mainWindow` as its own close
// command would and ends every event loop, so the program ends normally and removes what it must
// (the Holder's temporary files). A second signal ends the program at once, after removing every
// temporary of ours. Also sets up installExitCleanup() (Temporaries.h): call it early in main.
void closeOnTerminationSignals(QWidget* mainWindow);

// Whether a termination signal arrived: long work stops and keeps nothing half done.
bool terminationRequested();

// Runs one handler body: any platform::Error or std::exception it throws is shown in the
// standard error box and the handler returns, so the program goes on. No exception crosses a
// Qt frame. Returns false when the body failed.
bool guarded(const std::function<void()>& body);

}  // namespace platform
