// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/DecoderPool.h"

#include <new>

namespace platform::avi {

bool DecoderPool::suits(const AVCodecParameters* codec)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(codec->codec_id);
    const AVCodec* decoder = avcodec_find_decoder(codec->codec_id);
    if (!d || !decoder || !(d->props & AV_CODEC_PROP_INTRA_ONLY))
        return false;
    if (decoder->capabilities & (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_DELAY))
        return false;
    // Raw pictures cost nothing to decode and may carry a palette from packet to packet; FFV1's
    // pictures between its key frames go on from the state the one before left.
    return codec->codec_id != AV_CODEC_ID_RAWVIDEO && codec->codec_id != AV_CODEC_ID_FFV1;
}

DecoderPool::DecoderPool(int workers, const std::function<ff::Codec()>& open)
{
    const int count = workers < 1 ? 1 : workers;
    std::vector<std::unique_ptr<ff::Codec>> decoders;
    decoders.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        decoders.push_back(std::make_unique<ff::Codec>(open()));
    m_pool = std::make_unique<threads::OrderedPool<ff::Codec, Job>>(std::move(decoders), "save-decoder", decode);
}

void DecoderPool::keep(Decoded& result, ff::Frame frame) noexcept
{
    try {
        result.frames.push_back(std::move(frame));
    } catch (const std::bad_alloc&) {
        result.fatal = AVERROR(ENOMEM);
    }
}

// The same rules as one decoder on the copy's own thread: a packet whose pictures keep failing
// gives up after 64 of them. A lack of memory is the packet's fatal result, not an exception on
// the decoder's thread.
void DecoderPool::decode(ff::Codec& decoder, Job& job)
{
    AVCodecContext* dec = decoder.get();
    Decoded& r = job.result;
    r.sent = avcodec_send_packet(dec, job.packet.get());
    job.packet.reset();
    if (r.sent == AVERROR(ENOMEM))
        r.fatal = r.sent;
    while (!r.fatal && r.failures < 64) {
        ff::Frame frame = ff::makeFrame();
        if (!frame) {
            r.fatal = AVERROR(ENOMEM);
            break;
        }
        const int got = avcodec_receive_frame(dec, frame.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (got == AVERROR(ENOMEM))
            r.fatal = got;
        else if (got < 0)
            ++r.failures;
        else
            keep(r, std::move(frame));
    }
}

void DecoderPool::send(const AVPacket* packet)
{
    auto job = std::make_unique<Job>();
    job->packet = ff::makePacket();
    if (!job->packet || av_packet_ref(job->packet.get(), packet) < 0)
        throw std::bad_alloc();
    m_pool->send(std::move(job));
}

DecoderPool::Decoded DecoderPool::take()
{
    return std::move(m_pool->take()->result);
}

std::vector<AVCodecContext*> DecoderPool::decoders()
{
    std::vector<AVCodecContext*> list;
    for (ff::Codec* decoder : m_pool->workers())
        list.push_back(decoder->get());
    return list;
}

}  // namespace platform::avi
