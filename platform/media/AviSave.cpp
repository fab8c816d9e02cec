// SPDX-License-Identifier: GPL-3.0-or-later
// The saver: sets up a lane for each stream, then copies on one thread (everything on the
// calling thread in turn) or on stage threads (StagedCopy), and writes the target's end.
#include "platform/media/AviSave.h"
#include "platform/avi/StreamStarts.h"

#include "platform/media/AviOptions.h"
#include "platform/media/UserText.h"
#include "platform/media/ConverterPool.h"
#include "platform/media/CopyEdits.h"
#include "platform/media/DecoderPool.h"
#include "platform/media/EncoderChoice.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/PictureFilter.h"
#include "platform/media/SaveCodecs.h"
#include "platform/media/SaveLanes.h"
#include "platform/media/SaveLog.h"
#include "platform/media/StagedCopy.h"
#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"

#include <QCoreApplication>
#include <QString>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace platform::avi {

using namespace save;

namespace {

std::string capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text.toStdString();
}

// Why a target of `format` cannot take what a compressor writes, for the user.
std::string cannotHold(const AVOutputFormat* format, AVCodecID id)
{
    QString text = QCoreApplication::translate("platform::avi", "%1 cannot hold %2; choose another compressor, or "
                                                                "another kind of file.")
                       .arg(QString::fromStdString(containerFile(format->name)),
                            QString::fromStdString(codecLabel(id)));
    return capitalised(text);
}

class Saver : private CopyWriter, private LaneSink {
public:
    Saver(std::string target, const SaveCallback& callback, const CopyEdits& edits)
        : m_target(std::move(target)), m_callback(callback), m_edits(edits)
    {
    }
    ~Saver() override;
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    SaveSummary run(int count, const PSourceStream* streams, CompressOptions* const* options);
    double timePart(SavePart part, const PSourceStream& video, const CompressOptions& options);

private:
    void makeTemporary();
    void openFiles(const PSourceStream* streams, int count);
    void addLane(const SourceStream& source, const CompressOptions& record);
    void setUpVideo(Lane& lane, const CompressOptions& record);
    void setUpAudio(Lane& lane, const CompressOptions& record, const SourceStream& source);
    void setUpCopy(Lane& lane);
    void planChunks();
    void planCut();
    int64_t cutKeyFrame(const Lane& video, int64_t start);
    void seekTo(int64_t start);
    std::string pictureFilters(const AVCodecParameters* par, PictureSize size, AVPixelFormat format) const;
    SourceReader reader(const std::string& source) const;
    void keepStartDelays();
    int16_t report(const SourceReader& reader, const AVPacket* packet);
    void readSerially(SourceReader& reader);
    int16_t answerOf(int16_t callbackAnswer);
    void flush(Lane& lane, LaneSink& sink);
    void checkSource(const std::string& source, const ff::FileState& before) const;

    // The writer's part (CopyWriter), on the calling thread.
    void write(int lane, AVPacket* packet) override;
    int16_t ask(int percent) override;
    bool stopped() const override { return m_stopped; }
    bool abandoned() const override { return m_abandoned; }

    // A copy on one thread (LaneSink): each stage's work goes straight on to the next.
    void decodedPicture(int lane, AVFrame* frame) override;
    void pictureToCompress(int lane, AVFrame* frame) override;
    void packetToWrite(int lane, AVPacket* packet) override;

    std::string m_target;
    std::unique_ptr<ReplacementFile> m_file;
    std::string m_temporary;  // the file the muxer writes
    const SaveCallback& m_callback;
    const CopyEdits& m_edits;
    ff::Input m_input;
    ff::Output m_output;
    const AVOutputFormat* m_format = nullptr;
    bool m_fromAvi = false;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    std::vector<int> m_laneOf;  // source stream index -> lane, -1 when not written
    // Progress.
    int m_progressLane = -1;
    int64_t m_progressFrames = 0;
    int m_lastPercent = -1;
    std::chrono::steady_clock::time_point m_lastReport;
    bool m_stopped = false;
    bool m_abandoned = false;
    std::atomic<int64_t> m_skipped{0};  // source packets that did not decode
    // The cut, in AV_TIME_BASE units of the source (AV_NOPTS_VALUE: none).
    int64_t m_cutStart = AV_NOPTS_VALUE;
    int64_t m_cutEnd = AV_NOPTS_VALUE;
};

Saver::~Saver()
{
    m_output.reset();  // closes the muxer's own handle before an uncommitted temporary is removed
    m_file.reset();
}

