/*
 * Opens a movie through FFmpeg and describes its streams with the structures that RIFF AVI uses.
 * openSource hands the demuxer context to one shared OpenedSource, and SourceFile and its
 * SourceStreams hold references to it. SourceFile::stream turns a stream type and a count within
 * that type into the container's own stream index, which the SourceStream keeps. The format block
 * is built once, in the SourceStream constructor, while the info methods read FFmpeg's fields at
 * each call. Codec tags are taken from the file if it is an AVI and looked up by codec id
 * otherwise.
 */
#include "platform/avi/AviSource.h"

#include "platform/avi/FfmpegHandles.h"
#include "platform/app/Error.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::avi {

namespace detail {

// One open source: the demuxer context with its stream information. Streams keep it alive.
struct OpenedSource {
    OpenedSource(std::string name, ff::Input opened) : path(std::move(name)), input(std::move(opened)) {}
    bool isAvi() const { return std::strcmp(input->iformat->name, "avi") == 0; }
    const AVStream* stream(int index) const { return input->streams[index]; }

    std::string path;
    ff::Input input;
};

}  // namespace detail

namespace {

// Copies the value's bytes as they lie in memory, so T must be a plain structure whose layout is
// already that of the format block.
template <typename T>
void appendBytes(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Another container's tag follows that container's own scheme, so the RIFF tag is looked up from
// the codec id instead, giving 0 if the table has none. A 0 from an AVI stands, because there it
// means uncompressed RGB.
uint32_t riffVideoTag(const AVCodecParameters* par, bool fromAvi)
{
    if (fromAvi)
        return par->codec_tag;
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    return av_codec_get_tag(tables, par->codec_id);
}

// Unlike the video tag, a 0 from an AVI is not kept: it falls through to the lookup by codec id.
uint16_t riffAudioTag(const AVCodecParameters* par, bool fromAvi)
{
    if (fromAvi && par->codec_tag)
        return static_cast<uint16_t>(par->codec_tag);
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    return static_cast<uint16_t>(av_codec_get_tag(tables, par->codec_id));
}

std::string videoFormat(const AVStream* st, bool fromAvi)
{
    const AVCodecParameters* par = st->codecpar;
    BitmapInfoHeader bih;
    bih.biWidth = par->width;
    bih.biHeight = par->height;
    // 24 bits stand in when the codec parameters give no depth; the row size below is worked out
    // from the same number.
    bih.biBitCount = static_cast<uint16_t>(par->bits_per_coded_sample ? par->bits_per_coded_sample : 24);
    bih.biCompression = riffVideoTag(par, fromAvi);
    // A damaged file can state any size: the image size is left 0 (unknown) when the sizes are
    // not positive or the product does not fit its 32-bit field.
    const uint64_t stride = (static_cast<uint64_t>(std::max(par->width, 0)) * bih.biBitCount + 31) / 32 * 4;
    // Rows are rounded up to whole 4-byte units: 5 pixels of 24 bits are 120 bits, so the stride
    // is 16 bytes.
    const uint64_t height = static_cast<uint64_t>(std::max(par->height, 0));
    // The zero test must come before the division, and dividing the limit instead of multiplying
    // first keeps the check itself from overflowing.
    bih.biSizeImage = height != 0 && stride <= UINT32_MAX / height ? static_cast<uint32_t>(stride * height) : 0;
    std::string out;
    appendBytes(out, bih);
    // The codec's extra data follows the header directly, as BITMAPINFOHEADER formats expect.
    if (par->extradata && par->extradata_size > 0)
        out.append(reinterpret_cast<const char*>(par->extradata), static_cast<size_t>(par->extradata_size));
    return out;
}

std::string audioFormat(const AVStream* st, bool fromAvi)
{
    const AVCodecParameters* par = st->codecpar;
    WaveFormatEx wfx;
    wfx.wFormatTag = riffAudioTag(par, fromAvi);
    wfx.nChannels = static_cast<uint16_t>(par->ch_layout.nb_channels);
    wfx.nSamplesPerSec = static_cast<uint32_t>(par->sample_rate);
    wfx.wBitsPerSample = static_cast<uint16_t>(par->bits_per_coded_sample);
    wfx.nBlockAlign = static_cast<uint16_t>(par->block_align);
    wfx.nAvgBytesPerSec = static_cast<uint32_t>(par->bit_rate / 8);
    // Used when the bit rate gives nothing: 44100 samples a second in blocks of 4 bytes make
    // 176400 bytes a second.
    if (!wfx.nAvgBytesPerSec && wfx.nBlockAlign && wfx.wBitsPerSample)
        wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    const int extra = par->extradata ? par->extradata_size : 0;
    // cbSize has 16 bits, so longer extra data is cut at 65535 bytes; the append below uses cbSize
    // too, which keeps the count and the bytes in step.
    wfx.cbSize = static_cast<uint16_t>(std::clamp(extra, 0, 0xFFFF));
    std::string out;
    appendBytes(out, wfx);
    if (wfx.cbSize)
        out.append(reinterpret_cast<const char*>(par->extradata), wfx.cbSize);
    return out;
}

}  // namespace

SourceStream::SourceStream(std::shared_ptr<const detail::OpenedSource> opened, int index, uint32_t type)
    : m_opened(std::move(opened)), m_index(index), m_type(type)
{
    // Goes through m_opened because `opened` has been moved from by now. The index must be a valid
    // one of the container, as findStream returns it.
    const AVStream* st = m_opened->stream(m_index);
    m_format = type == streamtypeVIDEO ? videoFormat(st, m_opened->isAvi()) : audioFormat(st, m_opened->isAvi());
}

namespace ff {

// Returns null on failure, with the text of the last attempt's code in `error` if the caller
// passed one. The log level set here holds for the whole process.
Input openInput(const std::string& path, std::string* error)
{
    // FFmpeg's own chatter stays out of the programs' output; failures come back as results.
    av_log_set_level(AV_LOG_ERROR);
    int code = 0;
    // The null entry makes the second round probe the contents, so a file that the AVI demuxer
    // refuses can still open as something else.
    for (const AVInputFormat* format : {av_find_input_format("avi"), static_cast<const AVInputFormat*>(nullptr)}) {
        AVFormatContext* raw = nullptr;
        code = avformat_open_input(&raw, path.c_str(), format, nullptr);
        if (code < 0)
            continue;
        // Takes ownership before the stream information is read, so a failure there closes the
        // context on the way to the next round.
        Input input(raw);
        code = avformat_find_stream_info(input.get(), nullptr);
        if (code < 0)
            continue;
        return input;
    }
    if (error)
        *error = errorText(code);
    return nullptr;
}

// Cover art counts as a video stream in FFmpeg, so attached pictures are passed over and do not
// use up a number.
int findStream(const AVFormatContext* input, AVMediaType type, int nth)
{
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* st = input->streams[i];
        if (st->codecpar->codec_type != type || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        // `nth` drops by one per match: with streams audio, video, audio, asking for audio number
        // 1 gives index 2.
        if (nth-- == 0)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace ff

SourceFile openSource(const std::string& fileName)
{
    std::string error;
    ff::Input input = ff::openInput(fileName, &error);
    if (!input)
        throw Error(ErrorKind::File, "Cannot open " + fileName + ": " + error);
    return SourceFile(std::make_shared<const detail::OpenedSource>(fileName, std::move(input)));
}

const std::string& SourceFile::path() const
{
    return m_opened->path;
}

AviFileInfo SourceFile::info() const
{
    AviFileInfo out;
    const AVFormatContext* in = m_opened->input.get();
    out.dwStreams = in->nb_streams;
    out.dwMaxBytesPerSec = static_cast<uint32_t>(std::max<int64_t>(in->bit_rate / 8, 0));
    std::snprintf(out.szFileType, sizeof out.szFileType, "%s", in->iformat->long_name ? in->iformat->long_name : in->iformat->name);
    const int video = ff::findStream(in, AVMEDIA_TYPE_VIDEO);
    // Without a video stream the size, rate and length keep the values AviFileInfo starts with.
    if (video >= 0) {
        const AVStream* st = in->streams[video];
        out.dwWidth = static_cast<uint32_t>(st->codecpar->width);
        out.dwHeight = static_cast<uint32_t>(st->codecpar->height);
        // dwRate / dwScale is units per second, the inverse of the time base: 1001/30000 gives
        // about 29.97.
        out.dwScale = static_cast<uint32_t>(st->time_base.num);
        out.dwRate = static_cast<uint32_t>(st->time_base.den);
        out.dwLength = static_cast<uint32_t>(std::max<int64_t>(st->nb_frames, 0));
    }
    return out;
}

PSourceStream SourceFile::stream(uint32_t fccType, int index) const
{
    if (index < 0)
        return nullptr;
    AVMediaType type;
    if (fccType == streamtypeVIDEO)
        type = AVMEDIA_TYPE_VIDEO;
    else if (fccType == streamtypeAUDIO)
        type = AVMEDIA_TYPE_AUDIO;
    else
        return nullptr;
    // `index` counts within the type, while SourceStream needs the container's index.
    const int found = ff::findStream(m_opened->input.get(), type, index);
    if (found < 0)
        return nullptr;
    return std::make_shared<const SourceStream>(m_opened, found, fccType);
}

AviStreamInfo SourceStream::info() const
{
    const AVStream* st = m_opened->stream(m_index);
    const AVCodecParameters* par = st->codecpar;
    AviStreamInfo out;
    out.fccType = m_type;
    out.fccHandler = par->codec_tag;
    out.dwScale = static_cast<uint32_t>(st->time_base.num);
    out.dwRate = static_cast<uint32_t>(st->time_base.den);
    out.dwStart = static_cast<uint32_t>(std::max(start(), 0));
    // nb_frames is 0 when the container does not tell, so a length of 0 can also mean unknown.
    out.dwLength = static_cast<uint32_t>(std::max<int64_t>(st->nb_frames, 0));
    if (m_type == streamtypeVIDEO) {
        out.rcFrame.right = par->width;
        out.rcFrame.bottom = par->height;
    } else {
        out.dwSampleSize = static_cast<uint32_t>(par->block_align);
    }
    const AVDictionaryEntry* title = av_dict_get(st->metadata, "title", nullptr, 0);
    std::snprintf(out.szName, sizeof out.szName, "%s", title ? title->value : "");
    return out;
}

// Counted in the stream's time base, the same units as dwScale and dwRate: a start of 12 at 1/25
// is 0.48 seconds. An unknown or negative start becomes 0.
int32_t SourceStream::start() const
{
    const AVStream* st = m_opened->stream(m_index);
    return st->start_time == AV_NOPTS_VALUE ? 0 : static_cast<int32_t>(std::max<int64_t>(st->start_time, 0));
}

const std::string& SourceStream::path() const
{
    return m_opened->path;
}

}  // namespace platform::avi
