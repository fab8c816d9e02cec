// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records the re-compressor exchanges with the AVI layer: the compression option record, the
// file and stream information records, and the stream formats in their RIFF AVI forms (a
// BITMAPINFOHEADER for video, a WAVEFORMATEX for sound). Display-free; no FFmpeg types here.
// streamtypeVIDEO is the writer's (AviFile.h).
#include "platform/avi/AviFile.h"
#include "platform/pixels/BitmapInfoHeader.h"

#include <cstdint>
#include <string>

namespace platform::avi {

constexpr uint32_t streamtypeAUDIO = fourCC("auds");

// The video compressor code that asks for uncompressed full frames.
constexpr uint32_t fccFullFrames = fourCC("DIB ");

// H.265 has no FourCC among FFmpeg's AVI tags (an AVI file cannot hold it); this one names it in
// the records of the containers that can.
constexpr uint32_t fccHevc = fourCC("HEVC");

// Flag bits of CompressOptions::dwFlags.
constexpr uint32_t AVICOMPRESSF_INTERLEAVE = 0x1;
constexpr uint32_t AVICOMPRESSF_DATARATE = 0x2;
constexpr uint32_t AVICOMPRESSF_KEYFRAMES = 0x4;
constexpr uint32_t AVICOMPRESSF_VALID = 0x8;

// Flags of the settings dialog.
constexpr uint32_t ICMF_CHOOSE_KEYFRAME = 0x1;
constexpr uint32_t ICMF_CHOOSE_DATARATE = 0x2;
constexpr uint32_t ICMF_CHOOSE_PREVIEW = 0x4;

// The compression settings of one stream, in the order the settings dialog and the writer use
// them. Video: fccHandler is the compressor's FourCC (0: copy the stream as it is,
// fccFullFrames: uncompressed), dwQuality 0..10000 or -1 for the compressor's default.
// Sound: lpFormat holds the WAVEFORMATEX to write (the source's own format, or none, copies the
// stream). lpFormat and lpParms are the record's own bytes; copying the record copies them.
struct CompressOptions {
    uint32_t fccType = 0;
    uint32_t fccHandler = 0;
    uint32_t dwKeyFrameEvery = 0;
    uint32_t dwQuality = 0;
    uint32_t dwBytesPerSecond = 0;
    uint32_t dwFlags = 0;
    std::string lpFormat;  // the format block, empty for none
    std::string lpParms;   // the compressor's parameters, empty for none
    uint32_t dwInterleaveEvery = 0;
};

// What is known of a whole source file.
struct AviFileInfo {
    uint32_t dwMaxBytesPerSec = 0;
    uint32_t dwFlags = 0;
    uint32_t dwCaps = 0;
    uint32_t dwStreams = 0;  // every stream of the file, of any kind
    uint32_t dwSuggestedBufferSize = 0;
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    uint32_t dwScale = 0;
    uint32_t dwRate = 0;
    uint32_t dwLength = 0;
    uint32_t dwEditCount = 0;
    char szFileType[64] = {};
};

struct AviRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What is known of one stream.
struct AviStreamInfo {
    uint32_t fccType = 0;     // streamtypeVIDEO or streamtypeAUDIO
    uint32_t fccHandler = 0;  // the stream's codec tag
    uint32_t dwFlags = 0;
    uint32_t dwCaps = 0;
    uint16_t wPriority = 0;
    uint16_t wLanguage = 0;
    uint32_t dwScale = 0;  // dwRate / dwScale units per second
    uint32_t dwRate = 0;
    uint32_t dwStart = 0;
    uint32_t dwLength = 0;  // in units, when the container says
    uint32_t dwInitialFrames = 0;
    uint32_t dwSuggestedBufferSize = 0;
    uint32_t dwQuality = 0xFFFFFFFFu;
    uint32_t dwSampleSize = 0;
    AviRect rcFrame;
    uint32_t dwEditCount = 0;
    uint32_t dwFormatChangeCount = 0;
    char szName[64] = {};
};

#pragma pack(push, 1)
// The video format as a RIFF AVI stream format block begins: the bitmap info header.
using platform::pixels::BitmapInfoHeader;

// The sound format as a RIFF AVI stream format block begins (18 bytes, cbSize extra bytes follow).
struct WaveFormatEx {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatEx) == 18);

// Sound format tags.
constexpr uint16_t WAVE_FORMAT_PCM = 0x0001;
constexpr uint16_t WAVE_FORMAT_ADPCM = 0x0002;
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr uint16_t WAVE_FORMAT_IMA_ADPCM = 0x0011;
constexpr uint16_t WAVE_FORMAT_MPEG = 0x0050;
constexpr uint16_t WAVE_FORMAT_MPEGLAYER3 = 0x0055;
constexpr uint16_t WAVE_FORMAT_DOLBY_AC3 = 0x2000;
// Opus has no tag of its own in AVI files (which cannot hold it); this one names it in the
// records of the containers that can.
constexpr uint16_t WAVE_FORMAT_OPUS = 0x704F;

}  // namespace platform::avi