void Saver::makeTemporary()
{
    // Written beside the target, unnamed where the file system allows (a killed copy leaves
    // nothing), and put in its place at the end, so a failed copy leaves an older file as it was.
    // The muxer opens the temporary itself under the name it is given (its format is chosen
    // from the target's name, not from that one).
    try {
        m_file = std::make_unique<ReplacementFile>(m_target, ReplacementFile::Extension::Kept);
    } catch (const Error& e) {
        throw e.pattern().empty() ? Error(ErrorKind::Avi, e.what())
                                  : Error(ErrorKind::Avi, e.pattern().c_str(), e.arguments());
    }
    m_temporary = m_file->writerPath().string();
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
    check(avformat_alloc_output_context2(&raw, m_format, nullptr, m_temporary.c_str()),
          QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), m_target);
    m_output.reset(raw);
    m_laneOf.assign(m_input->nb_streams, -1);
}

void Saver::addLane(const SourceStream& source, const CompressOptions& record)
{
    const int index = source.index();
    if (index < 0 || static_cast<unsigned>(index) >= m_input->nb_streams || m_laneOf[static_cast<size_t>(index)] >= 0)
        fail(QT_TRANSLATE_NOOP("platform::Error", "A stream to save is not in the source."));
    auto made = std::make_unique<Lane>();
    Lane& lane = *made;
    LaneSetup& setup = lane.setup;
    setup.index = static_cast<int>(m_lanes.size());
    setup.in = m_input->streams[index];
    setup.video = setup.in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    if (const int64_t start = presentationStart(m_input.get()); !m_fromAvi && start != AV_NOPTS_VALUE)
        setup.base = av_rescale_q(start, AV_TIME_BASE_Q, setup.in->time_base);
    if (setup.video) {
        setup.copy = record.fccHandler == 0;
    } else {
        setup.copy = record.lpFormat.empty() || record.lpFormat == source.format();
        if ((record.dwFlags & AVICOMPRESSF_INTERLEAVE) && record.dwInterleaveEvery)
            lane.interleaveEvery = static_cast<int>(std::min<uint32_t>(record.dwInterleaveEvery, 1000));
    }
    if (setup.video && isAviFormat(m_format)) {
        const AVRational tb = videoTimeBase(m_input.get(), setup.in, m_fromAvi);
        if (int64_t{tb.den} > int64_t{1000} * tb.num) {
            char rate[32];
            std::snprintf(rate, sizeof rate, "%g", av_q2d(av_inv_q(tb)));
            fail(QT_TRANSLATE_NOOP("platform::Error",
                                   "This movie runs at %1 frames per second; an AVI copy can hold at most 1000 "
                                   "without changing its speed. Save it under a name ending in .mov or .nut to keep "
                                   "its speed."),
                 {rate});
        }
    }
    if (setup.copy)
        setUpCopy(lane);
    else if (setup.video)
        setUpVideo(lane, record);
    else
        setUpAudio(lane, record, source);
    if (setup.video && m_progressLane < 0 && setup.in->nb_frames > 0) {
        m_progressLane = setup.index;
        m_progressFrames = setup.in->nb_frames;
    }
    m_laneOf[static_cast<size_t>(index)] = setup.index;
    m_lanes.push_back(std::move(made));
}

