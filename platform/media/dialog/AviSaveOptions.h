// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The compression settings dialog: one section per stream handed over (video: the compressor,
// its quality, key frames, data rate and a preview of the first frame as those settings
// compress it; sound: the format, sample rate, channels, bit rate and interleaving). It starts
// from the records whose valid flag is set and writes the choices back only on OK.
#include "platform/media/AviSource.h"
#include "platform/media/AviTypes.h"
#include "platform/media/CopyEdits.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace platform::avi {

// Runs the dialog modally over `window`. `flags` (ICMF_CHOOSE_*) says which of key frames, data
// rate and preview are offered. Returns non-zero when the user confirmed.
int AVISaveOptions(QWidget* window, uint32_t flags, int count, const PSourceStream* streams,
                   CompressOptions* const* options);

// What the dialog decides beside the option records: the container the copy is for, which
// limits the compressors and sound formats offered, and which of the source's sound streams is
// copied or compressed.
struct SaveChoices {
    std::string container = "avi";  // an FFmpeg muxer name of saveContainers()
    // Every sound stream of the source, in order; with more than one the dialog offers the
    // choice. The sound stream handed over must be one of them.
    std::vector<PSourceStream> soundTracks;
    int soundTrack = 0;  // the index into soundTracks chosen
    // When set, the dialog also offers the cut and, for a video stream, what is done to its
    // pictures (size, crop, deinterlacing), and writes them back on OK.
    CopyEdits* edits = nullptr;
};

// The dialog with an Output group of its own above the streams' sections: the container and,
// where the source has several, the sound track. `choices` gives the starting choice and, on OK,
// gets the user's; the sound record then holds the settings for the chosen track (its own format
// when it is copied).
int AVISaveOptions(QWidget* window, uint32_t flags, int count, const PSourceStream* streams,
                   CompressOptions* const* options, SaveChoices* choices);

}  // namespace platform::avi
