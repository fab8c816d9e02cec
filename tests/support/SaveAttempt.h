// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A compressed copy tried from a test: what it came to, or the reason it failed, so that a
// failure can be checked like an outcome. Header-only.
#include "platform/error/Error.h"
#include "platform/media/AviSave.h"

#include <cstdint>
#include <optional>
#include <string>

namespace movietools {

struct SaveAttempt {
    std::optional<platform::avi::SaveOutcome> outcome;  // none: the copy failed
    std::int64_t skippedPackets = 0;
    std::string reason;  // why it failed
};

// Runs `save` (a callable returning a SaveSummary) and keeps its outcome or its failure.
template <typename Save>
SaveAttempt attemptSave(Save&& save)
{
    try {
        const platform::avi::SaveSummary summary = save();
        return {summary.outcome, summary.skippedPackets, {}};
    } catch (const platform::Error& e) {
        return {std::nullopt, 0, e.what()};
    }
}

}  // namespace movietools