void Saver::setUpCopy(Lane& lane)
{
    const AVCodecParameters* par = lane.setup.in->codecpar;
    if (lane.setup.video && (m_edits.resizes() || m_edits.deinterlace == Deinterlace::On))
        fail(QT_TRANSLATE_NOOP(
            "platform::Error",
            "Pictures copied as they are cannot be scaled, cropped or deinterlaced; choose a compressor."));
    if (avformat_query_codec(m_format, par->codec_id, FF_COMPLIANCE_NORMAL) == 0)
        fail(capitalised(QCoreApplication::translate(
                             "platform::avi",
                             "%1 cannot hold the source's %2 as it is; choose a compressor, or another kind of file.")
                             .arg(QString::fromStdString(containerFile(m_format->name)),
                                  QString::fromStdString(codecLabel(par->codec_id)))));
    if (!lane.setup.video && isAviFormat(m_format) && ff::untimedInAvi(par->codec_id))
        fail(QT_TRANSLATE_NOOP("platform::Error",
                               "The source's %1 cannot be copied into an AVI file as it is: %2 Choose a sound format."),
             {codecLabel(par->codec_id), userText(ff::untimedInAvi(par->codec_id))});
    lane.setup.out = avformat_new_stream(m_output.get(), nullptr);
    if (!lane.setup.out)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    lane.writing = std::make_unique<Writing>(lane.setup, m_output.get(), m_target);
    if (!lane.setup.video && isAviFormat(m_format))
        lane.writing->startInHeader();
    const bool keepTag = m_fromAvi && isAviFormat(m_format);
    const char* filter = lane.setup.video && !keepTag && isAviFormat(m_format) ? aviCopyFilter(par) : nullptr;
    if (filter) {
        const AVBitStreamFilter* kind = av_bsf_get_by_name(filter);
        if (!kind)
            fail(QT_TRANSLATE_NOOP("platform::Error", "This FFmpeg lacks the %1 filter a copy of the source's %2 into "
                                                      "an AVI file needs; choose a compressor."),
                 {filter, codecLabel(par->codec_id)});
        AVBSFContext* raw = nullptr;
        check(av_bsf_alloc(kind, &raw), QT_TRANSLATE_NOOP("platform::Error", "Cannot copy the video: %1"));
        ff::Bsf bsf(raw);
        check(avcodec_parameters_copy(raw->par_in, par),
              QT_TRANSLATE_NOOP("platform::Error", "Cannot copy the video: %1"));
        raw->time_base_in = lane.setup.in->time_base;
        check(av_bsf_init(raw), QT_TRANSLATE_NOOP("platform::Error", "Cannot copy the video: %1"));
        check(avcodec_parameters_copy(lane.setup.out->codecpar, raw->par_out),
              QT_TRANSLATE_NOOP("platform::Error", "Cannot copy the video: %1"));
        lane.writing->setFilter(std::move(bsf));
    } else {
        check(avcodec_parameters_copy(lane.setup.out->codecpar, par),
              QT_TRANSLATE_NOOP("platform::Error", "Cannot copy a stream: %1"));
    }
    AVCodecParameters* out = lane.setup.out->codecpar;
    if (!keepTag)
        out->codec_tag = 0;
    if (!lane.setup.video) {
        // The target's header must mean what the source's did: framed sound is counted in
        // frames, block-based sound in blocks whose true rate follows from their length.
        if (ff::framedSound(out->codec_id)) {
            // The target times such sound by its frame length: from the codec, else the source's
            // unit (an AVI file counts one frame per unit).
            if (out->frame_size <= 0)
                out->frame_size = av_get_audio_frame_duration2(const_cast<AVCodecParameters*>(par), par->block_align);
            if (out->frame_size <= 0 && m_fromAvi && out->sample_rate > 0)
                out->frame_size = static_cast<int>(
                    av_rescale_q(1, lane.setup.in->time_base, AVRational{1, out->sample_rate}));
            out->block_align = 0;
            if (isAviFormat(m_format))
                lane.writing->countFrames();
        }
        const int perBlock = samplesPerBlock(out);
        if (perBlock > 0 && out->sample_rate > 0) {
            lane.writing->countBlocks(out->block_align);
            out->frame_size = perBlock;
            out->bit_rate = int64_t{out->block_align} * 8 * out->sample_rate / perBlock;
        }
    }
    lane.setup.out->time_base = lane.setup.video ? videoTimeBase(m_input.get(), lane.setup.in, m_fromAvi)
                                                 : lane.setup.in->time_base;
    lane.setup.out->avg_frame_rate = lane.setup.in->avg_frame_rate;
    lane.setup.out->sample_aspect_ratio = lane.setup.in->sample_aspect_ratio;
}

// The threads a video compressor is started with. A compressor that takes whole pictures on
// threads of its own (each compressed alone, so the movie is the same whatever their number) fed
// by dealt-out decoders shares the cores with them: half the cores and one more keep it as fast,
// while every thread of its own holds its own copies of the pictures given to it and a queue of
// two pictures each (at 1920 x 1080, about 30 MB a thread).
int compressorThreads(const AVCodec* encoder, bool dealtDecoding)
{
    if (dealtDecoding && (encoder->capabilities & AV_CODEC_CAP_FRAME_THREADS) != 0)
        return dealtDecoders() / 2 + 1;
    return codecThreads();
}

