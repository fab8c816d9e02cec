// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/StagedCopy.h"

#include "platform/media/AviSave.h"
#include "platform/media/SaveCodecs.h"
#include "platform/threads/CancelToken.h"
#include "platform/threads/Channel.h"
#include "platform/threads/StageThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace platform::avi::save {

// Copies a source on several threads joined by bounded queues. runStaged builds the queues of a
// Pipe and starts the stages: readStage deals out what SourceReader reads, the lane stages pass
// their results on through QueuedSink, and writeStage empties the mux queue on the calling thread.
// The end travels downstream: a stage drains its input, flushes what its codec still holds and
// then closes its output. The reader's progress questions go through the mux queue too and hold
// the reader until they are answered. A failure or an abandoned copy raises Pipe::stop, which the
// queues share.
SourceReader::SourceReader(AVFormatContext* input, std::string source, std::vector<int> laneOf, int progressLane,
                           int64_t progressFrames)
    : m_input(input), m_source(std::move(source)), m_laneOf(std::move(laneOf)), m_progressLane(progressLane),
      m_progressFrames(progressFrames)
{
}

// Both vectors are indexed by lane. Their times are compared with packet times unscaled, so they
// must be in the time base of the lane's source stream, unlike the window.
void SourceReader::cut(std::vector<int64_t> dropBefore, std::vector<int64_t> endAt, int64_t windowStart,
                       int64_t windowEnd)
{
    m_dropBefore = std::move(dropBefore);
    m_endAt = std::move(endAt);
    m_ended.assign(m_endAt.size(), false);
    // Ends of {500, AV_NOPTS_VALUE, 900} count as 2; next() takes one off as each of these lanes
    // ends.
    m_ending = static_cast<int>(
        std::count_if(m_endAt.begin(), m_endAt.end(), [](int64_t e) { return e != AV_NOPTS_VALUE; }));
    // Kept apart from the count, which is 0 both when no lane has an end and when the ends are all
    // reached; only the second may stop the reading.
    m_hasEnds = m_ending > 0;
    m_windowStart = windowStart;
    m_windowEnd = windowEnd;
    m_progressLane = -1;
}

// The packet can be filled even when -1 comes back, so the caller must drop or unreference it
// before the next call.
int SourceReader::next(AVPacket* packet)
{
    // Lanes without an end do not keep the reading going once the others are done.
    if (m_hasEnds && m_ending == 0)
        return noMorePackets;
    const int got = av_read_frame(m_input, packet);
    if (got == AVERROR_EOF || got == AVERROR(EIO) || got == AVERROR_INVALIDDATA)
        return noMorePackets;
    check(got, QT_TRANSLATE_NOOP("platform::Error", "Cannot read %1: %2"), m_source);
    int laneIndex = m_laneOf[static_cast<size_t>(packet->stream_index)];
    if (laneIndex >= 0 && !m_endAt.empty()) {
        const auto lane = static_cast<size_t>(laneIndex);
        // The end is tested on decoding time, which does not jump back and forth as the shown time
        // does with reordered pictures.
        const int64_t at = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (m_ended[lane])
            return -1;
        // With an end of 900, a packet at 899 is kept and one at 900 closes the lane and is itself
        // left out. A packet without a time cannot close it.
        if (m_endAt[lane] != AV_NOPTS_VALUE && at != AV_NOPTS_VALUE && at >= m_endAt[lane]) {
            // Times only grow in decoding order: nothing after this packet is inside the cut.
            m_ended[lane] = true;
            --m_ending;
            return -1;
        }
        // The start is tested on the time shown: with a start of 100, a picture decoded at 98 but
        // shown at 101 stays in.
        const int64_t shown = packet->pts != AV_NOPTS_VALUE ? packet->pts : at;
        if (m_dropBefore[lane] != AV_NOPTS_VALUE && shown != AV_NOPTS_VALUE && shown < m_dropBefore[lane])
            laneIndex = -1;
    }
    if (laneIndex >= 0 && laneIndex == m_progressLane)
        ++m_framesSeen;
    return laneIndex;
}

