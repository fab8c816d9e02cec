// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen of an X server, through the functions of platform/x11 on the Qt application's own
// connection. Without an X connection every answer is "none", as the null source's.
#include "platform/capture/CaptureSource.h"

namespace platform::capture {

class X11CaptureSource final : public CaptureSource {
public:
    const char* name() const override { return "x11"; }
    Capabilities capabilities() const override;
    QPoint pointerPosition() override;
    std::optional<QPoint> pointerOnScreen() override;
    WindowId windowFromPoint(QPoint p) override;
    WindowId topLevelWindow(WindowId w) override;
    std::optional<QRect> windowRect(WindowId w) override;
    std::optional<QRect> clientRect(WindowId w) override;
    bool isWindow(WindowId w) override;
    bool isViewable(WindowId w) override;
    bool isViewableWithFrame(WindowId w) override;
    bool windowManagerRunning() override;
    bool grabRect(const QRect& rect, QImage& target) override;
    std::optional<PointerImage> pointerImage() override;
    std::vector<PaletteEntry> paletteEntries(std::size_t maxEntries) override;
    std::unique_ptr<ScreenOutline> makeOutline() override;
    void repaint(WindowId w) override;
    void repaintArea(const QRect& area) override;
    ChooserAnswer askWholeScreen(const std::function<bool()>& keepWaiting) override;
};

}  // namespace platform::capture