void Saver::setUpVideo(Lane& lane, const CompressOptions& record)
{
    const AVCodec* encoder = ff::videoEncoderFor(record.fccHandler);
    if (!encoder)
        fail(QT_TRANSLATE_NOOP("platform::Error", "The compressor %1 is not available."),
             {fourCCText(record.fccHandler)});
    if (avformat_query_codec(m_format, encoder->id, FF_COMPLIANCE_NORMAL) == 0)
        fail(cannotHold(m_format, encoder->id));
    const AVStream* in = lane.setup.in;
    ff::Codec dec = openDecoder(in, "video");
    // Intra-only pictures whose decoder has no threads of its own are decoded several at once.
    std::unique_ptr<DecoderPool> dealt;
    if (dealtDecoders() > 1 && DecoderPool::suits(in->codecpar))
        dealt = std::make_unique<DecoderPool>(dealtDecoders(), [in] { return openDecoder(in, "video", 1); });
    const bool dealtDecoding = dealt != nullptr;
    lane.decoding = std::make_unique<Decoding>(std::move(dec), std::move(dealt), m_skipped);
    Parameters parameters;
    readParameters(record, parameters);
    const AVCodecParameters* par = lane.setup.in->codecpar;
    const auto sourceFormat = static_cast<AVPixelFormat>(par->format);
    const AVPixelFormat encoderFormat = chooseFormat(encoder, sourceFormat, parameters.pixelFormat);
    if (encoderFormat == AV_PIX_FMT_NONE)
        fail(codecLabel(encoder->id) + " cannot take the source's pictures.");
    // Cropped or scaled pictures come out of the filters at the size the compressor is started
    // at, even where its format halves the colour planes.
    PictureSize size{par->width, par->height};
    if (m_edits.resizes()) {
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(encoderFormat);
        const int align = d && (d->log2_chroma_w || d->log2_chroma_h)
                              ? 1 << std::max(d->log2_chroma_w, d->log2_chroma_h)
                              : 1;
        size = editedSize(par->width, par->height, m_edits, align);
    }
    StartedCompressor started = startVideoCompressor(
        encoder, size.width, size.height, par->sample_aspect_ratio,
        compressorTimeBase(m_input.get(), lane.setup.in, m_fromAvi), sourceFormat, &record, &parameters,
        m_output->oformat->flags & AVFMT_GLOBALHEADER, compressorThreads(encoder, dealtDecoding));
    if (!started.enc)
        fail(codecLabel(encoder->id) + " cannot compress this movie (" + std::to_string(size.width) + " x " +
             std::to_string(size.height) + "): " + ff::errorText(started.error));
    AVCodecContext* enc = started.enc.get();
    LaneSetup& setup = lane.setup;
    setup.out = avformat_new_stream(m_output.get(), nullptr);
    if (!setup.out)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    check(avcodec_parameters_from_context(setup.out->codecpar, enc),
          QT_TRANSLATE_NOOP("platform::Error", "Cannot set up the video: %1"));
    setup.out->time_base = enc->time_base;
    setup.out->avg_frame_rate = enc->framerate;
    setup.out->sample_aspect_ratio = enc->sample_aspect_ratio;
    PictureTarget target;
    target.format = enc->pix_fmt;
    target.width = enc->width;
    target.height = enc->height;
    target.padded = started.padded;
    target.sourceWidth = size.width;
    target.sourceHeight = size.height;
    lane.pictures = std::make_unique<PictureConverting>(setup, target, enc->time_base, started.lambda);
    if (const std::string filters = pictureFilters(par, size, enc->pix_fmt); !filters.empty())
        lane.pictures->filterWith(std::make_unique<PictureFilter>(filters, setup.in->time_base));
    lane.encoding = std::make_unique<Encoding>(setup, std::move(started.enc));
    lane.writing = std::make_unique<Writing>(setup, m_output.get(), m_target);
}

