#include "AviSource.h"

#include "FfmpegHandles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::avi {

// One open source: the demuxer context with its stream information. Streams keep it alive.
class SourceFile {
public:
    SourceFile(std::string path, ff::Input input) : m_path(std::move(path)), m_input(std::move(input)) {}
    const std::string& path() const { return m_path; }
    AVFormatContext* input() const { return m_input.get(); }
    bool isAvi() const { return std::strcmp(m_input->iformat->name, "avi") == 0; }

private:
    std::string m_path;
    ff::Input m_input;
};

class SourceStream {
public:
    SourceStream(PSourceFile file, int index, uint32_t type);
    const PSourceFile& file() const { return m_file; }
    int index() const { return m_index; }
    uint32_t type() const { return m_type; }
    const AVStream* stream() const { return m_file->input()->streams[m_index]; }
    const std::string& format() const { return m_format; }

private:
    PSourceFile m_file;
    int m_index;
    uint32_t m_type;
    std::string m_format;
};

namespace {

template <typename T>
void appendBytes(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

uint32_t riffVideoTag(const AVCodecParameters* par, bool fromAvi)
{
    if (fromAvi)
        return par->codec_tag;
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    return av_codec_get_tag(tables, par->codec_id);
}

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
    bih.biBitCount = static_cast<uint16_t>(par->bits_per_coded_sample ? par->bits_per_coded_sample : 24);
    bih.biCompression = riffVideoTag(par, fromAvi);
    // A damaged file can state any size: the image size is left 0 (unknown) when the sizes are
    // not positive or the product does not fit its 32-bit field.
    const uint64_t stride = (static_cast<uint64_t>(std::max(par->width, 0)) * bih.biBitCount + 31) / 32 * 4;
    const uint64_t height = static_cast<uint64_t>(std::max(par->height, 0));
    bih.biSizeImage = height != 0 && stride <= UINT32_MAX / height ? static_cast<uint32_t>(stride * height) : 0;
    std::string out;
    appendBytes(out, bih);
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
    if (!wfx.nAvgBytesPerSec && wfx.nBlockAlign && wfx.wBitsPerSample)
        wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    const int extra = par->extradata ? par->extradata_size : 0;
    wfx.cbSize = static_cast<uint16_t>(std::clamp(extra, 0, 0xFFFF));
    std::string out;
    appendBytes(out, wfx);
    if (wfx.cbSize)
        out.append(reinterpret_cast<const char*>(par->extradata), wfx.cbSize);
    return out;
}

}  // namespace

SourceStream::SourceStream(PSourceFile file, int index, uint32_t type)
    : m_file(std::move(file)), m_index(index), m_type(type)
{
    m_format = type == streamtypeVIDEO ? videoFormat(stream(), m_file->isAvi())
                                       : audioFormat(stream(), m_file->isAvi());
}