// Takes the first measure that applies: cut window, counted frames, duration, then byte position.
// An unknown value stays -1 and comes out as 0.
int SourceReader::percent(const AVPacket* packet) const
{
    int percent = -1;
    if (m_windowEnd != AV_NOPTS_VALUE && m_windowEnd > m_windowStart) {
        if (packet->dts != AV_NOPTS_VALUE) {
            const AVStream* st = m_input->streams[packet->stream_index];
            const int64_t at = av_rescale_q(packet->dts, st->time_base, AV_TIME_BASE_Q);
            // A window from 10 s to 30 s and a packet at 15 s give 5 * 100 / 20 = 25; packets
            // before the window come out negative and are clamped to 0.
            percent = static_cast<int>((at - m_windowStart) * 100 / (m_windowEnd - m_windowStart));
        }
    } else if (m_progressLane >= 0) {
        // A divisor: m_progressFrames must be above zero whenever a progress lane is given.
        percent = static_cast<int>(m_framesSeen * 100 / m_progressFrames);
    } else if (m_input->duration > 0 && packet->dts != AV_NOPTS_VALUE) {
        const AVStream* st = m_input->streams[packet->stream_index];
        int64_t at = av_rescale_q(packet->dts, st->time_base, AV_TIME_BASE_Q);
        // Source times need not begin at zero: start 2 s, duration 10 s and a packet at 7 s make
        // 50, not 70.
        if (m_input->start_time != AV_NOPTS_VALUE)
            at -= m_input->start_time;
        percent = static_cast<int>(at * 100 / m_input->duration);
    } else if (m_input->pb) {
        const int64_t size = avio_size(m_input->pb);
        if (size > 0)
            percent = static_cast<int>(avio_tell(m_input->pb) * 100 / size);
    }
    return std::clamp(percent, 0, 99);
}

namespace {

using threads::CancelToken;
using threads::Channel;
using threads::StageAborted;
using threads::StageThreads;

// What the reader and the lanes' last stages hand to the writer.
struct MuxItem {
    // Stays -1 on a question, so writeStage has to look at askPercent before it uses the lane.
    int lane = -1;
    ff::Packet packet;
    int askPercent = -1;  // not a packet: the reader asks whether to go on at this percentage
};

// The queues between the stages, and the reader's question to the writer. Raising `stop` ends
// every stage at once (a failure, or the user abandoning the copy); `stopReading` ends only the
// reading (the user's stop), and the stages finish what was read.
struct Pipe {
    CancelToken stop;
    CancelToken stopReading;
    struct LaneQueues {
        // A copied lane leaves these pointers null, and a sound lane sets only `packets`.
        std::unique_ptr<Channel<ff::Packet>> packets;
        std::unique_ptr<Channel<ff::Frame>> decoded;
        std::unique_ptr<Channel<ff::Frame>> toEncode;
    };
    std::unique_ptr<Channel<MuxItem>> mux;
    std::vector<LaneQueues> lanes;
    std::mutex askMutex;
    std::condition_variable answered;
    bool hasAnswer = false;
    int16_t answer = saveGoOn;
    // Declared last, so it is destroyed before the mutex and the condition its callback uses. The
    // callback takes the lock so that its wake-up cannot fall between the asker's test and its
    // sleep.
    CancelToken::Registration wakeAsker = stop.onStop([this] {
        std::lock_guard<std::mutex> lock(askMutex);
        answered.notify_all();
    });

    template <class T>
    std::unique_ptr<Channel<T>> channel(size_t capacity, int producers = 1)
    {
        return std::make_unique<Channel<T>>(capacity, producers, stop);
    }

    // The reader's question: waits for the writer's answer.
    int16_t ask(int percent)
    {
        {
            std::lock_guard<std::mutex> lock(askMutex);
            // Cleared before the question is sent; clearing it afterwards could wipe out an answer
            // already given and leave the reader waiting.
            hasAnswer = false;
        }
        MuxItem item;
        item.askPercent = percent;
        mux->push(std::move(item), true);
        std::unique_lock<std::mutex> lock(askMutex);
        answered.wait(lock, [&] { return hasAnswer || stop.stopRequested(); });
        if (stop.stopRequested())
            throw StageAborted{};
        return answer;
    }

