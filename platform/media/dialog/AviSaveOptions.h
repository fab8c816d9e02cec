// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The compression settings dialog: one section per stream handed over (video: the compressor,
// its quality, key frames, data rate and a preview of the first frame as those settings
// compress it; sound: the format, sample rate, channels, bit rate and interleaving). It starts
// from the records whose valid flag is set and writes the choices back only on OK.
#include "platform/media/AviSource.h"
#include "platform/media/AviTypes.h"

#include <cstdint>

class QWidget;

namespace platform::avi {

// Runs the dialog modally over `window`. `flags` (ICMF_CHOOSE_*) says which of key frames, data
// rate and preview are offered. Returns non-zero when the user confirmed.
int AVISaveOptions(QWidget* window, uint32_t flags, int count, const PSourceStream* streams,
                   CompressOptions* const* options);

}  // namespace platform::avi
