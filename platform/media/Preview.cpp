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

PreviewFrame previewFirstFrame(const PSourceStream& stream, const CompressOptions& options)
{
    PreviewFrame preview;
    if (!stream)
        fail("No video stream.");
    {
        ff::Input input = ff::reopenInput(&stream, 1);
        AVStream* st = input->streams[stream->index()];
        ff::Codec dec = openDecoder(st, "video");
        ff::Packet packet = ff::makePacket();
        ff::Frame frame = ff::makeFrame();
        // The packets sent until the first frame came out (a decoder that reorders frames gives
        // it only after later ones): its own are those of its time, else the first one sent.
        std::vector<std::pair<int64_t, size_t>> sent;
        bool have = false;
        bool drained = false;
        while (!have) {
            int got = drained ? AVERROR_EOF : av_read_frame(input.get(), packet.get());
            if (got < 0) {
                drained = true;
                avcodec_send_packet(dec.get(), nullptr);
            } else if (packet->stream_index != st->index) {
                av_packet_unref(packet.get());
                continue;
            } else {
                sent.emplace_back(packet->pts, static_cast<size_t>(packet->size));
                avcodec_send_packet(dec.get(), packet.get());
                av_packet_unref(packet.get());
            }
            got = avcodec_receive_frame(dec.get(), frame.get());
            if (got == 0)
                have = true;
            else if (got != AVERROR(EAGAIN))
                fail("The first frame cannot be decoded.");
        }
        ff::Frame shown = std::move(frame);
        size_t ownBytes = 0;
        if (shown->pts != AV_NOPTS_VALUE)
            for (const auto& [pts, size] : sent)
                if (pts == shown->pts)
                    ownBytes += size;
        preview.compressedBytes = ownBytes ? ownBytes : sent.empty() ? 0 : sent.front().second;
        if (options.fccHandler != 0) {
            const AVCodec* encoder = ff::videoEncoderFor(options.fccHandler);
            if (!encoder)
                fail("The compressor " + fourCCText(options.fccHandler) + " is not available.");
            Parameters parameters;
            readParameters(options, parameters);
            const auto format = static_cast<AVPixelFormat>(shown->format);
            StartedCompressor started = startVideoCompressor(
                encoder, shown->width, shown->height, shown->sample_aspect_ratio,
                compressorTimeBase(input.get(), st, std::strcmp(input->iformat->name, "avi") == 0), format, &options,
                &parameters, false, 1);
            if (!started.enc)
                check(started.error, "The compressor cannot be started");
            ff::Codec enc = std::move(started.enc);
            const int lambda = started.lambda;
            ff::Frame in = ff::makeFrame();
            in->format = enc->pix_fmt;
            in->width = enc->width;
            in->height = enc->height;
            check(av_frame_get_buffer(in.get(), 0), "Out of memory");
            ff::Sws sws(sws_getContext(shown->width, shown->height, format, shown->width, shown->height, enc->pix_fmt,
                                       SWS_BICUBIC, nullptr, nullptr, nullptr));
            if (!sws)
                fail("Cannot convert the first frame.");
            sws_scale(sws.get(), shown->data, shown->linesize, 0, shown->height, in->data, in->linesize);
            padEdges(in.get(), shown->width, shown->height);
            in->pts = 0;
            in->quality = lambda;
            check(avcodec_send_frame(enc.get(), in.get()), "Cannot compress the first frame");
            avcodec_send_frame(enc.get(), nullptr);
            ff::Packet compressed = ff::makePacket();
            check(avcodec_receive_packet(enc.get(), compressed.get()), "Cannot compress the first frame");
            preview.compressedBytes = static_cast<size_t>(compressed->size);
            const AVCodec* back = avcodec_find_decoder(encoder->id);
            if (!back)
                fail("The compressed frame cannot be shown.");
            ff::Codec redec(avcodec_alloc_context3(back));
            AVCodecParameters* made = avcodec_parameters_alloc();
            int copied = made ? avcodec_parameters_from_context(made, enc.get()) : AVERROR(ENOMEM);
            if (copied >= 0)
                copied = avcodec_parameters_to_context(redec.get(), made);
            avcodec_parameters_free(&made);
            check(copied, "The compressed frame cannot be shown");
            check(avcodec_open2(redec.get(), back, nullptr), "The compressed frame cannot be shown");
            avcodec_send_packet(redec.get(), compressed.get());
            avcodec_send_packet(redec.get(), nullptr);
            ff::Frame decoded = ff::makeFrame();
            check(avcodec_receive_frame(redec.get(), decoded.get()), "The compressed frame cannot be shown");
            shown = std::move(decoded);
        }
        preview.width = shown->width;
        preview.height = shown->height;
        preview.rgb.resize(static_cast<size_t>(preview.width) * static_cast<size_t>(preview.height) * 3);
        ff::Sws toRgb(sws_getContext(shown->width, shown->height, static_cast<AVPixelFormat>(shown->format),
                                     shown->width, shown->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr,
                                     nullptr));
        if (!toRgb)
            fail("Cannot convert the first frame.");
        uint8_t* planes[4] = {preview.rgb.data(), nullptr, nullptr, nullptr};
        int strides[4] = {preview.width * 3, 0, 0, 0};
        sws_scale(toRgb.get(), shown->data, shown->linesize, 0, shown->height, planes, strides);
    }
    return preview;
}

}  // namespace platform::avi
