// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What can be chosen for the compression option records: the video compressors and sound
// formats FFmpeg can write into a container, how a record's quality maps onto an encoder's
// scale, and building the WAVEFORMATEX a sound choice is stored as.
#include "platform/media/AviTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::avi {

// How an encoder reads the record's dwQuality.
enum class QualityScale {
    None,    // lossless or fixed: quality is not used
    QScale,  // quantiser 1 (best) .. 31
    Crf,     // constant rate factor 0 (best) .. 51
};

struct VideoCompressor {
    uint32_t fccHandler = 0;  // 0: no recompression, fccFullFrames: uncompressed
    std::string name;         // shown in the list, with the FourCC
    QualityScale quality = QualityScale::None;
    bool keyFrames = false;  // the key frame interval means something to it (not intra-only)
    bool dataRate = false;   // it can keep to a data rate (not intra-only or lossless)
    std::string noDataRate;  // why a compressor that could take one has no data rate
    std::string slow;        // how slow a compressor far slower than a movie plays is (its name says ", slow")
    // For one stream (videoCompressorsFor): what the list says of it, and why it is not offered
    // when it cannot write that stream (empty when it can).
    std::string note;
    std::string notOffered;
};

// A container a copy can be written in, in the order the Save dialog offers them: AVI, Matroska,
// MP4, WebM.
struct SaveContainer {
    std::string muxer;      // FFmpeg's name for it: "avi", "matroska", "mp4", "webm"
    std::string extension;  // without the dot: "mkv"
    std::string label;      // the name the user knows it by: "Matroska"
};
const std::vector<SaveContainer>& saveContainers();
// The container a target's name picks by its extension (case aside): "avi" for a name no muxer
// knows. Names of other containers FFmpeg writes (.mov, .nut) pick those.
std::string containerForName(const std::string& fileName);
// The container with its article, for the reasons: "an AVI file", "a Matroska file".
std::string containerFile(const std::string& muxer);

// "No Recompression", "Full Frames (Uncompressed)" and every video encoder whose codec
// `container` (an FFmpeg muxer name, "avi" by default) can hold, by name.
std::vector<VideoCompressor> videoCompressors(const std::string& container = "avi");

struct AudioCompressor {
    uint16_t formatTag = 0;
    uint16_t bitsPerSample = 0;  // for PCM: 8, 16, 24, 32
    std::string name;
    std::vector<int> sampleRates;  // the rates the encoder takes; empty: any
    int maxChannels = 2;
    bool takesBitRate = false;  // lossy: the bit rate is chosen
};

// The sound formats FFmpeg encodes into `container`: PCM 8/16/24-bit first, then the others by
// name, each with the rates it starts at.
std::vector<AudioCompressor> audioCompressors(const std::string& container = "avi");

// A format left out of a list, and why, in plain words.
struct NotOffered {
    std::string name;
    std::string why;
};
// The sound formats FFmpeg could encode into `container` that audioCompressors() leaves out.
std::vector<NotOffered> audioFormatsNotOffered(const std::string& container = "avi");

// Why sound of this format cannot be copied into `container` as it is, in plain words; empty when
// it can.
std::string soundCopyRefusal(uint16_t formatTag, uint16_t bitsPerSample, const std::string& container = "avi");

// Whether sound of this format is held in blocks or samples that an AVI file can gather into
// chunks of several video frames (PCM, ADPCM), not in frames of their own (MP3, AC-3, AAC).
bool soundInChunks(uint16_t formatTag, uint16_t bitsPerSample);

// The WAVEFORMATEX block (with its extra bytes) that stands for `choice` at the given rate,
// channel count and bit rate (bits per second, lossy formats only).
std::string waveFormatFor(const AudioCompressor& choice, int sampleRate, int channels, int bitRate);

// The quantiser (1..31) and rate factor (0..51) a dwQuality of 0..10000 stands for.
int qscaleForQuality(uint32_t quality);
int crfForQuality(uint32_t quality);

// FourCC as four printable characters ("MJPG"); unprintable bytes as '?'.
std::string fourCCText(uint32_t fcc);

}  // namespace platform::avi