void Saver::setUpAudio(Lane& lane, const CompressOptions& record, const SourceStream&)
{
    if (record.lpFormat.size() < sizeof(WaveFormatEx))
        fail(QT_TRANSLATE_NOOP("platform::Error", "The sound format chosen is incomplete."));
    WaveFormatEx wfx;
    std::memcpy(&wfx, record.lpFormat.data(), sizeof wfx);
    const AVCodecID id = ff::audioCodecFor(wfx.wFormatTag, wfx.wBitsPerSample);
    const AVCodec* encoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
    if (!ff::usableEncoder(encoder))
        fail(QT_TRANSLATE_NOOP("platform::Error", "The sound format %1 cannot be written here."),
             {std::to_string(wfx.wFormatTag)});
    if (avformat_query_codec(m_format, id, FF_COMPLIANCE_NORMAL) == 0)
        fail(cannotHold(m_format, id));
    if (wfx.nChannels == 0 || wfx.nSamplesPerSec == 0)
        fail(QT_TRANSLATE_NOOP("platform::Error", "The sound format chosen has no channels or no sample rate."));
    lane.decoding = std::make_unique<Decoding>(openDecoder(lane.setup.in, "sound"), nullptr, m_skipped);
    const AVCodecContext* dec = lane.decoding->context();
    ff::Codec made(avcodec_alloc_context3(encoder));
    if (!made)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    AVCodecContext* enc = made.get();
    enc->sample_rate = static_cast<int>(wfx.nSamplesPerSec);
    av_channel_layout_default(&enc->ch_layout, wfx.nChannels);
    enc->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : dec->sample_fmt;
    for (const AVSampleFormat* f = encoder->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == dec->sample_fmt)
            enc->sample_fmt = *f;
    if (encoder->supported_samplerates) {
        bool taken = false;
        for (const int* r = encoder->supported_samplerates; *r; ++r)
            taken = taken || *r == enc->sample_rate;
        if (!taken)
            fail(QT_TRANSLATE_NOOP("platform::Error", "%1 cannot take %2 samples per second."),
                 {codecLabel(id), std::to_string(enc->sample_rate)});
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
        fail(QT_TRANSLATE_NOOP("platform::Error", "%1 cannot compress this sound (%2 Hz, %3 channels): %4"),
             {codecLabel(id), std::to_string(enc->sample_rate), std::to_string(wfx.nChannels), ff::errorText(opened)});
    // Block-based encoders (ADPCM) keep the context's default bit rate, which is not theirs: the
    // file's header needs the true rate, one block per frame_size samples.
    if (enc->block_align > 0 && enc->frame_size > 0 && !isPcm(id) && !ff::framedSound(id))
        enc->bit_rate = int64_t{enc->block_align} * 8 * enc->sample_rate / enc->frame_size;
    const int frameSize = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : enc->frame_size;
    LaneSetup& setup = lane.setup;
    setup.out = avformat_new_stream(m_output.get(), nullptr);
    if (!setup.out)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    check(avcodec_parameters_from_context(setup.out->codecpar, enc),
          QT_TRANSLATE_NOOP("platform::Error", "Cannot set up the sound: %1"));
    setup.out->time_base = enc->time_base;
    lane.sound = std::make_unique<SoundConverting>(setup, frameSize);
    lane.encoding = std::make_unique<Encoding>(setup, std::move(made));
    lane.writing = std::make_unique<Writing>(setup, m_output.get(), m_target);
    if (isAviFormat(m_format))
        lane.writing->startInHeader();
}

// FFmpeg's filters for the pictures the compressor gets: deinterlaced, cropped and scaled as the
// edits say; none when they ask nothing.
std::string Saver::pictureFilters(const AVCodecParameters* par, PictureSize size, AVPixelFormat format) const
{
    std::string chain;
    const auto add = [&chain](const std::string& filter) { chain += (chain.empty() ? "" : ",") + filter; };
    const bool interlaced = par->field_order != AV_FIELD_UNKNOWN && par->field_order != AV_FIELD_PROGRESSIVE;
    if (m_edits.deinterlace == Deinterlace::On || (m_edits.deinterlace == Deinterlace::AsMarked && interlaced))
        add(deinterlaceFilter());
    if (const CropBorders& c = m_edits.crop; c.any())
        add("crop=w=iw-" + std::to_string(c.left + c.right) + ":h=ih-" + std::to_string(c.top + c.bottom) +
            ":x=" + std::to_string(c.left) + ":y=" + std::to_string(c.top) + ":exact=1");
    if (m_edits.resizes()) {
        add("scale=w=" + std::to_string(size.width) + ":h=" + std::to_string(size.height) + ":flags=bicubic");
        if (const char* name = av_get_pix_fmt_name(format))
            add(std::string("format=pix_fmts=") + name);
    }
    return chain;
}

// Moves the reading to the key frames at or before `start` (AV_TIME_BASE units).
void Saver::seekTo(int64_t start)
{
    check(avformat_seek_file(m_input.get(), -1, INT64_MIN, start, start, 0),
          QT_TRANSLATE_NOOP("platform::Error", "Cannot cut %1: %2"), m_input->url ? m_input->url : "the source");
}

// The time of the key frame of the video lane the reading from `start` begins with: the last at or
// before `start`, else the first after it; AV_NOPTS_VALUE when none comes. Reads on from where the
// reading is.
int64_t Saver::cutKeyFrame(const Lane& video, int64_t start)
{
    const AVStream* st = video.setup.in;
    const auto inMicroseconds = [st](int64_t t) { return av_rescale_q(t, st->time_base, AV_TIME_BASE_Q); };
    int64_t key = AV_NOPTS_VALUE;
    ff::Packet packet = ff::makePacket();
    if (!packet)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    while (av_read_frame(m_input.get(), packet.get()) >= 0) {
        if (packet->stream_index == st->index) {
            const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts : pts;
            if ((packet->flags & AV_PKT_FLAG_KEY) && pts != AV_NOPTS_VALUE &&
                (key == AV_NOPTS_VALUE || inMicroseconds(pts) <= start))
                key = pts;
            if (key != AV_NOPTS_VALUE && dts != AV_NOPTS_VALUE && inMicroseconds(dts) > start) {
                av_packet_unref(packet.get());
                break;
            }
        }
        av_packet_unref(packet.get());
    }
    return key == AV_NOPTS_VALUE ? key : inMicroseconds(key);
}

// The cut: copied pictures begin at the key frame at or before the start, re-compressed ones at
// the first frame at or after it, and every stream of the copy begins at that same moment, so the
// sound stays with the pictures. The end is the same for all.
void Saver::planCut()
{
    if (!m_edits.cuts())
        return;
    const int64_t first = presentationStart(m_input.get());
    const int64_t origin = !m_fromAvi && first != AV_NOPTS_VALUE ? first : 0;
    const auto at = [origin](double seconds) { return origin + std::llround(seconds * AV_TIME_BASE); };
    int64_t start = origin;
    if (m_input->duration > 0 && std::llround(m_edits.startSeconds * AV_TIME_BASE) >= m_input->duration) {
        char length[32];
        std::snprintf(length, sizeof length, "%.3f", static_cast<double>(m_input->duration) / AV_TIME_BASE);
        fail(QT_TRANSLATE_NOOP("platform::Error", "The cut starts after the movie's end; the movie lasts %1 seconds."),
             {length});
    }
    if (m_edits.startSeconds > 0) {
        start = at(m_edits.startSeconds);
        const Lane* video = nullptr;
        for (const std::unique_ptr<Lane>& lane : m_lanes)
            if (lane->setup.video && !video)
                video = lane.get();
        if (video) {
            seekTo(start);
            const int64_t key = cutKeyFrame(*video, start);
            if (key != AV_NOPTS_VALUE && (video->setup.copy || key >= start)) {
                start = key;
            } else if (key != AV_NOPTS_VALUE) {
                // The first slot of the compressor's constant rate at or after the start, counted
                // from that key frame.
                const AVRational frame = video->encoding->context()->time_base;
                const int64_t frames = av_rescale_q_rnd(start - key, AV_TIME_BASE_Q, frame, AV_ROUND_UP);
                start = key + av_rescale_q(frames, frame, AV_TIME_BASE_Q);
            }
        }
        seekTo(at(m_edits.startSeconds));
    }
    m_cutStart = start;
    if (m_edits.endSeconds > 0) {
        m_cutEnd = at(m_edits.endSeconds);
        if (m_cutEnd <= m_cutStart)
            fail(QT_TRANSLATE_NOOP("platform::Error",
                                   "The cut ends before it starts: its end must come after its start."));
    }
    for (const std::unique_ptr<Lane>& lane : m_lanes) {
        LaneSetup& setup = lane->setup;
        setup.cut = true;
        setup.base = av_rescale_q(m_cutStart, AV_TIME_BASE_Q, setup.in->time_base);
        if (m_cutEnd != AV_NOPTS_VALUE)
            setup.end = av_rescale_q(m_cutEnd, AV_TIME_BASE_Q, setup.in->time_base);
    }
}

// Interleave every N frames: sound held in blocks or samples (PCM, ADPCM) is written in chunks of
// N video frames' length, each placed before the pictures it plays with. Sound counted in frames
// (MP3, AC-3, AAC) is one frame per chunk in an AVI file and stays as it comes.
void Saver::planChunks()
{
    AVRational frame{0, 1};
    for (const std::unique_ptr<Lane>& lane : m_lanes)
        if (lane->setup.video && !frame.num) {
            frame = av_inv_q(lane->setup.out->avg_frame_rate);
            if (frame.num <= 0 || frame.den <= 0)
                frame = lane->setup.out->time_base;
        }
    for (const std::unique_ptr<Lane>& lane : m_lanes) {
        const AVStream* out = lane->setup.out;
        const AVCodecParameters* par = out->codecpar;
        if (lane->setup.video || !lane->interleaveEvery || !frame.num || par->block_align <= 0 ||
            ff::framedSound(par->codec_id))
            continue;
        // The target counts such sound in units of one block (or one sample of all channels).
        lane->writing->gatherChunks(std::max<int64_t>(1, av_rescale_q(lane->interleaveEvery, frame, out->time_base)));
    }
}

int16_t Saver::report(const SourceReader& reader, const AVPacket* packet)
{
    const int percent = reader.percent(packet);
    const auto now = std::chrono::steady_clock::now();
    if (percent == m_lastPercent && now - m_lastReport < std::chrono::milliseconds(40))
        return saveGoOn;
    m_lastPercent = percent;
    m_lastReport = now;
    return m_callback ? m_callback(static_cast<int16_t>(percent)) : saveGoOn;
}

SaveSummary Saver::run(int count, const PSourceStream* streams, CompressOptions* const* options)
{
    const std::string source = streams[0]->path();
    for (int i = 1; i < count; ++i)
        if (streams[i]->path() != source)
            fail(QT_TRANSLATE_NOOP("platform::Error", "The streams to save come from different files."));
    openFiles(streams, count);
    const ff::FileState sourceState = ff::fileStateOf(m_input.get());
    m_lanes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        addLane(*streams[i], *options[i]);
    planCut();

    check(avio_open(&m_output->pb, m_temporary.c_str(), AVIO_FLAG_WRITE),
          QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), m_target);
    check(avformat_write_header(m_output.get(), nullptr), QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"),
          m_target);
    planChunks();

    m_lastReport = std::chrono::steady_clock::now();
    if (const int16_t answer = m_callback ? m_callback(0) : saveGoOn) {
        m_stopped = true;
        m_abandoned = answer < 0;
    }
    // One thread reads the source while others decode, convert and encode; on one thread, or
    // when nothing is to be read, everything happens here in turn. The packets are the same.
    const bool staged = !m_stopped && g_saveThreads.load() != 1;
    SourceReader reading = reader(source);
    try {
        if (staged)
            runStaged(m_lanes, reading, *this, dealtDecoders());
        else if (!m_stopped)
            readSerially(reading);
    } catch (const Error&) {
        checkSource(source, sourceState);  // a failure the change brought about says so
        throw;
    }
    const SaveSummary abandoned{SaveOutcome::Abandoned, m_skipped.load()};
    if (m_abandoned)
        return abandoned;  // the temporary goes with the saver
    checkSource(source, sourceState);
    for (const std::unique_ptr<Lane>& lane : m_lanes) {
        if (!staged || lane->setup.copy)
            flush(*lane, *this);  // the stages flushed their own lanes
        lane->writing->writePending();
    }
    check(av_write_trailer(m_output.get()), QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), m_target);
    const bool broken = m_output->pb->error < 0;
    const int closed = avio_closep(&m_output->pb);
    if (broken)
        check(m_output->pb ? m_output->pb->error : AVERROR(EIO),
              QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), m_target);
    check(closed, QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), m_target);
    keepStartDelays();
    if (!m_stopped && m_callback && m_callback(100) < 0)
        return abandoned;
    m_file->commit();
    return {m_stopped ? SaveOutcome::Stopped : SaveOutcome::Written, m_skipped.load()};
}

