// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/PictureFilter.h"

#include "platform/media/SaveCodecs.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <cstdio>
#include <utility>

namespace platform::avi::save {

namespace {

// Frees whatever the graph parser leaves in the list, also when a check throws midway through the
// setup.
struct InOut {
    AVFilterInOut* p = nullptr;
    ~InOut() { avfilter_inout_free(&p); }
};

}  // namespace

std::string deinterlaceFilter()
{
    // One picture for each picture in, whatever the field order marked; only pictures marked
    // interlaced are touched when the source marks some progressive.
    return "bwdif=mode=send_frame:parity=auto:deint=all";
}

PictureFilter::PictureFilter(std::string chain, AVRational timeBase) : m_chain(std::move(chain)), m_timeBase(timeBase)
{
}

PictureFilter::~PictureFilter()
{
    // Frees the source and sink along with the graph that owns them; with no graph built it does
    // nothing.
    avfilter_graph_free(&m_graph);
}

void PictureFilter::build(const AVFrame* first)
{
    m_graph = avfilter_graph_alloc();
    if (!m_graph)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    m_graph->nb_threads = 1;  // the copy runs its stages on threads of their own
    // Pictures without a marked aspect have a numerator of 0 and are taken to have square pixels.
    const AVRational aspect = first->sample_aspect_ratio.num > 0 ? first->sample_aspect_ratio : AVRational{1, 1};
    char args[256];
    // For 720x576 pictures this reads like
    // "video_size=720x576:pix_fmt=0:time_base=1/25:pixel_aspect=16/15".
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", first->width,
                  first->height, first->format, m_timeBase.num, m_timeBase.den, aspect.num, aspect.den);
    const char* what = QT_TRANSLATE_NOOP("platform::Error", "Cannot filter the pictures (%1): %2");
    check(avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", args, nullptr, m_graph), what,
          m_chain);
    check(avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, m_graph),
          what, m_chain);
    // Named as seen from outside the chain: `outputs` holds the source's open output, which feeds
    // the chain's first filter, and `inputs` the sink's open input, which takes from its last.
    InOut outputs, inputs;
    outputs.p = avfilter_inout_alloc();
    inputs.p = avfilter_inout_alloc();
    if (!outputs.p || !inputs.p)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    // "in" and "out" are the labels the parser gives a chain's unlabelled ends, so they must stay
    // as they are. The names are duplicated because freeing the list frees them.
    outputs.p->name = av_strdup("in");
    outputs.p->filter_ctx = m_source;
    inputs.p->name = av_strdup("out");
    inputs.p->filter_ctx = m_sink;
    check(avfilter_graph_parse_ptr(m_graph, m_chain.c_str(), &inputs.p, &outputs.p, nullptr), what, m_chain);
    // Settles formats and sizes between the filters, so it has to follow the linking and precede
    // the first picture.
    check(avfilter_graph_config(m_graph, nullptr), what, m_chain);
}

void PictureFilter::send(AVFrame* frame)
{
    // An end before any picture has no graph to tell, and a repeated end is not passed on.
    if (!frame) {
        if (m_graph && !m_ended)
            check(av_buffersrc_add_frame_flags(m_source, nullptr, 0),
                  QT_TRANSLATE_NOOP("platform::Error", "Cannot filter the pictures: %1"));
        m_ended = true;
        return;
    }
    if (!m_graph)
        build(frame);
    // The buffer source takes its time from pts, which the decoder may leave unset; this changes
    // the caller's frame.
    frame->pts = frame->best_effort_timestamp;
    // KEEP_REF leaves the caller its own reference, which it must still release.
    check(av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF),
          QT_TRANSLATE_NOOP("platform::Error", "Cannot filter the pictures: %1"));
}

bool PictureFilter::receive(AVFrame* out)
{
    if (!m_graph)
        return false;
    // False covers both "send more" and "all given out"; only a caller that has sent the null
    // picture knows it is the latter.
    const int got = av_buffersink_get_frame(m_sink, out);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
        return false;
    check(got, QT_TRANSLATE_NOOP("platform::Error", "Cannot filter the pictures: %1"));
    // Deinterlacers count in half the pictures' unit: the times go back into the pictures' own.
    if (out->pts != AV_NOPTS_VALUE)
        out->pts = av_rescale_q(out->pts, av_buffersink_get_time_base(m_sink), m_timeBase);
    // Keeps both times equal after the conversion: with pictures in 1/25 and a sink in 1/50, a pts
    // of 20 ends as 10 in each.
    out->best_effort_timestamp = out->pts;
    return true;
}

}  // namespace platform::avi::save
