// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Presets: named records of the compression settings (the container, the video compressor and
// its quality, the sound format and its bit rate), the program's own and the user's. The user's
// are kept in Squeezel's settings file under the XDG configuration folder. Display-free.
#include "platform/media/AviSource.h"
#include "platform/media/AviTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::avi {

struct Preset {
    std::string name;         // the program's own: its English name, shown translated
    std::string container;    // an FFmpeg muxer name; empty: the source's own where it is one of saveContainers()
    uint32_t fccHandler = 0;  // the video compressor, 0: the pictures copied
    uint32_t quality = 0xFFFFFFFFu;  // the record's dwQuality (0..10000, or the compressor's default)
    uint16_t soundTag = 0;           // the sound format's tag, 0: the sound copied
    uint16_t soundBits = 0;          // for PCM: bits per sample
    int soundBitRate = 0;            // bits per second, for the lossy formats
    // The most picture lines the copy may have, the picture scaled down to it keeping its aspect
    // (0: the source's size). The settings dialog hands it to the copy's edits.
    int maxHeight = 0;
    bool builtIn = false;
};

// "Share on the web", "Archive without loss", "Edit", "Small" and "As the source".
const std::vector<Preset>& builtInPresets();
// The user's own, by name, from the settings file.
std::vector<Preset> userPresets();
// The program's presets, then the user's.
std::vector<Preset> allPresets();
// The name the user sees: a built-in preset's translated.
std::string presetTitle(const Preset& preset);
// The preset of that name (as shown or in English, case aside), or none.
std::optional<Preset> findPreset(const std::string& name);
// Keeps `preset` as one of the user's, in place of one of the same name.
void saveUserPreset(const Preset& preset);

// The container a preset writes for a source at `sourcePath`.
std::string presetContainer(const Preset& preset, const std::string& sourcePath);
// The records a preset stands for: the video record for `video`, the sound record for `audio`
// (either may be null), starting from the records given (other fields kept).
void applyPreset(const Preset& preset, const PSourceStream& video, CompressOptions* videoRecord,
                 const PSourceStream& audio, CompressOptions* audioRecord);
// The preset that the records stand for, as a user's preset named `name`.
Preset presetOf(const std::string& name, const std::string& container, const CompressOptions* videoRecord,
                const PSourceStream& audio, const CompressOptions* audioRecord);

}  // namespace platform::avi
