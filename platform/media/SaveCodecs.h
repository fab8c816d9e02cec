// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the saver, the preview and the compressor probe share: the reasons given for a copy that
// cannot be written, the choice of the compressor's picture format, time base and settings, and
// the starting of compressors and decoders. Only platform/media includes it.
#include "platform/media/AviOptions.h"
#include "platform/media/FfmpegHandles.h"

#include <atomic>
#include <string>

namespace platform::avi::save {

// The threads a copy works on, as setSaveThreads() gave them: 0 one per core, 1 the calling
// thread alone.
extern std::atomic<int> g_saveThreads;

// The thread count FFmpeg's codecs are given: 0 lets them take one per core.
int codecThreads();

// When the source's first picture or sound is presented (AV_TIME_BASE units), AV_NOPTS_VALUE when
// no stream says. A sound whose first samples its decoder drops (Opus's pre-skip, which Matroska
// states as the stream's start but Ogg does not) is presented only after them.
int64_t presentationStart(const AVFormatContext* input);
// The decoders a source whose packets can be dealt out is spread over.
int dealtDecoders();

// A reason for the user why the copy cannot be written (platform::Error of the AVI kind).
[[noreturn]] void fail(const std::string& reason);
// The same from an English pattern with %1, %2, ... (marked for translation) and its arguments.
[[noreturn]] void fail(const char* pattern, std::vector<std::string> arguments);
// fail()s with `what` and FFmpeg's words for `code` when `code` is an error.
// Fails when `code` is an FFmpeg error: `pattern` (marked for translation) names FFmpeg's
// reason as its last placeholder, after `argument` where it is given.
void check(int code, const char* pattern);
void check(int code, const char* pattern, const std::string& argument);

bool isAviFormat(const AVOutputFormat* format);
std::string codecLabel(AVCodecID id);
bool isPcm(AVCodecID id);
// Samples per block of block-based sound (ADPCM, GSM and the like), 0 for any other sound.
int samplesPerBlock(const AVCodecParameters* par);
// The bitstream filter a copy of a video stream into an AVI file needs, or null.
const char* aviCopyFilter(const AVCodecParameters* par);
// A decoder's complaint about its input, as opposed to a lack of memory: such a packet is left
// out and the copy goes on, as players do.
bool isUndecodable(int code);

// The encoder's picture format for a source in `source`, `asked` when the parameters name one.
AVPixelFormat chooseFormat(const AVCodec* encoder, AVPixelFormat source, AVPixelFormat asked);

// The record's compressor parameters: "key=value" pairs separated by ':' ("pix_fmt=yuv444p:preset=fast").
struct Parameters {
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVDictionary* options = nullptr;
    Parameters() = default;
    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;
    ~Parameters() { av_dict_free(&options); }
};
void readParameters(const CompressOptions& record, Parameters& out);

// A video stream's own time base (its frame rate in a non-AVI source).
AVRational videoTimeBase(AVFormatContext* input, AVStream* st, bool fromAvi);
// The constant rate a compressor writes a source at, as a time base.
AVRational compressorTimeBase(AVFormatContext* input, AVStream* st, bool fromAvi);

// A video compressor started for pictures of a size and format at a rate.
struct StartedCompressor {
    ff::Codec enc;
    int lambda = 0;       // the per-frame quality, for quantiser-based compressors
    bool padded = false;  // started at the next even size: the pictures are padded to it
    int error = 0;        // why it could not be started, when `enc` is null
};
// Starts `encoder` for width x height pictures from `source` format at `timeBase`, with the record's
// settings (none for a trial). A compressor that refuses an odd size is started at the next even
// one, when the pictures can be padded to it.
StartedCompressor startVideoCompressor(const AVCodec* encoder, int width, int height, AVRational aspect,
                                       AVRational timeBase, AVPixelFormat source, const CompressOptions* record,
                                       const Parameters* parameters, bool globalHeader, int threads);

// A decoder for `st`, `kind` ("video", "sound") naming it in the reasons; `threads` as codecThreads().
ff::Codec openDecoder(const AVStream* st, const std::string& kind, int threads = codecThreads());

}  // namespace platform::avi::save
