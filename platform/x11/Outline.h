// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outline that follows the window under the pointer during a pick: a navy frame 4 pixels
// thick over everything on the screen. Drawing the same rectangle twice removes it again, so
// the pick erases an outline by drawing it once more and no screen contents are saved.
//
// Without a compositing manager the frame is drawn not-XOR (GXequiv) straight on the root with
// IncludeInferiors, over all windows. Under a compositing manager (_NET_WM_CM_S0 has an owner)
// such drawing is invisible, so each outline is an override-redirect window of that frame's
// shape that lets all input through; it never becomes the window under the pointer.
#include "platform/x11/Windows.h"

#include <memory>
#include <vector>

namespace platform::x11 {

// The four bands of an outline of `r`, 4 pixels thick, inside `r` and not overlapping, so every
// pixel of the frame is drawn exactly once. A rectangle too small for a frame is filled whole.
std::vector<Rect> outlineBands(const Rect& r);

// True when a compositing manager owns _NET_WM_CM_S0 on the default screen.
bool compositorRunning();

class Outline {
public:
    enum class Mode { None, NotXorOnRoot, OverlayWindows };

    Outline();
    ~Outline();
    Outline(const Outline&) = delete;
    Outline& operator=(const Outline&) = delete;

    // Gets ready to draw: the pen is set up afresh and the way of drawing chosen by whether a
    // compositing manager runs now. Called at every press on a picker.
    void begin();

    // Draws the outline of `r`, or removes it when it is already drawn there.
    void draw(const Rect& r);

    // Ends drawing: overlay outlines still shown are taken away (not-XOR marks are what they
    // are: erased by drawing them again, or repainted by their window).
    void end();

    Mode mode() const { return m_mode; }

private:
    class OverlayFrame;
    void drawNotXor(const Rect& r);
    void toggleOverlay(const Rect& r);

    Mode m_mode = Mode::None;
    std::uint32_t m_gc = 0;
    std::uint32_t m_pixel = 0;
    std::vector<std::unique_ptr<OverlayFrame>> m_overlays;
};

}  // namespace platform::x11
