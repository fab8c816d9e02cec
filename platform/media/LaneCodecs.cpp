// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding and the compressing of a re-compressed stream.
#include "platform/media/SaveCodecs.h"
#include "platform/media/SaveLanes.h"

#include <utility>

namespace platform::avi::save {

Decoding::Decoding(ff::Codec dec, std::unique_ptr<DecoderPool> dealt, std::atomic<int64_t>& skipped)
    : m_dec(std::move(dec)), m_dealt(std::move(dealt)), m_skipped(skipped)
{
    if (!m_decoded)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
}

void Decoding::decode(AVPacket* packet, const std::function<void(AVFrame*)>& took)
{
    if (m_dealt)
        decodeDealt(packet, took);
    else
        decodeWith(m_dec.get(), packet, took);
}

// The packets go to the pool's decoders in turn; their pictures are taken back in the packets'
// order, as soon as they are ready or when the window is full, and all of them at the end.
void Decoding::decodeDealt(AVPacket* packet, const std::function<void(AVFrame*)>& took)
{
    DecoderPool& pool = *m_dealt;
    if (packet)
        pool.send(packet);
    while (!pool.empty() && (!packet || pool.full() || pool.ready())) {
        DecoderPool::Decoded decoded = pool.take();
        if (decoded.fatal)
            check(decoded.fatal, QT_TRANSLATE_NOOP("platform::Error", "Cannot decode the source: %1"));
        for (ff::Frame& frame : decoded.frames)
            took(frame.get());
        if (isUndecodable(decoded.sent) || decoded.failures > 0)
            ++m_skipped;
    }
    if (!packet)
        for (AVCodecContext* dec : pool.decoders())
            decodeWith(dec, nullptr, took);
}

void Decoding::decodeWith(AVCodecContext* dec, AVPacket* packet, const std::function<void(AVFrame*)>& took)
{
    const int sent = avcodec_send_packet(dec, packet);
    if (sent == AVERROR(ENOMEM))
        check(sent, QT_TRANSLATE_NOOP("platform::Error", "Cannot decode the source: %1"));
    // A packet counts once however many of its frames fail; at the end (no packet) every failed
    // frame the decoder still held counts. A decoder that keeps failing must not hold the copy
    // up for ever.
    bool packetSkipped = packet && isUndecodable(sent);
    for (int failures = 0; failures < 64;) {
        AVFrame* frame = m_decoded.get();
        const int got = avcodec_receive_frame(dec, frame);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (isUndecodable(got)) {
            ++failures;
            if (packet)
                packetSkipped = true;
            else
                ++m_skipped;
            continue;
        }
        check(got, QT_TRANSLATE_NOOP("platform::Error", "Cannot decode the source: %1"));
        took(frame);
        av_frame_unref(frame);
    }
    if (packetSkipped)
        ++m_skipped;
}

Encoding::Encoding(const LaneSetup& lane, ff::Codec enc) : m_lane(lane), m_enc(std::move(enc))
{
    if (!m_encoded)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
}

void Encoding::encode(AVFrame* frame, LaneSink& sink)
{
    const int sent = avcodec_send_frame(m_enc.get(), frame);
    if (sent < 0 && sent != AVERROR_EOF)
        check(sent, m_lane.video ? QT_TRANSLATE_NOOP("platform::Error", "Cannot compress the video: %1")
                                 : QT_TRANSLATE_NOOP("platform::Error", "Cannot compress the sound: %1"));
    while (true) {
        AVPacket* packet = m_encoded.get();
        const int got = avcodec_receive_packet(m_enc.get(), packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return;
        check(got, m_lane.video ? QT_TRANSLATE_NOOP("platform::Error", "Cannot compress the video: %1")
                                : QT_TRANSLATE_NOOP("platform::Error", "Cannot compress the sound: %1"));
        av_packet_rescale_ts(packet, m_enc->time_base, m_lane.out->time_base);
        sink.packetToWrite(m_lane.index, packet);
        av_packet_unref(packet);
    }
}

}  // namespace platform::avi::save
