// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/SaveCodecs.h"

#include "platform/media/EncoderChoice.h"

#include "platform/error/Error.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::avi::save {

std::atomic<int> g_saveThreads{0};

// The thread count FFmpeg's codecs are given: 0 lets them take one per core.
int codecThreads()
{
    return g_saveThreads.load();
}

int64_t presentationStart(const AVFormatContext* input)
{
    int64_t first = AV_NOPTS_VALUE;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* st = input->streams[i];
        if (st->start_time == AV_NOPTS_VALUE)
            continue;
        int64_t start = av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q);
        const AVCodecParameters* par = st->codecpar;
        // A start before the stream's own zero is the skipped samples' (Matroska); a stream that
        // starts at zero already begins after them (Ogg, MP4's edit list).
        if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->initial_padding > 0 && par->sample_rate > 0 && start < 0)
            start = std::min<int64_t>(
                0, start + av_rescale_q(par->initial_padding, AVRational{1, par->sample_rate}, AV_TIME_BASE_Q));
        first = first == AV_NOPTS_VALUE ? start : std::min(first, start);
    }
    return first == AV_NOPTS_VALUE ? input->start_time : first;
}

// The decoders a source whose packets can be dealt out is spread over.
int dealtDecoders()
{
    const int asked = g_saveThreads.load();
    return asked > 0 ? asked : av_cpu_count();
}

// A reason for the user why the copy cannot be written.
[[noreturn]] void fail(const std::string& reason)
{
    throw Error(ErrorKind::Avi, reason);
}

[[noreturn]] void fail(const char* pattern, std::vector<std::string> arguments)
{
    throw Error(ErrorKind::Avi, pattern, std::move(arguments));
}

void check(int code, const char* pattern)
{
    if (code < 0)
        fail(pattern, {ff::errorText(code)});
}

void check(int code, const char* pattern, const std::string& argument)
{
    if (code < 0)
        fail(pattern, {argument, ff::errorText(code)});
}

bool isAviFormat(const AVOutputFormat* format)
{
    return std::strcmp(format->name, "avi") == 0;
}

std::string codecLabel(AVCodecID id)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d ? (d->long_name ? d->long_name : d->name) : "unknown";
}

bool isPcm(AVCodecID id)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d && std::strncmp(d->name, "pcm_", 4) == 0;
}

// Samples per block of block-based sound (ADPCM, GSM and the like), 0 for any other sound.
int samplesPerBlock(const AVCodecParameters* par)
{
    if (par->block_align <= 0 || ff::framedSound(par->codec_id) || isPcm(par->codec_id))
        return 0;
    return av_get_audio_frame_duration2(const_cast<AVCodecParameters*>(par), par->block_align);
}

// The bitstream filter a copy of a video stream into an AVI file needs: H.264 from MP4, MOV or
// Matroska carries length-prefixed units where AVI files hold a start-code stream. Other targets'
// muxers insert the filters they need themselves as they write.
const char* aviCopyFilter(const AVCodecParameters* par)
{
    const bool lengthPrefixed = par->extradata && par->extradata_size > 0 && par->extradata[0] == 1;
    return par->codec_id == AV_CODEC_ID_H264 && lengthPrefixed ? "h264_mp4toannexb" : nullptr;
}

bool isUndecodable(int code)
{
    return code < 0 && code != AVERROR(EAGAIN) && code != AVERROR_EOF && code != AVERROR(ENOMEM);
}

namespace {

bool isRgb(AVPixelFormat format)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    return d && (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
}

bool offers(const AVPixelFormat* list, AVPixelFormat format)
{
    for (const AVPixelFormat* p = list; p && *p != AV_PIX_FMT_NONE; ++p)
        if (*p == format)
            return true;
    return false;
}

}  // namespace

// The encoder's picture format for a source in `source`: the one the parameters ask for, else
// the source's own when the encoder takes it, else 4:2:0 for MJPEG and H.264 (full range for
// MJPEG), else the closest the encoder offers.
AVPixelFormat chooseFormat(const AVCodec* encoder, AVPixelFormat source, AVPixelFormat asked)
{
    if (encoder->id == AV_CODEC_ID_RAWVIDEO)
        return asked != AV_PIX_FMT_NONE ? asked : AV_PIX_FMT_BGR24;
    const AVPixelFormat* list = encoder->pix_fmts;
    if (asked != AV_PIX_FMT_NONE && (!list || offers(list, asked)))
        return asked;
    if (!list)
        return source;
    if (encoder->id == AV_CODEC_ID_MJPEG) {
        switch (source) {
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUV422P:
            return AV_PIX_FMT_YUVJ422P;
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUV444P:
            return AV_PIX_FMT_YUVJ444P;
        default:
            return AV_PIX_FMT_YUVJ420P;
        }
    }
    if (encoder->id == AV_CODEC_ID_H264 && (isRgb(source) || !offers(list, source)))
        return AV_PIX_FMT_YUV420P;
    if (offers(list, source))
        return source;
    return avcodec_find_best_pix_fmt_of_list(list, source, 0, nullptr);
}


