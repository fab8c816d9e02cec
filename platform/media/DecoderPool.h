// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several decoders of one intra-only video stream, each on its own thread: packets are dealt out
// in turn and their pictures taken back in the packets' order, with at most a window of packets
// in flight. For decoders that have no threads of their own (MJPEG in this FFmpeg).
#include "platform/media/FfmpegHandles.h"
#include "platform/threads/OrderedPool.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::avi {

class DecoderPool {
public:
    // What one decoder made of one packet.
    struct Decoded {
        int sent = 0;                   // avcodec_send_packet's answer
        int fatal = 0;                  // a failure that ends the copy (no memory), else 0
        int failures = 0;               // pictures of the packet that did not decode
        std::vector<ff::Frame> frames;  // the packet's pictures
    };

    // Whether a source of `codec` decodes the same when its packets are spread over several
    // decoders: intra-only, no threads of its own, and no state carried from picture to picture.
    static bool suits(const AVCodecParameters* codec);

    // `open` makes one decoder; it is called `workers` times here. Throws what `open` throws.
    DecoderPool(int workers, const std::function<ff::Codec()>& open);

    // Hands a reference to `packet` to the next decoder in turn.
    void send(const AVPacket* packet);
    bool empty() const { return m_pool->empty(); }
    bool full() const { return m_pool->full(); }    // a whole window of packets is given out and not taken back
    bool ready() const { return m_pool->ready(); }  // the oldest packet given out is decoded
    Decoded take();                                 // the oldest packet's result, waiting for it; not when empty()
    // The decoders, for their last pictures once every packet has been taken back (they are idle).
    std::vector<AVCodecContext*> decoders();

private:
    struct Job {
        ff::Packet packet;
        Decoded result;
    };
    static void decode(ff::Codec& decoder, Job& job);
    // Adds `frame` to the packet's pictures; without the memory for it, the packet is fatal.
    static void keep(Decoded& result, ff::Frame frame) noexcept;

    std::unique_ptr<threads::OrderedPool<ff::Codec, Job>> m_pool;
};

}  // namespace platform::avi
