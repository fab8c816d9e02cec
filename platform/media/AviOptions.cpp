// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AviOptions.h"
#include "platform/media/UserText.h"

#include "platform/media/EncoderChoice.h"
#include "platform/media/SaveCodecs.h"
#include "platform/media/SaveLog.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace platform::avi {

// Answers what a movie can be saved as: which containers, picture compressors and sound formats
// the linked FFmpeg can write, and why some are refused. The lists come from walking FFmpeg's
// encoders and filtering each codec by encoder, container and RIFF tag, so they vary with the
// FFmpeg build. Tags are the link between the lists and the encoders: a codec is offered only if
// its tag leads back to it. The remaining functions convert quality values, name containers and
// build the wave format header for a chosen sound.
int qscaleForQuality(uint32_t quality)
{
    // Values above 10000 count as 10000, which keeps the result in range.
    const double q = std::min<uint32_t>(quality, 10000);
    // The scale runs backwards, since a smaller quantiser means a better picture: 0 gives 31, 5000
    // gives 16 and 10000 gives 1.
    return std::clamp(31 - static_cast<int>(std::lround(q * 30.0 / 10000.0)), 1, 31);
}

int crfForQuality(uint32_t quality)
{
    const double q = std::min<uint32_t>(quality, 10000);
    // Also reversed, over 0 to 51: quality 7500 gives 51 - 38.25 = 12.75, rounded to 13.
    return std::clamp(static_cast<int>(std::lround(51.0 - q * 51.0 / 10000.0)), 0, 51);
}

