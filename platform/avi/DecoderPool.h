// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several decoders of one intra-only video stream, each on its own thread: packets are dealt out
// in turn and their pictures taken back in the packets' order, with at most a window of packets
// in flight. For decoders that have no threads of their own (MJPEG in this FFmpeg).
#include "platform/avi/FfmpegHandles.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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
    ~DecoderPool();
    DecoderPool(const DecoderPool&) = delete;
    DecoderPool& operator=(const DecoderPool&) = delete;

    // Hands a reference to `packet` to the next decoder in turn.
    void send(const AVPacket* packet);
    bool empty() const;
    bool full() const;   // a whole window of packets is given out and not taken back
    bool ready() const;  // the oldest packet given out is decoded
    Decoded take();      // the oldest packet's result, waiting for it; not when empty()
    // The decoders, for their last pictures once every packet has been taken back (they are idle).
    std::vector<AVCodecContext*> decoders();

private:
    struct Job {
        ff::Packet packet;
        Decoded result;
        bool done = false;
    };
    struct Worker {
        ff::Codec decoder;
        std::deque<Job*> queue;
        std::condition_variable work;  // a packet for this decoder, or closing
        std::thread thread;
    };
    void work(Worker& worker);
    void close();

    std::vector<std::unique_ptr<Worker>> m_workers;
    std::deque<std::unique_ptr<Job>> m_jobs;  // given out, oldest first
    size_t m_next = 0;                        // the worker the next packet goes to
    size_t m_window = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_closing = false;
    bool m_waiting = false;  // take() waits for the oldest result
};

}  // namespace platform::avi
