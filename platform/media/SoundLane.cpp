// SPDX-License-Identifier: GPL-3.0-or-later
// The sound of a re-compressed stream: converted into the compressor's sample format, rate and
// channels, with the sound's offset from the start of the movie kept as leading silence, and cut
// into the compressor's frames.
#include "platform/media/SaveCodecs.h"
#include "platform/media/SaveLanes.h"

#include <algorithm>
#include <vector>

namespace platform::avi::save {

// Each decoded frame is trimmed to the cut, resampled and put into a sample FIFO, from which
// frames of the compressor's size are taken and encoded. The FIFO is needed because decoder and
// resampler hand over sample counts that rarely match that size. Calls to frame() come in stream
// order, then one finish() drains the resampler and after it the FIFO. Output timestamps are a
// running count of the samples taken out, so silence put in first moves all later sound.
SoundConverting::SoundConverting(const LaneSetup& lane, int frameSize) : m_lane(lane), m_frameSize(frameSize) {}

void SoundConverting::leadWithSilence(const AVFrame* frame, const AVCodecContext* enc)
{
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE || pts <= m_lane.base)
        return;
    // The result serves directly as a sample count, so the compressor's time base must be one
    // sample per unit: half a second at 48000 Hz gives 24000. An offset of an hour or more adds no
    // silence.
    const int64_t lead = av_rescale_q(pts - m_lane.base, m_lane.in->time_base, enc->time_base);
    if (lead <= 0 || lead >= int64_t{enc->sample_rate} * 3600)
        return;
    ff::Frame silence = ff::makeFrame();
    if (!silence)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    silence->format = enc->sample_fmt;
    silence->nb_samples = static_cast<int>(lead);
    check(av_channel_layout_copy(&silence->ch_layout, &enc->ch_layout),
          QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
    check(av_frame_get_buffer(silence.get(), 0), QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
    av_samples_set_silence(silence->extended_data, 0, silence->nb_samples, enc->ch_layout.nb_channels, enc->sample_fmt);
    av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(silence->extended_data), silence->nb_samples);
}

void SoundConverting::frame(AVFrame* frame, Encoding& encoding, LaneSink& sink)
{
    AVCodecContext* enc = encoding.context();
    if (!m_fifo) {
        // Only a starting size, since av_audio_fifo_write enlarges the FIFO when needed.
        m_fifo.reset(av_audio_fifo_alloc(enc->sample_fmt, enc->ch_layout.nb_channels, std::max(m_frameSize, 1024)));
        if (!m_fifo)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    }
    if (!m_swr) {
        if (!frame)
            return;  // no sound came: nothing to convert
        SwrContext* swr = nullptr;
        check(swr_alloc_set_opts2(&swr, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &frame->ch_layout,
                                  static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr),
              QT_TRANSLATE_NOOP("platform::Error", "Cannot convert the source's sound: %1"));
        // Handed to its owner before swr_init, so the converter is released whatever that returns.
        m_swr.reset(swr);
        check(swr_init(swr), QT_TRANSLATE_NOOP("platform::Error", "Cannot convert the source's sound: %1"));
    }
    // A cut copy keeps the samples from the cut's start to its end.
    int skip = 0;
    int count = frame ? frame->nb_samples : 0;
    if (frame && m_lane.cut && !keptPart(frame, skip, count))
        return;
    if (!m_started) {
        m_started = true;
        // A positive skip means the cut starts inside this frame, so its first kept sample already
        // lies at the start and needs no silence.
        if (skip == 0)
            leadWithSilence(frame, enc);
    }
    std::vector<const uint8_t*> planes;
    if (frame) {
        const auto format = static_cast<AVSampleFormat>(frame->format);
        const int planar = av_sample_fmt_is_planar(format);
        // Bytes from one sample to the next within a plane. Interleaved 16-bit stereo has one
        // plane and a step of 4, so skipping 100 samples moves 400 bytes; planar sound moves each
        // channel's pointer by 200.
        const int step = av_get_bytes_per_sample(format) * (planar ? 1 : frame->ch_layout.nb_channels);
        planes.resize(planar ? static_cast<size_t>(frame->ch_layout.nb_channels) : 1);
        for (size_t i = 0; i < planes.size(); ++i)
            planes[i] = frame->extended_data[i] + static_cast<ptrdiff_t>(skip) * step;
    }
    // An upper bound that includes what the resampler still buffers, so it can be positive even
    // with no input at the end.
    const int room = swr_get_out_samples(m_swr.get(), count);
    if (room > 0) {
        if (!m_converted || m_converted->nb_samples < room) {
            m_converted = ff::makeFrame();
            if (!m_converted)
                fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
            m_converted->format = enc->sample_fmt;
            m_converted->nb_samples = room;
            check(av_channel_layout_copy(&m_converted->ch_layout, &enc->ch_layout),
                  QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
            check(av_frame_get_buffer(m_converted.get(), 0), QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
        }
        const int made = swr_convert(m_swr.get(), m_converted->extended_data, room, frame ? planes.data() : nullptr,
                                     count);
        check(made, QT_TRANSLATE_NOOP("platform::Error", "Cannot convert the source's sound: %1"));
        if (made > 0 &&
            av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(m_converted->extended_data), made) < made)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    }
    encodeFifo(false, encoding, sink);
}

// The part of `frame` inside the cut: `skip` samples from its start, `count` of them. False when
// none of it is.
bool SoundConverting::keptPart(const AVFrame* frame, int& skip, int& count) const
{
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE || frame->sample_rate <= 0)
        return true;
    const AVRational samples{1, frame->sample_rate};
    // Negative when the frame begins before the cut. For 1024 samples starting at -300, skip is
    // 300 and count 724; with the cut's end at 500, count falls to 500.
    const int64_t from = av_rescale_q(pts - m_lane.base, m_lane.in->time_base, samples);
    skip = static_cast<int>(std::clamp<int64_t>(-from, 0, frame->nb_samples));
    count = frame->nb_samples - skip;
    if (m_lane.end != AV_NOPTS_VALUE) {
        const int64_t until = av_rescale_q(m_lane.end - m_lane.base, m_lane.in->time_base, samples);
        count = static_cast<int>(std::clamp<int64_t>(until - std::max<int64_t>(from, 0), 0, count));
    }
    return count > 0;
}

void SoundConverting::finish(Encoding& encoding, LaneSink& sink)
{
    if (!m_swr)
        return;
    // A null frame makes swr_convert give up its buffered samples. This must precede the last
    // encodeFifo, or they would miss the final short frame.
    frame(nullptr, encoding, sink);
    encodeFifo(true, encoding, sink);
}

void SoundConverting::encodeFifo(bool last, Encoding& encoding, LaneSink& sink)
{
    const AVCodecContext* enc = encoding.context();
    const AVCodec* codec = enc->codec;
    while (true) {
        const int have = av_audio_fifo_size(m_fifo.get());
        // With a frame size of 1024 and 2500 samples waiting, two frames go out and 452 samples
        // stay for the next call. At the end these form a frame of 452 if the compressor takes a
        // short last one, else a full frame with 572 samples of silence. A frame size of 0 takes
        // all there is.
        int take = m_frameSize ? m_frameSize : have;
        if (have == 0 || (have < take && !last))
            return;
        const bool shortLast = have < take;
        if (shortLast && (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
            take = have;
        ff::Frame frame = ff::makeFrame();
        if (!frame)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
        frame->format = enc->sample_fmt;
        frame->nb_samples = take;
        check(av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout),
              QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
        frame->sample_rate = enc->sample_rate;
        check(av_frame_get_buffer(frame.get(), 0), QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
        const int read = av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->extended_data), take);
        if (read < take)
            av_samples_set_silence(frame->extended_data, read, take - read, enc->ch_layout.nb_channels,
                                   enc->sample_fmt);
        frame->pts = m_nextPts;
        m_nextPts += take;
        encoding.encode(frame.get(), sink);
    }
}

}  // namespace platform::avi::save
