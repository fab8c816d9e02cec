// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The streams of a copy ("lanes") and the state each thread of the copy works on. A stream that
// is copied as it is lives on the writer alone; a re-compressed stream of pictures is decoded,
// converted and compressed on a thread each (`Decoding`, `PictureConverting`, `Encoding`); a
// re-compressed stream of sound does all three on one thread (`Decoding`, `SoundConverting`,
// `Encoding`). What each stage makes goes on through a `LaneSink`: straight to the next stage on
// a copy on one thread, into the queue of the next stage's thread on a staged copy, or nowhere
// when the benchmark times one part alone. On one thread, everything runs on the calling thread.
#include "platform/media/ConverterPool.h"
#include "platform/media/DecoderPool.h"
#include "platform/media/FfmpegHandles.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::avi::save {

class PictureFilter;

// What every thread reads of a stream: set up before any stage starts, fixed afterwards.
struct LaneSetup {
    int index = 0;  // in the saver's list
    AVStream* in = nullptr;
    AVStream* out = nullptr;
    bool video = false;
    bool copy = true;
    int64_t base = 0;  // the source time subtracted, in the source stream's units
    // A cut copy: what lies before `base` is left out, and from `end` on (AV_NOPTS_VALUE: nothing).
    bool cut = false;
    int64_t end = AV_NOPTS_VALUE;
};

// Where a stage hands on what it made.
class LaneSink {
public:
    virtual ~LaneSink() = default;
    // A decoded picture of lane `lane`, for converting; its data may be taken (moved from).
    virtual void decodedPicture(int lane, AVFrame* frame) = 0;
    // A converted picture for the compressor; the frame stays the caller's (kept for repeating,
    // its buffer used again once the compressor lets go of it).
    virtual void pictureToCompress(int lane, AVFrame* frame) = 0;
    // A packet for the target; its data may be taken.
    virtual void packetToWrite(int lane, AVPacket* packet) = 0;
};

// Decoding a re-compressed stream: the picture lane's decoding thread's, or the sound lane's.
class Decoding {
public:
    // `dealt`: decoders the packets are dealt out to, else `dec` decodes them all. Packets that
    // do not decode count in `skipped`.
    Decoding(ff::Codec dec, std::unique_ptr<DecoderPool> dealt, std::atomic<int64_t>& skipped);
    // Decodes `packet` (null: the end of the stream) and hands each frame made to `took`.
    void decode(AVPacket* packet, const std::function<void(AVFrame*)>& took);
    const AVCodecContext* context() const { return m_dec.get(); }

private:
    void decodeWith(AVCodecContext* dec, AVPacket* packet, const std::function<void(AVFrame*)>& took);
    void decodeDealt(AVPacket* packet, const std::function<void(AVFrame*)>& took);

    ff::Codec m_dec;
    std::unique_ptr<DecoderPool> m_dealt;
    ff::Frame m_decoded = ff::makeFrame();  // what the decoder gives
    std::atomic<int64_t>& m_skipped;
};

// Compressing: the picture lane's compressing thread's, or the sound lane's.
class Encoding {
public:
    Encoding(const LaneSetup& lane, ff::Codec enc);
    // Compresses `frame` (null: the end) and hands each packet, in the target's units, to `sink`.
    void encode(AVFrame* frame, LaneSink& sink);
    AVCodecContext* context() { return m_enc.get(); }

private:
    const LaneSetup& m_lane;
    ff::Codec m_enc;
    ff::Packet m_encoded = ff::makePacket();
};

// Pictures for the compressor at a constant rate, in its size and format: the picture lane's
// converting thread's.
class PictureConverting {
public:
    // `timeBase`: the compressor's; `lambda`: the per-frame quality it takes.
    PictureConverting(const LaneSetup& lane, const PictureTarget& target, AVRational timeBase, int lambda);
    ~PictureConverting();
    PictureConverting(const PictureConverting&) = delete;
    PictureConverting& operator=(const PictureConverting&) = delete;
    // Converters on threads of their own (a staged copy), else the pictures convert here.
    void useConverters(int count);
    // Every picture passes through `filter` first (deinterlacing, cropping, scaling).
    void filterWith(std::unique_ptr<PictureFilter> filter);
    // Places a decoded picture in its slot, converted; hands the pictures ready to `sink`.
    void picture(AVFrame* frame, LaneSink& sink);
    // At the end: hands on the pictures the converters still hold.
    void finish(LaneSink& sink);

private:
    void slot(AVFrame* frame, LaneSink& sink);
    void takeConverted(bool all, LaneSink& sink);
    void placePicture(AVFrame* picture, int64_t pts, LaneSink& sink);
    AVFrame* bufferForConverting();

