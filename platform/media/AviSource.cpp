// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AviSource.h"

#include "platform/media/EncoderChoice.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/SaveCodecs.h"
#include "platform/media/SaveLog.h"
#include "platform/error/Error.h"

extern "C" {
#include <libavutil/avstring.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::avi {

namespace detail {

// One open source: the demuxer context with its stream information. Streams keep it alive.
struct OpenedSource {
    // Takes over an input that is already open. SourceFile and the SourceStreams made from it
    // share one OpenedSource through shared_ptr, so the demuxer context and its descriptor are
    // closed when the last of them goes.
    OpenedSource(std::string name, ff::Input opened) : path(std::move(name)), input(std::move(opened)) {}
    bool isAvi() const { return std::strcmp(input->iformat->name, "avi") == 0; }
    // The index is not checked here: it must come from findStream on this same input.
    const AVStream* stream(int index) const { return input->streams[index]; }

    // Kept because reopenInput opens the file again by this name and because error messages show
    // it.
    std::string path;
    ff::Input input;
};

}  // namespace detail

namespace {

// Copies the value's memory as it lies, so T must be a plain struct without pointers, and the
// bytes follow the machine's own byte order.
template <typename T>
void appendBytes(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

uint32_t riffVideoTag(const AVCodecParameters* par, bool fromAvi)
{
    // An AVI states its own tag and it is passed on even when it is 0, which is the ordinary tag
    // of uncompressed RGB there. Other containers use other tags, so for them the tag is looked up
    // from the codec.
    if (fromAvi)
        return par->codec_tag;
    // av_codec_get_tag walks a list of tables that must end in a null pointer; it gives 0 when no
    // table knows the codec.
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    return av_codec_get_tag(tables, par->codec_id);
}

uint16_t riffAudioTag(const AVCodecParameters* par, bool fromAvi)
{
    // Unlike for video, a tag of 0 is not taken from an AVI: it falls through to the lookup by
    // codec.
    if (fromAvi && par->codec_tag)
        return static_cast<uint16_t>(par->codec_tag);
    return ff::soundTagFor(par->codec_id);
}

// Builds the stream's format block: a bitmap header followed by the codec's extradata.
// SourceStream keeps the block, and reopenInput compares it byte for byte to see whether the file
// is still the same, so a change in what goes in here also changes that test.
std::string videoFormat(const AVStream* st, bool fromAvi)
{
    const AVCodecParameters* par = st->codecpar;
    BitmapInfoHeader bih;
    bih.biSize = sizeof bih;
    bih.biPlanes = 1;
    bih.biWidth = par->width;
    bih.biHeight = par->height;
    // 24 bits per pixel stands in when the codec parameters state no depth.
    bih.biBitCount = static_cast<uint16_t>(par->bits_per_coded_sample ? par->bits_per_coded_sample : 24);
    bih.biCompression = riffVideoTag(par, fromAvi);
    // A damaged file can state any size: the image size is left 0 (unknown) when the sizes are
    // not positive or the product does not fit its 32-bit field.
    const uint64_t stride = (static_cast<uint64_t>(std::max(par->width, 0)) * bih.biBitCount + 31) / 32 * 4;
    // Rows are padded to whole 32-bit words: at 10 pixels of 24 bits, (240 + 31) / 32 * 4 gives 32
    // bytes for 30 bytes of pixels. The arithmetic is in 64 bits so that a huge width cannot wrap
    // before the check below.
    const uint64_t height = static_cast<uint64_t>(std::max(par->height, 0));
    // Testing the height first keeps the division from dividing by zero, and dividing the limit
    // avoids forming a product that is too large. For 640 x 480 at 24 bits the result is 1920 *
    // 480 = 921600.
    bih.biSizeImage = height != 0 && stride <= UINT32_MAX / height ? static_cast<uint32_t>(stride * height) : 0;
    std::string out;
    appendBytes(out, bih);
    if (par->extradata && par->extradata_size > 0)
        out.append(reinterpret_cast<const char*>(par->extradata), static_cast<size_t>(par->extradata_size));
    return out;
}

// The sound counterpart of videoFormat: a wave header followed by the extradata, compared in the
// same way when the file is reopened.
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
    // When no bit rate is known, the byte rate is worked out from the block size: 44100 samples a
    // second in blocks of 4 bytes give 176400. It stays 0 if the block size or the sample width is
    // missing too.
    if (!wfx.nAvgBytesPerSec && wfx.nBlockAlign && wfx.wBitsPerSample)
        wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    const int extra = par->extradata ? par->extradata_size : 0;
    // The size field has 16 bits, so longer extradata is cut to 65535 bytes. The append below uses
    // the clamped size, which keeps the field and the bytes that follow in step.
    wfx.cbSize = static_cast<uint16_t>(std::clamp(extra, 0, 0xFFFF));
    std::string out;
    appendBytes(out, wfx);
    if (wfx.cbSize)
        out.append(reinterpret_cast<const char*>(par->extradata), wfx.cbSize);
    return out;
}

// Any type other than video is treated as sound; SourceFile::stream passes just these two.
std::string formatOf(const AVStream* st, uint32_t type, bool fromAvi)
{
    return type == streamtypeVIDEO ? videoFormat(st, fromAvi) : audioFormat(st, fromAvi);
}

// One letter per stream in file order, the first of FFmpeg's name for its kind: a video stream
// followed by two sound streams gives "vaa". The length of the string is therefore the number of
// streams, which reopenInput relies on.
std::string layoutOf(const AVFormatContext* input)
{
    std::string layout;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const char* kind = av_get_media_type_string(input->streams[i]->codecpar->codec_type);
        layout += kind ? kind[0] : '?';
    }
    return layout;
}

}  // namespace