// A stream that starts after the others keeps its delay: an AVI muxer writes every stream from
// its file's start, so the stream headers are given their starts afterwards. Players that read
// the header's start (those built on FFmpeg among them) begin the stream there.
void Saver::keepStartDelays()
{
    if (!isAviFormat(m_format))
        return;
    std::vector<uint32_t> starts(m_output->nb_streams, 0);
    for (const std::unique_ptr<Lane>& lane : m_lanes) {
        const int64_t delay = lane->writing->startDelay();
        if (delay > UINT32_MAX)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: a stream starts too late for its header."),
                 {m_target});
        starts[static_cast<size_t>(lane->setup.out->index)] = static_cast<uint32_t>(delay);
    }
    if (!writeStreamStarts(m_file->fd(), starts))
        fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: its stream headers could not be completed."),
             {m_target});
}

// A source truncated, written or replaced under its name while it was read gives a copy of part
// of one file or of another: such a copy fails, and the target stays as it was.
void Saver::checkSource(const std::string& source, const ff::FileState& before) const
{
    if (!ff::unchangedSince(m_input.get(), source, before))
        fail(QT_TRANSLATE_NOOP("platform::Error", "The source changed while it was being copied."));
}

SourceReader Saver::reader(const std::string& source) const
{
    SourceReader reading(m_input.get(), source, m_laneOf, m_progressLane, m_progressFrames);
    if (m_cutStart != AV_NOPTS_VALUE) {
        // Copied streams lose their packets before the cut here; re-compressed ones decode from the
        // key frame before it and lose their pictures and samples before it once decoded.
        std::vector<int64_t> dropBefore, endAt;
        for (const std::unique_ptr<Lane>& lane : m_lanes) {
            dropBefore.push_back(lane->setup.copy ? lane->setup.base : AV_NOPTS_VALUE);
            endAt.push_back(lane->setup.end);
        }
        int64_t windowEnd = m_cutEnd;
        if (windowEnd == AV_NOPTS_VALUE && m_input->duration > 0)
            windowEnd = (m_input->start_time != AV_NOPTS_VALUE ? m_input->start_time : 0) + m_input->duration;
        reading.cut(std::move(dropBefore), std::move(endAt), m_cutStart, windowEnd);
    }
    return reading;
}