namespace ff {

Input openInput(const std::string& path, std::string* error)
{
    // FFmpeg's own chatter stays out of the programs' output; failures come back as results.
    av_log_set_level(AV_LOG_ERROR);
    int code = 0;
    for (const AVInputFormat* format : {av_find_input_format("avi"), static_cast<const AVInputFormat*>(nullptr)}) {
        AVFormatContext* raw = nullptr;
        code = avformat_open_input(&raw, path.c_str(), format, nullptr);
        if (code < 0)
            continue;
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

int findStream(const AVFormatContext* input, AVMediaType type, int nth)
{
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* st = input->streams[i];
        if (st->codecpar->codec_type != type || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (nth-- == 0)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace ff

AviResult AVIFileOpen(PSourceFile* file, const char* fileName, uint32_t mode, const void* handler)
{
    if (!file)
        return AVIERR_BADPARAM;
    file->reset();
    if (!fileName || mode != OF_READ || handler)
        return AVIERR_BADPARAM;
    ff::Input input = ff::openInput(fileName, nullptr);
    if (!input)
        return AVIERR_FILEOPEN;
    *file = std::make_shared<SourceFile>(fileName, std::move(input));
    return AVIERR_OK;
}

AviResult AVIFileInfo(const PSourceFile& file, AviFileInfo* info, int32_t size)
{
    if (!file || !info || size <= 0)
        return AVIERR_BADPARAM;
    AviFileInfo out;
    const AVFormatContext* in = file->input();
    out.dwStreams = in->nb_streams;
    out.dwMaxBytesPerSec = static_cast<uint32_t>(std::max<int64_t>(in->bit_rate / 8, 0));
    std::snprintf(out.szFileType, sizeof out.szFileType, "%s", in->iformat->long_name ? in->iformat->long_name : in->iformat->name);
    const int video = ff::findStream(in, AVMEDIA_TYPE_VIDEO);
    if (video >= 0) {
        const AVStream* st = in->streams[video];
        out.dwWidth = static_cast<uint32_t>(st->codecpar->width);
        out.dwHeight = static_cast<uint32_t>(st->codecpar->height);
        out.dwScale = static_cast<uint32_t>(st->time_base.num);
        out.dwRate = static_cast<uint32_t>(st->time_base.den);
        out.dwLength = static_cast<uint32_t>(std::max<int64_t>(st->nb_frames, 0));
    }
    std::memcpy(info, &out, std::min<size_t>(sizeof out, static_cast<size_t>(size)));
    return AVIERR_OK;
}

AviResult AVIFileGetStream(const PSourceFile& file, PSourceStream* stream, uint32_t fccType, int32_t index)
{
    if (!stream)
        return AVIERR_BADPARAM;
    stream->reset();
    if (!file || index < 0)
        return AVIERR_BADPARAM;
    AVMediaType type;
    if (fccType == streamtypeVIDEO)
        type = AVMEDIA_TYPE_VIDEO;
    else if (fccType == streamtypeAUDIO)
        type = AVMEDIA_TYPE_AUDIO;
    else
        return AVIERR_NODATA;
    const int found = ff::findStream(file->input(), type, index);
    if (found < 0)
        return AVIERR_NODATA;
    *stream = std::make_shared<SourceStream>(file, found, fccType);
    return AVIERR_OK;
}

AviResult AVIStreamInfo(const PSourceStream& stream, AviStreamInfo* info, int32_t size)
{
    if (!stream || !info || size <= 0)
        return AVIERR_BADPARAM;
    const AVStream* st = stream->stream();
    const AVCodecParameters* par = st->codecpar;
    AviStreamInfo out;
    out.fccType = stream->type();
    out.fccHandler = par->codec_tag;
    out.dwScale = static_cast<uint32_t>(st->time_base.num);
    out.dwRate = static_cast<uint32_t>(st->time_base.den);
    out.dwStart = static_cast<uint32_t>(std::max(AVIStreamStart(stream), 0));
    out.dwLength = static_cast<uint32_t>(std::max<int64_t>(st->nb_frames, 0));
    if (stream->type() == streamtypeVIDEO) {
        out.rcFrame.right = par->width;
        out.rcFrame.bottom = par->height;
    } else {
        out.dwSampleSize = static_cast<uint32_t>(par->block_align);
    }
    const AVDictionaryEntry* title = av_dict_get(st->metadata, "title", nullptr, 0);
    std::snprintf(out.szName, sizeof out.szName, "%s", title ? title->value : "");
    std::memcpy(info, &out, std::min<size_t>(sizeof out, static_cast<size_t>(size)));
    return AVIERR_OK;
}

int32_t AVIStreamStart(const PSourceStream& stream)
{
    if (!stream)
        return -1;
    const AVStream* st = stream->stream();
    return st->start_time == AV_NOPTS_VALUE ? 0 : static_cast<int32_t>(std::max<int64_t>(st->start_time, 0));
}

AviResult AVIStreamReadFormat(const PSourceStream& stream, int32_t /*position*/, void* format, int32_t* size)
{
    if (!stream || !size)
        return AVIERR_BADPARAM;
    const std::string& block = stream->format();
    if (!format) {
        *size = static_cast<int32_t>(block.size());
        return AVIERR_OK;
    }
    const size_t copied = std::min(block.size(), static_cast<size_t>(std::max(*size, 0)));
    std::memcpy(format, block.data(), copied);
    *size = static_cast<int32_t>(copied);
    return AVIERR_OK;
}

void AVIStreamRelease(PSourceStream& stream)
{
    stream.reset();
}

void AVIFileRelease(PSourceFile& file)
{
    file.reset();
}

std::string sourcePath(const SourceStream& stream)
{
    return stream.file()->path();
}

int sourceIndex(const SourceStream& stream)
{
    return stream.index();
}

const std::string& formatBlock(const SourceStream& stream)
{
    return stream.format();
}

}  // namespace platform::avi