SourceStream::SourceStream(std::shared_ptr<const detail::OpenedSource> opened, int index, uint32_t type)
    : m_opened(std::move(opened)), m_index(index), m_type(type)
{
    // The format and layout are recorded now, as they are at opening, so that reopenInput can
    // later hold the file against them. The parameter `opened` has been moved from by this point,
    // so the body must go through m_opened.
    m_format = formatOf(m_opened->stream(m_index), type, m_opened->isAvi());
    m_layout = layoutOf(m_opened->input.get());
}

namespace ff {

namespace {

// The containers sources are read from: AVI first, then these file containers. Playlists,
// protocol and network readers, devices, raw streams and the many odd formats FFmpeg also
// knows are not offered: they may read other files or the network, wait forever, or make
// gigabytes of sound from a few bytes.
constexpr const char* fileContainers[] = {
    "matroska", "mov", "mpeg", "mpegts", "flv", "ogg", "wav", "asf", "mxf", "nut", "dv", "rm", "mp3", "flac", "aiff",
};

bool isFileContainer(const AVInputFormat* format)
{
    // A demuxer's name may be a list of short names, such as "matroska,webm", so the others are
    // matched with av_match_name, which looks for one name within a comma-separated list.
    if (std::strcmp(format->name, "avi") == 0)
        return true;
    for (const char* name : fileContainers)
        if (av_match_name(name, format->name))
            return true;
    return false;
}

// A source file read through its own descriptor: the demuxer sees bytes, never a name it could
// open again, and no FFmpeg protocol is involved.
struct FileIo {
    int fd = -1;
    AVIOContext* pb = nullptr;

