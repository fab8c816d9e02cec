// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's part of every stream: copied packets taken into the target's units (through the
// bitstream filter the target needs), and sound gathered into chunks of N video frames.
#include "platform/media/SaveCodecs.h"
#include "platform/media/SaveLanes.h"

#include <algorithm>
#include <cstring>

namespace platform::avi::save {

Writing::Writing(const LaneSetup& lane, AVFormatContext* output, const std::string& target)
    : m_lane(lane), m_output(output), m_target(target)
{
    if (!m_filtered)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
}

void Writing::gatherChunks(int64_t chunkTicks)
{
    m_chunkTicks = chunkTicks;
    m_pending = ff::makePacket();
    if (!m_pending)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
}

void Writing::copy(AVPacket* packet)
{
    if (packet && packet->pts != AV_NOPTS_VALUE)
        packet->pts -= m_lane.base;
    if (packet && packet->dts != AV_NOPTS_VALUE)
        packet->dts -= m_lane.base;
    if (!m_bsf) {
        if (packet) {
            copyTiming(packet);
            write(packet);
        }
        return;
    }
    const int sent = av_bsf_send_packet(m_bsf.get(), packet);
    if (sent < 0)
        check(sent, m_lane.video ? QT_TRANSLATE_NOOP("platform::Error", "Cannot copy the video: %1")
                                 : QT_TRANSLATE_NOOP("platform::Error", "Cannot copy the sound: %1"));
    while (true) {
        const int got = av_bsf_receive_packet(m_bsf.get(), m_filtered.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return;
        check(got, m_lane.video ? QT_TRANSLATE_NOOP("platform::Error", "Cannot copy the video: %1")
                                : QT_TRANSLATE_NOOP("platform::Error", "Cannot copy the sound: %1"));
        copyTiming(m_filtered.get());
        write(m_filtered.get());
    }
}

// Moves a copied packet's times from the source's units into the target's.
void Writing::copyTiming(AVPacket* packet)
{
    const AVRational from = m_bsf ? m_bsf->time_base_out : m_lane.in->time_base;
    packet->pos = -1;
    if (m_lane.video || packet->dts == AV_NOPTS_VALUE) {
        av_packet_rescale_ts(packet, from, m_lane.out->time_base);
        return;
    }
    if (m_blockAlign > 0) {
        // Block-based sound: each block lasts its samples, whatever rate the source's header claims.
        if (m_nextBlock == AV_NOPTS_VALUE)
            m_nextBlock = av_rescale_q(packet->dts, from, m_lane.out->time_base);
        packet->dts = packet->pts = m_nextBlock;
        packet->duration = (packet->size + m_blockAlign - 1) / m_blockAlign;
        m_nextBlock += packet->duration;
        return;
    }
    // Framed sound: times carried over without the rounding drift that would give two frames
    // one position, as the command line's copy does.
    const AVCodecParameters* par = m_lane.in->codecpar;
    int duration = av_get_audio_frame_duration2(const_cast<AVCodecParameters*>(par), packet->size);
    if (duration <= 0)
        duration = par->frame_size;
    if (par->sample_rate <= 0 || duration <= 0) {
        av_packet_rescale_ts(packet, from, m_lane.out->time_base);
        return;
    }
    if (m_countFrames) {
        if (m_nextBlock == AV_NOPTS_VALUE)
            m_nextBlock = av_rescale_q(packet->dts, from, m_lane.out->time_base);
        packet->dts = packet->pts = m_nextBlock;
        packet->duration = av_rescale_q(duration, AVRational{1, par->sample_rate}, m_lane.out->time_base);
        m_nextBlock += std::max<int64_t>(packet->duration, 1);
        return;
    }
    packet->dts = av_rescale_delta(from, packet->dts, AVRational{1, par->sample_rate}, duration, &m_rescaleLast,
                                   m_lane.out->time_base);
    packet->pts = packet->dts;
    packet->duration = av_rescale_q(duration, AVRational{1, par->sample_rate}, m_lane.out->time_base);
}

void Writing::writePending()
{
    if (m_pendingTicks == 0)
        return;
    m_pending->duration = m_pendingTicks;
    m_pendingTicks = 0;
    send(m_pending.get());
}

void Writing::send(AVPacket* packet)
{
    if (m_startInHeader) {
        // An AVI muxer writes every stream from the file's start and fills a gap after the first
        // chunk with empty ones: a late stream is given to it from 0 and its delay goes into the
        // header.
        if (!m_written && packet->dts != AV_NOPTS_VALUE)
            m_startDelay = std::max<int64_t>(packet->dts, 0);
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts -= m_startDelay;
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts -= m_startDelay;
    }
    m_written = true;
    packet->stream_index = m_lane.out->index;
    const int written = av_interleaved_write_frame(m_output, packet);
    if (written < 0)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), {m_target, ff::errorText(written)});
}

void Writing::write(AVPacket* packet)
{
    if (m_chunkTicks > 0 && packet->size > 0) {
        AVPacket* chunk = m_pending.get();
        if (m_pendingTicks == 0) {
            check(av_packet_ref(chunk, packet), QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
            check(av_packet_make_writable(chunk), QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
        } else {
            const int had = chunk->size;
            check(av_grow_packet(chunk, packet->size), QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
            std::memcpy(chunk->data + had, packet->data, static_cast<size_t>(packet->size));
        }
        m_pendingTicks += packet->size / m_lane.out->codecpar->block_align;
        av_packet_unref(packet);
        if (m_pendingTicks >= m_chunkTicks)
            writePending();
        return;
    }
    send(packet);
}

}  // namespace platform::avi::save