    // One slot is enough, since the reader waits for each answer before it can ask again.
    void reply(int16_t value)
    {
        std::lock_guard<std::mutex> lock(askMutex);
        answer = value;
        hasAnswer = true;
        answered.notify_all();
    }
};

// What the stages make, into the queue of the next stage.
class QueuedSink : public LaneSink {
public:
    // One sink serves the threads of all lanes; it holds nothing but the pipe, and the queues do
    // the synchronising.
    explicit QueuedSink(Pipe& pipe) : m_pipe(pipe) {}
    void decodedPicture(int lane, AVFrame* frame) override
    {
        ff::Frame moved = ff::makeFrame();
        if (!moved)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
        // Moves the references without copying pixels and leaves the caller's frame blank, ready
        // for the next picture.
        av_frame_move_ref(moved.get(), frame);
        m_pipe.lanes[static_cast<size_t>(lane)].decoded->push(std::move(moved));
    }
    void pictureToCompress(int lane, AVFrame* frame) override
    {
        ff::Frame shared = ff::makeFrame();
        // A new reference, not a move: the sender keeps its frame, and both share the same
        // buffers.
        if (!shared || av_frame_ref(shared.get(), frame) < 0)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
        m_pipe.lanes[static_cast<size_t>(lane)].toEncode->push(std::move(shared));
    }
    void packetToWrite(int lane, AVPacket* packet) override
    {
        MuxItem item;
        item.lane = lane;
        item.packet = ff::makePacket();
        if (!item.packet)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
        av_packet_move_ref(item.packet.get(), packet);
        m_pipe.mux->push(std::move(item));
    }

private:
    Pipe& m_pipe;
};

// The reader: every packet of the lanes to its lane, the progress asked for at each new
// percentage, as a copy on one thread does; after a stop nothing more is read.
void readStage(const std::vector<std::unique_ptr<Lane>>& lanes, SourceReader& reader, Pipe& pipe)
{
    bool stop = false;
    int lastPercent = -1;
    while (!stop && !pipe.stopReading.stopRequested()) {
        ff::Packet packet = ff::makePacket();
        if (!packet)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
        const int laneIndex = reader.next(packet.get());
        if (laneIndex == SourceReader::noMorePackets)
            break;
        if (laneIndex < 0)
            continue;
        const int percent = reader.percent(packet.get());
        // A question blocks the reader, so it is put only when the percentage differs. The first
        // packet always asks, as lastPercent starts at -1.
        if (percent != lastPercent) {
            lastPercent = percent;
            const int16_t answer = pipe.ask(percent);
            if (answer < 0)
                return;  // the writer abandons the copy
            // The packet in hand is still delivered after a stop; the loop ends before the next
            // read.
            stop = answer != saveGoOn;
        }
        if (lanes[static_cast<size_t>(laneIndex)]->setup.copy) {
            MuxItem item;
            item.lane = laneIndex;
            item.packet = std::move(packet);
            pipe.mux->push(std::move(item));
        } else {
            pipe.lanes[static_cast<size_t>(laneIndex)].packets->push(std::move(packet));
        }
    }
    // Lets the lanes' first stages run dry and flush. Closing the mux queue afterwards signs off
    // the reader alone; the lanes' last stages sign off for themselves.
    for (Pipe::LaneQueues& q : pipe.lanes)
        if (q.packets)
            q.packets->close();
    pipe.mux->close();
}

// The writer, on the calling thread: writes what the stages give and asks the user at each new
// percentage and at least every 40 ms, so the caller's window stays alive while pictures take
// long to encode; after a stop the user is not asked again.
void writeStage(CopyWriter& writer, Pipe& pipe)
{
    constexpr auto beat = std::chrono::milliseconds(40);
    int shown = 0;
    auto lastAsked = std::chrono::steady_clock::now();
    // Serves both the reader's questions and the timed ones. A positive answer ends the reading
    // only, so what is already queued still gets written.
    const auto asked = [&](int percent) {
        const bool wasStopped = writer.stopped();
        const int16_t answer = writer.ask(percent);
        if (!wasStopped) {
            shown = percent;
            lastAsked = std::chrono::steady_clock::now();
        }
        if (answer > 0)
            pipe.stopReading.requestStop();
        return answer;
    };
    while (true) {
        MuxItem item;
        const auto got = pipe.mux->pop(item, beat);
        if (got == Channel<MuxItem>::Got::Closed)
            return;
        if (got == Channel<MuxItem>::Got::Item && item.askPercent >= 0) {
            pipe.reply(asked(item.askPercent));
            if (writer.abandoned()) {
                // Without this, stages blocked on a full or an empty queue would keep runStaged
                // waiting in join().
                pipe.stop.requestStop();
                return;
            }
            continue;
        }
        if (got == Channel<MuxItem>::Got::Item)
            writer.write(item.lane, item.packet.get());
        // Also tested after a write, so a long run of packets within one percentage cannot keep
        // the user waiting.
        if (!writer.stopped() && std::chrono::steady_clock::now() - lastAsked >= beat) {
            asked(shown);
            if (writer.abandoned()) {
                pipe.stop.requestStop();
                return;
            }
        }
    }
}

void startSoundLane(StageThreads& threads, Lane& lane, Pipe& pipe, QueuedSink& sink)
{
    Pipe::LaneQueues& q = pipe.lanes[static_cast<size_t>(lane.setup.index)];
    threads.start("save-sound", [&lane, &q, &pipe, &sink] {
        const auto took = [&](AVFrame* frame) { lane.sound->frame(frame, *lane.encoding, sink); };
        ff::Packet packet;
        while (q.packets->pop(packet) == Channel<ff::Packet>::Got::Item)
            lane.decoding->decode(packet.get(), took);
        // The order of the flushes matters: the decoder's last frames feed the sound converter,
        // whose remainder feeds the encoder. Another order would lose the tail.
        lane.decoding->decode(nullptr, took);
        lane.sound->finish(*lane.encoding, sink);
        lane.encoding->encode(nullptr, sink);
        pipe.mux->close();
    });
}

// Each thread uses one object of the lane: decoder, converter or encoder. Only the encoding thread
// closes the mux queue, as the lane counts as one producer there.
void startPictureLane(StageThreads& threads, Lane& lane, Pipe& pipe, QueuedSink& sink)
{
    Pipe::LaneQueues& q = pipe.lanes[static_cast<size_t>(lane.setup.index)];
    threads.start("save-decode", [&lane, &q, &sink] {
        const int index = lane.setup.index;
        const auto took = [&](AVFrame* frame) { sink.decodedPicture(index, frame); };
        ff::Packet packet;
        while (q.packets->pop(packet) == Channel<ff::Packet>::Got::Item)
            lane.decoding->decode(packet.get(), took);
        lane.decoding->decode(nullptr, took);
        q.decoded->close();
    });
    threads.start("save-convert", [&lane, &q, &sink] {
        ff::Frame frame;
        while (q.decoded->pop(frame) == Channel<ff::Frame>::Got::Item)
            lane.pictures->picture(frame.get(), sink);
        // Pictures still held by the converters must be queued before the queue closes.
        lane.pictures->finish(sink);
        q.toEncode->close();
    });
    threads.start("save-encode", [&lane, &q, &pipe, &sink] {
        ff::Frame frame;
        while (q.toEncode->pop(frame) == Channel<ff::Frame>::Got::Item)
            lane.encoding->encode(frame.get(), sink);
        lane.encoding->encode(nullptr, sink);
        pipe.mux->close();
    });
}

}  // namespace

