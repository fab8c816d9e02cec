// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/avi/ConverterPool.h"

#include "platform/app/Error.h"

#include <pthread.h>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <new>

namespace platform::avi {

// Fills the part of the frame beyond width x height by repeating the last real column and then the
// last real row, plane by plane. The frame's own width and height are the padded size.
void padEdges(AVFrame* frame, int width, int height)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
        int step = 0;
        for (int c = 0; c < d->nb_components; ++c)
            if (d->comp[c].plane == plane)
                step = d->comp[c].step;
        // A plane that no component lives in, such as the palette of a PAL8 frame, is not picture
        // data and must not be padded.
        if (step <= 0)
            continue;
        const bool chroma = (plane == 1 || plane == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
        // Subsampled planes round up: a width of 5 in a frame of 8 with halved chroma gives 3 real
        // columns of 4, so column 3 is copied from column 2.
        const int sw = chroma ? AV_CEIL_RSHIFT(width, d->log2_chroma_w) : width;
        const int sh = chroma ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
        const int fw = chroma ? AV_CEIL_RSHIFT(frame->width, d->log2_chroma_w) : frame->width;
        const int fh = chroma ? AV_CEIL_RSHIFT(frame->height, d->log2_chroma_h) : frame->height;
        uint8_t* data = frame->data[plane];
        const ptrdiff_t stride = frame->linesize[plane];
        for (int y = 0; y < sh && sw > 0; ++y)
            for (int x = sw; x < fw; ++x)
                std::memcpy(data + y * stride + x * step, data + y * stride + (sw - 1) * step,
                            static_cast<size_t>(step));
        // Runs after the columns, so the row it repeats is already padded to the full width and
        // the corner is filled as well.
        for (int y = sh; y < fh && sh > 0; ++y)
            std::memcpy(data + y * stride, data + (sh - 1) * stride, static_cast<size_t>(fw * step));
    }
}

void PictureConverter::convert(AVFrame* out, const AVFrame* in, const PictureTarget& target)
{
    const auto format = static_cast<AVPixelFormat>(in->format);
    // The scaler is kept between pictures and rebuilt when the input's size or format changes. The
    // target is not compared, so one converter must be given the same target throughout, as the
    // pool does with m_target.
    if (!m_sws || m_width != in->width || m_height != in->height || m_format != format) {
        m_sws.reset(sws_alloc_context());
        SwsContext* sws = m_sws.get();
        if (!sws)
            throw Error(ErrorKind::Memory, "Out of memory");
        av_opt_set_int(sws, "srcw", in->width, 0);
        av_opt_set_int(sws, "srch", in->height, 0);
        av_opt_set_int(sws, "src_format", format, 0);
        // A padded target is converted at the source's size, which leaves the right and bottom
        // edges of the larger frame for padEdges.
        av_opt_set_int(sws, "dstw", target.padded ? target.sourceWidth : target.width, 0);
        av_opt_set_int(sws, "dsth", target.padded ? target.sourceHeight : target.height, 0);
        av_opt_set_int(sws, "dst_format", target.format, 0);
        av_opt_set_int(sws, "sws_flags", SWS_BICUBIC, 0);
        av_opt_set_int(sws, "threads", 1, 0);
        // The options above take effect here, so they have to be set first.
        if (sws_init_context(sws, nullptr, nullptr) < 0) {
            // Dropping the context makes the next call build a new one instead of scaling with one
            // that was not initialised.
            m_sws.reset();
            throw Error(ErrorKind::Avi, "Cannot convert the source's pictures.");
        }
        m_width = in->width;
        m_height = in->height;
        m_format = format;
    }
    const int made = sws_scale(m_sws.get(), in->data, in->linesize, 0, in->height, out->data, out->linesize);
    if (made < 0)
        throw Error(ErrorKind::Avi, "Cannot convert the source's pictures: " + ff::errorText(made));
    if (target.padded)
        padEdges(out, target.sourceWidth, target.sourceHeight);
}

