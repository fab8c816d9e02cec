// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's preview: the first frame of a video stream as the chosen compressor
// writes it, decoded back for display.
#include "platform/media/AviSave.h"
#include "platform/media/ConverterPool.h"
#include "platform/media/EncoderChoice.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/SaveCodecs.h"

#include <cstring>
#include <utility>
#include <vector>

namespace platform::avi {

using namespace save;

namespace {

// The source's video frames in order, decoded.
class FrameReader {
public:
    FrameReader(AVFormatContext* input, AVStream* st) : m_input(input), m_st(st), m_dec(openDecoder(st, "video")) {}

    // The packets sent until the first frame came out (a decoder that reorders frames gives it
    // only after later ones), by time and size.
    const std::vector<std::pair<int64_t, size_t>>& sent() const { return m_sent; }

    // The next frame, or null after the last.
    ff::Frame next()
    {
        ff::Frame frame = ff::makeFrame();
        for (;;) {
            const int got = avcodec_receive_frame(m_dec.get(), frame.get());
            if (got == 0)
                return frame;
            if (got == AVERROR_EOF)
                return {};
            if (got != AVERROR(EAGAIN))
                fail(QT_TRANSLATE_NOOP("platform::Error", "The first frame cannot be decoded."));
            if (m_drained)
                return {};
            if (av_read_frame(m_input, m_packet.get()) < 0) {
                m_drained = true;
                avcodec_send_packet(m_dec.get(), nullptr);
                continue;
            }
            if (m_packet->stream_index == m_st->index) {
                if (!m_gotFirst)
                    m_sent.emplace_back(m_packet->pts, static_cast<size_t>(m_packet->size));
                avcodec_send_packet(m_dec.get(), m_packet.get());
            }
            av_packet_unref(m_packet.get());
        }
    }
    void firstFrameTaken() { m_gotFirst = true; }

private:
    AVFormatContext* m_input;
    AVStream* m_st;
    ff::Codec m_dec;
    ff::Packet m_packet = ff::makePacket();
    std::vector<std::pair<int64_t, size_t>> m_sent;
    bool m_drained = false;
    bool m_gotFirst = false;
};

// The first packet the compressor `enc` gives when it is fed the source's frames in order, as
// the copy feeds them: a compressor that looks ahead shapes its first picture by the ones after
// it, so it is given more until it answers (and all there is, at the end).
ff::Packet firstCompressedPacket(AVCodecContext* enc, int lambda, const AVFrame* first, FrameReader& frames)
{
    const int width = first->width;
    const int height = first->height;
    const auto format = static_cast<AVPixelFormat>(first->format);
    ff::Sws sws(
        sws_getContext(width, height, format, width, height, enc->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot convert the first frame."));
    ff::Packet compressed = ff::makePacket();
    ff::Frame source;
    const AVFrame* shown = first;
    for (int64_t index = 0;; ++index) {
        if (shown != nullptr && shown->width == width && shown->height == height && shown->format == format) {
            ff::Frame in = ff::makeFrame();
            in->format = enc->pix_fmt;
            in->width = enc->width;
            in->height = enc->height;
            check(av_frame_get_buffer(in.get(), 0), QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
            sws_scale(sws.get(), shown->data, shown->linesize, 0, height, in->data, in->linesize);
            padEdges(in.get(), width, height);
            in->pts = index;
            in->quality = lambda;
            check(avcodec_send_frame(enc, in.get()),
                  QT_TRANSLATE_NOOP("platform::Error", "Cannot compress the first frame: %1"));
        } else {
            avcodec_send_frame(enc, nullptr);
        }
        const int got = avcodec_receive_packet(enc, compressed.get());
        if (got == 0)
            return compressed;
        if (got != AVERROR(EAGAIN) || shown == nullptr)
            check(got < 0 ? got : AVERROR_EOF,
                  QT_TRANSLATE_NOOP("platform::Error", "Cannot compress the first frame: %1"));
        source = frames.next();
        shown = source.get();
    }
}

}  // namespace

PreviewFrame previewFirstFrame(const PSourceStream& stream, const CompressOptions& options)
{
    PreviewFrame preview;
    if (!stream)
        fail(QT_TRANSLATE_NOOP("platform::Error", "No video stream."));
    {
        ff::Input input = ff::reopenInput(&stream, 1);
        AVStream* st = input->streams[stream->index()];
        FrameReader frames(input.get(), st);
        ff::Frame shown = frames.next();
        if (!shown)
            fail(QT_TRANSLATE_NOOP("platform::Error", "The first frame cannot be decoded."));
        frames.firstFrameTaken();
        // The first frame's own packets are those of its time, else the first one sent.
        size_t ownBytes = 0;
        if (shown->pts != AV_NOPTS_VALUE)
            for (const auto& [pts, size] : frames.sent())
                if (pts == shown->pts)
                    ownBytes += size;
        preview.compressedBytes = ownBytes ? ownBytes : frames.sent().empty() ? 0 : frames.sent().front().second;
        if (options.fccHandler != 0) {
            const AVCodec* encoder = ff::videoEncoderFor(options.fccHandler);
            if (!encoder)
                fail(QT_TRANSLATE_NOOP("platform::Error", "The compressor %1 is not available."),
                     {fourCCText(options.fccHandler)});
            Parameters parameters;
            readParameters(options, parameters);
            // Started as the copy starts it (its threads too: a compressor cuts its pictures
            // into slices by them), so the count is the copy's own.
            StartedCompressor started = startVideoCompressor(
                encoder, shown->width, shown->height, shown->sample_aspect_ratio,
                compressorTimeBase(input.get(), st, std::strcmp(input->iformat->name, "avi") == 0),
                static_cast<AVPixelFormat>(shown->format), &options, &parameters, false, codecThreads());
            if (!started.enc)
                check(started.error, QT_TRANSLATE_NOOP("platform::Error", "The compressor cannot be started: %1"));
            ff::Codec enc = std::move(started.enc);
            ff::Packet compressed = firstCompressedPacket(enc.get(), started.lambda, shown.get(), frames);
            preview.compressedBytes = static_cast<size_t>(compressed->size);
            const AVCodec* back = avcodec_find_decoder(encoder->id);
            if (!back)
                fail(QT_TRANSLATE_NOOP("platform::Error", "The compressed frame cannot be shown."));
            ff::Codec redec(avcodec_alloc_context3(back));
            AVCodecParameters* made = avcodec_parameters_alloc();
            int copied = made ? avcodec_parameters_from_context(made, enc.get()) : AVERROR(ENOMEM);
            if (copied >= 0)
                copied = avcodec_parameters_to_context(redec.get(), made);
            avcodec_parameters_free(&made);
            check(copied, QT_TRANSLATE_NOOP("platform::Error", "The compressed frame cannot be shown: %1"));
            check(avcodec_open2(redec.get(), back, nullptr),
                  QT_TRANSLATE_NOOP("platform::Error", "The compressed frame cannot be shown: %1"));
            avcodec_send_packet(redec.get(), compressed.get());
            avcodec_send_packet(redec.get(), nullptr);
            ff::Frame decoded = ff::makeFrame();
            check(avcodec_receive_frame(redec.get(), decoded.get()),
                  QT_TRANSLATE_NOOP("platform::Error", "The compressed frame cannot be shown: %1"));
            shown = std::move(decoded);
        }
        preview.width = shown->width;
        preview.height = shown->height;
        preview.rgb.resize(static_cast<size_t>(preview.width) * static_cast<size_t>(preview.height) * 3);
        ff::Sws toRgb(sws_getContext(shown->width, shown->height, static_cast<AVPixelFormat>(shown->format),
                                     shown->width, shown->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr,
                                     nullptr));
        if (!toRgb)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot convert the first frame."));
        uint8_t* planes[4] = {preview.rgb.data(), nullptr, nullptr, nullptr};
        int strides[4] = {preview.width * 3, 0, 0, 0};
        sws_scale(toRgb.get(), shown->data, shown->linesize, 0, shown->height, planes, strides);
    }
    return preview;
}

}  // namespace platform::avi