std::string fourCCText(uint32_t fcc)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        // The first character sits in the lowest byte, so 0x47504A4D reads "MJPG". Bytes outside
        // printable ASCII become '?', which keeps the result fit for display and always four
        // characters long.
        const char c = static_cast<char>((fcc >> (8 * i)) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

namespace {

// A reason or name for the user, through the program's translation, with %1, %2 filled in.
std::string translated(const char* text, const std::string& a1 = {}, const std::string& a2 = {})
{
    QString out = QCoreApplication::translate("platform::avi", text);
    // QString::arg fills the lowest-numbered marker left in the text, so the order of the two
    // steps matters: a1 has to go in before a2. The checks skip arg when no marker is left, which
    // Qt would otherwise warn about.
    if (out.contains(QLatin1String("%1")))
        out = out.arg(QString::fromStdString(a1));
    if (out.contains(QLatin1String("%1")) || out.contains(QLatin1String("%2")))
        out = out.arg(QString::fromStdString(a2));
    return out.toStdString();
}

}  // namespace

const std::vector<SaveContainer>& saveContainers()
{
    // Built once and kept for the life of the program, so callers may hold on to the reference.
    // The muxer name and the file extension differ for Matroska, which is why both are stored.
    static const std::vector<SaveContainer> containers = {
        {"avi", "avi", "AVI"},
        {"matroska", "mkv", "Matroska"},
        {"mp4", "mp4", "MP4"},
        {"webm", "webm", "WebM"},
    };
    return containers;
}

std::string containerForName(const std::string& fileName)
{
    // Searching for a dot or a slash together finds a dot only in the last path component:
    // "clips.d/movie" stops at the slash and is treated as having no extension.
    const size_t dot = fileName.find_last_of("./");
    if (dot == std::string::npos || fileName[dot] != '.')
        return "avi";
    std::string extension = fileName.substr(dot + 1);
    // Makes "MOVIE.MKV" match "mkv". The cast to unsigned char matters because tolower is
    // undefined for negative values, which bytes of a UTF-8 name can be.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const SaveContainer& c : saveContainers())
        if (c.extension == extension)
            return c.muxer;
    // For an extension outside the list FFmpeg is asked, with a made-up file name because it looks
    // only at the ending. Muxers that do not write to an ordinary file are turned down, and AVI is
    // the answer when nothing fits.
    const AVOutputFormat* format = av_guess_format(nullptr, ("a." + extension).c_str(), nullptr);
    return format && !(format->flags & AVFMT_NOFILE) ? format->name : "avi";
}

std::string containerFile(const std::string& muxer)
{
    // Each known container has a whole phrase of its own, article included, so that a translation
    // can inflect it. The macro only marks the text for extraction; translated looks it up at run
    // time.
    if (muxer == "avi")
        return translated(QT_TRANSLATE_NOOP("platform::avi", "an AVI file"));
    if (muxer == "matroska")
        return translated(QT_TRANSLATE_NOOP("platform::avi", "a Matroska file"));
    if (muxer == "mp4")
        return translated(QT_TRANSLATE_NOOP("platform::avi", "an MP4 file"));
    if (muxer == "webm")
        return translated(QT_TRANSLATE_NOOP("platform::avi", "a WebM file"));
    return translated(QT_TRANSLATE_NOOP("platform::avi", "a file of the kind %1"), muxer);
}

namespace ff {

uint16_t soundTagFor(AVCodecID id)
{
    // Opus is settled before the table here and in audioCodecFor alike, so that tag and codec
    // convert both ways. soundCatalogue drops a codec whose tag does not lead back to it.
    if (id == AV_CODEC_ID_OPUS)
        return WAVE_FORMAT_OPUS;
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    const unsigned tag = av_codec_get_tag(tables, id);
    // The wave header has 16 bits for the tag, so a larger one cannot be stored. It becomes 0, the
    // same answer as for a codec without a tag.
    return tag <= 0xFFFF ? static_cast<uint16_t>(tag) : 0;
}

std::string copyRefusal(AVCodecID id, bool video, const AVOutputFormat* format)
{
    const std::string file = containerFile(format->name);
    // FFmpeg answers 1 for yes, 0 for no and a negative value when it cannot tell; the last counts
    // as a refusal too.
    if (avformat_query_codec(format, id, FF_COMPLIANCE_NORMAL) != 1) {
        std::string text = translated(QT_TRANSLATE_NOOP("platform::avi", "%1 cannot hold the source's %2 as it is."),
                                      file, save::codecLabel(id));
        // The container phrase starts in lower case, as in "an AVI file", but opens the sentence
        // here.
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    }
    if (!video && save::isAviFormat(format))
        if (const char* why = untimedInAvi(id))
            return why;
    // An empty string means that nothing stands against copying the stream.
    return {};
}

// Sound formats whose packets an AVI file cannot time: their encoders write frames the AVI
// muxer's header does not describe (the sound plays minutes late or not at all). Checked by
// writing a beep every second through each format and measuring it.
const char* untimedInAvi(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_VORBIS:
    case AV_CODEC_ID_SPEEX:
    case AV_CODEC_ID_DFPWM:
    case AV_CODEC_ID_ADPCM_G722:
    case AV_CODEC_ID_ADPCM_G726:
    case AV_CODEC_ID_FLAC:
        return QT_TRANSLATE_NOOP("platform::avi::AviOptions", "An AVI file cannot keep its sound in time.");
    // No format tag of its own: written with tag 0, readers time its frames by their bytes (a
    // 10 s clip reads as over half an hour).
    case AV_CODEC_ID_EAC3:
        return QT_TRANSLATE_NOOP(
            "platform::avi::AviOptions",
            "An AVI file has no format tag for it, and readers would time its frames by their bytes.");
    default:
        // Null means only that there is no known timing trouble; whether AVI takes the format at
        // all is a separate question, put to avformat_query_codec.
        return nullptr;
    }
}

bool framedSound(AVCodecID id)
{
    // soundInChunks answers false for these formats. A codec missing from the list is treated as
    // sound that can be cut into chunks, so a new framed format has to be added here.
    switch (id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_AC3:
    case AV_CODEC_ID_EAC3:
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_G723_1:
        return true;
    default:
        return false;
    }
}

bool usableEncoder(const AVCodec* codec)
{
    // Null is accepted, so the result of avcodec_find_encoder can be passed straight in. Hardware
    // encoders depend on the machine, and FFmpeg refuses to open experimental ones unless told to
    // allow them.
    return codec && av_codec_is_encoder(codec) &&
           !(codec->capabilities & (AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID | AV_CODEC_CAP_EXPERIMENTAL));
}

uint32_t videoTagFor(AVCodecID id)
{
    // HEVC uses the program's own constant in both directions: videoEncoderFor recognises the same
    // value before it consults the table.
    if (id == AV_CODEC_ID_HEVC)
        return fccHevc;
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    return av_codec_get_tag(tables, id);
}

const AVCodec* videoEncoderFor(uint32_t fccHandler)
{
    // Uncompressed frames are chosen by a handler value of their own, handled before the tag
    // lookup.
    if (fccHandler == fccFullFrames)
        return avcodec_find_encoder(AV_CODEC_ID_RAWVIDEO);
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    const AVCodecID id = fccHandler == fccHevc ? AV_CODEC_ID_HEVC : av_codec_get_id(tables, fccHandler);
    if (id == AV_CODEC_ID_NONE)
        return nullptr;
    // This is the same lookup that videoCompressors makes, so a handler it offered leads to the
    // encoder it checked. Null covers both an unknown handler and an encoder that usableEncoder
    // turns down.
    const AVCodec* codec = avcodec_find_encoder(id);
    return usableEncoder(codec) ? codec : nullptr;
}

QualityScale qualityScaleOf(const AVCodec* encoder)
{
    if (!encoder)
        return QualityScale::None;
    // These are told by encoder name, because H.264 and HEVC have several encoders in FFmpeg and
    // the codec id does not show which one was found. The remaining cases go by codec id.
    if (std::strcmp(encoder->name, "libx264") == 0 || std::strcmp(encoder->name, "libx264rgb") == 0 ||
        std::strcmp(encoder->name, "libx265") == 0)
        return QualityScale::Crf;
    switch (encoder->id) {
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_MSMPEG4V2:
    case AV_CODEC_ID_MSMPEG4V3:
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_H263:
    case AV_CODEC_ID_H263P:
    case AV_CODEC_ID_FLV1:
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2:
        return QualityScale::QScale;
    default:
        return QualityScale::None;
    }
}

AVCodecID audioCodecFor(uint16_t formatTag, uint16_t bitsPerSample)
{
    if (formatTag == WAVE_FORMAT_PCM) {
        // The PCM tag says nothing about the sample size, so the bits select the codec. Wave files
        // store 8-bit samples unsigned and wider ones signed; other sizes, such as 12 or 0, give
        // no codec.
        switch (bitsPerSample) {
        case 8:
            return AV_CODEC_ID_PCM_U8;
        case 16:
            return AV_CODEC_ID_PCM_S16LE;
        case 24:
            return AV_CODEC_ID_PCM_S24LE;
        case 32:
            return AV_CODEC_ID_PCM_S32LE;
        default:
            return AV_CODEC_ID_NONE;
        }
    }
    // A size other than 64, including 0, is taken as 32-bit float.
    if (formatTag == WAVE_FORMAT_IEEE_FLOAT)
        return bitsPerSample == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F32LE;
    if (formatTag == WAVE_FORMAT_OPUS)
        return AV_CODEC_ID_OPUS;
    // From here on the bits play no part, which lets soundCatalogue pass 0 when it checks a tag.
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    return av_codec_get_id(tables, formatTag);
}

}  // namespace ff

