// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one compressed copy through our AVISaveV, for the benchmark script to time:
//   recompress_tool SOURCE TARGET copy|mjpeg-ima|mpeg4|x264-mp3 [decode|encode]
// With a last word, times only that part of the copy's pictures alone (decoding them as the copy
// does, or compressing them from memory) and prints its seconds.
// GW_SAVE_THREADS sets the copy's thread count (1: everything on one thread; unset: every core).
// Exit status 0 when the copy was written, 2 when this FFmpeg lacks an encoder, 1 otherwise.
#include "platform/media/AviOptions.h"
#include "platform/media/AviSave.h"
#include "platform/media/AviSource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace platform::avi;

namespace {

bool setAudio(CompressOptions& record, uint16_t tag, int bitRate)
{
    for (const AudioCompressor& c : audioCompressors())
        if (c.formatTag == tag) {
            record.lpFormat = waveFormatFor(c, 44100, 2, bitRate);
            return true;
        }
    return false;
}

bool hasVideo(uint32_t fcc)
{
    for (const VideoCompressor& c : videoCompressors())
        if (c.fccHandler == fcc)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET copy|mjpeg-ima|mpeg4|x264-mp3 [decode|encode]\n", argv[0]);
        return 1;
    }
    const std::string variant = argv[3];
    const std::string part = argc == 5 ? argv[4] : "";
    PSourceStream streams[2];
    try {
        const SourceFile file = openSource(argv[1]);
        streams[0] = file.stream(streamtypeVIDEO);
        streams[1] = file.stream(streamtypeAUDIO);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!streams[0] || !streams[1]) {
        std::fprintf(stderr, "cannot open %s with video and sound\n", argv[1]);
        return 1;
    }
    CompressOptions video, audio;
    video.fccType = streamtypeVIDEO;
    video.dwFlags = audio.dwFlags = AVICOMPRESSF_VALID;
    audio.fccType = streamtypeAUDIO;
    bool available = true;
    if (variant == "mjpeg-ima") {
        video.fccHandler = fourCC("MJPG");
        video.dwQuality = 8667;  // quantiser 5
        available = setAudio(audio, WAVE_FORMAT_IMA_ADPCM, 0);
    } else if (variant == "mpeg4") {
        video.fccHandler = fourCC("FMP4");
        video.dwQuality = 8667;  // quantiser 5; the sound is copied
    } else if (variant == "x264-mp3") {
        video.fccHandler = fourCC("H264");
        video.dwQuality = 5490;  // rate factor 23
        available = hasVideo(video.fccHandler) && setAudio(audio, WAVE_FORMAT_MPEGLAYER3, 128000);
    } else if (variant != "copy") {
        std::fprintf(stderr, "unknown variant %s\n", variant.c_str());
        return 1;
    }
    if (!available || (video.fccHandler && !hasVideo(video.fccHandler)))
        return 2;
    if (const char* threads = std::getenv("GW_SAVE_THREADS"))
        setSaveThreads(std::atoi(threads));
    CompressOptions* options[2] = {&video, &audio};
    if (!part.empty()) {
        if (!video.fccHandler)
            return 2;  // a stream copy has no parts to time
        try {
            const double seconds = timeSavePart(part == "decode" ? SavePart::Decoding : SavePart::Encoding, argv[2],
                                                streams[0], video);
            std::printf("%.3f\n", seconds);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    try {
        if (AVISaveV(argv[2], nullptr, {}, 2, streams, options).outcome != SaveOutcome::Written)
            return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
