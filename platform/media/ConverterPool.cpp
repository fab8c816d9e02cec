// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/ConverterPool.h"

#include "platform/error/Error.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <new>

namespace platform::avi {

// Turns source pictures into the size and format a compressor takes, several at a time when there
// are several converters. A picture enters through send as a job holding frame references; a
// converter scales it by the shared target and, for a padded target, repeats its last column and
// row into the rest. take then hands back the oldest job's picture, or rethrows on the caller's
// thread what its conversion threw.
void padEdges(AVFrame* frame, int width, int height)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
        int step = 0;
        // Interleaved components share a plane and its step, so whichever matches last will do; a
        // plane that no component uses keeps step 0 and is skipped.
        for (int c = 0; c < d->nb_components; ++c)
            if (d->comp[c].plane == plane)
                step = d->comp[c].step;
        if (step <= 0)
            continue;
        const bool chroma = (plane == 1 || plane == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
        // Subsampled chroma rounds up: 5 pixels wide with a shift of 1 gives 3 chroma samples, so
        // the odd last column keeps its colour.
        const int sw = chroma ? AV_CEIL_RSHIFT(width, d->log2_chroma_w) : width;
        const int sh = chroma ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
        const int fw = chroma ? AV_CEIL_RSHIFT(frame->width, d->log2_chroma_w) : frame->width;
        const int fh = chroma ? AV_CEIL_RSHIFT(frame->height, d->log2_chroma_h) : frame->height;
        uint8_t* data = frame->data[plane];
        const ptrdiff_t stride = frame->linesize[plane];
        // Columns go first: the rows below are then copied at full width, which fills the bottom
        // right corner too.
        for (int y = 0; y < sh && sw > 0; ++y)
            for (int x = sw; x < fw; ++x)
                std::memcpy(data + y * stride + x * step, data + y * stride + (sw - 1) * step,
                            static_cast<size_t>(step));
        for (int y = sh; y < fh && sh > 0; ++y)
            std::memcpy(data + y * stride, data + (sh - 1) * stride, static_cast<size_t>(fw * step));
    }
}

void PictureConverter::convert(AVFrame* out, const AVFrame* in, const PictureTarget& target)
{
    const auto format = static_cast<AVPixelFormat>(in->format);
    // Only the source's size and format are compared, so a converter must keep to one target for
    // its whole life.
    if (!m_sws || m_width != in->width || m_height != in->height || m_format != format) {
        m_sws.reset(sws_alloc_context());
        SwsContext* sws = m_sws.get();
        if (!sws)
            throw Error(ErrorKind::Memory, QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
        av_opt_set_int(sws, "srcw", in->width, 0);
        av_opt_set_int(sws, "srch", in->height, 0);
        av_opt_set_int(sws, "src_format", format, 0);
        // A padded target is scaled only to the source size, leaving the remainder of the frame
        // for padEdges.
        av_opt_set_int(sws, "dstw", target.padded ? target.sourceWidth : target.width, 0);
        av_opt_set_int(sws, "dsth", target.padded ? target.sourceHeight : target.height, 0);
        av_opt_set_int(sws, "dst_format", target.format, 0);
        av_opt_set_int(sws, "sws_flags", SWS_BICUBIC, 0);
        av_opt_set_int(sws, "threads", 1, 0);
        if (sws_init_context(sws, nullptr, nullptr) < 0) {
            // Dropping the failed context makes the next call build a new one instead of scaling
            // with it.
            m_sws.reset();
            throw Error(ErrorKind::Avi, QT_TRANSLATE_NOOP("platform::Error", "Cannot convert the source's pictures."));
        }
        m_width = in->width;
        m_height = in->height;
        m_format = format;
    }
    const int made = sws_scale(m_sws.get(), in->data, in->linesize, 0, in->height, out->data, out->linesize);
    if (made < 0)
        throw Error(ErrorKind::Avi, QT_TRANSLATE_NOOP("platform::Error", "Cannot convert the source's pictures: %1"),
                    {ff::errorText(made)});
    if (target.padded)
        padEdges(out, target.sourceWidth, target.sourceHeight);
}

ConverterPool::ConverterPool(int workers, const PictureTarget& target) : m_target(target)
{
    const int count = workers < 1 ? 1 : workers;
    std::vector<std::unique_ptr<PictureConverter>> converters;
    converters.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        converters.push_back(std::make_unique<PictureConverter>());
    // The handler reads m_target through this, so the pool object must stay at its address while
    // jobs run.
    m_pool = std::make_unique<threads::OrderedPool<PictureConverter, Job>>(
        std::move(converters), "save-converter", [this](PictureConverter& converter, Job& job) {
            try {
                converter.convert(job.result.picture.get(), job.in.get(), m_target);
            } catch (...) {
                // Kept in the job so that the failure surfaces in take, in the picture's turn.
                job.error = std::current_exception();
            }
            job.in.reset();
        });
}

void ConverterPool::send(const AVFrame* in, const AVFrame* out, int64_t pts)
{
    auto job = std::make_unique<Job>();
    job->result.pts = pts;
    job->in = ff::makeFrame();
    job->result.picture = ff::makeFrame();
    // With no out, the input itself becomes the result and job->in stays blank.
    if (!job->in || !job->result.picture || av_frame_ref(out ? job->in.get() : job->result.picture.get(), in) < 0 ||
        (out && av_frame_ref(job->result.picture.get(), out) < 0))
        throw std::bad_alloc();
    m_pool->send(std::move(job), !out);
}

ConverterPool::Converted ConverterPool::take()
{
    std::unique_ptr<Job> job = m_pool->take();
    if (job->error)
        std::rethrow_exception(job->error);
    return std::move(job->result);
}

}  // namespace platform::avi