    // dup gives a descriptor of its own to close but shares the file position with the original,
    // hence the rewind to the start. For the same reason two FileIo on one file must not read in
    // turns. Failure is shown by `pb` staying null, which callers must check.
    explicit FileIo(int sourceFd) : fd(::dup(sourceFd))
    {
        if (fd < 0 || ::lseek(fd, 0, SEEK_SET) < 0)
            return;
        // The buffer must come from av_malloc, because FFmpeg may free it or put another in its
        // place.
        constexpr int bufferBytes = 64 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferBytes));
        if (!buffer)
            return;
        // The 0 and the null write callback make the context read-only. It holds `this`, so the
        // object must stay at its address while the context lives; copying is disabled for that
        // reason.
        pb = avio_alloc_context(buffer, bufferBytes, 0, this, &FileIo::read, nullptr, &FileIo::seek);
        if (!pb)
            av_free(buffer);
    }
    ~FileIo()
    {
        // The buffer is freed through pb->buffer and not through the pointer first allocated,
        // since FFmpeg may have replaced it, for instance while probing. avio_context_free does
        // not free the buffer itself.
        if (pb) {
            av_freep(&pb->buffer);
            avio_context_free(&pb);
        }
        if (fd >= 0)
            ::close(fd);
    }
    FileIo(const FileIo&) = delete;
    FileIo& operator=(const FileIo&) = delete;

    static int read(void* opaque, uint8_t* buffer, int size)
    {
        const int fd = static_cast<FileIo*>(opaque)->fd;
        ssize_t n;
        // A read interrupted by a signal is tried again instead of being reported as a failure.
        do {
            n = ::read(fd, buffer, static_cast<size_t>(size));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return AVERROR(errno);
        // The end of the file has to be reported as AVERROR_EOF; a plain 0 is not FFmpeg's sign
        // for it.
        return n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }
    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        const int fd = static_cast<FileIo*>(opaque)->fd;
        // With AVSEEK_SIZE FFmpeg asks for the size of the file, and the position must not move.
        if (whence & AVSEEK_SIZE) {
            struct stat st {};
            return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
        }
        // AVSEEK_FORCE is a flag of FFmpeg's that lseek does not know, so it is masked out and
        // leaves the plain SEEK_ value.
        const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
    }
};

// The descriptor of the file to read, opened without waiting (a FIFO would block an ordinary
// open until a writer comes) and refused unless it is a regular file.
int openRegularFile(const std::string& path)
{
    // Failure to open comes back as a negative errno, while a file of the wrong kind throws. The
    // kind is checked on the open descriptor, so the answer is about the very file that will be
    // read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw SourceRefused(path + " is not a regular file, so it is not opened as a movie.");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Closes the descriptor on every way out of openInput, including its exceptions. An Input that was
// opened is not affected, as its FileIo holds a duplicate.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// Opens the file at `fd` with `format` and reads its stream information.
Input openWith(int fd, const std::string& path, const AVInputFormat* format, int* code)
{
    // Held by the unique_ptr until the context is open, so the early returns free it. It lives on
    // the heap because the Input returned outlasts this function.
    auto io = std::make_unique<FileIo>(fd);
    if (!io->pb) {
        *code = AVERROR(ENOMEM);
        return nullptr;
    }
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        *code = AVERROR(ENOMEM);
        return nullptr;
    }
    raw->pb = io->pb;
    // Tells FFmpeg that the I/O context belongs to the caller, so closing the input leaves `pb`
    // for FileIo to free.
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);  // a demuxer opens no other file
    *code = avformat_open_input(&raw, path.c_str(), format, &options);
    av_dict_free(&options);
    if (*code < 0)
        return nullptr;  // the context is freed; `io` goes with this scope
    // From here the context carries its FileIo in `opaque`, and InputCloser deletes both. If
    // reading the stream information fails, the Input going out of scope cleans up everything.
    raw->opaque = io.release();
    Input input(raw);
    *code = avformat_find_stream_info(input.get(), nullptr);
    if (*code < 0)
        return nullptr;
    return input;
}

}  // namespace

void InputCloser::operator()(AVFormatContext* c) const
{
    // The pointer is fetched first because avformat_close_input frees the context that holds it.
    // FileIo is deleted last, since the demuxer may still use its I/O while closing.
    auto* io = static_cast<FileIo*>(c->opaque);
    avformat_close_input(&c);
    delete io;
}