    const LaneSetup& m_lane;
    PictureTarget m_target;
    AVRational m_timeBase;
    int m_lambda = 0;
    PictureConverter m_converter;                 // on this thread
    std::unique_ptr<ConverterPool> m_converters;  // on threads of their own, if any
    int64_t m_lastSlot = -1;                      // the last slot given to a picture, -1 before any
    int64_t m_lastPts = -1;                       // the last slot handed on (behind m_lastSlot while converters work)
    ff::Frame m_encFrame;                         // the buffer the next picture is converted into
    std::vector<ff::Frame> m_spareFrames;         // converted pictures' buffers, for use again
    ff::Frame m_held = ff::makeFrame();           // the last picture handed on, for repeating
    std::unique_ptr<PictureFilter> m_filter;      // the filters pictures pass first, if any
    ff::Frame m_filtered;                         // what the filters give
};

// Sound converted into the compressor's format and cut into its frames: the sound lane's thread's.
class SoundConverting {
public:
    // `frameSize`: samples per compressed frame, 0 when any count goes.
    SoundConverting(const LaneSetup& lane, int frameSize);
    // Converts `frame` (null: the end, with what the converter still holds) and compresses what
    // fills whole frames.
    void frame(AVFrame* frame, Encoding& encoding, LaneSink& sink);
    // At the end: the converter's last samples and the short last frame.
    void finish(Encoding& encoding, LaneSink& sink);

private:
    void encodeFifo(bool last, Encoding& encoding, LaneSink& sink);
    bool keptPart(const AVFrame* frame, int& skip, int& count) const;
    void leadWithSilence(const AVFrame* frame, const AVCodecContext* enc);

    const LaneSetup& m_lane;
    int m_frameSize = 0;
    ff::Swr m_swr;
    ff::Fifo m_fifo;
    ff::Frame m_converted;
    int64_t m_nextPts = 0;  // the next sample's position
    bool m_started = false;
};

// Writing packets into the target: the writer's (the calling thread). Copied streams are taken
// into the target's units here; sound interleaved every N frames is gathered into chunks.
class Writing {
public:
    Writing(const LaneSetup& lane, AVFormatContext* output, const std::string& target);
    // A copied stream: the bitstream filter the target needs, set up by the saver, if any.
    void setFilter(ff::Bsf filter) { m_bsf = std::move(filter); }
    // Block-based copied sound counted in blocks of this many bytes.
    void countBlocks(int blockAlign) { m_blockAlign = blockAlign; }
    // Framed copied sound timed by counting its frames from the first one's position, for a
    // target that counts one frame per unit (an AVI file): rounding each source time into such
    // coarse units could give two frames one position.
    void countFrames() { m_countFrames = true; }
    // Chunks of `chunkTicks` of the target's units.
    void gatherChunks(int64_t chunkTicks);
    // A copied packet (null: the end of the stream) into the target.
    void copy(AVPacket* packet);
    // A packet in the target's units into the target.
    void write(AVPacket* packet);
    // The chunk gathered so far.
    void writePending();
    // A stream whose start the target's header says (an AVI file's sound): its packets go to the
    // muxer counted from its own first one, which lies startDelay() after the file's start.
    void startInHeader() { m_startInHeader = true; }
    // How many of the target's units after the file's start the stream begins (0 until a packet
    // is written, and for a stream that begins at once).
    int64_t startDelay() const { return m_startDelay; }

private:
    void copyTiming(AVPacket* packet);
    void send(AVPacket* packet);

    const LaneSetup& m_lane;
    AVFormatContext* m_output;
    const std::string& m_target;
    ff::Bsf m_bsf;
    ff::Packet m_filtered = ff::makePacket();
    int64_t m_rescaleLast = AV_NOPTS_VALUE;  // sound: the rounding state of framed timing
    int m_blockAlign = 0;
    bool m_countFrames = false;
    int64_t m_nextBlock = AV_NOPTS_VALUE;  // the next block's (or counted frame's) position in the target
    bool m_startInHeader = false;
    bool m_written = false;
    int64_t m_startDelay = 0;
    int64_t m_chunkTicks = 0;
    ff::Packet m_pending;  // the chunk being gathered
    int64_t m_pendingTicks = 0;
};

// One stream of the copy with the state of each of its threads.
struct Lane {
    LaneSetup setup;
    int interleaveEvery = 0;                      // sound: chunks of N video frames, 0: as they come
    std::unique_ptr<Decoding> decoding;           // re-compressed streams
    std::unique_ptr<PictureConverting> pictures;  // re-compressed pictures
    std::unique_ptr<SoundConverting> sound;       // re-compressed sound
    std::unique_ptr<Encoding> encoding;           // re-compressed streams
    std::unique_ptr<Writing> writing;             // every stream
};

}  // namespace platform::avi::save