namespace {

const AVOutputFormat* containerFormat(const std::string& container)
{
    const AVOutputFormat* format = av_guess_format(container.c_str(), nullptr, nullptr);
    // An unknown container name falls back to AVI, and the callers use the result without a null
    // check.
    return format ? format : av_guess_format("avi", nullptr, nullptr);
}

bool holds(const AVOutputFormat* format, AVCodecID id)
{
    return avformat_query_codec(format, id, FF_COMPLIANCE_NORMAL) == 1;
}

std::string codecName(AVCodecID id)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    // Falls back from the long name to the short one, and to "?" when FFmpeg has no descriptor for
    // the id.
    return d ? (d->long_name ? d->long_name : d->name) : "?";
}

}  // namespace

namespace {

// Compressors with a rate control that misses a data rate by far (measured over ten seconds at
// 409.6 kbit/s: Cinepak +58 to +283 %, Dirac +216 to +488 %, CineForm over ten times, Microsoft
// Video 1 +16 to +190 %, RPZA +278 to +1400 %, Snow +21 to +38 %, SVQ1 +10 to +376 %), where the
// others keep within a few per cent.
bool keepsToDataRate(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_CINEPAK:
    case AV_CODEC_ID_DIRAC:
    case AV_CODEC_ID_CFHD:
    case AV_CODEC_ID_MSVIDEO1:
    case AV_CODEC_ID_RPZA:
    case AV_CODEC_ID_SNOW:
    case AV_CODEC_ID_SVQ1:
        return false;
    default:
        return true;
    }
}

