// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AviSave.h"

#include "platform/media/AviOptions.h"
#include "platform/media/ConverterPool.h"
#include "platform/media/DecoderPool.h"
#include "platform/media/EncoderChoice.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/SaveCodecs.h"
#include "platform/threads/StageThreads.h"
#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform::avi {

using namespace save;

namespace {

// One stream of the copy: how it is taken from the source and written to the target.
struct Lane {
    int index = 0;  // in the saver's list
    AVStream* in = nullptr;
    AVStream* out = nullptr;
    bool video = false;
    bool copy = true;
    int64_t base = 0;  // the source time subtracted, in the source stream's units
    ff::Codec dec;
    std::unique_ptr<DecoderPool> dealt;  // video: decoders the packets are dealt out to, if any
    ff::Codec enc;
    PictureTarget target;                       // video: what the compressor takes
    PictureConverter converter;                 // video: on the copy's thread
    std::unique_ptr<ConverterPool> converters;  // video: on threads of their own, if any
    int64_t lastSlot = -1;                      // video: the last slot given to a picture, -1 before any
    ff::Swr swr;
    ff::Fifo fifo;
    ff::Frame encFrame;
    std::vector<ff::Frame> spareFrames;  // video: converted pictures' buffers, for use again
    ff::Frame held = ff::makeFrame();    // video: the last picture compressed, for repeating
    ff::Frame converted;
    int lambda = 0;
    bool padded = false;   // video: pictures padded to the compressor's even size
    int frameSize = 0;     // sound: samples per encoded frame, 0 when any count goes
    int64_t nextPts = 0;   // sound: the next sample's position
    int64_t lastPts = -1;  // video: the last slot compressed (behind lastSlot while converters work)
    bool started = false;
    // Sound in chunks of several video frames (Interleave every N frames).
    int interleaveEvery = 0;  // N, 0: chunks as they come
    int64_t chunkTicks = 0;   // the chunk's length in the target's units, once known
    ff::Packet pending;       // the chunk being gathered
    int64_t pendingTicks = 0;
    // Copies.
    ff::Bsf bsf;                           // the bitstream filter the target needs, if any
    int64_t rescaleLast = AV_NOPTS_VALUE;  // sound: the rounding state of framed timing
    int blockAlign = 0;                    // sound counted in blocks of this many bytes
    int64_t nextBlock = AV_NOPTS_VALUE;    // the next block's position in the target
    // Scratch of the thread that works on the lane's stage.
    ff::Frame decoded = ff::makeFrame();    // what the decoder gives
    ff::Packet encoded = ff::makePacket();  // what the encoder or the bitstream filter gives
};

// What the reader and the lanes' last stages hand to the writer.
struct MuxItem {
    int lane = -1;
    ff::Packet packet;
    int askPercent = -1;  // not a packet: the reader asks whether to go on at this percentage
};

// The queues of a copy on stage threads: the reader deals packets out to the lanes it decodes
// (copied packets go straight to the writer); a lane of pictures decodes, converts and encodes
// on a thread each, a lane of sound does all three on one; the writer, on the calling thread,
// writes what comes, asks the callback and answers the reader's questions.
struct Pipe {
    struct LaneQueues {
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
    bool aborted = false;

    void abortAll()
    {
        mux->abort();
        for (LaneQueues& q : lanes) {
            if (q.packets)
                q.packets->abort();
            if (q.decoded)
                q.decoded->abort();
            if (q.toEncode)
                q.toEncode->abort();
        }
        std::lock_guard<std::mutex> lock(askMutex);
        aborted = true;
        answered.notify_all();
    }

    // The reader's question: waits for the writer's answer.
    int16_t ask(int percent)
    {
        {
            std::lock_guard<std::mutex> lock(askMutex);
            hasAnswer = false;
        }
        MuxItem item;
        item.askPercent = percent;
        mux->push(std::move(item), true);
        std::unique_lock<std::mutex> lock(askMutex);
        answered.wait(lock, [&] { return hasAnswer || aborted; });
        if (aborted)
            throw StageAborted{};
        return answer;
    }

    void reply(int16_t value)
    {
        std::lock_guard<std::mutex> lock(askMutex);
        answer = value;
        hasAnswer = true;
        answered.notify_all();
    }
};

class Saver {
public:
    Saver(std::string target, const SaveCallback& callback) : m_target(std::move(target)), m_callback(callback) {}
    ~Saver();
    SaveSummary run(int count, const PSourceStream* streams, CompressOptions* const* options);
    double timePart(SavePart part, const PSourceStream& video, const CompressOptions& options);

private:
    void makeTemporary();
    void openFiles(const PSourceStream* streams, int count);
    void addLane(const SourceStream& source, const CompressOptions& record);
    void setUpVideo(Lane& lane, const CompressOptions& record);
    void setUpAudio(Lane& lane, const CompressOptions& record, const SourceStream& source);
    void setUpCopy(Lane& lane);
    int16_t report(const AVPacket* packet);
    int progressPercent(const AVPacket* packet) const;
    static constexpr int noMorePackets = -2;
    int readPacket(AVPacket* packet, const std::string& source);
    void readSerially(const std::string& source);
    void runStages(const std::string& source);
    void readStage(Pipe& pipe, const std::string& source);
    void writeStage(Pipe& pipe, StageThreads& threads);
    int16_t answerOf(int16_t callbackAnswer);
    void decoded(Lane& lane, AVFrame* frame);
    void compress(Lane& lane, AVFrame* frame);
    void emit(Lane& lane, AVPacket* packet);
    void copyPacket(Lane& lane, AVPacket* packet);
    void copyTiming(Lane& lane, AVPacket* packet);
    void decode(Lane& lane, AVPacket* packet);
    void decodeWith(Lane& lane, AVCodecContext* dec, AVPacket* packet);
    void decodeDealt(Lane& lane, AVPacket* packet);
    void videoFrame(Lane& lane, AVFrame* frame);
    void takeConverted(Lane& lane, bool all);
    void placePicture(Lane& lane, AVFrame* picture, int64_t pts);
    void audioFrame(Lane& lane, AVFrame* frame);
    void encodeFifo(Lane& lane, bool last);
    void encode(Lane& lane, AVFrame* frame);
    void write(Lane& lane, AVPacket* packet);
    void planChunks();
    void writePending(Lane& lane);
    void flush(Lane& lane);