void readParameters(const CompressOptions& record, Parameters& out)
{
    if (record.lpParms.empty())
        return;
    std::string text = record.lpParms;
    text.resize(std::strlen(text.c_str()));
    if (av_dict_parse_string(&out.options, text.c_str(), "=", ":", 0) < 0)
        fail(QT_TRANSLATE_NOOP("platform::Error", "The compressor parameters \"%1\" cannot be read."), {text});
    if (const AVDictionaryEntry* e = av_dict_get(out.options, "pix_fmt", nullptr, 0)) {
        out.pixelFormat = av_get_pix_fmt(e->value);
        if (out.pixelFormat == AV_PIX_FMT_NONE)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Unknown picture format %1."), {e->value});
        av_dict_set(&out.options, "pix_fmt", nullptr, 0);
    }
}

namespace {

constexpr uint32_t defaultQuality = 0xFFFFFFFFu;

// Applies a video record's quality, data rate and key frame settings to an encoder about to be
// opened. Returns the per-frame quality (lambda) for quantiser-based encoders, else 0. A quality
// with a data rate is the best the rate control may reach while it keeps to that rate. Key frames
// and a data rate mean nothing to intra-only and lossless compressors and are left out for them.
// Compressors that keep to a data rate only when it is constant.
bool constantRateOnly(AVCodecID id)
{
    return id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9 || id == AV_CODEC_ID_AV1;
}

// The MPEG family, whose rate control keeps to a rate only with a buffer and a most (without,
// they write a third more than asked), and H.264, which without them falls short; the others
// keep to the average alone.
bool bufferedRate(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_MSMPEG4V2:
    case AV_CODEC_ID_MSMPEG4V3:
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2:
    case AV_CODEC_ID_FLV1:
    case AV_CODEC_ID_H263:
    case AV_CODEC_ID_H263P:
    case AV_CODEC_ID_H264:
        return true;
    default:
        return false;
    }
}

int applyVideoSettings(AVCodecContext* enc, const AVCodec* encoder, const CompressOptions& record)
{
    int lambda = 0;
    const QualityScale scale = ff::qualityScaleOf(encoder);
    const AVCodecDescriptor* d = avcodec_descriptor_get(encoder->id);
    const bool intraOnly = d && (d->props & AV_CODEC_PROP_INTRA_ONLY);
    const bool lossless = d && (d->props & AV_CODEC_PROP_LOSSLESS) && !(d->props & AV_CODEC_PROP_LOSSY);
    const bool fixedQuality = record.dwQuality != defaultQuality && scale != QualityScale::None;
    const bool capped = !intraOnly && !lossless && (record.dwFlags & AVICOMPRESSF_DATARATE) && record.dwBytesPerSecond;
    const int64_t cap = int64_t{record.dwBytesPerSecond} * 8;
    if (fixedQuality && scale == QualityScale::QScale) {
        if (capped) {
            enc->bit_rate = cap;
            enc->rc_max_rate = cap;
            enc->rc_buffer_size = static_cast<int>(std::min<int64_t>(cap, INT32_MAX));
            enc->qmin = qscaleForQuality(record.dwQuality);
            enc->qmax = std::max(enc->qmax, enc->qmin);
        } else {
            enc->flags |= AV_CODEC_FLAG_QSCALE;
            lambda = FF_QP2LAMBDA * qscaleForQuality(record.dwQuality);
            enc->global_quality = lambda;
        }
    } else if (fixedQuality && scale == QualityScale::Crf) {
        av_opt_set_double(enc->priv_data, "crf", crfForQuality(record.dwQuality), 0);
        if (capped) {
            enc->rc_max_rate = cap;
            enc->rc_buffer_size = static_cast<int>(std::min<int64_t>(cap, INT32_MAX));
        }
    } else if (capped) {
        // The rate as the average and, where the rate control needs them to keep to it, as the
        // most over a buffer of one second, or as a constant rate.
        enc->bit_rate = cap;
        enc->rc_max_rate = cap;
        enc->rc_buffer_size = static_cast<int>(std::min<int64_t>(cap, INT32_MAX));
        if (constantRateOnly(encoder->id))
            enc->rc_min_rate = cap;
        else if (!bufferedRate(encoder->id))
            enc->rc_max_rate = enc->rc_buffer_size = 0;
    }
    if (!intraOnly && (record.dwFlags & AVICOMPRESSF_KEYFRAMES) && record.dwKeyFrameEvery)
        enc->gop_size = static_cast<int>(std::min<uint32_t>(record.dwKeyFrameEvery, 1u << 20));
    return lambda;
}

}  // namespace