// Compressors far slower than a movie plays, measured at 320 x 240 on one core of a 15-core
// machine under a load of 30: Cinepak 11 pictures a second, AV1 1.6; every other compressor 50
// or more (VP9 52, SVQ1 and Snow over 200, MPEG-4 over 600).
const char* slowness(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_CINEPAK:
        return QT_TRANSLATE_NOOP(
            "platform::avi::AviOptions",
            "It compresses about 11 pictures a second at 320 \u00d7 240 on one core: slower than most movies play.");
    case AV_CODEC_ID_AV1:
        return QT_TRANSLATE_NOOP("platform::avi::AviOptions", "It compresses about 2 pictures a second at 320 \u00d7 "
                                                              "240 on one core: ten seconds of movie take minutes.");
    default:
        return nullptr;
    }
}

}  // namespace

std::vector<VideoCompressor> videoCompressors(const std::string& container)
{
    const AVOutputFormat* format = containerFormat(container);
    std::vector<VideoCompressor> found;
    std::set<AVCodecID> seen;
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        // Raw video is left out here because it is added by hand below as Full Frames.
        if (codec->type != AVMEDIA_TYPE_VIDEO || !av_codec_is_encoder(codec) || codec->id == AV_CODEC_ID_RAWVIDEO)
            continue;
        // Several encoders can serve one codec, but the list has one entry per codec. The id is
        // recorded even if a later test drops it, since those tests depend on the codec and not on
        // which of its encoders came up first.
        if (!seen.insert(codec->id).second)
            continue;
        const AVCodec* encoder = avcodec_find_encoder(codec->id);
        if (!ff::usableEncoder(encoder) || !holds(format, codec->id))
            continue;
        const uint32_t tag = ff::videoTagFor(codec->id);
        // A codec whose FourCC is another's first (H.263+ under H263) would be written by that one.
        if (!tag || (tag != fccHevc && av_codec_get_id(tables, tag) != codec->id))
            continue;
        const AVCodecDescriptor* d = avcodec_descriptor_get(codec->id);
        const bool intraOnly = d && (d->props & AV_CODEC_PROP_INTRA_ONLY);
        // A codec that can work both ways counts as lossy: H.264 carries both flags and so keeps
        // its data rate setting.
        const bool lossless = d && (d->props & AV_CODEC_PROP_LOSSLESS) && !(d->props & AV_CODEC_PROP_LOSSY);
        const QualityScale scale = ff::qualityScaleOf(encoder);
        VideoCompressor choice;
        choice.fccHandler = tag;
        choice.name = codecName(codec->id) + " (" + fourCCText(tag) + ")";
        choice.quality = scale;
        // In a format that codes each picture by itself there is no key frame interval to choose.
        choice.keyFrames = !intraOnly;
        choice.dataRate = !intraOnly && !lossless;
        if (const char* slow = slowness(codec->id)) {
            // The note becomes part of the name, so it has to be added before the list is sorted
            // by name.
            choice.name = userText(QT_TRANSLATE_NOOP("platform::avi::AviOptions", "%1, slow"), {choice.name});
            choice.slow = userText(slow);
        }
        // The setting is withdrawn and the reason stored beside it, so that a dialog can explain
        // why it is missing.
        if (choice.dataRate && !keepsToDataRate(codec->id)) {
            choice.dataRate = false;
            choice.noDataRate = userText(QT_TRANSLATE_NOOP(
                "platform::avi::AviOptions", "It does not keep to a data rate: its size follows the pictures alone."));
        }
        found.push_back(std::move(choice));
    }
    // Sorted before the two fixed entries go in, which keeps them at the top instead of among the
    // compressors.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    VideoCompressor copy, full;
    copy.name = userText(QT_TRANSLATE_NOOP("platform::avi::AviOptions", "No Recompression"));
    full.fccHandler = fccFullFrames;
    full.name = userText(QT_TRANSLATE_NOOP("platform::avi::AviOptions", "Full Frames (Uncompressed)"));
    found.insert(found.begin(), copy);
    // Position 1 is valid because the copy entry has just been put at 0. Full Frames appears only
    // where the container takes raw video.
    if (holds(format, AV_CODEC_ID_RAWVIDEO))
        found.insert(found.begin() + 1, full);
    return found;
}