// The bounds of the queues, with the pools' own windows, keep about two pictures per core in
// memory.
void runStaged(const std::vector<std::unique_ptr<Lane>>& lanes, SourceReader& reader, CopyWriter& writer, int cores)
{
    const auto count = static_cast<size_t>(std::max(cores, 1));
    Pipe pipe;
    int producers = 1;  // the reader, and the last stage of each lane it decodes
    pipe.lanes.resize(lanes.size());
    for (const std::unique_ptr<Lane>& lane : lanes) {
        if (lane->setup.copy)
            continue;
        ++producers;
        Pipe::LaneQueues& q = pipe.lanes[static_cast<size_t>(lane->setup.index)];
        // With 8 cores a picture lane's queue holds 6 packets.
        q.packets = pipe.channel<ff::Packet>(lane->setup.video ? count / 2 + 2 : 64);
        if (lane->setup.video) {
            q.decoded = pipe.channel<ff::Frame>(4);
            q.toEncode = pipe.channel<ff::Frame>(4);
            lane->pictures->useConverters(static_cast<int>(count));
        }
    }
    // Made after the loop because the producer count must be final: one copied and two decoded
    // lanes make 3. With 8 cores it holds 24 items.
    pipe.mux = pipe.channel<MuxItem>(count * 2 + 8, producers);
    QueuedSink sink(pipe);
    StageThreads threads(pipe.stop);
    try {
        for (const std::unique_ptr<Lane>& lane : lanes) {
            if (lane->setup.copy)
                continue;
            if (lane->setup.video)
                startPictureLane(threads, *lane, pipe, sink);
            else
                startSoundLane(threads, *lane, pipe, sink);
        }
        threads.start("save-read", [&lanes, &reader, &pipe] { readStage(lanes, reader, pipe); });
        writeStage(writer, pipe);
    } catch (const StageAborted&) {
        // An abort only echoes a stop raised elsewhere, so it is not recorded as a failure of its
        // own.
        pipe.stop.requestStop();
    } catch (...) {
        threads.failed(std::current_exception());
    }
    // The threads hold references to pipe, sink and lanes, so they must have ended before a
    // failure leaves this function.
    threads.join();
    threads.rethrow();
}

}  // namespace platform::avi::save
