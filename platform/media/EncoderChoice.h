// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the option records name FFmpeg encoders: a video FourCC, a sound format tag with its
// sample size. Shared by the catalogue, the saver and the preview; only platform/avi sees it.
#include "platform/media/AviOptions.h"
#include "platform/media/FfmpegHandles.h"

namespace platform::avi::ff {

// The FourCC that names `id` in the records (fccHevc for H.265), 0 for none.
uint32_t videoTagFor(AVCodecID id);

// The encoder a video record's fccHandler asks for (fccFullFrames: raw video), or null.
const AVCodec* videoEncoderFor(uint32_t fccHandler);

QualityScale qualityScaleOf(const AVCodec* encoder);

// The codec a WAVEFORMATEX tag and sample size stand for, or AV_CODEC_ID_NONE.
AVCodecID audioCodecFor(uint16_t formatTag, uint16_t bitsPerSample);

// The WAVEFORMATEX tag that names `id` in the records (WAVE_FORMAT_OPUS for Opus), 0 for none.
uint16_t soundTagFor(AVCodecID id);

// Why a stream of codec `id` cannot be copied as it is into a file of `format`; empty when it can.
std::string copyRefusal(AVCodecID id, bool video, const AVOutputFormat* format);

// Sound whose packets vary in size while an AVI file counts them one frame each (MPEG audio, AC-3,
// AAC, G.723.1): a block size kept from a source's format would make the target's header count bytes, and
// its chunks cannot be joined.
bool framedSound(AVCodecID id);

// Why an AVI file cannot keep sound of this codec in time (its frames are not what the file's
// header describes), or null when it can.
const char* untimedInAvi(AVCodecID id);

// An encoder usable here: software, not experimental.
bool usableEncoder(const AVCodec* codec);

}  // namespace platform::avi::ff
