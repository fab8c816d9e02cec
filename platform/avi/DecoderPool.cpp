// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/avi/DecoderPool.h"

#include <new>

namespace platform::avi {

// Looks at the decoder FFmpeg finds by default for the codec, so the answer holds for a pool whose
// decoders are that one.
bool DecoderPool::suits(const AVCodecParameters* codec)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(codec->codec_id);
    const AVCodec* decoder = avcodec_find_decoder(codec->codec_id);
    if (!d || !decoder || !(d->props & AV_CODEC_PROP_INTRA_ONLY))
        return false;
    // A decoder with delay may give a packet's picture only after later packets, which would put
    // it into the wrong job's result.
    if (decoder->capabilities & (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_DELAY))
        return false;
    // Raw pictures cost nothing to decode and may carry a palette from packet to packet; FFV1's
    // pictures between its key frames go on from the state the one before left.
    return codec->codec_id != AV_CODEC_ID_RAWVIDEO && codec->codec_id != AV_CODEC_ID_FFV1;
}

DecoderPool::DecoderPool(int workers, const std::function<ff::Codec()>& open)
{
    const int count = workers < 1 ? 1 : workers;
    // Two packets per worker, one decoding and one waiting, so 3 workers allow 6 in flight.
    m_window = static_cast<size_t>(count) * 2;
    try {
        for (int i = 0; i < count; ++i) {
            auto worker = std::make_unique<Worker>();
            // Runs on the constructing thread, before the worker is listed or has a thread; if it
            // throws, the catch below stops the workers already started.
            worker->decoder = open();
            Worker* w = worker.get();
            m_workers.push_back(std::move(worker));
            w->thread = std::thread([this, w] { work(*w); });
        }
    } catch (...) {
        close();
        throw;
    }
}

DecoderPool::~DecoderPool()
{
    close();
}

void DecoderPool::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    for (auto& w : m_workers)
        w->work.notify_one();
    // A worker whose thread failed to start is listed too, and joining it would throw.
    for (auto& w : m_workers)
        if (w->thread.joinable())
            w->thread.join();
}

void DecoderPool::work(Worker& worker)
{
    AVCodecContext* dec = worker.decoder.get();
    while (true) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            worker.work.wait(lock, [&] { return m_closing || !worker.queue.empty(); });
            // Packets still queued are dropped on closing; results not yet taken are lost with the
            // pool.
            if (m_closing)
                return;
            job = worker.queue.front();
            worker.queue.pop_front();
        }
        // The same rules as one decoder on the copy's own thread: a packet whose pictures keep
        // failing gives up after 64 of them.
        Decoded& r = job->result;
        // The answer is kept for the caller, not acted on here: unless memory ran out, pictures
        // are still asked for after a refused packet.
        r.sent = avcodec_send_packet(dec, job->packet.get());
        job->packet.reset();
        if (r.sent == AVERROR(ENOMEM))
            r.fatal = r.sent;
        while (!r.fatal && r.failures < 64) {
            ff::Frame frame = ff::makeFrame();
            if (!frame) {
                r.fatal = AVERROR(ENOMEM);
                break;
            }
            const int got = avcodec_receive_frame(dec, frame.get());
            // The decoder wants its next packet, so this packet's pictures are complete.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                break;
            if (got == AVERROR(ENOMEM))
                r.fatal = got;
            else if (got < 0)
                ++r.failures;
            else
                r.frames.push_back(std::move(frame));
        }
        bool oldest = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job->done = true;
            // A result that finishes while nobody waits needs no wake-up, since take() tests
            // `done` before it sleeps. If take() waits for packet 5, packet 6 finishing first does
            // not wake it. `job` must not be touched once the lock is released.
            oldest = m_waiting && !m_jobs.empty() && m_jobs.front().get() == job;
        }
        // Only the oldest packet's result lets the copy go on.
        if (oldest)
            m_done.notify_one();
    }
}

void DecoderPool::send(const AVPacket* packet)
{
    auto job = std::make_unique<Job>();
    job->packet = ff::makePacket();
    if (!job->packet || av_packet_ref(job->packet.get(), packet) < 0)
        throw std::bad_alloc();
    // Packets go round in a fixed order: with 3 workers, the first gets packets 0, 3 and 6. m_next
    // is used only here, by the sending thread, and needs no lock.
    Worker& worker = *m_workers[m_next];
    m_next = (m_next + 1) % m_workers.size();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        worker.queue.push_back(job.get());
        // Jobs are owned here in packet order, while the worker's queue holds a plain pointer;
        // this order is what take() follows.
        m_jobs.push_back(std::move(job));
    }
    worker.work.notify_one();
}

bool DecoderPool::empty() const
{
    // Read without the lock, which is sound on the thread that calls send() and take(), the two
    // places where m_jobs changes.
    return m_jobs.empty();
}

bool DecoderPool::full() const
{
    return m_jobs.size() >= m_window;
}

bool DecoderPool::ready() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_jobs.empty() && m_jobs.front()->done;
}

DecoderPool::Decoded DecoderPool::take()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Set under the same mutex as `done`, so a worker sees either the flag or a waiter that has
    // yet to test its result.
    m_waiting = true;
    m_done.wait(lock, [&] { return m_jobs.front()->done; });
    m_waiting = false;
    std::unique_ptr<Job> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    // Failures come back inside the result and are not thrown, so the caller has to look at
    // `fatal` and `sent`.
    return std::move(job->result);
}

// The pool still owns the contexts: the pointers are valid as long as it lives.
std::vector<AVCodecContext*> DecoderPool::decoders()
{
    std::vector<AVCodecContext*> list;
    for (auto& w : m_workers)
        list.push_back(w->decoder.get());
    return list;
}

}  // namespace platform::avi
