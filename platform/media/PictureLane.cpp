// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of a re-compressed video stream: each in the slot of its time at the compressor's
// constant rate, converted into the compressor's size and format.
#include "platform/media/PictureFilter.h"
#include "platform/media/SaveCodecs.h"
#include "platform/media/SaveLanes.h"

#include <algorithm>
#include <utility>

namespace platform::avi::save {

namespace {

ff::Frame pictureBuffer(const PictureTarget& target)
{
    ff::Frame frame = ff::makeFrame();
    if (!frame)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    frame->format = target.format;
    frame->width = target.width;
    frame->height = target.height;
    check(av_frame_get_buffer(frame.get(), 0), QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
    return frame;
}

}  // namespace

PictureConverting::PictureConverting(const LaneSetup& lane, const PictureTarget& target, AVRational timeBase,
                                     int lambda)
    : m_lane(lane), m_target(target), m_timeBase(timeBase), m_lambda(lambda), m_encFrame(pictureBuffer(target))
{
    if (!m_held)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
}

PictureConverting::~PictureConverting() = default;

void PictureConverting::filterWith(std::unique_ptr<PictureFilter> filter)
{
    m_filter = std::move(filter);
    m_filtered = ff::makeFrame();
    if (!m_filtered)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
}

void PictureConverting::useConverters(int count)
{
    m_converters = std::make_unique<ConverterPool>(count, m_target);
}

// The buffer the next picture is converted into. Still held by the compressor (its threads hold
// several), a converter or kept for repeating: the buffer of a picture they have let go of, else
// a fresh one. Fresh buffers of full-size pictures cost the kernel's page faults on every frame.
AVFrame* PictureConverting::bufferForConverting()
{
    if (!av_frame_is_writable(m_encFrame.get()))
        for (ff::Frame& spare : m_spareFrames)
            if (av_frame_is_writable(spare.get())) {
                std::swap(spare, m_encFrame);
                break;
            }
    if (!av_frame_is_writable(m_encFrame.get())) {
        if (m_spareFrames.size() < 64)
            m_spareFrames.push_back(std::move(m_encFrame));
        m_encFrame = pictureBuffer(m_target);
    }
    return m_encFrame.get();
}

void PictureConverting::picture(AVFrame* frame, LaneSink& sink)
{
    if (!m_filter) {
        slot(frame, sink);
        return;
    }
    m_filter->send(frame);
    while (m_filter->receive(m_filtered.get())) {
        slot(m_filtered.get(), sink);
        av_frame_unref(m_filtered.get());
    }
}

void PictureConverting::slot(AVFrame* frame, LaneSink& sink)
{
    // The compressor writes a constant rate: each picture takes the frame slot of its time; one
    // that falls in a slot already written is dropped, and slots left empty by a variable-rate
    // source repeat the picture before them.
    int64_t pts = frame->best_effort_timestamp;
    if (m_lane.end != AV_NOPTS_VALUE && pts != AV_NOPTS_VALUE && pts >= m_lane.end)
        return;  // after the cut's end
    pts = pts == AV_NOPTS_VALUE ? m_lastSlot + 1
                                : av_rescale_q_rnd(pts - m_lane.base, m_lane.in->time_base, m_timeBase,
                                                   static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    if (pts <= m_lastSlot)
        return;
    if (m_lastSlot >= 0 && pts - m_lastSlot - 1 > int64_t{m_timeBase.den} * 60 / std::max(m_timeBase.num, 1))
        fail(QT_TRANSLATE_NOOP(
            "platform::Error",
            "The source's pictures jump ahead by more than a minute; it cannot be written at a constant rate."));
    m_lastSlot = pts;
    const auto sourceFormat = static_cast<AVPixelFormat>(frame->format);
    AVFrame* out = nullptr;
    if (sourceFormat != m_target.format || frame->width != m_target.width || frame->height != m_target.height)
        out = bufferForConverting();
    if (!m_converters) {
        if (out)
            m_converter.convert(out, frame, m_target);
        placePicture(out ? out : frame, pts, sink);
        return;
    }
    m_converters->send(frame, out, pts);
    takeConverted(false, sink);
}

void PictureConverting::finish(LaneSink& sink)
{
    if (m_filter) {
        m_filter->send(nullptr);
        while (m_filter->receive(m_filtered.get())) {
            slot(m_filtered.get(), sink);
            av_frame_unref(m_filtered.get());
        }
    }
    if (m_converters)
        takeConverted(true, sink);
}

// The converted pictures in their order: all of them at the end, else those ready, and the
// oldest whenever the converters' window is full.
void PictureConverting::takeConverted(bool all, LaneSink& sink)
{
    ConverterPool& pool = *m_converters;
    while (!pool.empty() && (all || pool.full() || pool.ready())) {
        ConverterPool::Converted converted = pool.take();
        placePicture(converted.picture.get(), converted.pts, sink);
    }
}

// A picture for the compressor in slot `pts`: the slots since the last one repeat it.
void PictureConverting::placePicture(AVFrame* picture, int64_t pts, LaneSink& sink)
{
    if (m_held->buf[0])
        for (int64_t slot = m_lastPts + 1; slot < pts; ++slot) {
            m_held->pts = slot;
            sink.pictureToCompress(m_lane.index, m_held.get());
        }
    m_lastPts = pts;
    picture->pts = pts;
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    picture->key_frame = 0;
    picture->quality = m_lambda;
    sink.pictureToCompress(m_lane.index, picture);
    av_frame_unref(m_held.get());
    check(av_frame_ref(m_held.get(), picture), QT_TRANSLATE_NOOP("platform::Error", "Out of memory: %1"));
}

}  // namespace platform::avi::save