// Tries the AVI demuxer first, then whatever the contents are recognised as. A failure gives null
// with the reason in `error`; a file of a refused kind throws SourceRefused instead. Both out
// pointers may be null, and `unrecognised` is left as it was when the file could not even be
// opened.
Input openInput(const std::string& path, std::string* error, bool* unrecognised)
{
    // FFmpeg's own messages go to the saving area's log; failures come back as results.
    routeFfmpegLog();
    const int fd = openRegularFile(path);
    if (fd < 0) {
        if (error)
            *error = systemReason(-fd);
        return nullptr;
    }
    const FdCloser closer{fd};
    int code = 0;
    if (Input input = openWith(fd, path, av_find_input_format("avi"), &code))
        return input;

    // Not AVI: what the contents look like, taken only when it is one of the file containers.
    const AVInputFormat* guessed = nullptr;
    {
        // The probe has its own scope so that its reader is gone before openWith starts another on
        // the same shared file position.
        FileIo probe(fd);
        if (!probe.pb) {
            code = AVERROR(ENOMEM);
        } else {
            // Replaces the code of the failed AVI attempt, so the reason reported at the end is
            // that of the probe or of the second opening.
            code = av_probe_input_buffer2(probe.pb, &guessed, path.c_str(), nullptr, 0, 0);
        }
    }
    if (code >= 0 && guessed) {
        if (!isFileContainer(guessed))
            throw SourceRefused(path + " holds " + (guessed->long_name ? guessed->long_name : guessed->name) +
                                ", which is not a movie container that can be opened.");
        if (Input input = openWith(fd, path, guessed, &code))
            return input;
    }
    if (error)
        *error = errorText(code);
    // Running out of memory or a read error says nothing about the contents, so those are not
    // reported as an unrecognised file.
    if (unrecognised)
        *unrecognised = code != AVERROR(ENOMEM) && code != AVERROR(EIO);
    return nullptr;
}

// Counts among the streams of the wanted type from 0: in a file laid out "vaa", the sound stream
// with nth 1 has index 2. Cover pictures are stored as video streams and are passed over, so a
// song with a cover has no video here. Gives -1 when there are too few.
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

// Opens the source a second time, giving the caller a context with its own reading position apart
// from the one the streams share. At least one stream is needed, as the first supplies the path
// and layout the others are held against.
Input reopenInput(const PSourceStream* streams, int count)
{
    const std::string& path = streams[0]->path();
    std::string error;
    Input input = openInput(path, &error);
    if (!input)
        throw Error(ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "Cannot read %1: %2"), {path, error});
    const bool fromAvi = std::strcmp(input->iformat->name, "avi") == 0;
    // The layout is compared before any format. Once the layouts agree the file has as many
    // streams as before, so the stored indices used below are within range; `same` and the order
    // of the && terms keep it so.
    bool same = layoutOf(input.get()) == streams[0]->layout();
    for (int i = 0; same && i < count; ++i) {
        const SourceStream& stream = *streams[i];
        same = stream.path() == path && stream.layout() == streams[0]->layout() &&
               formatOf(input->streams[stream.index()], stream.type(), fromAvi) == stream.format();
    }
    if (!same)
        throw Error(ErrorKind::File,
                    QT_TRANSLATE_NOOP("platform::Error", "%1 has changed since it was opened; open it again."), {path});
    return input;
}

// Asks the descriptor being read, not the path, so it describes the file in use even if its name
// now leads elsewhere. The state keeps its defaults when it cannot be read.
FileState fileStateOf(const AVFormatContext* input)
{
    FileState state;
    struct stat st {};
    const auto* io = static_cast<const FileIo*>(input->opaque);
    if (io && ::fstat(io->fd, &st) == 0) {
        state.device = st.st_dev;
        state.inode = st.st_ino;
        state.size = st.st_size;
        state.modified = st.st_mtim;
    }
    return state;
}

// Two checks in one: the path must still lead to the same device and inode, which catches a file
// replaced by a rename, and the file being read must have kept its size and modification time down
// to the nanosecond, which catches writing in place.
bool unchangedSince(const AVFormatContext* input, const std::string& path, const FileState& before)
{
    const FileState now = fileStateOf(input);
    struct stat named {};
    return ::stat(path.c_str(), &named) == 0 && named.st_dev == before.device && named.st_ino == before.inode &&
           now.inode == before.inode && now.size == before.size && now.modified.tv_sec == before.modified.tv_sec &&
           now.modified.tv_nsec == before.modified.tv_nsec;
}

}  // namespace ff