namespace {

// Whether `encoder` starts for `channels` channels at `rate` samples per second (and at `bitRate`
// bits per second when given).
bool startsAt(const AVCodec* encoder, int rate, int channels, int bitRate = 0)
{
    AVCodecContext* raw = avcodec_alloc_context3(encoder);
    if (!raw)
        return false;
    raw->sample_rate = rate;
    av_channel_layout_default(&raw->ch_layout, channels);
    // An encoder will not open with a sample format it does not support, so the first one it lists
    // is used, or 16-bit when it lists none.
    raw->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    raw->time_base = AVRational{1, rate};
    if (bitRate)
        raw->bit_rate = bitRate;
    const int opened = avcodec_open2(raw, encoder, nullptr);
    // Freed whether or not the opening succeeded; only the result code outlives the trial.
    avcodec_free_context(&raw);
    return opened >= 0;
}

// The result of one pass over the sound encoders, split into what can be chosen and what is shown
// with a reason. Codecs dropped for lack of an encoder, a tag or room in the container appear in
// neither list. audioCompressors and audioFormatsNotOffered each run the whole pass and keep one
// half.
struct SoundCatalogue {
    std::vector<AudioCompressor> offered;
    std::vector<NotOffered> notOffered;
};

SoundCatalogue soundCatalogue(const std::string& container)
{
    const AVOutputFormat* format = containerFormat(container);
    const bool avi = std::strcmp(format->name, "avi") == 0;
    SoundCatalogue out;
    // Plain PCM goes in first and in this order; the other formats are sorted separately and
    // appended, so it stays at the head of the list.
    for (int bits : {8, 16, 24}) {
        const AVCodecID id = ff::audioCodecFor(WAVE_FORMAT_PCM, static_cast<uint16_t>(bits));
        if (avcodec_find_encoder(id) && holds(format, id))
            out.offered.push_back(
                {WAVE_FORMAT_PCM,
                 static_cast<uint16_t>(bits),
                 userText(QT_TRANSLATE_NOOP("platform::avi::AviOptions", "PCM %1-bit"), {std::to_string(bits)}),
                 {},
                 8,
                 false});
    }
    std::vector<AudioCompressor> others;
    std::set<AVCodecID> seen;
    // Encoders that refuse a rate say so through FFmpeg's log: kept out of the programs' output.
    const QuietFfmpegLog quiet;
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        if (codec->type != AVMEDIA_TYPE_AUDIO || !av_codec_is_encoder(codec))
            continue;
        const AVCodecDescriptor* d = avcodec_descriptor_get(codec->id);
        // The PCM codecs are skipped by name, as the wanted sizes were added above. A codec with
        // several encoders is handled once.
        if (!d || std::strncmp(d->name, "pcm_", 4) == 0 || !seen.insert(codec->id).second)
            continue;
        const AVCodec* encoder = avcodec_find_encoder(codec->id);
        if (!ff::usableEncoder(encoder) || !holds(format, codec->id))
            continue;
        const uint16_t tag = ff::soundTagFor(codec->id);
        // A reader finds the codec by its tag alone, so a tag that belongs first to another codec
        // would have the sound decoded as that one.
        if (!tag || ff::audioCodecFor(tag, 0) != codec->id)
            continue;
        AudioCompressor choice;
        choice.formatTag = tag;
        choice.name = codecName(codec->id);
        if (const char* why = avi ? ff::untimedInAvi(codec->id) : nullptr) {
            out.notOffered.push_back({choice.name, userText(why)});
            continue;
        }
        // The rates it takes: those it names, else those of the usual ones it starts at.
        if (encoder->supported_samplerates) {
            // FFmpeg ends this list with a 0.
            for (const int* r = encoder->supported_samplerates; *r; ++r)
                choice.sampleRates.push_back(*r);
        } else {
            // No list means the encoder does not say, so each usual rate is tried in mono by
            // really opening it.
            for (int r : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000})
                if (startsAt(encoder, r, 1))
                    choice.sampleRates.push_back(r);
            if (choice.sampleRates.empty()) {
                out.notOffered.push_back(
                    {choice.name, userText(QT_TRANSLATE_NOOP("platform::avi::AviOptions",
                                                             "It cannot be started at any usual sample rate."))});
                continue;
            }
        }
        if (encoder->ch_layouts) {
            // Starts from 0 so that the field's default does not take part in the maximum. The
            // layout list ends with an entry of no channels.
            choice.maxChannels = 0;
            for (const AVChannelLayout* l = encoder->ch_layouts; l->nb_channels; ++l)
                choice.maxChannels = std::max(choice.maxChannels, l->nb_channels);
        } else if (!startsAt(encoder, choice.sampleRates.back(), 2)) {
            choice.maxChannels = 1;
        }
        // Lossless formats have no bit rate to set, and in ADPCM it follows from the sample rate
        // and the fixed bits per sample.
        choice.takesBitRate = (d->props & AV_CODEC_PROP_LOSSY) && std::strncmp(d->name, "adpcm_", 6) != 0 &&
                              codec->id != AV_CODEC_ID_PCM_ALAW && codec->id != AV_CODEC_ID_PCM_MULAW;
        // A lossy format of one fixed rate (G.723.1, GSM) is written at that rate.
        if (choice.takesBitRate) {
            const int rate = choice.sampleRates.back();
            // Two rates are tried because an encoder may accept one and refuse the other; one
            // success is enough.
            choice.takesBitRate = startsAt(encoder, rate, 1, 64000) || startsAt(encoder, rate, 1, 128000);
        }
        others.push_back(std::move(choice));
    }
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    out.offered.insert(out.offered.end(), others.begin(), others.end());
    std::sort(out.notOffered.begin(), out.notOffered.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

}  // namespace