AVRational videoTimeBase(AVFormatContext* input, AVStream* st, bool fromAvi)
{
    AVRational tb = fromAvi ? st->time_base : av_inv_q(av_guess_frame_rate(input, st, nullptr));
    if (tb.num <= 0 || tb.den <= 0)
        tb = st->time_base;
    av_reduce(&tb.num, &tb.den, tb.num, tb.den, INT32_MAX);
    return tb;
}

// The constant rate a compressor writes a source at, as a time base: the source's own rate when it
// has one, else its average rate (a variable-rate source), else 25 frames per second; a rate with
// an unwieldy fraction (as averages of irregular times have) is rounded to the nearest with a
// denominator of at most 1001, which every compressor takes (MPEG-4 takes at most 65535).
AVRational compressorTimeBase(AVFormatContext* input, AVStream* st, bool fromAvi)
{
    AVRational rate = av_inv_q(videoTimeBase(input, st, fromAvi));
    const double perSecond = av_q2d(rate);
    if (!(perSecond > 0 && perSecond <= 1000) || rate.num > 65535) {
        rate = st->avg_frame_rate;
        if (!(av_q2d(rate) > 0 && av_q2d(rate) <= 1000))
            rate = AVRational{25, 1};
    }
    if (rate.num > 65535 || rate.den > 1001)
        rate = av_d2q(av_q2d(rate), 1001);
    return av_inv_q(rate);
}

namespace {

// Whether pictures of `format` can be padded by repeating their last column and row: formats whose
// planes hold whole pixels (not bit-packed, not sharing one sample between pixel pairs).
bool canPad(AVPixelFormat format)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    if (!d || (d->flags & (AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)))
        return false;
    return (d->flags & AV_PIX_FMT_FLAG_PLANAR) || d->log2_chroma_w == 0;
}


}  // namespace

// Starts `encoder` for width x height pictures from `source` format at `timeBase`, with the record's
// settings (none for a trial). A compressor that refuses an odd size is started at the next even
// one, when the pictures can be padded to it.
StartedCompressor startVideoCompressor(const AVCodec* encoder, int width, int height, AVRational aspect,
                                       AVRational timeBase, AVPixelFormat source, const CompressOptions* record,
                                       const Parameters* parameters, bool globalHeader, int threads)
{
    StartedCompressor started;
    for (const bool pad : {false, true}) {
        if (pad && width % 2 == 0 && height % 2 == 0)
            break;
        ff::Codec enc(avcodec_alloc_context3(encoder));
        if (!enc)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
        enc->width = pad ? (width + 1) & ~1 : width;
        enc->height = pad ? (height + 1) & ~1 : height;
        enc->sample_aspect_ratio = aspect;
        enc->time_base = timeBase;
        enc->framerate = av_inv_q(timeBase);
        enc->pix_fmt = chooseFormat(encoder, source, parameters ? parameters->pixelFormat : AV_PIX_FMT_NONE);
        if (enc->pix_fmt == AV_PIX_FMT_NONE || (pad && !canPad(enc->pix_fmt))) {
            started.error = started.error ? started.error : AVERROR(EINVAL);
            break;
        }
        enc->thread_count = threads;
        if (globalHeader)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int lambda = record ? applyVideoSettings(enc.get(), encoder, *record) : 0;
        AVDictionary* options = nullptr;
        if (parameters)
            av_dict_copy(&options, parameters->options, 0);
        // x265 writes its own report to standard error, past FFmpeg's log: kept quiet unless the
        // parameters ask for it.
        if (std::strcmp(encoder->name, "libx265") == 0)
            av_dict_set(&options, "x265-params", "log-level=none", AV_DICT_DONT_OVERWRITE);
        const int opened = avcodec_open2(enc.get(), encoder, &options);
        av_dict_free(&options);
        if (opened >= 0) {
            started.enc = std::move(enc);
            started.lambda = lambda;
            started.padded = pad;
            started.error = 0;
            return started;
        }
        if (!pad)
            started.error = opened;
    }
    return started;
}

ff::Codec openDecoder(const AVStream* st, const std::string& kind, int threads)
{
    const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
    if (!decoder)
        fail(QT_TRANSLATE_NOOP("platform::Error", "There is no decoder for the source's %1 (%2)."),
             {kind, codecLabel(st->codecpar->codec_id)});
    ff::Codec dec(avcodec_alloc_context3(decoder));
    if (!dec)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Out of memory"));
    check(avcodec_parameters_to_context(dec.get(), st->codecpar),
          QT_TRANSLATE_NOOP("platform::Error", "Cannot read the source's %1: %2"), kind);
    dec->pkt_timebase = st->time_base;
    dec->thread_count = threads;
    check(avcodec_open2(dec.get(), decoder, nullptr),
          QT_TRANSLATE_NOOP("platform::Error", "Cannot decode the source's %1: %2"), kind);
    return dec;
}
}  // namespace platform::avi::save
