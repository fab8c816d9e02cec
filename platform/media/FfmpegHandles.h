// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owning handles for the FFmpeg objects the reader and the saver use, so every path out of a
// function releases what it made. Only platform/avi includes this.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>

namespace platform::avi {
class SourceStream;
}

namespace platform::avi::ff {

// Closes an input and the reader of its file (openInput reads through its own descriptor).
struct InputCloser {
    void operator()(AVFormatContext* c) const;
};
struct OutputCloser {
    void operator()(AVFormatContext* c) const
    {
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsCloser {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrCloser {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoCloser {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct BsfCloser {
    void operator()(AVBSFContext* b) const { av_bsf_free(&b); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;
using Packet = std::unique_ptr<AVPacket, PacketCloser>;
using Sws = std::unique_ptr<SwsContext, SwsCloser>;
using Swr = std::unique_ptr<SwrContext, SwrCloser>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoCloser>;
using Bsf = std::unique_ptr<AVBSFContext, BsfCloser>;

inline Frame makeFrame()
{
    return Frame(av_frame_alloc());
}
inline Packet makePacket()
{
    return Packet(av_packet_alloc());
}

// FFmpeg's text for an error code.
inline std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Opens the regular file `path` for reading and reads its stream information: the AVI reader
// first, then the reader of the file container its contents show. Throws SourceRefused for a
// file that is not a regular file or not in a movie container that is read here; returns null
// (and the reason in `error`) when it cannot be read. `unrecognised`, when given, is set when
// the file was read but no reader took its contents (not the system's refusal to open it).
Input openInput(const std::string& path, std::string* error, bool* unrecognised = nullptr);

// Opens the file of `streams` (all of one file) again, as the saver and the preview do, and
// checks that it still has the streams it had when it was opened: the same count, each of the
// same type, and each of `streams` with the same format. Throws platform::Error when it cannot
// be read or has changed.
Input reopenInput(const std::shared_ptr<const SourceStream>* streams, int count);

// What a source file is at one moment: which file, how long, when last written.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};
// The state of the file `input` (from openInput) reads, through its own descriptor.
FileState fileStateOf(const AVFormatContext* input);
// Whether `path` still names the file `input` reads and that file is as it was at `before`
// (neither truncated, grown or written, nor replaced under its name).
bool unchangedSince(const AVFormatContext* input, const std::string& path, const FileState& before);

// The first stream of `type` that is real media (not a cover picture), or -1.
int findStream(const AVFormatContext* input, AVMediaType type, int nth = 0);

}  // namespace platform::avi::ff
