// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The source without a screen: no windows, no pixels, an outline that draws nothing.
#include "platform/capture/CaptureSource.h"

namespace platform::capture {

// Answers each capture question with the interface's "none" value and holds no state, so calls may
// come in any order. The window manager query and the desktop chooser keep the base class's
// answers: false, and a failure with a message.
class NullCaptureSource final : public CaptureSource {
public:
    const char* name() const override { return "null"; }
    Capabilities capabilities() const override { return {}; }
    QPoint pointerPosition() override { return {}; }
    WindowId windowFromPoint(QPoint) override { return 0; }
    std::optional<QRect> windowRect(WindowId) override { return std::nullopt; }
    std::optional<QRect> clientRect(WindowId) override { return std::nullopt; }
    bool isWindow(WindowId) override { return false; }
    bool isViewable(WindowId) override { return false; }
    // The target is left untouched, as the interface asks of a failed grab.
    bool grabRect(const QRect&, QImage&) override { return false; }
    std::vector<PaletteEntry> paletteEntries(std::size_t) override { return {}; }
    std::unique_ptr<ScreenOutline> makeOutline() override;
    void repaint(WindowId) override {}
    void repaintArea(const QRect&) override {}
};

}  // namespace platform::capture
