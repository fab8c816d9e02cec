/*
 * Turns FFmpeg's encoders and tag tables into the compression choices for a movie, and a chosen
 * setting back into encoder values. The two list builders walk all registered codecs and keep
 * those that the container can hold, that have a usable encoder and that have a RIFF tag to be
 * stored under. The `ff` functions go the other way, from a stored tag to a codec or encoder. The
 * audio list uses that lookup to check its own tags, and waveFormatFor turns an audio choice into
 * the bytes of a wave format. No state is kept between calls.
 */
#include "platform/avi/AviOptions.h"

#include "platform/avi/EncoderChoice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace platform::avi {

// Runs backwards, as a lower qscale means better quality: 0 gives 31, 5000 gives 16 and 10000
// gives 1. Anything above 10000 counts as the best quality.
int qscaleForQuality(uint32_t quality)
{
    const double q = std::min<uint32_t>(quality, 10000);
    return std::clamp(31 - static_cast<int>(std::lround(q * 30.0 / 10000.0)), 1, 31);
}

// Also reversed, over the CRF range of 51 to 0: 7500 gives 51 - 38.25 = 12.75, rounded to 13.
int crfForQuality(uint32_t quality)
{
    const double q = std::min<uint32_t>(quality, 10000);
    return std::clamp(static_cast<int>(std::lround(51.0 - q * 51.0 / 10000.0)), 0, 51);
}

