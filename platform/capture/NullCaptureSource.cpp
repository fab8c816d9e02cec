// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/capture/NullCaptureSource.h"

namespace platform::capture {

namespace {

// Gives the null source an outline whose calls do nothing, so a pick can drive it like a real one
// without null checks.
class NullOutline final : public ScreenOutline {
public:
    void begin() override {}
    void draw(const QRect&) override {}
    void end() override {}
};

}  // namespace

std::unique_ptr<ScreenOutline> NullCaptureSource::makeOutline()
{
    return std::make_unique<NullOutline>();
}

}  // namespace platform::capture