SourceFile openSource(const std::string& fileName)
{
    std::string error;
    bool unrecognised = false;
    ff::Input input = ff::openInput(fileName, &error, &unrecognised);
    // Unrecognised contents get an exception type of their own, so this test must come before the
    // general one, which would otherwise take them too.
    if (!input && unrecognised)
        throw SourceUnrecognised(fileName, error);
    if (!input)
        throw Error(ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "Cannot open %1: %2"), {fileName, error});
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
    std::snprintf(out.szFileType, sizeof out.szFileType, "%s",
                  in->iformat->long_name ? in->iformat->long_name : in->iformat->name);
    // The picture size, rate and length describe the first video stream; with sound alone they
    // keep their defaults.
    const int video = ff::findStream(in, AVMEDIA_TYPE_VIDEO);
    if (video >= 0) {
        const AVStream* st = in->streams[video];
        out.dwWidth = static_cast<uint32_t>(st->codecpar->width);
        out.dwHeight = static_cast<uint32_t>(st->codecpar->height);
        // The rate is given as a fraction, dwRate / dwScale: a time base of 1/25 second becomes
        // scale 1 and rate 25.
        out.dwScale = static_cast<uint32_t>(st->time_base.num);
        out.dwRate = static_cast<uint32_t>(st->time_base.den);
        // FFmpeg leaves nb_frames at 0 when the count is not known, so a length of 0 does not mean
        // an empty stream.
        out.dwLength = static_cast<uint32_t>(std::max<int64_t>(st->nb_frames, 0));
    }
    return out;
}

// `index` counts within the type, not over the whole file. Null is the answer for a negative
// index, another type or a stream that is not there, so callers must test for it.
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
    const int found = ff::findStream(m_opened->input.get(), type, index);
    if (found < 0)
        return nullptr;
    // The new stream shares the opened source and stays usable after the SourceFile is gone.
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
    out.dwLength = static_cast<uint32_t>(std::max<int64_t>(st->nb_frames, 0));
    if (m_type == streamtypeVIDEO) {
        out.rcFrame.right = par->width;
        out.rcFrame.bottom = par->height;
    } else {
        // The block size in bytes, for sound alone; it is 0 when the codec parameters state none.
        out.dwSampleSize = static_cast<uint32_t>(par->block_align);
    }
    const AVDictionaryEntry* title = av_dict_get(st->metadata, "title", nullptr, 0);
    // The title is cut to fit the fixed field, and snprintf still ends it with a zero.
    std::snprintf(out.szName, sizeof out.szName, "%s", title ? title->value : "");
    return out;
}

SourceStream::Facts SourceStream::facts() const
{
    const AVStream* st = m_opened->stream(m_index);
    Facts out;
    out.codec = save::codecLabel(st->codecpar->codec_id);
    const AVDictionaryEntry* language = av_dict_get(st->metadata, "language", nullptr, 0);
    // "und" is Matroska's and MP4's word for a language not stated.
    if (language && std::strcmp(language->value, "und") != 0)
        out.language = language->value;
    if (m_type == streamtypeAUDIO)
        out.channels = st->codecpar->ch_layout.nb_channels;
    return out;
}

std::string SourceStream::copyRefusal(const std::string& container) const
{
    // The name is matched as FFmpeg's short format name, such as "avi", not as a file name or
    // extension; one it does not know is judged as AVI.
    const AVOutputFormat* format = av_guess_format(container.c_str(), nullptr, nullptr);
    if (!format)
        format = av_guess_format("avi", nullptr, nullptr);
    const AVStream* st = m_opened->stream(m_index);
    return ff::copyRefusal(st->codecpar->codec_id, m_type == streamtypeVIDEO, format);
}

// The start in units of the stream's time base, with an unstated or negative start given as 0.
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
