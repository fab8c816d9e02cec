// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chain of FFmpeg's picture filters (a libavfilter graph: deinterlacing, cropping, scaling) that
// pictures pass through, set up for the size and format of the first picture sent. Only
// platform/media includes it.
#include "platform/media/FfmpegHandles.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <memory>
#include <string>

namespace platform::avi::save {

class PictureFilter {
public:
    // `chain`: the filters in FFmpeg's words ("bwdif=mode=send_frame,scale=640:360"); the pictures'
    // times are in `timeBase`.
    PictureFilter(std::string chain, AVRational timeBase);
    ~PictureFilter();
    PictureFilter(const PictureFilter&) = delete;
    PictureFilter& operator=(const PictureFilter&) = delete;

    // Sends a picture (null: the end, after which the filters give out what they hold); its time
    // is its best-effort timestamp. Throws platform::Error when the filters fail.
    void send(AVFrame* frame);
    // The next filtered picture into `out` (its time in pts and best_effort_timestamp); false
    // when the filters have none ready.
    bool receive(AVFrame* out);

private:
    void build(const AVFrame* first);

    std::string m_chain;
    AVRational m_timeBase;
    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    bool m_ended = false;
};

// The filters for a deinterlacer (FFmpeg's bwdif, a frame out for every frame in).
std::string deinterlaceFilter();

}  // namespace platform::avi::save
