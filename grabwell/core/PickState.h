// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window picking as the tool window does it: a press on a picker starts a tracking loop that
// outlines the window under the pointer and shows its number in the caption; the release ends
// it, erases the outline and remembers the window (the capture picker also grabs and delivers
// it). The capture buttons act on the remembered window.
//
// The pick works on the tool window's own fields (`PickFinished`, `Busy`, `OutlineRect`,
// `HoverWindow`, `PreviousHoverWindow`, `HoverVanished`, `SelectedWindow`, `WholeWindow`), so it
// is written over
// any `Fields` type that has them, and over a `Screen` that gives what the pick needs of the
// display and the program:
//
//   Point cursorPos();                       the pointer's position
//   std::optional<Point> pointerOnScreen();  the same; nullopt when it is on no screen of ours
//   WindowId windowFromPoint(Point);         the window under it
//   std::optional<Rect> windowRect(WindowId); its rectangle; nullopt when the window is gone
//   void beginOutline();                     pen set up at each press
//   void drawOutline(const Rect&);           not-XOR: drawing twice erases
//   void endOutline();                       the pick's drawing is over
//   void setCaption(const QString&);         the tool window's caption (its status line)
//   void processMessages();                  dispatch pending events (the release among them)
//   bool stopRequested();                    the window is closing: end the work now
//   bool cancelRequested();                  the user cancelled the pick (Escape)
//   void delay(int milliseconds);            wait while processing messages
//   bool countDown();                        the chosen delay before a capture, counted down in
//                                            the caption: false when it was cancelled or the
//                                            window closes (nothing is to be captured)
//   void sendToDestination(WindowId);        grab and deliver, as `WholeWindow` says
//   bool isWindow(WindowId);  void beep();  void repaint(WindowId);
//   void repaintArea(const Rect&);           every window showing there repaints that part
//   WindowId topLevelOf(WindowId);           the top-level window a window belongs to
//
// An outline is erased by drawing it again only while its window exists. A window that is gone
// took the outline with it where it covered the screen (the server repainted that), and drawing
// again there would leave a new mark: its area is repainted instead, which also clears what was
// drawn over windows above it.
// A release picks the window under the pointer, the root window (the whole screen) over the
// desktop. A release outside any window cancels the pick as Escape does: the pointer is on no
// screen of ours, no window can be named there, or the window the pick showed vanished before
// the release (while the pointer stood still over it; moving on afterwards chooses again).
// No display is needed, so the state table is tested on its own.
#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <optional>