std::vector<AudioCompressor> audioCompressors(const std::string& container)
{
    return soundCatalogue(container).offered;
}

std::vector<NotOffered> audioFormatsNotOffered(const std::string& container)
{
    return soundCatalogue(container).notOffered;
}

std::string soundCopyRefusal(uint16_t formatTag, uint16_t bitsPerSample, const std::string& container)
{
    const AVOutputFormat* format = containerFormat(container);
    // The bits matter for PCM: a 12-bit source matches no codec and is refused in the same words
    // as a format the container cannot hold.
    const AVCodecID id = ff::audioCodecFor(formatTag, bitsPerSample);
    if (id == AV_CODEC_ID_NONE || !holds(format, id)) {
        std::string text = translated(QT_TRANSLATE_NOOP("platform::avi", "%1 cannot hold this sound as it is."),
                                      containerFile(format->name));
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    }
    if (const char* why = std::strcmp(format->name, "avi") == 0 ? ff::untimedInAvi(id) : nullptr)
        return userText(why);
    return {};
}

bool soundInChunks(uint16_t formatTag, uint16_t bitsPerSample)
{
    const AVCodecID id = ff::audioCodecFor(formatTag, bitsPerSample);
    // An unknown format answers false, the cautious side, as nothing is known about where its data
    // may be cut.
    return id != AV_CODEC_ID_NONE && !ff::framedSound(id);
}

