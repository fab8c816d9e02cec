// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Converting pictures into a compressor's size and format: one converter on the caller's
// thread, or several on threads of their own with the pictures dealt out in turn and taken back
// in their order, each whole picture converted by one of them (which scales with the cores far
// better than slicing one picture at a time).
#include "platform/media/FfmpegHandles.h"
#include "platform/threads/OrderedPool.h"

#include <cstdint>
#include <exception>
#include <memory>

namespace platform::avi {

// What the pictures become: `format` at width x height; when `padded`, the picture goes into the
// top left at `sourceWidth` x `sourceHeight` and its last column and row fill the rest.
struct PictureTarget {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int width = 0;
    int height = 0;
    bool padded = false;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

// Fills the part of `frame` right of and below its first width x height pixels by repeating the
// last column and row of those.
void padEdges(AVFrame* frame, int width, int height);

// One scaler, made again when the pictures change size or format. Every converter works alike,
// so a picture comes out the same whichever converts it.
class PictureConverter {
public:
    // Converts `in` into `out`, allocated at the target's size and format. Throws platform::Error.
    void convert(AVFrame* out, const AVFrame* in, const PictureTarget& target);

private:
    ff::Sws m_sws;
    int m_width = 0;
    int m_height = 0;
    AVPixelFormat m_format = AV_PIX_FMT_NONE;
};

class ConverterPool {
public:
    struct Converted {
        ff::Frame picture;  // the converted picture, or the one sent when it needed no converting
        int64_t pts = 0;
    };

    ConverterPool(int workers, const PictureTarget& target);

    // Converts `in` into `out` on the next converter in turn; with no `out`, `in` passes as it is
    // (in its turn). Both are referenced until taken.
    void send(const AVFrame* in, const AVFrame* out, int64_t pts);
    bool empty() const { return m_pool->empty(); }
    bool full() const { return m_pool->full(); }    // a whole window of pictures is given out and not taken back
    bool ready() const { return m_pool->ready(); }  // the oldest picture given out is converted
    // The oldest picture, waiting for it; not when empty(). Throws what its conversion threw.
    Converted take();

private:
    struct Job {
        ff::Frame in;
        Converted result;
        std::exception_ptr error;
    };

    PictureTarget m_target;
    std::unique_ptr<threads::OrderedPool<PictureConverter, Job>> m_pool;
};

}  // namespace platform::avi
