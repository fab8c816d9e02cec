// SPDX-License-Identifier: GPL-3.0-or-later
// The compressor probe: which video compressors can write a given stream, and why not.
#include "platform/media/AviSave.h"
#include "platform/media/EncoderChoice.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/SaveCodecs.h"
#include "platform/media/SaveLog.h"
#include "platform/media/UserText.h"
#include "platform/error/Error.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform::avi {

using namespace save;

namespace {


// Whether the started compressor writes a black picture that its decoder reads back without a
// complaint: some compressors take a size at the start and fail on the first picture, and some
// write what their decoder rejects.
// Decoders that find fault with a trial picture say so through FFmpeg's log, often while still
// giving a picture: the trial counts those messages in `log`.
bool writesAndReadsBack(AVCodecContext* enc, QuietFfmpegLog& log)
{
    ff::Frame picture = ff::makeFrame();
    picture->format = enc->pix_fmt;
    picture->width = enc->width;
    picture->height = enc->height;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return false;
    ptrdiff_t strides[4];
    for (int i = 0; i < 4; ++i)
        strides[i] = picture->linesize[i];
    av_image_fill_black(picture->data, strides, enc->pix_fmt, AVCOL_RANGE_MPEG, enc->width, enc->height);
    picture->pts = 0;
    ff::Packet packet = ff::makePacket();
    if (avcodec_send_frame(enc, picture.get()) < 0 || avcodec_send_frame(enc, nullptr) < 0)
        return false;
    int got = avcodec_receive_packet(enc, packet.get());
    if (got < 0)
        return false;
    const AVCodec* back = avcodec_find_decoder(enc->codec_id);
    if (!back)
        return true;  // nothing here reads it; the writing worked
    ff::Codec dec(avcodec_alloc_context3(back));
    AVCodecParameters* made = avcodec_parameters_alloc();
    int copied = made && dec ? avcodec_parameters_from_context(made, enc) : AVERROR(ENOMEM);
    if (copied >= 0)
        copied = avcodec_parameters_to_context(dec.get(), made);
    avcodec_parameters_free(&made);
    if (copied < 0)
        return false;
    dec->thread_count = 1;
    log.clear();
    bool fine = avcodec_open2(dec.get(), back, nullptr) >= 0 && avcodec_send_packet(dec.get(), packet.get()) >= 0 &&
                avcodec_send_packet(dec.get(), nullptr) >= 0;
    ff::Frame decoded = ff::makeFrame();
    fine = fine && avcodec_receive_frame(dec.get(), decoded.get()) >= 0;
    return fine && log.errors() == 0;
}

}  // namespace

std::vector<VideoCompressor> videoCompressorsFor(const PSourceStream& stream, const std::string& container)
{
    std::vector<VideoCompressor> list = videoCompressors(container);
    if (!stream)
        return list;
    std::string error;
    ff::Input input = ff::openInput(stream->path(), &error);
    if (!input || stream->index() < 0 || static_cast<unsigned>(stream->index()) >= input->nb_streams)
        return list;
    AVStream* st = input->streams[stream->index()];
    const AVCodecParameters* par = st->codecpar;
    if (par->codec_type != AVMEDIA_TYPE_VIDEO || par->width <= 0 || par->height <= 0)
        return list;
    const bool fromAvi = std::strcmp(input->iformat->name, "avi") == 0;
    const AVRational timeBase = compressorTimeBase(input.get(), st, fromAvi);
    const auto format = static_cast<AVPixelFormat>(par->format);
    const std::string size = std::to_string(par->width) + " \u00d7 " + std::to_string(par->height);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", av_q2d(av_inv_q(timeBase)));
    // The compressors that refuse say why through FFmpeg's log: kept out of the programs' output
    // while they are tried on this thread, whichever way the trying ends.
    QuietFfmpegLog quiet;
    const AVOutputFormat* target = av_guess_format(container.c_str(), nullptr, nullptr);
    for (VideoCompressor& choice : list) {
        if (choice.fccHandler == 0) {
            if (target)
                choice.notOffered = ff::copyRefusal(par->codec_id, true, target);
            continue;
        }
        const AVCodec* encoder = ff::videoEncoderFor(choice.fccHandler);
        if (!encoder) {
            choice.notOffered = userText(
                QT_TRANSLATE_NOOP("platform::avi::AviOptions", "This FFmpeg has no compressor for it."));
            continue;
        }
        const auto tryAt = [&](int width, int height, AVRational tb) {
            try {
                return startVideoCompressor(encoder, width, height, AVRational{1, 1}, tb, format, nullptr, nullptr,
                                            false, 1);
            } catch (const Error&) {
                return StartedCompressor{};
            }
        };
        StartedCompressor started = tryAt(par->width, par->height, timeBase);
        // The picture tried is a small one with the same size in the last bits, where the faults of
        // some compressors lie, as a full-sized one takes a slow compressor seconds; one that takes
        // only the source's size tries the source's.
        StartedCompressor small = started.enc ? tryAt(32 + par->width % 32, 32 + par->height % 32, timeBase)
                                              : StartedCompressor{};
        if (started.enc && !writesAndReadsBack(small.enc ? small.enc.get() : started.enc.get(), quiet)) {
            choice.notOffered = userText(
                QT_TRANSLATE_NOOP("platform::avi::AviOptions", "It cannot write pictures of %1 that can be read back."),
                {size});
            continue;
        }
        if (started.enc) {
            if (started.padded)
                choice.note = userText(
                    QT_TRANSLATE_NOOP("platform::avi::AviOptions", "pictures padded to %1 \u00d7 %2"),
                    {std::to_string(started.enc->width), std::to_string(started.enc->height)});
            continue;
        }
        // Why not, in the user's terms: the size, the rate, or something else about the movie.
        const auto worksAtSomeSize = [&](AVRational tb) { return tryAt(352, 288, tb).enc || tryAt(720, 576, tb).enc; };
        if (worksAtSomeSize(timeBase))
            choice.notOffered = userText(
                QT_TRANSLATE_NOOP("platform::avi::AviOptions", "It cannot write pictures of %1."), {size});
        else if (tryAt(par->width, par->height, AVRational{1, 25}).enc)
            choice.notOffered = userText(
                QT_TRANSLATE_NOOP("platform::avi::AviOptions", "It cannot write %1 frames per second."), {rate});
        else if (worksAtSomeSize(AVRational{1, 25}))
            choice.notOffered = userText(
                QT_TRANSLATE_NOOP("platform::avi::AviOptions",
                                  "It writes only some picture sizes at some rates, not %1 at %2 frames per second."),
                {size, rate});
        else
            choice.notOffered = userText(
                QT_TRANSLATE_NOOP("platform::avi::AviOptions", "It cannot be started for this movie (%1)."),
                {ff::errorText(started.error)});
    }
    return list;
}

}  // namespace platform::avi
