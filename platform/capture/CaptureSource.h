// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What Grabwell needs of the screen, behind one interface: the pointer, the window under it, a
// window's rectangles and whether it still exists, the pixels of a rectangle, the pick's outline
// and asking windows to repaint. The X11 source answers from the X server; the null source has
// no screen and answers "none" to everything, for display-free tests and sessions Grabwell cannot
// capture. A source that cannot do some of this (one that grabs only what a desktop portal
// hands it) says so in its capabilities and answers "none" to the rest.
#include "platform/capture/WindowId.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::capture {

// What a source can do beyond grabbing.
struct Capabilities {
    bool pickWindows = false;      // windowFromPoint and the rectangles answer real windows
    bool grabInsideFrame = false;  // clientRect differs from windowRect (a window manager's frame)
    bool repaint = false;          // repaint reaches the windows
    bool outline = false;          // the pick's outline is drawn on the screen
    bool desktopChooser = false;   // askDesktopChooser lets the user choose in the desktop's dialog
    bool pointerImage = false;     // pointerImage gives the mouse pointer's picture
};

// The mouse pointer as the screen shows it: its picture (premultiplied ARGB) and where that
// picture's top left lies on the screen (the pointer's position less the picture's hot spot).
struct PointerImage {
    QImage image;
    QPoint topLeft;
};

// What the desktop's own chooser gave.
// Ended: the desktop ended the choice without a picture and without saying whether the user
// cancelled (some portal backends answer a cancel as a failure).
enum class ChooserOutcome { Picture, Cancelled, Ended, Failed };
struct ChooserAnswer {
    ChooserOutcome outcome = ChooserOutcome::Cancelled;
    WindowId picture = 0;  // Picture: the chosen picture, a window of the source
    QString message;       // Failed: what to tell the user
};

// One entry of the screen's palette: 8-bit red, green, blue and flags (always 0).
struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

// The outline that follows the window under the pointer during a pick. Drawing the same
// rectangle twice removes it again, so a pick erases an outline by drawing it once more.
class ScreenOutline {
public:
    virtual ~ScreenOutline() = default;
    // Gets ready to draw; called at every press on a picker.
    virtual void begin() = 0;
    // Draws the outline of `r`, or removes it when it is already drawn there.
    virtual void draw(const QRect& r) = 0;
    // Ends drawing: whatever the source must take away is taken away.
    virtual void end() = 0;
};

class CaptureSource {
public:
    virtual ~CaptureSource() = default;

    // The source's name as GRABWELL_CAPTURE gives it ("x11", "null").
    virtual const char* name() const = 0;
    virtual Capabilities capabilities() const = 0;

    // The pointer's position in screen coordinates; (0, 0) when the source cannot tell.
    virtual QPoint pointerPosition() = 0;
    // The pointer's position while it is on the screen the source shows; nullopt when it is on
    // no screen of it (another screen of the display). A source that cannot tell answers
    // pointerPosition().
    virtual std::optional<QPoint> pointerOnScreen() { return pointerPosition(); }
    // The client window under `p` (a window manager's frame counts as the window it frames); 0
    // when there is none the source can name.
    virtual WindowId windowFromPoint(QPoint p) = 0;
    // The top-level window `w` belongs to: the client window a window manager frames that holds
    // `w` (itself when it is one); `w` itself when it belongs to none (the root, a window no
    // window manager frames) or the source cannot tell.
    virtual WindowId topLevelWindow(WindowId w) { return w; }
    // The window's rectangle with its frame, and its inside without; nullopt once it is gone.
    virtual std::optional<QRect> windowRect(WindowId w) = 0;
    virtual std::optional<QRect> clientRect(WindowId w) = 0;
    // True while `w` names an existing window; false for 0.
    virtual bool isWindow(WindowId w) = 0;
    // True while `w` can be seen on the screen (mapped, not iconified).
    virtual bool isViewable(WindowId w) = 0;
    // True while `w` and the window manager's frame around it can be seen: a window being
    // hidden leaves the screen only once its frame has.
    virtual bool isViewableWithFrame(WindowId w) { return isViewable(w); }
    // True while a window manager carries out the source's windows' minimise and restore; a
    // source that cannot tell says false.
    virtual bool windowManagerRunning() { return false; }

    // Fills `target` (RGB32 or Indexed8, its size the rectangle's) with the screen's pixels at
    // `rect`; only the part on the screen is read, the rest is black. Returns false, leaving
    // `target` as it was, when the source cannot read the screen.
    virtual bool grabRect(const QRect& rect, QImage& target) = 0;
    // The mouse pointer's picture and place at this moment; nullopt when the source cannot say.
    virtual std::optional<PointerImage> pointerImage() { return std::nullopt; }
    // The screen's palette on a palette screen (at most `maxEntries`); empty on any other.
    virtual std::vector<PaletteEntry> paletteEntries(std::size_t maxEntries) = 0;

    // The pick's outline, made when the tool window is created and released when it closes. It
    // does not refer back to the source, so it may outlive it.
    virtual std::unique_ptr<ScreenOutline> makeOutline() = 0;
    // Asks `w` to repaint the whole of its rectangle, child windows included; for 0 every
    // window on the screen repaints.
    virtual void repaint(WindowId w) = 0;
    // Asks every window showing in `area` (screen coordinates) to repaint that part.
    virtual void repaintArea(const QRect& area) = 0;

    // Asks the desktop's own chooser for a window or an area (a source whose capabilities say
    // desktopChooser); the picture it gives is a window of the source, with its rectangles and
    // pixels, until the next ask. `keepWaiting` is polled while the user chooses; false ends the
    // ask as cancelled. A source without a chooser fails with a message.
    virtual ChooserAnswer askDesktopChooser(const std::function<bool()>& keepWaiting)
    {
        static_cast<void>(keepWaiting);
        return {ChooserOutcome::Failed, 0, QStringLiteral("This desktop offers no chooser of its own.")};
    }

    // The whole screen as a window of the source, asking the user nothing where the desktop
    // allows it: on X11 the root window; through a desktop portal its picture, until the next
    // ask. `keepWaiting` is as for askDesktopChooser. A source without a screen fails with a
    // message.
    virtual ChooserAnswer askWholeScreen(const std::function<bool()>& keepWaiting)
    {
        static_cast<void>(keepWaiting);
        return {ChooserOutcome::Failed, 0, QStringLiteral("There is no screen to capture.")};
    }
};

}  // namespace platform::capture