// What timing one part alone keeps of the parts after it: the pictures made for the compressor
// (collected), or nothing.
class PartAlone : public LaneSink {
public:
    PartAlone(const std::vector<std::unique_ptr<Lane>>& lanes, bool collect) : m_lanes(lanes), m_collect(collect) {}
    void decodedPicture(int lane, AVFrame* frame) override
    {
        if (m_collect)
            m_lanes[static_cast<size_t>(lane)]->pictures->picture(frame, *this);
    }
    void pictureToCompress(int, AVFrame* frame) override
    {
        collected.push_back(ff::makeFrame());
        if (!collected.back() || av_frame_ref(collected.back().get(), frame) < 0)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    }
    void packetToWrite(int, AVPacket* packet) override { av_packet_unref(packet); }

    std::vector<ff::Frame> collected;

private:
    const std::vector<std::unique_ptr<Lane>>& m_lanes;
    bool m_collect;
};

double Saver::timePart(SavePart part, const PSourceStream& video, const CompressOptions& options)
{
    openFiles(&video, 1);
    addLane(*video, options);
    Lane& lane = *m_lanes.front();
    if (!lane.setup.video || lane.setup.copy)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Only a video stream that is re-compressed can be timed."));
    PartAlone alone(m_lanes, part == SavePart::Encoding);
    const auto took = [&](AVFrame* frame) { alone.decodedPicture(0, frame); };
    const auto start = std::chrono::steady_clock::now();
    ff::Packet packet = ff::makePacket();
    while (av_read_frame(m_input.get(), packet.get()) >= 0) {
        if (packet->stream_index == lane.setup.in->index)
            lane.decoding->decode(packet.get(), took);
        av_packet_unref(packet.get());
    }
    lane.decoding->decode(nullptr, took);
    if (part == SavePart::Decoding)
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto encoding = std::chrono::steady_clock::now();
    for (ff::Frame& frame : alone.collected)
        lane.encoding->encode(frame.get(), alone);
    lane.encoding->encode(nullptr, alone);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - encoding).count();
}