    std::string m_target;
    std::unique_ptr<ReplacementFile> m_file;
    std::string m_temporary;  // the file the muxer writes
    const SaveCallback& m_callback;
    ff::Input m_input;
    ff::Output m_output;
    const AVOutputFormat* m_format = nullptr;
    bool m_fromAvi = false;
    std::vector<Lane> m_lanes;
    std::vector<int> m_laneOf;  // source stream index -> lane, -1 when not written
    // Progress.
    int m_progressLane = -1;
    int64_t m_progressFrames = 0;
    int64_t m_framesSeen = 0;
    int m_lastPercent = -1;
    std::chrono::steady_clock::time_point m_lastReport;
    bool m_stopped = false;
    bool m_abandoned = false;
    std::atomic<int64_t> m_skipped{0};       // source packets that did not decode
    std::atomic<bool> m_stopReading{false};  // the callback stopped the copy between two questions
    Pipe* m_pipe = nullptr;                  // while the copy runs on stage threads
    // Timing one part alone: what the part after it would take is dropped or kept here.
    enum class Alone { No, Decoding, Collecting, Encoding } m_alone = Alone::No;
    std::vector<ff::Frame> m_collected;
};

Saver::~Saver()
{
    m_output.reset();  // closes the muxer's own handle before an uncommitted temporary is removed
    m_file.reset();
}

void Saver::makeTemporary()
{
    // Written beside the target under a name that keeps its extension (the muxer is chosen by
    // name) and renamed over it at the end, so a failed copy leaves an older file as it was.
    try {
        m_file = std::make_unique<ReplacementFile>(m_target, ReplacementFile::Extension::Kept);
    } catch (const Error& e) {
        fail(e.what());
    }
    m_temporary = m_file->temporaryPath().string();
}

// Opens the source again and the target's temporary, whose kind the target's name picks.
void Saver::openFiles(const PSourceStream* streams, int count)
{
    m_input = ff::reopenInput(streams, count);
    m_fromAvi = std::strcmp(m_input->iformat->name, "avi") == 0;
    m_format = av_guess_format(nullptr, m_target.c_str(), nullptr);
    if (!m_format || (m_format->flags & AVFMT_NOFILE))
        m_format = av_guess_format("avi", nullptr, nullptr);
    makeTemporary();
    AVFormatContext* raw = nullptr;
    check(avformat_alloc_output_context2(&raw, m_format, nullptr, m_temporary.c_str()), "Cannot write " + m_target);
    m_output.reset(raw);
    m_laneOf.assign(m_input->nb_streams, -1);
}

SaveSummary Saver::run(int count, const PSourceStream* streams, CompressOptions* const* options)
{
    const std::string source = streams[0]->path();
    for (int i = 1; i < count; ++i)
        if (streams[i]->path() != source)
            fail("The streams to save come from different files.");
    openFiles(streams, count);
    m_lanes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        addLane(*streams[i], *options[i]);

    check(avio_open(&m_output->pb, m_temporary.c_str(), AVIO_FLAG_WRITE), "Cannot write " + m_target);
    check(avformat_write_header(m_output.get(), nullptr), "Cannot write " + m_target);
    planChunks();

    m_lastReport = std::chrono::steady_clock::now();
    if (const int16_t answer = m_callback ? m_callback(0) : saveGoOn) {
        m_stopped = true;
        m_abandoned = answer < 0;
    }
    // One thread reads the source while others decode, convert and encode; on one thread, or
    // when nothing is to be read, everything happens here in turn. The packets are the same.
    const bool staged = !m_stopped && g_saveThreads.load() != 1;
    if (staged)
        runStages(source);
    else if (!m_stopped)
        readSerially(source);
    const SaveSummary abandoned{SaveOutcome::Abandoned, m_skipped.load()};
    if (m_abandoned)
        return abandoned;  // the temporary goes with the saver
    for (Lane& lane : m_lanes) {
        if (!staged || lane.copy)
            flush(lane);  // the stages flushed their own lanes
        writePending(lane);
    }
    check(av_write_trailer(m_output.get()), "Cannot write " + m_target);
    const bool broken = m_output->pb->error < 0;
    const int closed = avio_closep(&m_output->pb);
    if (broken)
        check(m_output->pb ? m_output->pb->error : AVERROR(EIO), "Cannot write " + m_target);
    check(closed, "Cannot write " + m_target);
    if (!m_stopped && m_callback && m_callback(100) < 0)
        return abandoned;
    m_file->commit();
    return {m_stopped ? SaveOutcome::Stopped : SaveOutcome::Written, m_skipped.load()};
}

double Saver::timePart(SavePart part, const PSourceStream& video, const CompressOptions& options)
{
    openFiles(&video, 1);
    addLane(*video, options);
    Lane& lane = m_lanes.front();
    if (!lane.video || lane.copy)
        fail("Only a video stream that is re-compressed can be timed.");
    const auto read = [&] {
        ff::Packet packet = ff::makePacket();
        while (av_read_frame(m_input.get(), packet.get()) >= 0) {
            if (packet->stream_index == lane.in->index)
                decode(lane, packet.get());
            av_packet_unref(packet.get());
        }
        decode(lane, nullptr);
    };
    const auto start = std::chrono::steady_clock::now();
    if (part == SavePart::Decoding) {
        m_alone = Alone::Decoding;
        read();
    } else {
        m_alone = Alone::Collecting;
        read();
        m_alone = Alone::Encoding;
        const auto encoding = std::chrono::steady_clock::now();
        for (ff::Frame& frame : m_collected)
            encode(lane, frame.get());
        encode(lane, nullptr);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - encoding).count();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads the next packet into `packet`: the lane it belongs to, -1 for a stream not copied, or
// noMorePackets at the end of the source (a damaged end counts as one: what was read is kept).
int Saver::readPacket(AVPacket* packet, const std::string& source)
{
    const int got = av_read_frame(m_input.get(), packet);
    if (got == AVERROR_EOF || got == AVERROR(EIO) || got == AVERROR_INVALIDDATA)
        return noMorePackets;
    check(got, "Cannot read " + source);
    const int laneIndex = m_laneOf[static_cast<size_t>(packet->stream_index)];
    if (laneIndex >= 0 && laneIndex == m_progressLane)
        ++m_framesSeen;
    return laneIndex;
}

void Saver::readSerially(const std::string& source)
{
    ff::Packet packet = ff::makePacket();
    while (!m_stopped) {
        const int laneIndex = readPacket(packet.get(), source);
        if (laneIndex == noMorePackets)
            break;
        if (laneIndex >= 0) {
            Lane& lane = m_lanes[static_cast<size_t>(laneIndex)];
            const int16_t answer = report(packet.get());
            if (answer < 0) {
                m_stopped = m_abandoned = true;
                break;
            }
            if (lane.copy)
                copyPacket(lane, packet.get());
            else
                decode(lane, packet.get());
            m_stopped = answer != saveGoOn;
        }
        av_packet_unref(packet.get());
    }
}

// The copy on stage threads. The bounds of the queues, with the pools' own windows, keep about two
// pictures per core in memory.
void Saver::runStages(const std::string& source)
{
    const size_t cores = static_cast<size_t>(dealtDecoders());
    Pipe pipe;
    int producers = 1;  // the reader, and the last stage of each lane it decodes
    pipe.lanes.resize(m_lanes.size());
    for (Lane& lane : m_lanes) {
        if (lane.copy)
            continue;
        ++producers;
        Pipe::LaneQueues& q = pipe.lanes[static_cast<size_t>(lane.index)];
        q.packets = std::make_unique<Channel<ff::Packet>>(lane.video ? cores / 2 + 2 : 64);
        if (lane.video) {
            q.decoded = std::make_unique<Channel<ff::Frame>>(4);
            q.toEncode = std::make_unique<Channel<ff::Frame>>(4);
            lane.converters = std::make_unique<ConverterPool>(static_cast<int>(cores), lane.target);
        }
    }
    pipe.mux = std::make_unique<Channel<MuxItem>>(cores * 2 + 8, producers);
    StageThreads threads([&pipe] { pipe.abortAll(); });
    m_pipe = &pipe;
    struct Unset {
        Pipe*& pipe;
        ~Unset() { pipe = nullptr; }
    } unset{m_pipe};
    try {
        for (Lane& lane : m_lanes) {
            if (lane.copy)
                continue;
            Pipe::LaneQueues& q = pipe.lanes[static_cast<size_t>(lane.index)];
            if (!lane.video) {
                threads.start("save-sound", [this, &lane, &q, &pipe] {
                    ff::Packet packet;
                    while (q.packets->pop(packet) == Channel<ff::Packet>::Got::Item)
                        decode(lane, packet.get());
                    flush(lane);
                    pipe.mux->close();
                });
                continue;
            }
            threads.start("save-decode", [this, &lane, &q] {
                ff::Packet packet;
                while (q.packets->pop(packet) == Channel<ff::Packet>::Got::Item)
                    decode(lane, packet.get());
                decode(lane, nullptr);
                q.decoded->close();
            });
            threads.start("save-convert", [this, &lane, &q] {
                ff::Frame frame;
                while (q.decoded->pop(frame) == Channel<ff::Frame>::Got::Item)
                    videoFrame(lane, frame.get());
                if (lane.converters)
                    takeConverted(lane, true);
                q.toEncode->close();
            });
            threads.start("save-encode", [this, &lane, &q, &pipe] {
                ff::Frame frame;
                while (q.toEncode->pop(frame) == Channel<ff::Frame>::Got::Item)
                    encode(lane, frame.get());
                encode(lane, nullptr);
                pipe.mux->close();
            });
        }
        threads.start("save-read", [this, &pipe, &source] { readStage(pipe, source); });
        writeStage(pipe, threads);
    } catch (const StageAborted&) {
        threads.abort();
    } catch (...) {
        threads.failed(std::current_exception());
    }
    threads.join();
    threads.rethrow();
}

// The reader: every packet of the lanes to its lane, the progress asked for at each new
// percentage, as a copy on one thread does; after a stop nothing more is read.
void Saver::readStage(Pipe& pipe, const std::string& source)
{
    bool stop = false;
    while (!stop && !m_stopReading) {
        ff::Packet packet = ff::makePacket();
        if (!packet)
            fail("Out of memory");
        const int laneIndex = readPacket(packet.get(), source);
        if (laneIndex == noMorePackets)
            break;
        if (laneIndex < 0)
            continue;
        const int percent = progressPercent(packet.get());
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            const int16_t answer = pipe.ask(percent);
            if (answer < 0)
                return;  // the writer abandons the copy
            stop = answer != saveGoOn;
        }
        Lane& lane = m_lanes[static_cast<size_t>(laneIndex)];
        if (lane.copy) {
            MuxItem item;
            item.lane = laneIndex;
            item.packet = std::move(packet);
            pipe.mux->push(std::move(item));
        } else {
            pipe.lanes[static_cast<size_t>(laneIndex)].packets->push(std::move(packet));
        }
    }
    for (Pipe::LaneQueues& q : pipe.lanes)
        if (q.packets)
            q.packets->close();
    pipe.mux->close();
}

// The callback's answer as the copy takes it: a stop ends the reading, an abandon everything.
int16_t Saver::answerOf(int16_t callbackAnswer)
{
    if (callbackAnswer < 0)
        m_stopped = m_abandoned = true;
    else if (callbackAnswer > 0)
        m_stopped = m_stopReading = true;
    return callbackAnswer;
}

// The writer, on the calling thread: writes what the stages give and asks the callback at each
// new percentage and at least every 40 ms, so the caller's window stays alive while pictures
// take long to encode; after a stop the callback is not asked again.
void Saver::writeStage(Pipe& pipe, StageThreads& threads)
{
    constexpr auto beat = std::chrono::milliseconds(40);
    int shown = 0;
    auto lastAsked = std::chrono::steady_clock::now();
    while (true) {
        MuxItem item;
        const auto got = pipe.mux->pop(item, beat);
        if (got == Channel<MuxItem>::Got::Closed)
            return;
        if (got == Channel<MuxItem>::Got::Item && item.askPercent >= 0) {
            int16_t answer = saveStop;
            if (!m_stopped) {
                shown = item.askPercent;
                lastAsked = std::chrono::steady_clock::now();
                answer = answerOf(m_callback ? m_callback(static_cast<int16_t>(shown)) : saveGoOn);
            }
            pipe.reply(answer);
            if (m_abandoned) {
                threads.abort();
                return;
            }
            continue;
        }
        if (got == Channel<MuxItem>::Got::Item) {
            Lane& lane = m_lanes[static_cast<size_t>(item.lane)];
            if (lane.copy)
                copyPacket(lane, item.packet.get());
            else
                write(lane, item.packet.get());
        }
        if (!m_stopped && m_callback && std::chrono::steady_clock::now() - lastAsked >= beat) {
            lastAsked = std::chrono::steady_clock::now();
            answerOf(m_callback(static_cast<int16_t>(shown)));
            if (m_abandoned) {
                threads.abort();
                return;
            }
        }
    }
}

void Saver::addLane(const SourceStream& source, const CompressOptions& record)
{
    const int index = source.index();
    if (index < 0 || static_cast<unsigned>(index) >= m_input->nb_streams || m_laneOf[static_cast<size_t>(index)] >= 0)
        fail("A stream to save is not in the source.");
    Lane lane;
    lane.in = m_input->streams[index];
    lane.video = lane.in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    if (!m_fromAvi && m_input->start_time != AV_NOPTS_VALUE)
        lane.base = av_rescale_q(m_input->start_time, AV_TIME_BASE_Q, lane.in->time_base);
    if (lane.video) {
        lane.copy = record.fccHandler == 0;
    } else {
        lane.copy = record.lpFormat.empty() || record.lpFormat == source.format();
        if ((record.dwFlags & AVICOMPRESSF_INTERLEAVE) && record.dwInterleaveEvery)
            lane.interleaveEvery = static_cast<int>(std::min<uint32_t>(record.dwInterleaveEvery, 1000));
    }
    if (lane.video && isAviFormat(m_format)) {
        const AVRational tb = videoTimeBase(m_input.get(), lane.in, m_fromAvi);
        if (int64_t{tb.den} > int64_t{1000} * tb.num) {
            char rate[32];
            std::snprintf(rate, sizeof rate, "%g", av_q2d(av_inv_q(tb)));
            fail(std::string("This movie runs at ") + rate +
                 " frames per second; an AVI copy can hold at most 1000 without changing its speed. "
                 "Save it under a name ending in .mov or .nut to keep its speed.");
        }
    }
    if (lane.copy)
        setUpCopy(lane);
    else if (lane.video)
        setUpVideo(lane, record);
    else
        setUpAudio(lane, record, source);
    if (lane.video && m_progressLane < 0 && lane.in->nb_frames > 0) {
        m_progressLane = static_cast<int>(m_lanes.size());
        m_progressFrames = lane.in->nb_frames;
    }
    lane.index = static_cast<int>(m_lanes.size());
    m_laneOf[static_cast<size_t>(index)] = lane.index;
    m_lanes.push_back(std::move(lane));
}

void Saver::setUpCopy(Lane& lane)
{
    const AVCodecParameters* par = lane.in->codecpar;
    if (avformat_query_codec(m_format, par->codec_id, FF_COMPLIANCE_NORMAL) == 0)
        fail(std::string("A file of the kind ") + m_format->name + " cannot hold the source's " +
             codecLabel(par->codec_id) + " as it is; choose a compressor.");
    if (!lane.video && isAviFormat(m_format) && ff::untimedInAvi(par->codec_id))
        fail("The source's " + codecLabel(par->codec_id) + " cannot be copied into an AVI file as it is: " +
             ff::untimedInAvi(par->codec_id) + " Choose a sound format.");
    lane.out = avformat_new_stream(m_output.get(), nullptr);
    if (!lane.out)
        fail("Out of memory");
    const bool keepTag = m_fromAvi && isAviFormat(m_format);
    const char* filter = lane.video && !keepTag && isAviFormat(m_format) ? aviCopyFilter(par) : nullptr;
    if (filter) {
        const AVBitStreamFilter* kind = av_bsf_get_by_name(filter);
        if (!kind)
            fail("This FFmpeg lacks the " + std::string(filter) + " filter a copy of the source's " +
                 codecLabel(par->codec_id) + " into an AVI file needs; choose a compressor.");
        AVBSFContext* raw = nullptr;
        check(av_bsf_alloc(kind, &raw), "Cannot copy the video");
        lane.bsf.reset(raw);
        check(avcodec_parameters_copy(raw->par_in, par), "Cannot copy the video");
        raw->time_base_in = lane.in->time_base;
        check(av_bsf_init(raw), "Cannot copy the video");
        check(avcodec_parameters_copy(lane.out->codecpar, raw->par_out), "Cannot copy the video");
    } else {
        check(avcodec_parameters_copy(lane.out->codecpar, par), "Cannot copy a stream");
    }
    AVCodecParameters* out = lane.out->codecpar;
    if (!keepTag)
        out->codec_tag = 0;
    if (!lane.video) {
        // The target's header must mean what the source's did: framed sound is counted in
        // frames, block-based sound in blocks whose true rate follows from their length.
        if (ff::framedSound(out->codec_id)) {
            // The target times such sound by its frame length: from the codec, else the source's
            // unit (an AVI file counts one frame per unit).
            if (out->frame_size <= 0)
                out->frame_size = av_get_audio_frame_duration2(const_cast<AVCodecParameters*>(par), par->block_align);
            if (out->frame_size <= 0 && m_fromAvi && out->sample_rate > 0)
                out->frame_size = static_cast<int>(
                    av_rescale_q(1, lane.in->time_base, AVRational{1, out->sample_rate}));
            out->block_align = 0;
        }
        const int perBlock = samplesPerBlock(out);
        if (perBlock > 0 && out->sample_rate > 0) {
            lane.blockAlign = out->block_align;
            out->frame_size = perBlock;
            out->bit_rate = int64_t{out->block_align} * 8 * out->sample_rate / perBlock;
        }
    }
    lane.out->time_base = lane.video ? videoTimeBase(m_input.get(), lane.in, m_fromAvi) : lane.in->time_base;
    lane.out->avg_frame_rate = lane.in->avg_frame_rate;
    lane.out->sample_aspect_ratio = lane.in->sample_aspect_ratio;
}

void Saver::setUpVideo(Lane& lane, const CompressOptions& record)
{
    const AVCodec* encoder = ff::videoEncoderFor(record.fccHandler);
    if (!encoder)
        fail("The compressor " + fourCCText(record.fccHandler) + " is not available.");
    if (avformat_query_codec(m_format, encoder->id, FF_COMPLIANCE_NORMAL) == 0)
        fail(std::string("A file of the kind ") + m_format->name + " cannot hold " + codecLabel(encoder->id) + ".");
    lane.dec = openDecoder(lane.in, "video");
    // Intra-only pictures whose decoder has no threads of its own are decoded several at once.
    if (dealtDecoders() > 1 && DecoderPool::suits(lane.in->codecpar))
        lane.dealt = std::make_unique<DecoderPool>(dealtDecoders(), [&] { return openDecoder(lane.in, "video", 1); });
    Parameters parameters;
    readParameters(record, parameters);
    const AVCodecParameters* par = lane.in->codecpar;
    const auto sourceFormat = static_cast<AVPixelFormat>(par->format);
    if (chooseFormat(encoder, sourceFormat, parameters.pixelFormat) == AV_PIX_FMT_NONE)
        fail(codecLabel(encoder->id) + " cannot take the source's pictures.");
    StartedCompressor started = startVideoCompressor(encoder, par->width, par->height, par->sample_aspect_ratio,
                                                     compressorTimeBase(m_input.get(), lane.in, m_fromAvi),
                                                     sourceFormat, &record, &parameters,
                                                     m_output->oformat->flags & AVFMT_GLOBALHEADER, codecThreads());
    if (!started.enc)
        fail(codecLabel(encoder->id) + " cannot compress this movie (" + std::to_string(par->width) + " x " +
             std::to_string(par->height) + "): " + ff::errorText(started.error));
    lane.enc = std::move(started.enc);
    lane.lambda = started.lambda;
    lane.padded = started.padded;
    AVCodecContext* enc = lane.enc.get();
    lane.copy = false;
    lane.out = avformat_new_stream(m_output.get(), nullptr);
    if (!lane.out)
        fail("Out of memory");
    check(avcodec_parameters_from_context(lane.out->codecpar, enc), "Cannot set up the video");
    lane.out->time_base = enc->time_base;
    lane.out->avg_frame_rate = enc->framerate;
    lane.out->sample_aspect_ratio = enc->sample_aspect_ratio;
    lane.encFrame = ff::makeFrame();
    lane.encFrame->format = enc->pix_fmt;
    lane.encFrame->width = enc->width;
    lane.encFrame->height = enc->height;
    check(av_frame_get_buffer(lane.encFrame.get(), 0), "Out of memory");
    lane.target.format = enc->pix_fmt;
    lane.target.width = enc->width;
    lane.target.height = enc->height;
    lane.target.padded = lane.padded;
    lane.target.sourceWidth = par->width;
    lane.target.sourceHeight = par->height;
}

void Saver::setUpAudio(Lane& lane, const CompressOptions& record, const SourceStream&)
{
    if (record.lpFormat.size() < sizeof(WaveFormatEx))
        fail("The sound format chosen is incomplete.");
    WaveFormatEx wfx;
    std::memcpy(&wfx, record.lpFormat.data(), sizeof wfx);
    const AVCodecID id = ff::audioCodecFor(wfx.wFormatTag, wfx.wBitsPerSample);
    const AVCodec* encoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
    if (!ff::usableEncoder(encoder))
        fail("The sound format " + std::to_string(wfx.wFormatTag) + " cannot be written here.");
    if (avformat_query_codec(m_format, id, FF_COMPLIANCE_NORMAL) == 0)
        fail(std::string("A file of the kind ") + m_format->name + " cannot hold " + codecLabel(id) + ".");
    if (wfx.nChannels == 0 || wfx.nSamplesPerSec == 0)
        fail("The sound format chosen has no channels or no sample rate.");
    lane.dec = openDecoder(lane.in, "sound");
    lane.enc.reset(avcodec_alloc_context3(encoder));
    if (!lane.enc)
        fail("Out of memory");
    AVCodecContext* enc = lane.enc.get();
    enc->sample_rate = static_cast<int>(wfx.nSamplesPerSec);
    av_channel_layout_default(&enc->ch_layout, wfx.nChannels);
    enc->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : lane.dec->sample_fmt;
    for (const AVSampleFormat* f = encoder->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == lane.dec->sample_fmt)
            enc->sample_fmt = *f;
    if (encoder->supported_samplerates) {
        bool taken = false;
        for (const int* r = encoder->supported_samplerates; *r; ++r)
            taken = taken || *r == enc->sample_rate;
        if (!taken)
            fail(codecLabel(id) + " cannot take " + std::to_string(enc->sample_rate) + " samples per second.");
    }
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    const bool lossy = d && (d->props & AV_CODEC_PROP_LOSSY);
    if (lossy && std::strncmp(d->name, "adpcm_", 6) != 0 && wfx.nAvgBytesPerSec)
        enc->bit_rate = int64_t{wfx.nAvgBytesPerSec} * 8;
    enc->time_base = {1, enc->sample_rate};
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(enc, encoder, nullptr);
    if (opened < 0)
        fail(codecLabel(id) + " cannot compress this sound (" + std::to_string(enc->sample_rate) + " Hz, " +
             std::to_string(wfx.nChannels) + " channels): " + ff::errorText(opened));
    // Block-based encoders (ADPCM) keep the context's default bit rate, which is not theirs: the
    // file's header needs the true rate, one block per frame_size samples.
    if (enc->block_align > 0 && enc->frame_size > 0 && !isPcm(id) && !ff::framedSound(id))
        enc->bit_rate = int64_t{enc->block_align} * 8 * enc->sample_rate / enc->frame_size;
    lane.copy = false;
    lane.frameSize = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : enc->frame_size;
    lane.fifo.reset(av_audio_fifo_alloc(enc->sample_fmt, enc->ch_layout.nb_channels, std::max(lane.frameSize, 1024)));
    if (!lane.fifo)
        fail("Out of memory");
    lane.out = avformat_new_stream(m_output.get(), nullptr);
    if (!lane.out)
        fail("Out of memory");
    check(avcodec_parameters_from_context(lane.out->codecpar, enc), "Cannot set up the sound");
    lane.out->time_base = enc->time_base;
}

int16_t Saver::report(const AVPacket* packet)
{
    const int percent = progressPercent(packet);
    const auto now = std::chrono::steady_clock::now();
    if (percent == m_lastPercent && now - m_lastReport < std::chrono::milliseconds(40))
        return saveGoOn;
    m_lastPercent = percent;
    m_lastReport = now;
    return m_callback ? m_callback(static_cast<int16_t>(percent)) : saveGoOn;
}

// How far the reading has come, 0..99, by the frames of the progress lane read, else by time or
// by the position in the source.
int Saver::progressPercent(const AVPacket* packet) const
{
    int percent = -1;
    if (m_progressLane >= 0) {
        percent = static_cast<int>(m_framesSeen * 100 / m_progressFrames);
    } else if (m_input->duration > 0 && packet->dts != AV_NOPTS_VALUE) {
        const AVStream* st = m_input->streams[packet->stream_index];
        int64_t at = av_rescale_q(packet->dts, st->time_base, AV_TIME_BASE_Q);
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

void Saver::copyPacket(Lane& lane, AVPacket* packet)
{
    if (packet && packet->pts != AV_NOPTS_VALUE)
        packet->pts -= lane.base;
    if (packet && packet->dts != AV_NOPTS_VALUE)
        packet->dts -= lane.base;
    if (!lane.bsf) {
        if (packet) {
            copyTiming(lane, packet);
            write(lane, packet);
        }
        return;
    }
    const int sent = av_bsf_send_packet(lane.bsf.get(), packet);
    if (sent < 0)
        check(sent, "Cannot copy the " + std::string(lane.video ? "video" : "sound"));
    while (true) {
        const int got = av_bsf_receive_packet(lane.bsf.get(), lane.encoded.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return;
        check(got, "Cannot copy the " + std::string(lane.video ? "video" : "sound"));
        copyTiming(lane, lane.encoded.get());
        write(lane, lane.encoded.get());
    }
}

// Moves a copied packet's times from the source's units into the target's.
void Saver::copyTiming(Lane& lane, AVPacket* packet)
{
    const AVRational from = lane.bsf ? lane.bsf->time_base_out : lane.in->time_base;
    packet->pos = -1;
    if (lane.video || packet->dts == AV_NOPTS_VALUE) {
        av_packet_rescale_ts(packet, from, lane.out->time_base);
        return;
    }
    if (lane.blockAlign > 0) {
        // Block-based sound: each block lasts its samples, whatever rate the source's header claims.
        if (lane.nextBlock == AV_NOPTS_VALUE)
            lane.nextBlock = av_rescale_q(packet->dts, from, lane.out->time_base);
        packet->dts = packet->pts = lane.nextBlock;
        packet->duration = (packet->size + lane.blockAlign - 1) / lane.blockAlign;
        lane.nextBlock += packet->duration;
        return;
    }
    // Framed sound: times carried over without the rounding drift that would give two frames
    // one position, as the command line's copy does.
    const AVCodecParameters* par = lane.in->codecpar;
    int duration = av_get_audio_frame_duration2(const_cast<AVCodecParameters*>(par), packet->size);
    if (duration <= 0)
        duration = par->frame_size;
    if (par->sample_rate <= 0 || duration <= 0) {
        av_packet_rescale_ts(packet, from, lane.out->time_base);
        return;
    }
    packet->dts = av_rescale_delta(from, packet->dts, AVRational{1, par->sample_rate}, duration, &lane.rescaleLast,
                                   lane.out->time_base);
    packet->pts = packet->dts;
    packet->duration = av_rescale_q(duration, AVRational{1, par->sample_rate}, lane.out->time_base);
}

// Interleave every N frames: sound held in blocks or samples (PCM, ADPCM) is written in chunks of
// N video frames' length, each placed before the pictures it plays with. Sound counted in frames
// (MP3, AC-3, AAC) is one frame per chunk in an AVI file and stays as it comes.
void Saver::planChunks()
{
    AVRational frame{0, 1};
    for (const Lane& lane : m_lanes)
        if (lane.video && !frame.num) {
            frame = av_inv_q(lane.out->avg_frame_rate);
            if (frame.num <= 0 || frame.den <= 0)
                frame = lane.out->time_base;
        }
    for (Lane& lane : m_lanes) {
        const AVCodecParameters* par = lane.out->codecpar;
        if (lane.video || !lane.interleaveEvery || !frame.num || par->block_align <= 0 ||
            ff::framedSound(par->codec_id))
            continue;
        // The target counts such sound in units of one block (or one sample of all channels).
        lane.chunkTicks = std::max<int64_t>(1, av_rescale_q(lane.interleaveEvery, frame, lane.out->time_base));
        lane.pending = ff::makePacket();
        if (!lane.pending)
            fail("Out of memory");
    }
}

void Saver::writePending(Lane& lane)
{
    if (lane.pendingTicks == 0)
        return;
    lane.pending->duration = lane.pendingTicks;
    lane.pendingTicks = 0;
    lane.pending->stream_index = lane.out->index;
    const int written = av_interleaved_write_frame(m_output.get(), lane.pending.get());
    if (written < 0)
        fail("Cannot write " + m_target + ": " + ff::errorText(written));
}

void Saver::write(Lane& lane, AVPacket* packet)
{
    if (lane.chunkTicks > 0 && packet->size > 0) {
        AVPacket* chunk = lane.pending.get();
        if (lane.pendingTicks == 0) {
            check(av_packet_ref(chunk, packet), "Out of memory");
            check(av_packet_make_writable(chunk), "Out of memory");
        } else {
            const int had = chunk->size;
            check(av_grow_packet(chunk, packet->size), "Out of memory");
            std::memcpy(chunk->data + had, packet->data, static_cast<size_t>(packet->size));
        }
        lane.pendingTicks += packet->size / lane.out->codecpar->block_align;
        av_packet_unref(packet);
        if (lane.pendingTicks >= lane.chunkTicks)
            writePending(lane);
        return;
    }
    packet->stream_index = lane.out->index;
    const int written = av_interleaved_write_frame(m_output.get(), packet);
    if (written < 0)
        fail("Cannot write " + m_target + ": " + ff::errorText(written));
}


void Saver::decode(Lane& lane, AVPacket* packet)
{
    if (lane.dealt)
        decodeDealt(lane, packet);
    else
        decodeWith(lane, lane.dec.get(), packet);
}

// The packets go to the pool's decoders in turn; their pictures are taken back in the packets'
// order, as soon as they are ready or when the window is full, and all of them at the end.
void Saver::decodeDealt(Lane& lane, AVPacket* packet)
{
    DecoderPool& pool = *lane.dealt;
    if (packet)
        pool.send(packet);
    while (!pool.empty() && (!packet || pool.full() || pool.ready())) {
        DecoderPool::Decoded decoded = pool.take();
        if (decoded.fatal)
            check(decoded.fatal, "Cannot decode the source");
        for (ff::Frame& frame : decoded.frames)
            this->decoded(lane, frame.get());
        if (isUndecodable(decoded.sent) || decoded.failures > 0)
            ++m_skipped;
    }
    if (!packet)
        for (AVCodecContext* dec : pool.decoders())
            decodeWith(lane, dec, nullptr);
}

void Saver::decodeWith(Lane& lane, AVCodecContext* dec, AVPacket* packet)
{
    const int sent = avcodec_send_packet(dec, packet);
    if (sent == AVERROR(ENOMEM))
        check(sent, "Cannot decode the source");
    // A packet counts once however many of its frames fail; at the end (no packet) every failed
    // frame the decoder still held counts. A decoder that keeps failing must not hold the copy
    // up for ever.
    bool packetSkipped = packet && isUndecodable(sent);
    for (int failures = 0; failures < 64;) {
        AVFrame* frame = lane.decoded.get();
        const int got = avcodec_receive_frame(dec, frame);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (isUndecodable(got)) {
            ++failures;
            if (packet)
                packetSkipped = true;
            else
                ++m_skipped;
            continue;
        }
        check(got, "Cannot decode the source");
        decoded(lane, frame);
        av_frame_unref(frame);
    }
    if (packetSkipped)
        ++m_skipped;
}

void Saver::videoFrame(Lane& lane, AVFrame* frame)
{
    AVCodecContext* enc = lane.enc.get();
    // The compressor writes a constant rate: each picture takes the frame slot of its time; one
    // that falls in a slot already written is dropped, and slots left empty by a variable-rate
    // source repeat the picture before them.
    int64_t pts = frame->best_effort_timestamp;
    pts = pts == AV_NOPTS_VALUE ? lane.lastSlot + 1
                                : av_rescale_q_rnd(pts - lane.base, lane.in->time_base, enc->time_base,
                                                   static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    if (pts <= lane.lastSlot)
        return;
    if (lane.lastSlot >= 0 &&
        pts - lane.lastSlot - 1 > int64_t{enc->time_base.den} * 60 / std::max(enc->time_base.num, 1))
        fail("The source's pictures jump ahead by more than a minute; it cannot be written at a constant rate.");
    lane.lastSlot = pts;
    const auto sourceFormat = static_cast<AVPixelFormat>(frame->format);
    AVFrame* out = nullptr;
    if (sourceFormat != enc->pix_fmt || frame->width != enc->width || frame->height != enc->height) {
        out = lane.encFrame.get();
        if (!av_frame_is_writable(out)) {
            // Still held by the compressor (its threads hold several), a converter or kept for
            // repeating: the buffer of a picture they have let go of, else a fresh one. Fresh
            // buffers of full-size pictures cost the kernel's page faults on every frame.
            for (ff::Frame& spare : lane.spareFrames)
                if (av_frame_is_writable(spare.get())) {
                    std::swap(spare, lane.encFrame);
                    break;
                }
            out = lane.encFrame.get();
        }
        if (!av_frame_is_writable(out)) {
            if (lane.spareFrames.size() < 64)
                lane.spareFrames.push_back(std::move(lane.encFrame));
            lane.encFrame = ff::makeFrame();
            out = lane.encFrame.get();
            if (!out)
                fail("Out of memory");
            out->format = enc->pix_fmt;
            out->width = enc->width;
            out->height = enc->height;
            check(av_frame_get_buffer(out, 0), "Out of memory");
        }
    }
    if (!lane.converters) {
        if (out)
            lane.converter.convert(out, frame, lane.target);
        placePicture(lane, out ? out : frame, pts);
        return;
    }
    lane.converters->send(frame, out, pts);
    takeConverted(lane, false);
}

// The converted pictures in their order: all of them at the end, else those ready, and the
// oldest whenever the converters' window is full.
void Saver::takeConverted(Lane& lane, bool all)
{
    ConverterPool& pool = *lane.converters;
    while (!pool.empty() && (all || pool.full() || pool.ready())) {
        ConverterPool::Converted converted = pool.take();
        placePicture(lane, converted.picture.get(), converted.pts);
    }
}

// A picture for the compressor in slot `pts`: the slots since the last one repeat it.
void Saver::placePicture(Lane& lane, AVFrame* picture, int64_t pts)
{
    if (lane.held->buf[0])
        for (int64_t slot = lane.lastPts + 1; slot < pts; ++slot) {
            lane.held->pts = slot;
            compress(lane, lane.held.get());
        }
    lane.lastPts = pts;
    picture->pts = pts;
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    picture->key_frame = 0;
    picture->quality = lane.lambda;
    compress(lane, picture);
    av_frame_unref(lane.held.get());
    check(av_frame_ref(lane.held.get(), picture), "Out of memory");
}

void Saver::audioFrame(Lane& lane, AVFrame* frame)
{
    AVCodecContext* enc = lane.enc.get();
    if (!lane.swr) {
        SwrContext* swr = nullptr;
        check(swr_alloc_set_opts2(&swr, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &frame->ch_layout,
                                  static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr),
              "Cannot convert the source's sound");
        lane.swr.reset(swr);
        check(swr_init(swr), "Cannot convert the source's sound");
    }
    if (!lane.started) {
        lane.started = true;
        // Keep the sound's offset from the start of the movie as leading silence.
        const int64_t pts = frame->best_effort_timestamp;
        if (pts != AV_NOPTS_VALUE && pts > lane.base) {
            const int64_t lead = av_rescale_q(pts - lane.base, lane.in->time_base, enc->time_base);
            if (lead > 0 && lead < int64_t{enc->sample_rate} * 3600) {
                ff::Frame silence = ff::makeFrame();
                silence->format = enc->sample_fmt;
                silence->nb_samples = static_cast<int>(lead);
                check(av_channel_layout_copy(&silence->ch_layout, &enc->ch_layout), "Out of memory");
                check(av_frame_get_buffer(silence.get(), 0), "Out of memory");
                av_samples_set_silence(silence->extended_data, 0, silence->nb_samples, enc->ch_layout.nb_channels,
                                       enc->sample_fmt);
                av_audio_fifo_write(lane.fifo.get(), reinterpret_cast<void**>(silence->extended_data),
                                    silence->nb_samples);
            }
        }
    }
    const int room = swr_get_out_samples(lane.swr.get(), frame ? frame->nb_samples : 0);
    if (room > 0) {
        if (!lane.converted || lane.converted->nb_samples < room) {
            lane.converted = ff::makeFrame();
            lane.converted->format = enc->sample_fmt;
            lane.converted->nb_samples = room;
            check(av_channel_layout_copy(&lane.converted->ch_layout, &enc->ch_layout), "Out of memory");
            check(av_frame_get_buffer(lane.converted.get(), 0), "Out of memory");
        }
        const int made = swr_convert(lane.swr.get(), lane.converted->extended_data, room,
                                     frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                     frame ? frame->nb_samples : 0);
        check(made, "Cannot convert the source's sound");
        if (made > 0 &&
            av_audio_fifo_write(lane.fifo.get(), reinterpret_cast<void**>(lane.converted->extended_data), made) < made)
            fail("Out of memory");
    }
    encodeFifo(lane, false);
}

void Saver::encodeFifo(Lane& lane, bool last)
{
    AVCodecContext* enc = lane.enc.get();
    const AVCodec* codec = enc->codec;
    while (true) {
        const int have = av_audio_fifo_size(lane.fifo.get());
        int take = lane.frameSize ? lane.frameSize : have;
        if (have == 0 || (have < take && !last))
            return;
        const bool shortLast = have < take;
        if (shortLast && (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
            take = have;
        ff::Frame frame = ff::makeFrame();
        frame->format = enc->sample_fmt;
        frame->nb_samples = take;
        check(av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout), "Out of memory");
        frame->sample_rate = enc->sample_rate;
        check(av_frame_get_buffer(frame.get(), 0), "Out of memory");
        const int read = av_audio_fifo_read(lane.fifo.get(), reinterpret_cast<void**>(frame->extended_data), take);
        if (read < take)
            av_samples_set_silence(frame->extended_data, read, take - read, enc->ch_layout.nb_channels,
                                   enc->sample_fmt);
        frame->pts = lane.nextPts;
        lane.nextPts += take;
        encode(lane, frame.get());
    }
}

void Saver::encode(Lane& lane, AVFrame* frame)
{
    const int sent = avcodec_send_frame(lane.enc.get(), frame);
    if (sent < 0 && sent != AVERROR_EOF)
        check(sent, "Cannot compress the " + std::string(lane.video ? "video" : "sound"));
    while (true) {
        AVPacket* packet = lane.encoded.get();
        const int got = avcodec_receive_packet(lane.enc.get(), packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return;
        check(got, "Cannot compress the " + std::string(lane.video ? "video" : "sound"));
        av_packet_rescale_ts(packet, lane.enc->time_base, lane.out->time_base);
        emit(lane, packet);
    }
}

// A decoded picture or piece of sound: on stage threads pictures go on to the lane's converter,
// sound is converted and encoded where it was decoded.
void Saver::decoded(Lane& lane, AVFrame* frame)
{
    if (m_alone == Alone::Decoding)
        return;
    if (!lane.video) {
        audioFrame(lane, frame);
    } else if (m_pipe) {
        ff::Frame moved = ff::makeFrame();
        if (!moved)
            fail("Out of memory");
        av_frame_move_ref(moved.get(), frame);
        m_pipe->lanes[static_cast<size_t>(lane.index)].decoded->push(std::move(moved));
    } else {
        videoFrame(lane, frame);
    }
}

// A converted picture for the compressor: the frame stays the caller's (it is kept for repeating
// and its buffer used again once the compressor lets go of it).
void Saver::compress(Lane& lane, AVFrame* frame)
{
    if (m_alone == Alone::Collecting) {
        m_collected.push_back(ff::makeFrame());
        if (!m_collected.back() || av_frame_ref(m_collected.back().get(), frame) < 0)
            fail("Out of memory");
        return;
    }
    if (!m_pipe) {
        encode(lane, frame);
        return;
    }
    ff::Frame shared = ff::makeFrame();
    if (!shared || av_frame_ref(shared.get(), frame) < 0)
        fail("Out of memory");
    m_pipe->lanes[static_cast<size_t>(lane.index)].toEncode->push(std::move(shared));
}

// A compressed packet for the target, written here or handed to the writer.
void Saver::emit(Lane& lane, AVPacket* packet)
{
    if (m_alone == Alone::Encoding) {
        av_packet_unref(packet);
        return;
    }
    if (!m_pipe) {
        write(lane, packet);
        return;
    }
    MuxItem item;
    item.lane = lane.index;
    item.packet = ff::makePacket();
    if (!item.packet)
        fail("Out of memory");
    av_packet_move_ref(item.packet.get(), packet);
    m_pipe->mux->push(std::move(item));
}

void Saver::flush(Lane& lane)
{
    if (lane.copy) {
        if (lane.bsf)
            copyPacket(lane, nullptr);
        return;
    }
    decode(lane, nullptr);
    if (!lane.video && lane.swr) {
        audioFrame(lane, nullptr);
        encodeFifo(lane, true);
    }
    encode(lane, nullptr);
}

}  // namespace

void setSaveThreads(int threads)
{
    save::g_saveThreads = threads < 0 ? 0 : threads;
}

SaveSummary AVISaveV(const char* fileName, const void* handler, const SaveCallback& callback, int count,
                     const PSourceStream* streams, CompressOptions* const* options)
{
    if (!fileName || !*fileName || handler || count <= 0 || !streams || !options)
        fail("Nothing to save.");
    for (int i = 0; i < count; ++i)
        if (!streams[i] || !options[i])
            fail("Nothing to save.");
    try {
        Saver saver(fileName, callback);
        return saver.run(count, streams, options);
    } catch (const std::bad_alloc&) {
        throw Error(ErrorKind::Memory, "Out of memory");
    }
}

double timeSavePart(SavePart part, const char* fileName, const PSourceStream& video, const CompressOptions& options)
{
    if (!fileName || !*fileName || !video)
        fail("Nothing to time.");
    const SaveCallback none;
    Saver saver(fileName, none);
    return saver.timePart(part, video, options);
}

}  // namespace platform::avi
