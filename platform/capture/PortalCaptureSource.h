// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen of a Wayland desktop, as far as a program may see it there: through the desktop's
// screenshot portal, whose own chooser lets the user pick a window or an area. The source knows
// no windows of its own; the picture the chooser gives stands in as the one window it has, with
// its rectangles and pixels, until the next choice. No pointer, no outline, no repaint.
#include "platform/capture/CaptureSource.h"

namespace platform::capture {

class PortalCaptureSource final : public CaptureSource {
public:
    const char* name() const override { return "portal"; }
    Capabilities capabilities() const override;
    QPoint pointerPosition() override { return {}; }
    WindowId windowFromPoint(QPoint) override { return 0; }
    std::optional<QRect> windowRect(WindowId w) override;
    std::optional<QRect> clientRect(WindowId w) override;
    bool isWindow(WindowId w) override { return holds(w); }
    bool isViewable(WindowId w) override { return holds(w); }
    bool grabRect(const QRect& rect, QImage& target) override;
    std::vector<PaletteEntry> paletteEntries(std::size_t) override { return {}; }
    std::unique_ptr<ScreenOutline> makeOutline() override;
    void repaint(WindowId) override {}
    void repaintArea(const QRect&) override {}
    ChooserAnswer askDesktopChooser(const std::function<bool()>& keepWaiting) override;
    // The whole screen, asked for without the desktop's chooser (the desktop may still ask the
    // user once whether Grabwell may take screenshots).
    ChooserAnswer askWholeScreen(const std::function<bool()>& keepWaiting) override;

private:
    ChooserAnswer ask(bool interactive, const std::function<bool()>& keepWaiting);
    bool holds(WindowId w) const { return w != 0 && w == m_pictureId && !m_picture.isNull(); }

    QImage m_picture;          // the latest choice, RGB32
    WindowId m_pictureId = 0;  // its number as a window of this source; 0 before the first
};

}  // namespace platform::capture