// Reads the lowest byte first, the order in which fourCC packs it: 0x47504A4D gives "MJPG". Bytes
// outside printable ASCII become '?', so the text always has four visible characters.
std::string fourCCText(uint32_t fcc)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((fcc >> (8 * i)) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

namespace ff {

// Accepts null and calls it unusable, so the result of a lookup can be passed straight in.
bool usableEncoder(const AVCodec* codec)
{
    return codec && av_codec_is_encoder(codec) &&
           !(codec->capabilities & (AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID | AV_CODEC_CAP_EXPERIMENTAL));
}

const AVCodec* videoEncoderFor(uint32_t fccHandler)
{
    // Raw video has its own handler code and skips the table lookup. The result is null if FFmpeg
    // was built without that encoder.
    if (fccHandler == fccFullFrames)
        return avcodec_find_encoder(AV_CODEC_ID_RAWVIDEO);
    // FFmpeg expects a list of tag tables that ends with a null pointer.
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    const AVCodecID id = av_codec_get_id(tables, fccHandler);
    if (id == AV_CODEC_ID_NONE)
        return nullptr;
    const AVCodec* codec = avcodec_find_encoder(id);
    return usableEncoder(codec) ? codec : nullptr;
}

QualityScale qualityScaleOf(const AVCodec* encoder)
{
    if (!encoder)
        return QualityScale::None;
    // Compared by name, because the scale depends on the encoder and not on the codec: another
    // H.264 encoder has the same codec id but falls through to None.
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

// One PCM tag covers several codecs, so the sample size decides, and a size not listed gives
// AV_CODEC_ID_NONE. For float, everything except 64 bits is taken as 32-bit. Other tags ignore the
// sample size.
AVCodecID audioCodecFor(uint16_t formatTag, uint16_t bitsPerSample)
{
    if (formatTag == WAVE_FORMAT_PCM) {
        switch (bitsPerSample) {
        case 8: return AV_CODEC_ID_PCM_U8;
        case 16: return AV_CODEC_ID_PCM_S16LE;
        case 24: return AV_CODEC_ID_PCM_S24LE;
        case 32: return AV_CODEC_ID_PCM_S32LE;
        default: return AV_CODEC_ID_NONE;
        }
    }
    if (formatTag == WAVE_FORMAT_IEEE_FLOAT)
        return bitsPerSample == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F32LE;
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    return av_codec_get_id(tables, formatTag);
}

}  // namespace ff

namespace {

// An unknown container name falls back to AVI.
const AVOutputFormat* containerFormat(const std::string& container)
{
    const AVOutputFormat* format = av_guess_format(container.c_str(), nullptr, nullptr);
    return format ? format : av_guess_format("avi", nullptr, nullptr);
}

bool holds(const AVOutputFormat* format, AVCodecID id)
{
    // FFmpeg answers with a negative value when it can't tell. Comparing with 1 treats that as a
    // no.
    return avformat_query_codec(format, id, FF_COMPLIANCE_NORMAL) == 1;
}

std::string codecName(AVCodecID id)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d ? (d->long_name ? d->long_name : d->name) : "?";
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
        // Raw video is left out here because it is added below as "Full Frames".
        if (codec->type != AVMEDIA_TYPE_VIDEO || !av_codec_is_encoder(codec) || codec->id == AV_CODEC_ID_RAWVIDEO)
            continue;
        // Several encoders can share one codec id, and each codec is listed once. Marking it
        // before the checks below loses nothing, since they depend only on the id.
        if (!seen.insert(codec->id).second)
            continue;
        // Judges the default encoder for the id, not the one the loop is at, because
        // videoEncoderFor looks encoders up the same way.
        const AVCodec* encoder = avcodec_find_encoder(codec->id);
        if (!ff::usableEncoder(encoder) || !holds(format, codec->id))
            continue;
        const uint32_t tag = av_codec_get_tag(tables, codec->id);
        // Without a tag the choice couldn't be stored, and 0 already stands for "No
        // Recompression".
        if (!tag)
            continue;
        found.push_back({tag, codecName(codec->id) + " (" + fourCCText(tag) + ")", ff::qualityScaleOf(encoder)});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    // Added after sorting, so these two stay at the top.
    found.insert(found.begin(), {{0, "No Recompression", QualityScale::None},
                                 {fccFullFrames, "Full Frames (Uncompressed)", QualityScale::None}});
    return found;
}

std::vector<AudioCompressor> audioCompressors(const std::string& container)
{
    const AVOutputFormat* format = containerFormat(container);
    std::vector<AudioCompressor> pcm;
    for (int bits : {8, 16, 24}) {
        const AVCodecID id = ff::audioCodecFor(WAVE_FORMAT_PCM, static_cast<uint16_t>(bits));
        // Plain PCM is kept in its own list, in order of sample size, and ends up ahead of the
        // sorted codecs.
        if (avcodec_find_encoder(id) && holds(format, id))
            pcm.push_back({WAVE_FORMAT_PCM, static_cast<uint16_t>(bits), "PCM " + std::to_string(bits) + "-bit", {}, 8, false});
    }
    std::vector<AudioCompressor> others;
    std::set<AVCodecID> seen;
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        if (codec->type != AVMEDIA_TYPE_AUDIO || !av_codec_is_encoder(codec))
            continue;
        const AVCodecDescriptor* d = avcodec_descriptor_get(codec->id);
        if (!d || std::strncmp(d->name, "pcm_", 4) == 0 || !seen.insert(codec->id).second)
            continue;
        const AVCodec* encoder = avcodec_find_encoder(codec->id);
        if (!ff::usableEncoder(encoder) || !holds(format, codec->id))
            continue;
        const uint32_t tag = av_codec_get_tag(tables, codec->id);
        // The tag must fit the 16-bit wFormatTag and lead back to the same codec, otherwise a
        // saved choice would open a different encoder. The PCM tag fails this test, since 0 bits
        // match no PCM codec.
        if (!tag || tag > 0xFFFF || ff::audioCodecFor(static_cast<uint16_t>(tag), 0) != codec->id)
            continue;
        AudioCompressor choice;
        choice.formatTag = static_cast<uint16_t>(tag);
        choice.name = codecName(codec->id);
        // The list ends with a 0. If the encoder names no rates, sampleRates is left as it was.
        if (encoder->supported_samplerates)
            for (const int* r = encoder->supported_samplerates; *r; ++r)
                choice.sampleRates.push_back(*r);
        if (encoder->ch_layouts) {
            // Cleared first, so that the result is the encoder's own maximum and not the default,
            // which stays only when no layouts are given.
            choice.maxChannels = 0;
            for (const AVChannelLayout* l = encoder->ch_layouts; l->nb_channels; ++l)
                choice.maxChannels = std::max(choice.maxChannels, l->nb_channels);
        }
        choice.takesBitRate = (d->props & AV_CODEC_PROP_LOSSY) && std::strncmp(d->name, "adpcm_", 6) != 0 &&
                              codec->id != AV_CODEC_ID_PCM_ALAW && codec->id != AV_CODEC_ID_PCM_MULAW;
        others.push_back(std::move(choice));
    }
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    pcm.insert(pcm.end(), others.begin(), others.end());
    return pcm;
}

// Returns the raw bytes of the structure, plus any extra format data. `channels` must be at least
// 1 for IMA ADPCM, where it is a divisor.
std::string waveFormatFor(const AudioCompressor& choice, int sampleRate, int channels, int bitRate)
{
    WaveFormatEx wfx;
    wfx.wFormatTag = choice.formatTag;
    wfx.nChannels = static_cast<uint16_t>(channels);
    wfx.nSamplesPerSec = static_cast<uint32_t>(sampleRate);
    if (choice.formatTag == WAVE_FORMAT_PCM) {
        wfx.wBitsPerSample = choice.bitsPerSample;
        // Bytes for one sample of all channels: 16-bit stereo gives 4, and at 44100 Hz 176400
        // bytes a second.
        wfx.nBlockAlign = static_cast<uint16_t>(channels * choice.bitsPerSample / 8);
        wfx.nAvgBytesPerSec = static_cast<uint32_t>(sampleRate) * wfx.nBlockAlign;
    } else if (choice.formatTag == WAVE_FORMAT_IMA_ADPCM) {
        // FFmpeg's IMA ADPCM blocks: 1024 bytes, 4 bits per sample after a 4-byte header per channel.
        wfx.wBitsPerSample = 4;
        wfx.nBlockAlign = 1024;
        // The header of each channel already holds one sample, hence the + 1. Stereo gives 1016 *
        // 8 / 8 + 1 = 1017 and mono 1020 * 8 / 4 + 1 = 2041.
        const int samplesPerBlock = (1024 - 4 * channels) * 8 / (4 * channels) + 1;
        // Multiplied in 64 bits so that a high sample rate can't overflow. Stereo at 44100 Hz
        // gives 44403.
        wfx.nAvgBytesPerSec = static_cast<uint32_t>(int64_t{sampleRate} * 1024 / samplesPerBlock);
        // Announces the two bytes appended below, which hold the samples per block.
        wfx.cbSize = 2;
        std::string out(reinterpret_cast<const char*>(&wfx), sizeof wfx);
        const uint16_t perBlock = static_cast<uint16_t>(samplesPerBlock);
        out.append(reinterpret_cast<const char*>(&perBlock), sizeof perBlock);
        return out;
    } else if (choice.takesBitRate) {
        // From bits to bytes a second: 128000 gives 16000, and a negative rate counts as 0.
        wfx.nAvgBytesPerSec = static_cast<uint32_t>(std::max(bitRate, 0) / 8);
        wfx.nBlockAlign = 1;
    } else {
        wfx.wBitsPerSample = 4;
    }
    return std::string(reinterpret_cast<const char*>(&wfx), sizeof wfx);
}

}  // namespace platform::avi