ConverterPool::ConverterPool(int workers, const PictureTarget& target) : m_target(target)
{
    const int count = workers < 1 ? 1 : workers;
    // Room for two jobs per worker, one in work and one waiting: 4 workers give a window of 8.
    // send does not enforce it; the caller asks full().
    m_window = static_cast<size_t>(count) * 2;
    try {
        for (int i = 0; i < count; ++i) {
            auto worker = std::make_unique<Worker>();
            Worker* w = worker.get();
            // Stored before its thread starts, so close() can find it. The Worker lives on the
            // heap, so `w` stays valid when the vector grows.
            m_workers.push_back(std::move(worker));
            w->thread = std::thread([this, w] {
                pthread_setname_np(pthread_self(), "save-converter");
                work(*w);
            });
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, and destroying a joinable
        // thread would end the program.
        close();
        throw;
    }
}

ConverterPool::~ConverterPool()
{
    close();
}

void ConverterPool::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that a worker cannot test the flag and then fall asleep after the
        // notification has passed.
        m_closing = true;
    }
    for (auto& w : m_workers)
        w->work.notify_one();
    for (auto& w : m_workers)
        if (w->thread.joinable())
            w->thread.join();
}

void ConverterPool::work(Worker& worker)
{
    while (true) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            worker.work.wait(lock, [&] { return m_closing || !worker.queue.empty(); });
            // Closing wins over queued work: jobs still waiting are dropped, and close() waits no
            // longer than the conversions already running.
            if (m_closing)
                return;
            job = worker.queue.front();
            worker.queue.pop_front();
        }
        try {
            worker.converter.convert(job->result.picture.get(), job->in.get(), m_target);
        } catch (...) {
            // An exception leaving the thread would end the program, so it travels with the job
            // and take() throws it to the caller.
            job->error = std::current_exception();
        }
        // Must happen before `done` is set, because from then on take() may remove and destroy the
        // job.
        job->in.reset();
        bool oldest = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job->done = true;
            // Decided under the lock for the same reason: afterwards `job` may be gone. Jobs
            // finished out of turn wake nobody, as take() waits for the front one.
            oldest = !m_jobs.empty() && m_jobs.front().get() == job;
        }
        if (oldest)
            m_done.notify_one();
    }
}

void ConverterPool::send(const AVFrame* in, const AVFrame* out, int64_t pts)
{
    auto job = std::make_unique<Job>();
    job->result.pts = pts;
    // Without `out` the picture passes through: the result is a reference to `in` itself.
    job->convert = out != nullptr;
    job->in = ff::makeFrame();
    job->result.picture = ff::makeFrame();
    if (!job->in || !job->result.picture ||
        av_frame_ref(job->convert ? job->in.get() : job->result.picture.get(), in) < 0 ||
        (job->convert && av_frame_ref(job->result.picture.get(), out) < 0))
        throw std::bad_alloc();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!job->convert) {
        // Finished at once, but still queued in m_jobs so that it comes out in its place among the
        // converted pictures. It takes no worker's turn.
        job->done = true;
        m_jobs.push_back(std::move(job));
        return;
    }
    Worker& worker = *m_workers[m_next];
    m_next = (m_next + 1) % m_workers.size();
    // The worker cannot see the job until the lock is released, when m_jobs already owns it.
    worker.queue.push_back(job.get());
    m_jobs.push_back(std::move(job));
    worker.work.notify_one();
}

bool ConverterPool::empty() const
{
    // m_jobs changes only in send() and take(), so the thread that calls those can read its size
    // without the lock. `done` is written by the workers, which is why ready() locks.
    return m_jobs.empty();
}

bool ConverterPool::full() const
{
    return m_jobs.size() >= m_window;
}

bool ConverterPool::ready() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_jobs.empty() && m_jobs.front()->done;
}

ConverterPool::Converted ConverterPool::take()
{
    std::unique_ptr<Job> job;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // There must be a job: the test reads the front without checking for one.
        m_done.wait(lock, [&] { return m_jobs.front()->done; });
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
    }
    // The job has already left m_jobs, so after a failed picture the next take() goes on with the
    // following one.
    if (job->error)
        std::rethrow_exception(job->error);
    return std::move(job->result);
}

}  // namespace platform::avi
