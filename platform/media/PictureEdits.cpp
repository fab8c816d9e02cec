// SPDX-License-Identifier: GPL-3.0-or-later
// The target size of edited pictures, whether a stream is marked interlaced, and the search for
// black borders through FFmpeg's cropdetect.
#include "platform/media/CopyEdits.h"

#include "platform/media/FfmpegHandles.h"
#include "platform/media/PictureFilter.h"
#include "platform/media/SaveCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::avi {

using namespace save;

namespace {

// Rounds to the nearest multiple of the step, so a side can grow as well as shrink: 853.3 with an
// align of 2 gives 427 steps, 854. The outer max keeps a tiny side from rounding to 0, and an
// align below 1 counts as 1.
int aligned(double side, int align)
{
    const int step = std::max(align, 1);
    return std::max(step, static_cast<int>(std::lround(side / step)) * step);
}

// The source's own stream for `stream`, opened again.
struct OpenedStream {
    // Owns the opened file; `st` points into it, so the stream may be used only while this struct
    // lives.
    ff::Input input;
    AVStream* st = nullptr;
    explicit OpenedStream(const PSourceStream& stream)
    {
        if (!stream)
            fail(QT_TRANSLATE_NOOP("platform::Error", "No video stream."));
        input = ff::reopenInput(&stream, 1);
        // The index from the first opening still fits, because reopenInput throws unless the file
        // has the same streams as then.
        st = input->streams[stream->index()];
    }
};

// A missing key gives -1, which no real position can be, so callers can tell it from a border at
// 0.
long metadataNumber(const AVFrame* frame, const char* key)
{
    const AVDictionaryEntry* e = av_dict_get(frame->metadata, key, nullptr, 0);
    return e ? std::strtol(e->value, nullptr, 10) : -1;
}

}  // namespace

PictureSize editedSize(int sourceWidth, int sourceHeight, const CopyEdits& edits, int align)
{
    const CropBorders& c = edits.crop;
    const int cropWidth = sourceWidth - c.left - c.right;
    const int cropHeight = sourceHeight - c.top - c.bottom;
    // Negative borders are refused as well, since they would enlarge the picture; past this check
    // both sides are at least 1 and safe to divide by.
    if (c.left < 0 || c.top < 0 || c.right < 0 || c.bottom < 0 || cropWidth <= 0 || cropHeight <= 0)
        fail(QT_TRANSLATE_NOOP("platform::Error", "The crop takes off more than the pictures hold (%1 x %2)."),
             {std::to_string(sourceWidth), std::to_string(sourceHeight)});
    double width = cropWidth;
    double height = cropHeight;
    if (edits.width > 0 && edits.height > 0) {
        // The smaller ratio makes both sides fit: 1920x1080 into 640x640 takes 1/3, not 0.59, and
        // gives 640x360. Smaller pictures are scaled up the same way.
        const double scale = std::min(edits.width / width, edits.height / height);
        width *= scale;
        height *= scale;
    } else if (edits.width > 0) {
        // The height comes first, as the ratio needs the width before it is overwritten.
        height *= edits.width / width;
        width = edits.width;
    } else if (edits.height > 0) {
        width *= edits.height / height;
        height = edits.height;
    }
    // Applied to the size reached so far and only ever shrinks it: 1280x720 under a limit of 480
    // becomes 853.3x480.
    if (edits.maxHeight > 0 && height > edits.maxHeight) {
        width *= edits.maxHeight / height;
        height = edits.maxHeight;
    }
    // The sides stay fractional until here, so rounding happens once.
    return {aligned(width, align), aligned(height, align)};
}

// Opens the file again just to read the field order; an unknown order counts as not interlaced.
bool markedInterlaced(const PSourceStream& video)
{
    const OpenedStream opened(video);
    const AVFieldOrder order = opened.st->codecpar->field_order;
    return order != AV_FIELD_UNKNOWN && order != AV_FIELD_PROGRESSIVE;
}

CropBorders detectBlackBorders(const PSourceStream& video, int frames)
{
    OpenedStream opened(video);
    const AVStream* st = opened.st;
    ff::Codec dec = openDecoder(st, "video");
    // reset=0: the borders are those no picture of the search reaches into.
    PictureFilter detect("cropdetect=limit=24:round=1:reset=0", st->time_base);
    ff::Packet packet = ff::makePacket();
    ff::Frame decoded = ff::makeFrame();
    ff::Frame filtered = ff::makeFrame();
    if (!packet || !decoded || !filtered)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    // Each filtered picture overwrites these. As cropdetect gathers its borders over the whole
    // search, the last picture's values are the result.
    long x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    int width = 0, height = 0, seen = 0;
    const auto take = [&] {
        while (detect.receive(filtered.get())) {
            width = filtered->width;
            height = filtered->height;
            x1 = metadataNumber(filtered.get(), "lavfi.cropdetect.x1");
            y1 = metadataNumber(filtered.get(), "lavfi.cropdetect.y1");
            x2 = metadataNumber(filtered.get(), "lavfi.cropdetect.x2");
            y2 = metadataNumber(filtered.get(), "lavfi.cropdetect.y2");
            av_frame_unref(filtered.get());
        }
    };
    const auto drain = [&] {
        // The limit is tested here too, because one packet can yield several pictures. Any error
        // ends the drain just as "needs more input" does, and the search goes on with the next
        // packet.
        while (seen < frames && avcodec_receive_frame(dec.get(), decoded.get()) == 0) {
            ++seen;
            detect.send(decoded.get());
            av_frame_unref(decoded.get());
            take();
        }
    };
    bool ended = false;
    while (seen < frames && !ended) {
        if (av_read_frame(opened.input.get(), packet.get()) < 0) {
            ended = true;
            // The null packet makes the decoder release the pictures it still holds, which the
            // drain below collects.
            avcodec_send_packet(dec.get(), nullptr);
        } else if (packet->stream_index == st->index) {
            avcodec_send_packet(dec.get(), packet.get());
        }
        av_packet_unref(packet.get());
        drain();
    }
    // Ends the filter's input so that pictures it held back also reach `take`.
    detect.send(nullptr);
    take();
    if (seen == 0)
        fail(QT_TRANSLATE_NOOP("platform::Error", "No picture of the video could be decoded."));
    CropBorders borders;
    if (x1 < 0 || y1 < 0 || x2 < x1 || y2 < y1)
        return borders;  // no picture bright enough anywhere: nothing to tell black borders by
    borders.left = static_cast<int>(x1);
    borders.top = static_cast<int>(y1);
    // x2 is the last column inside the picture, hence the 1: a width of 720 with x2 at 711 leaves
    // 8 columns on the right.
    borders.right = std::max(0, width - 1 - static_cast<int>(x2));
    borders.bottom = std::max(0, height - 1 - static_cast<int>(y2));
    return borders;
}

}  // namespace platform::avi