namespace grabwell {

enum class MouseButton { mbLeft, mbRight, mbMiddle };

// The caption after a pick cancelled with Escape.
inline QString pickCancelledCaption()
{
    return QCoreApplication::translate("grabwell::PickState", "Pick cancelled: nothing captured");
}

// What a release does after ending the pick.
enum class ReleaseAction { Remember, Capture };

// Which window a release picks: the deepest under the pointer (a window's own child windows
// included), or, with Shift held at the release, the top-level window it belongs to.
enum class PickLevel { Deepest, TopLevel };

// The caption after a release that picked the top-level window `w`.
inline QString topLevelSelectedCaption(std::uint32_t w)
{
    return QCoreApplication::translate("grabwell::Pick", "Selected #%1 (top-level window)").arg(w);
}

// Runs `restore` when it goes out of scope, also when an exception passes.
template <typename Restore>
class ScopeExit {
public:
    explicit ScopeExit(Restore restore) : m_restore(restore) {}
    ~ScopeExit() { m_restore(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Restore m_restore;
};

// Takes away the outline at OutlineRect of the window under the pointer at the last poll
// (`HoverWindow`): drawn again while that window exists, its area repainted once it is gone.
// Nothing when no outline is on the screen (the window had no rectangle to outline).
template <typename Fields, typename Screen>
void eraseOutline(Fields& f, Screen& screen)
{
    if (f.OutlineRect == decltype(f.OutlineRect){})
        return;
    if (screen.windowRect(f.HoverWindow))
        screen.drawOutline(f.OutlineRect);
    else
        screen.repaintArea(f.OutlineRect);
}

// The press on either picker (`ABitbtn1MouseDown`, `Image2MouseDown`): starts a pick and tracks
// it until the release has run, or until the window asks to stop (then the outline is erased
// here). Escape during the pick cancels it: the outline is erased, nothing is captured or
// remembered, and the release that follows is ignored. Ignored for the right button, while a
// release is under way and while a pick is tracked.
template <typename Fields, typename Screen>
void trackPick(Fields& f, Screen& screen, MouseButton button)
{
    if (button == MouseButton::mbRight)
        return;
    if (f.Busy)
        return;
    if (!f.PickFinished)
        return;

    f.OutlineRect = {};
    f.PickFinished = false;
    screen.beginOutline();
    ScopeExit unbind([&screen] { screen.endOutline(); });
    f.PreviousHoverWindow = 0;
    f.HoverVanished = false;
    bool outlined = false;  // an outline of OutlineRect is on the screen
    std::optional<decltype(screen.cursorPos())> lastPosition;
    do {
        const auto position = screen.cursorPos();
        const bool moved = !lastPosition || !(*lastPosition == position);
        lastPosition = position;
        if (moved)
            f.HoverVanished = false;
        f.HoverWindow = screen.windowFromPoint(position);
        if (f.HoverWindow != f.PreviousHoverWindow) {
            // The outline of the window left is erased where that window stands now.
            if (outlined) {
                if (auto r = screen.windowRect(f.PreviousHoverWindow)) {
                    f.OutlineRect = *r;
                    screen.drawOutline(f.OutlineRect);
                } else {
                    screen.repaintArea(f.OutlineRect);
                    // Gone from under a pointer that stood still: the user did not choose what
                    // shows there now.
                    if (!moved)
                        f.HoverVanished = true;
                }
                outlined = false;
                f.OutlineRect = {};
            }
            if (auto r = screen.windowRect(f.HoverWindow)) {
                f.OutlineRect = *r;
                screen.drawOutline(f.OutlineRect);
                outlined = true;
            }
            screen.setCaption(QStringLiteral("#") + QString::number(f.HoverWindow));
        }
        screen.processMessages();
        f.PreviousHoverWindow = f.HoverWindow;
        if (!f.PickFinished && screen.stopRequested()) {
            // The window closes during the pick: take the outline away and end the pick here.
            if (outlined)
                eraseOutline(f, screen);
            f.PickFinished = true;
        } else if (!f.PickFinished && screen.cancelRequested()) {
            if (outlined)
                eraseOutline(f, screen);
            f.PickFinished = true;
            screen.setCaption(pickCancelledCaption());
        }
    } while (!f.PickFinished);
}

// The release on a picker (`ABitbtn1MouseUp`, `Image2MouseUp`). Ignored for the right button,
// while a release is under way and when no pick is tracked (a stray release, say of a press
// refused while a delivery ran, would otherwise draw an outline nobody erases and capture).
// With PickLevel::TopLevel the window picked (and the one the caption names) is the top-level
// window of the one under the pointer. `Busy` is false again at the end, whatever the delivery
// did.
template <typename Fields, typename Screen>
void releasePick(Fields& f, Screen& screen, MouseButton button, ReleaseAction action,
                 PickLevel level = PickLevel::Deepest)
{
    if (button == MouseButton::mbRight)
        return;
    if (f.Busy)
        return;
    if (f.PickFinished)
        return;

    f.PickFinished = true;
    f.Busy = true;
    ScopeExit notBusy([&f] { f.Busy = false; });
    const auto position = screen.pointerOnScreen();
    auto w = position ? screen.windowFromPoint(*position) : decltype(f.HoverWindow){};
    const bool vanished = f.HoverVanished || (f.HoverWindow != 0 && !screen.isWindow(f.HoverWindow));
    eraseOutline(f, screen);
    if (!position || w == 0 || vanished) {
        // Released outside any window: cancelled as Escape cancels.
        screen.setCaption(pickCancelledCaption());
        return;
    }
    if (level == PickLevel::TopLevel) {
        w = screen.topLevelOf(w);
        screen.setCaption(topLevelSelectedCaption(screen.topLevelOf(f.HoverWindow)));
    } else {
        screen.setCaption(QCoreApplication::translate("grabwell::PickState", "Selected #%1").arg(f.HoverWindow));
    }
    if (action == ReleaseAction::Capture) {
        screen.delay(250);
        if (screen.stopRequested())
            return;  // the window closes: no delivery
        // A cancelled countdown captures nothing, but the pick itself ended: its window is
        // remembered for the capture buttons.
        if (!screen.countDown()) {
            f.SelectedWindow = w;
            return;
        }
        f.WholeWindow = true;
        screen.sendToDestination(w);
    }
    f.SelectedWindow = w;
}

// The capture buttons (`MinBtnClick` whole, `bitbtn2Click` inside the frame): beep when the
// remembered window does not exist (or none was picked yet), else grab and deliver it after the
// chosen delay (at once without one); a window gone by the end of the delay beeps too.
template <typename Fields, typename Screen>
void captureSelected(Fields& f, Screen& screen, bool wholeWindow)
{
    if (!screen.isWindow(f.SelectedWindow)) {
        screen.beep();
        return;
    }
    if (!screen.countDown())
        return;
    if (!screen.isWindow(f.SelectedWindow)) {
        screen.beep();
        return;
    }
    f.WholeWindow = wholeWindow;
    screen.sendToDestination(f.SelectedWindow);
}

// Repaint Selected (`ABitbtn2Click`): asks the remembered window to repaint, without any test;
// before the first pick that is window 0, the whole screen.
template <typename Fields, typename Screen>
void repaintSelected(Fields& f, Screen& screen)
{
    screen.repaint(f.SelectedWindow);
}

}  // namespace grabwell