void Saver::readSerially(SourceReader& reader)
{
    ff::Packet packet = ff::makePacket();
    while (!m_stopped) {
        const int laneIndex = reader.next(packet.get());
        if (laneIndex == SourceReader::noMorePackets)
            break;
        if (laneIndex >= 0) {
            Lane& lane = *m_lanes[static_cast<size_t>(laneIndex)];
            const int16_t answer = report(reader, packet.get());
            if (answer < 0) {
                m_stopped = m_abandoned = true;
                break;
            }
            if (lane.setup.copy)
                lane.writing->copy(packet.get());
            else if (lane.setup.video)
                lane.decoding->decode(packet.get(), [&](AVFrame* frame) { decodedPicture(laneIndex, frame); });
            else
                lane.decoding->decode(packet.get(),
                                      [&](AVFrame* frame) { lane.sound->frame(frame, *lane.encoding, *this); });
            m_stopped = answer != saveGoOn;
        }
        av_packet_unref(packet.get());
    }
}

// The callback's answer as the copy takes it: a stop ends the reading, an abandon everything.
int16_t Saver::answerOf(int16_t callbackAnswer)
{
    if (callbackAnswer < 0)
        m_stopped = m_abandoned = true;
    else if (callbackAnswer > 0)
        m_stopped = true;
    return callbackAnswer;
}

int16_t Saver::ask(int percent)
{
    if (m_stopped)
        return saveStop;
    return answerOf(m_callback ? m_callback(static_cast<int16_t>(percent)) : saveGoOn);
}

void Saver::write(int lane, AVPacket* packet)
{
    Lane& l = *m_lanes[static_cast<size_t>(lane)];
    if (l.setup.copy)
        l.writing->copy(packet);
    else
        l.writing->write(packet);
}

void Saver::decodedPicture(int lane, AVFrame* frame)
{
    m_lanes[static_cast<size_t>(lane)]->pictures->picture(frame, *this);
}

void Saver::pictureToCompress(int lane, AVFrame* frame)
{
    m_lanes[static_cast<size_t>(lane)]->encoding->encode(frame, *this);
}

void Saver::packetToWrite(int lane, AVPacket* packet)
{
    m_lanes[static_cast<size_t>(lane)]->writing->write(packet);
}

// The end of a lane on one thread: what its decoder, converters and compressor still hold.
void Saver::flush(Lane& lane, LaneSink& sink)
{
    if (lane.setup.copy) {
        lane.writing->copy(nullptr);
        return;
    }
    const int index = lane.setup.index;
    if (lane.setup.video) {
        lane.decoding->decode(nullptr, [&](AVFrame* frame) { sink.decodedPicture(index, frame); });
        lane.pictures->finish(sink);
    } else {
        lane.decoding->decode(nullptr, [&](AVFrame* frame) { lane.sound->frame(frame, *lane.encoding, sink); });
        lane.sound->finish(*lane.encoding, sink);
    }
    lane.encoding->encode(nullptr, sink);
}

}  // namespace

void setSaveThreads(int threads)
{
    save::g_saveThreads = threads < 0 ? 0 : threads;
}

SaveSummary AVISaveV(const char* fileName, const void* handler, const SaveCallback& callback, int count,
                     const PSourceStream* streams, CompressOptions* const* options)
{
    return AVISaveV(fileName, handler, callback, count, streams, options, CopyEdits{});
}

SaveSummary AVISaveV(const char* fileName, const void* handler, const SaveCallback& callback, int count,
                     const PSourceStream* streams, CompressOptions* const* options, const CopyEdits& edits)
{
    if (!fileName || !*fileName || handler || count <= 0 || !streams || !options)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Nothing to save."));
    routeFfmpegLog();
    for (int i = 0; i < count; ++i)
        if (!streams[i] || !options[i])
            fail(QT_TRANSLATE_NOOP("platform::Error", "Nothing to save."));
    try {
        Saver saver(fileName, callback, edits);
        return saver.run(count, streams, options);
    } catch (const std::bad_alloc&) {
        throw Error(ErrorKind::Memory, QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    }
}

double timeSavePart(SavePart part, const char* fileName, const PSourceStream& video, const CompressOptions& options)
{
    if (!fileName || !*fileName || !video)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Nothing to time."));
    const SaveCallback none;
    const CopyEdits edits;
    Saver saver(fileName, none, edits);
    return saver.timePart(part, video, options);
}

}  // namespace platform::avi
