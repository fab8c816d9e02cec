// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reading of a copy's source, and the copy on stage threads: the reader on a thread of its
// own deals packets out to the lanes it decodes (copied packets go straight to the writer); a
// lane of pictures decodes, converts and compresses on a thread each, a lane of sound does all
// three on one; the writer, on the calling thread, writes what comes, asks the user and answers
// the reader's questions.
#include "platform/media/SaveLanes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::avi::save {

// The reading of the source: the reader's (the reader thread's on a staged copy).
class SourceReader {
public:
    static constexpr int noMorePackets = -2;

    // `laneOf`: the lane of each source stream, -1 when it is not written. `progressLane` (if not
    // -1) counts the progress by its `progressFrames` frames.
    SourceReader(AVFormatContext* input, std::string source, std::vector<int> laneOf, int progressLane,
                 int64_t progressFrames);
    // A cut copy: packets of a lane before dropBefore[lane] (AV_NOPTS_VALUE: none) are left out,
    // a lane ends at its first packet from endAt[lane] on, and the reading once every lane with an
    // end has ended. The progress goes from windowStart to windowEnd (AV_TIME_BASE units).
    void cut(std::vector<int64_t> dropBefore, std::vector<int64_t> endAt, int64_t windowStart, int64_t windowEnd);
    // Reads the next packet into `packet`: the lane it belongs to, -1 for a stream not copied, or
    // noMorePackets at the end of the source (a damaged end counts as one: what was read is kept).
    int next(AVPacket* packet);
    // How far the reading has come, 0..99, by the frames of the progress lane read, else by time
    // or by the position in the source.
    int percent(const AVPacket* packet) const;

private:
    AVFormatContext* m_input;
    std::string m_source;
    std::vector<int> m_laneOf;
    int m_progressLane;
    int64_t m_progressFrames;
    int64_t m_framesSeen = 0;
    std::vector<int64_t> m_dropBefore;
    std::vector<int64_t> m_endAt;
    std::vector<bool> m_ended;
    bool m_hasEnds = false;
    int m_ending = 0;  // lanes with an end not yet reached
    int64_t m_windowStart = AV_NOPTS_VALUE;
    int64_t m_windowEnd = AV_NOPTS_VALUE;
};

// The calling thread's part of a staged copy: the writing and the user's answers.
class CopyWriter {
public:
    virtual ~CopyWriter() = default;
    // A packet of lane `lane` into the target: copied lanes' as they come from the source.
    virtual void write(int lane, AVPacket* packet) = 0;
    // The user's answer at `percent` (saveGoOn, saveStop or saveAbandon); after a stop, a stop
    // without asking.
    virtual int16_t ask(int percent) = 0;
    virtual bool stopped() const = 0;
    virtual bool abandoned() const = 0;
};

// Copies on stage threads until the source ends, the user stops or abandons, or a stage fails
// (its failure is rethrown here once every stage has ended). The stages flush their lanes;
// copied lanes are left for the caller to flush. `cores` bounds the queues and the converters.
void runStaged(const std::vector<std::unique_ptr<Lane>>& lanes, SourceReader& reader, CopyWriter& writer, int cores);

}  // namespace platform::avi::save