std::string waveFormatFor(const AudioCompressor& choice, int sampleRate, int channels, int bitRate)
{
    WaveFormatEx wfx;
    wfx.wFormatTag = choice.formatTag;
    wfx.nChannels = static_cast<uint16_t>(channels);
    wfx.nSamplesPerSec = static_cast<uint32_t>(sampleRate);
    if (choice.formatTag == WAVE_FORMAT_PCM) {
        wfx.wBitsPerSample = choice.bitsPerSample;
        // One block is one sample for each channel: 16-bit stereo gives 4 bytes, and at 44100 Hz
        // 176400 bytes a second.
        wfx.nBlockAlign = static_cast<uint16_t>(channels * choice.bitsPerSample / 8);
        wfx.nAvgBytesPerSec = static_cast<uint32_t>(sampleRate) * wfx.nBlockAlign;
    } else if (choice.formatTag == WAVE_FORMAT_IMA_ADPCM) {
        // FFmpeg's IMA ADPCM blocks: 1024 bytes, 4 bits per sample after a 4-byte header per channel.
        wfx.wBitsPerSample = 4;
        wfx.nBlockAlign = 1024;
        // The extra 1 is the sample stored whole in each channel's header. Stereo gives 1016 * 8 /
        // 8 + 1 = 1017 samples a block, mono 2041. The channel count must not be 0, as it divides
        // here.
        const int samplesPerBlock = (1024 - 4 * channels) * 8 / (4 * channels) + 1;
        // Blocks per second times block size: 44100 Hz stereo gives 44100 * 1024 / 1017 = 44403
        // bytes. The 64-bit product cannot overflow for an int rate.
        wfx.nAvgBytesPerSec = static_cast<uint32_t>(int64_t{sampleRate} * 1024 / samplesPerBlock);
        // Announces the two bytes appended after the structure, which hold the samples per block;
        // the two have to change together.
        wfx.cbSize = 2;
        std::string out(reinterpret_cast<const char*>(&wfx), sizeof wfx);
        const uint16_t perBlock = static_cast<uint16_t>(samplesPerBlock);
        out.append(reinterpret_cast<const char*>(&perBlock), sizeof perBlock);
        return out;
    } else if (choice.takesBitRate) {
        // The header counts bytes, so 128000 bits a second become 16000. A negative bit rate is
        // taken as 0.
        wfx.nAvgBytesPerSec = static_cast<uint32_t>(std::max(bitRate, 0) / 8);
        wfx.nBlockAlign = 1;
    } else {
        // The formats left over get only a sample size; block size and byte rate keep the
        // structure's defaults.
        wfx.wBitsPerSample = 4;
    }
    return std::string(reinterpret_cast<const char*>(&wfx), sizeof wfx);
}

}  // namespace platform::avi
