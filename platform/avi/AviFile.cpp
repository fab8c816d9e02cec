// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/avi/AviFile.h"

#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>

namespace platform::avi {

namespace {

constexpr std::uint32_t AVIF_HASINDEX = 0x10;
constexpr std::uint8_t AVI_INDEX_OF_INDEXES = 0;
constexpr std::uint8_t AVI_INDEX_OF_CHUNKS = 1;
constexpr std::uint32_t indexNotKeyFrame = 0x80000000u;  // ix00 size bit for a non-key frame

constexpr std::uint64_t mainHeaderBytes = 56;    // avih
constexpr std::uint64_t streamHeaderBytes = 56;  // strh
constexpr std::uint64_t dmlhBytes = 248;         // dwTotalFrames and 61 reserved words
constexpr std::uint64_t superIndexHeaderBytes = 24;
constexpr std::uint64_t superIndexEntryBytes = 16;
constexpr std::uint64_t standardIndexHeaderBytes = 24;
constexpr std::uint64_t standardIndexEntryBytes = 8;
constexpr std::uint64_t oldIndexEntryBytes = 16;
constexpr std::uint64_t listHeaderBytes = 12;  // 'LIST' or 'RIFF', size, type
constexpr std::uint64_t chunkHeaderBytes = 8;  // id, size

// Largest RIFF chunk the 32-bit size field allows, kept even.
constexpr std::uint64_t riffHardLimit = 0xFFFFFFFEull;

// RIFF chunks start at even offsets, so an odd length counts one pad byte: 5 becomes 6, while 6
// stays 6.
constexpr std::uint64_t padded(std::uint64_t n)
{
    return n + (n & 1);
}

// Size of an ix00 chunk with its header. Ten frames take 8 + 24 + 80 = 112 bytes.
std::uint64_t standardIndexBytes(std::uint64_t entries)
{
    return chunkHeaderBytes + standardIndexHeaderBytes + standardIndexEntryBytes * entries;
}

// Size of an idx1 chunk with its header. Ten frames take 8 + 160 = 168 bytes.
std::uint64_t oldIndexBytes(std::uint64_t entries)
{
    return chunkHeaderBytes + oldIndexEntryBytes * entries;
}

// Little-endian byte builder for headers and indexes.
class Bytes {
public:
    void u8(std::uint8_t v) { m_data.push_back(std::byte(v)); }
    void u16(std::uint16_t v)
    {
        u8(std::uint8_t(v));
        u8(std::uint8_t(v >> 8));
    }
    // The wider writers build on the narrower ones, low half first, so the result doesn't depend
    // on the machine's byte order: 0x11223344 is stored as 44 33 22 11.
    void u32(std::uint32_t v)
    {
        u16(std::uint16_t(v));
        u16(std::uint16_t(v >> 16));
    }
    void u64(std::uint64_t v)
    {
        u32(std::uint32_t(v));
        u32(std::uint32_t(v >> 32));
    }
    void i16(std::int16_t v) { u16(std::uint16_t(v)); }
    void raw(std::span<const std::byte> bytes) { m_data.insert(m_data.end(), bytes.begin(), bytes.end()); }
    void zeros(std::size_t n) { m_data.insert(m_data.end(), n, std::byte{0}); }
    // Parity is taken from the whole buffer, so this pads correctly only when the buffer itself
    // will start at an even file offset, as the header block does at 0.
    void padEven()
    {
        if (m_data.size() & 1)
            u8(0);
    }
    std::size_t size() const { return m_data.size(); }
    const std::byte* data() const { return m_data.data(); }
    // Overwrites four bytes that were already appended, so a size field can be written as 0 and
    // filled in once its contents are known. The buffer must already reach `at` + 4.
    void patch32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_data[at + std::size_t(i)] = std::byte(v >> (8 * i));
    }

private:
    std::vector<std::byte> m_data;
};

// Saturates where a plain cast would wrap, so an extreme rate or duration is stored as the largest
// value and not as a small wrong one.
std::uint32_t u32Clamped(std::uint64_t v)
{
    return v > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max() : std::uint32_t(v);
}

// Reads from the highest byte down. There is no bounds check, so callers first make sure that `at`
// + 4 lies within the data.
std::int32_t readI32(std::span<const std::byte> bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint32_t(bytes[at + std::size_t(i)]);
    return std::int32_t(v);
}

// Unlike failWith, this doesn't mark the file as failed. A refused call leaves the movie as it was
// and writing can go on, except inside commit, which discards the file on any exception.
[[noreturn]] void misuse(const std::string& what)
{
    throw Error(ErrorKind::Avi, what);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AviStream

AviStream::AviStream(AviFile& file, const StreamInfo& info) : m_file(file), m_info(info)
{
    // Whatever the caller put here is dropped: the length counts up from 0 with each frame, and
    // the headers take the buffer size from the largest frame written.
    m_info.dwLength = 0;
    m_info.dwSuggestedBufferSize = 0;
}

void AviStream::setFormat(std::int32_t position, std::span<const std::byte> format)
{
    m_file.requireUsable();
    // startMovie reserves the header space from the size of this format, and chunkId reads the
    // frame chunk id from it. A change after that would break both. Before the first frame, a
    // second call simply replaces the format.
    if (position != 0 || m_file.m_movieStarted)
        misuse("The movie's stream format can only be set before its first frame");
    if (format.empty() || format.size() > 0xFFFF0000u)
        misuse("The movie's stream format is empty or too large");
    m_format.assign(format.begin(), format.end());
    m_formatSet = true;
}

void AviStream::write(std::int32_t position, std::span<const std::byte> frame, std::uint32_t flags)
{
    m_file.requireUsable();
    if (!m_formatSet)
        misuse("The movie's stream has no format, so it takes no frames");
    // The negative test comes first because the cast would turn a negative position into a large
    // unsigned one.
    if (position < 0 || std::uint32_t(position) != m_info.dwLength)
        misuse("A movie frame can only be appended at the end of its stream");
    if (frame.size() > riffHardLimit - 64)
        misuse("A movie frame is too large");
    m_file.appendFrame(frame, flags);
    // Counted only once appendFrame has returned, so a frame whose write threw is not part of the
    // length.
    ++m_info.dwLength;
}

// ---------------------------------------------------------------------------------------------
// AviFile

AviFile::AviFile(std::filesystem::path target, Limits limits) : m_target(std::move(target)), m_limits(limits)
{
    // RIFF sizes are stored in 32 bits, so a larger limit is cut down here. There is no lower
    // bound: with a very small limit each RIFF chunk ends up holding a single frame.
    m_limits.riffBytes = std::min(m_limits.riffBytes, riffHardLimit);
    // Each RIFF chunk of an OpenDML movie takes one super index entry. With the minimum of 1 the
    // movie can't grow past its first RIFF.
    m_limits.superIndexEntries = std::max<std::uint32_t>(m_limits.superIndexEntries, 1);

    const std::string shown = m_target.string();
    if (m_target.empty())
        throw Error(ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "Cannot create a movie without a file name"));

    // Written beside the target and renamed over it at the end; an existing target must be a
    // writable regular file, a symbolic link is followed, and the file's permissions are kept.
    m_file = std::make_unique<ReplacementFile>(m_target);
    // From here on, target() and the error messages use the path that ReplacementFile settled on,
    // which can differ from the one passed in.
    m_target = m_file->target();
    // This class never closes the descriptor. It only sets its copy to -1, which requireUsable
    // then reads as closed.
    m_fd = m_file->fd();
}

const std::filesystem::path& AviFile::temporaryPath() const
{
    // Gives the returned reference something that outlives the call when there is no m_file.
    static const std::filesystem::path none;
    return m_file ? m_file->temporaryPath() : none;
}

AviFile::~AviFile()
{
    if (!m_committed)
        discard();
}

AviStream& AviFile::createStream(const StreamInfo& info)
{
    requireUsable();
    if (m_stream)
        misuse("A movie takes one stream only");
    if (info.fccType != streamtypeVIDEO)
        misuse("A movie's stream must be a video stream");
    // Both values end up as divisors in writeHeaders: the rate directly, and the scale through the
    // seconds per frame.
    if (info.dwScale == 0 || info.dwRate == 0)
        misuse("A movie's stream needs a frame rate above 0");
    // The stream's constructor is private and open only to this friend class, so std::make_unique
    // could not call it.
    m_stream.reset(new AviStream(*this, info));
    return *m_stream;
}

void AviFile::requireUsable() const
{
    if (m_committed || m_fd < 0)
        misuse(QT_TRANSLATE_NOOP("platform::Error", "The movie file is already closed"));
    // A failed write sets m_failed but leaves m_fd alone, so the next call gets here and repeats
    // the stored error.
    if (m_failed)
        throw m_failure
            ? *m_failure
            : Error(ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "The movie file was thrown away"));
}

// The error number comes in as an argument, so it is captured before building the message can
// change errno. In the pattern, %1 is the target and %2 the system's reason.
void AviFile::fail(const char* pattern, int errnoValue)
{
    failWith(Error(ErrorKind::File, pattern, {m_target.string(), systemReason(errnoValue)}));
}

// Stores the error before throwing it, so that requireUsable can stop every later write and
// createStream, setFormat or commit call with the same reason.
void AviFile::failWith(const Error& error)
{
    m_failed = true;
    m_failure = error;
    throw error;
}

// Appends at the file's own offset and moves m_position along with it. The two must stay equal,
// because every index offset and chunk size is worked out from m_position.
void AviFile::put(const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    // write may take only part of the data, so the loop goes on with the rest, and a call
    // interrupted by a signal is repeated.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), errno);
        }
        // A result of 0 makes no progress and sets no errno. It is reported as an I/O error, since
        // the loop would otherwise never end.
        if (n == 0)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), EIO);
        p += n;
        size -= std::size_t(n);
        m_position += std::uint64_t(n);
    }
}

// Fills in bytes at a fixed place, for size fields and headers. pwrite leaves the file offset
// alone and m_position isn't touched, so appending with put carries on where it was.
void AviFile::putAt(std::uint64_t offset, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, p, size, off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), errno);
        }
        if (n == 0)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), EIO);
        p += n;
        size -= std::size_t(n);
        offset += std::uint64_t(n);
    }
}

void AviFile::putFrameChunk(std::uint32_t id, std::span<const std::byte> frame)
{
    // Header, data and pad byte in one system call, straight from the caller's buffer.
    Bytes header;
    header.u32(id);
    // The size field holds the real length without the pad byte. A 5-byte frame takes 8 + 5 + 1 =
    // 14 bytes in the file but is recorded as 5.
    header.u32(std::uint32_t(frame.size()));
    static const char pad = 0;
    iovec parts[3] = {
        {const_cast<std::byte*>(header.data()), header.size()},
        {const_cast<std::byte*>(frame.data()), frame.size()},
        {const_cast<char*>(&pad), frame.size() & 1},
    };
    int first = 0;
    while (first < 3) {
        // Skips an empty frame or an unneeded pad byte. A writev with nothing left to write would
        // return 0 and be mistaken for a failure below.
        if (parts[first].iov_len == 0) {
            ++first;
            continue;
        }
        const ssize_t n = ::writev(m_fd, parts + first, 3 - first);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), errno);
        }
        if (n == 0)
            fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), EIO);
        m_position += std::uint64_t(n);
        auto left = std::size_t(n);
        // Drops the parts that were written whole and then moves into the one that was cut. If 10
        // of the 14 bytes for a 5-byte frame went out, the 8-byte header is done and the frame
        // resumes 2 bytes in, with 3 left.
        while (first < 3 && left >= parts[first].iov_len) {
            left -= parts[first].iov_len;
            parts[first].iov_len = 0;
            ++first;
        }
        if (first < 3) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
}

// Must add up to exactly what writeHeaders produces, because the frames are placed behind this
// space before the headers exist. With a 40-byte format, no name and 256 super index entries it
// gives 4608 bytes.
std::uint64_t AviFile::headerBytes() const
{
    std::uint64_t strl = listHeaderBytes;
    strl += chunkHeaderBytes + streamHeaderBytes;
    strl += chunkHeaderBytes + padded(m_stream ? m_stream->m_format.size() : 0);
    if (m_stream && m_stream->m_info.szName[0] != '\0') {
        const auto& name = m_stream->m_info.szName;
        // A name that fills all 64 characters has no terminator, so the search stops at the end of
        // the array. One byte is added for the zero in either case.
        const std::size_t length = std::find(name.begin(), name.end(), '\0') - name.begin();
        strl += chunkHeaderBytes + padded(length + 1);
    }
    // The super index and the odml list are counted even for a short movie, since nobody knows yet
    // whether it will outgrow the first RIFF. writeHeaders fills unused space with JUNK chunks.
    strl += chunkHeaderBytes + superIndexHeaderBytes + superIndexEntryBytes * m_limits.superIndexEntries;
    const std::uint64_t odml = listHeaderBytes + chunkHeaderBytes + dmlhBytes;
    const std::uint64_t hdrl = listHeaderBytes + chunkHeaderBytes + mainHeaderBytes + strl + odml;
    return listHeaderBytes + hdrl;
}

void AviFile::startMovie()
{
    // The headers go in last, when every count is known; the frames start behind their space.
    m_riffStart = 0;
    m_moviStart = headerBytes();
    if (::lseek(m_fd, off_t(m_moviStart), SEEK_SET) < 0)
        fail(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), errno);
    m_position = m_moviStart;
    m_riffCount = 1;
    Bytes movi;
    movi.u32(fourCC("LIST"));
    // Size of the list, patched by closeRiff at m_moviStart + 4.
    movi.u32(0);
    movi.u32(fourCC("movi"));
    put(movi.data(), movi.size());
    m_movieStarted = true;
}

std::uint64_t AviFile::riffBytesWith(std::uint64_t frameChunkBytes) const
{
    // What the current RIFF chunk would hold with one more frame, its indexes included: an ix00
    // always (the movie may yet turn OpenDML), and idx1 in the first RIFF.
    const std::uint64_t entries = m_riffIndex.size() + 1;
    // Counting the indexes now keeps room for them when closeRiff writes them. For a tenth frame
    // in the first RIFF that is 112 bytes of ix00 and 168 of idx1 on top of the frame itself.
    std::uint64_t bytes = m_position - m_riffStart + frameChunkBytes + standardIndexBytes(entries);
    if (!m_firstRiffClosed)
        bytes += oldIndexBytes(entries);
    return bytes;
}

void AviFile::appendFrame(std::span<const std::byte> frame, std::uint32_t flags)
{
    if (!m_movieStarted)
        startMovie();
    const std::uint64_t chunkBytes = chunkHeaderBytes + padded(frame.size());
    // A frame that is over the limit on its own still goes into an empty RIFF. Without the first
    // test, a RIFF without any frames would be closed and indexed.
    if (!m_riffIndex.empty() && riffBytesWith(chunkBytes) > m_limits.riffBytes)
        startExtensionRiff();

    const std::uint32_t id = chunkId();
    // Taken before the write moves m_position: the indexes need the offset of the chunk header.
    const std::uint64_t offset = m_position;
    putFrameChunk(id, frame);
    // Recorded only after the whole chunk is written, so the index never lists a frame that
    // failed.
    m_riffIndex.push_back({offset, std::uint32_t(frame.size()), flags});
    m_maxChunk = std::max(m_maxChunk, std::uint32_t(frame.size()));
}

// Finishes the current RIFF in file order: ix00 inside the 'movi' list, the list's size, idx1
// behind the list, then the RIFF size. Each size is taken from m_position at that moment, so
// moving a step would count bytes in the wrong chunk.
void AviFile::closeRiff()
{
    const bool first = !m_firstRiffClosed;
    const std::uint32_t id = chunkId();
    const std::uint64_t moviData = m_moviStart + 8;  // offset of the 'movi' type code

    // OpenDML: the standard index of this RIFF's frames closes its 'movi' list.
    if (m_openDml) {
        Bytes ix;
        ix.u32(fourCC("ix00"));
        ix.u32(std::uint32_t(standardIndexBytes(m_riffIndex.size()) - chunkHeaderBytes));
        // Number of 32-bit words per entry: offset and size.
        ix.u16(2);
        ix.u8(0);
        ix.u8(AVI_INDEX_OF_CHUNKS);
        ix.u32(std::uint32_t(m_riffIndex.size()));
        ix.u32(id);
        // A 64-bit base to which the 32-bit offsets below are added, so frames beyond 4 GiB can
        // still be reached.
        ix.u64(moviData);
        ix.u32(0);
        for (const IndexEntry& e : m_riffIndex) {
            // ix00 points at the frame's data, while idx1 below points at its chunk header. The
            // first frame of a RIFF has its header 4 bytes after the 'movi' code, so it gets 12
            // here and 4 there.
            ix.u32(std::uint32_t(e.offset + chunkHeaderBytes - moviData));
            ix.u32(e.size | ((e.flags & AVIIF_KEYFRAME) ? 0 : indexNotKeyFrame));
        }
        // Must come before put, while m_position is still the start of the ix00 chunk.
        // writeHeaders turns these records into the super index.
        m_riffs.push_back({m_position, std::uint32_t(ix.size()), std::uint32_t(m_riffIndex.size())});
        put(ix.data(), ix.size());
    }
    // Taken after ix00, which belongs to the list, and before idx1, which does not.
    const std::uint32_t moviSize = std::uint32_t(m_position - m_moviStart - chunkHeaderBytes);
    Bytes field;
    field.u32(moviSize);
    putAt(m_moviStart + 4, field.data(), 4);

    // Only the first RIFF carries idx1; the AVIX ones rely on ix00 alone.
    if (first) {
        Bytes idx;
        idx.u32(fourCC("idx1"));
        idx.u32(std::uint32_t(oldIndexEntryBytes * m_riffIndex.size()));
        for (const IndexEntry& e : m_riffIndex) {
            idx.u32(id);
            idx.u32(e.flags & AVIIF_KEYFRAME);
            idx.u32(std::uint32_t(e.offset - moviData));
            idx.u32(e.size);
        }
        put(idx.data(), idx.size());
        m_firstRiffFrames = std::uint32_t(m_riffIndex.size());
        m_firstRiffClosed = true;
    }
    const std::uint32_t riffSize = std::uint32_t(m_position - m_riffStart - chunkHeaderBytes);
    if (first) {
        m_firstRiffSize = riffSize;  // written with the headers
    } else {
        Bytes field2;
        field2.u32(riffSize);
        putAt(m_riffStart + 4, field2.data(), 4);
    }
    // The next RIFF indexes only its own frames.
    m_riffIndex.clear();
}

void AviFile::startExtensionRiff()
{
    // Checked before anything of the new RIFF is written, because the super index space was fixed
    // at the start. With 256 entries, the 257th RIFF is refused and the movie counts as failed.
    if (m_riffCount + 1 > m_limits.superIndexEntries)
        failWith(Error(ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: the movie is too long"),
                       {m_target.string()}));
    // Set before closeRiff, so that the first RIFF also gets its ix00 and its super index record.
    m_openDml = true;
    closeRiff();
    ++m_riffCount;
    m_riffStart = m_position;
    m_moviStart = m_position + listHeaderBytes;
    Bytes header;
    header.u32(fourCC("RIFF"));
    // This size and the list's size below stay 0 until closeRiff patches them at m_riffStart + 4
    // and m_moviStart + 4.
    header.u32(0);
    header.u32(fourCC("AVIX"));
    header.u32(fourCC("LIST"));
    header.u32(0);
    header.u32(fourCC("movi"));
    put(header.data(), header.size());
}

void AviFile::writeHeaders()
{
    const AviStream& stream = *m_stream;
    const StreamInfo& info = stream.m_info;
    const bool openDml = m_openDml;
    const std::uint64_t total = info.dwLength;

    std::uint32_t width = std::uint32_t(std::max(0, info.rcFrame.right - info.rcFrame.left));
    std::uint32_t height = std::uint32_t(std::max(0, info.rcFrame.bottom - info.rcFrame.top));
    // Without a usable frame rectangle, both sizes come from biWidth and biHeight of the format
    // block. The height is negative for a top-down bitmap, hence the absolute value.
    if ((width == 0 || height == 0) && stream.m_format.size() >= 12) {
        width = std::uint32_t(std::abs(readI32(stream.m_format, 4)));
        height = std::uint32_t(std::abs(readI32(stream.m_format, 8)));
    }
    const double secondsPerFrame = double(info.dwScale) / double(info.dwRate);

    Bytes h;
    h.u32(fourCC("RIFF"));
    h.u32(m_firstRiffSize);
    h.u32(fourCC("AVI "));
    h.u32(fourCC("LIST"));
    const std::size_t hdrlSizeAt = h.size();
    h.u32(0);
    h.u32(fourCC("hdrl"));

    h.u32(fourCC("avih"));
    h.u32(std::uint32_t(mainHeaderBytes));
    // Microseconds per frame, then the peak data rate: at 25 frames a second, 40000, and for
    // frames of 921600 bytes 23040000 bytes a second.
    h.u32(u32Clamped(std::uint64_t(std::llround(secondsPerFrame * 1e6))));
    h.u32(u32Clamped(std::uint64_t(std::ceil(double(m_maxChunk) / secondsPerFrame))));
    h.u32(0);                  // padding granularity
    h.u32(AVIF_HASINDEX);      // flags
    h.u32(m_firstRiffFrames);  // frames in the first RIFF; dmlh counts them all
    h.u32(0);                  // initial frames
    h.u32(1);                  // streams
    h.u32(m_maxChunk);         // suggested buffer size
    h.u32(width);
    h.u32(height);
    h.zeros(16);

    h.u32(fourCC("LIST"));
    const std::size_t strlSizeAt = h.size();
    h.u32(0);
    h.u32(fourCC("strl"));
    h.u32(fourCC("strh"));
    h.u32(std::uint32_t(streamHeaderBytes));
    h.u32(info.fccType);
    h.u32(info.fccHandler);
    h.u32(info.dwFlags);
    h.u16(info.wPriority);
    h.u16(info.wLanguage);
    h.u32(info.dwInitialFrames);
    h.u32(info.dwScale);
    h.u32(info.dwRate);
    h.u32(info.dwStart);
    // All frames of the movie, whereas avih above counts only those of the first RIFF.
    h.u32(std::uint32_t(total));
    h.u32(m_maxChunk);
    h.u32(info.dwQuality);
    h.u32(info.dwSampleSize);
    h.i16(info.rcFrame.left);
    h.i16(info.rcFrame.top);
    h.i16(info.rcFrame.right);
    h.i16(info.rcFrame.bottom);

    h.u32(fourCC("strf"));
    h.u32(std::uint32_t(stream.m_format.size()));
    h.raw(stream.m_format);
    h.padEven();

    if (info.szName[0] != '\0') {
        const std::size_t length = std::find(info.szName.begin(), info.szName.end(), '\0') - info.szName.begin();
        h.u32(fourCC("strn"));
        h.u32(std::uint32_t(length + 1));
        h.raw(std::as_bytes(std::span(info.szName.data(), length)));
        h.u8(0);
        h.padEven();
    }

    // The super index, or the same space as JUNK while the movie fits one RIFF chunk.
    const std::uint32_t superIndexSize = std::uint32_t(superIndexHeaderBytes +
                                                       superIndexEntryBytes * m_limits.superIndexEntries);
    const std::uint32_t id = chunkId();
    if (openDml) {
        h.u32(fourCC("indx"));
        h.u32(superIndexSize);
        h.u16(4);
        h.u8(0);
        h.u8(AVI_INDEX_OF_INDEXES);
        h.u32(std::uint32_t(m_riffs.size()));
        h.u32(id);
        h.zeros(12);
        for (const RiffRecord& r : m_riffs) {
            h.u64(r.indexOffset);
            h.u32(r.indexSize);
            h.u32(r.frames);
        }
        // Unused entries are zeroed, so the chunk keeps its reserved size however many RIFFs there
        // are. The subtraction can't go below zero, because startExtensionRiff stops at the same
        // limit.
        h.zeros(superIndexEntryBytes * (m_limits.superIndexEntries - m_riffs.size()));
    } else {
        h.u32(fourCC("JUNK"));
        h.u32(superIndexSize);
        h.zeros(superIndexSize);
    }
    // A size field counts neither itself nor the code before it, hence the 4.
    h.patch32(strlSizeAt, std::uint32_t(h.size() - strlSizeAt - 4));

    if (openDml) {
        h.u32(fourCC("LIST"));
        h.u32(std::uint32_t(4 + chunkHeaderBytes + dmlhBytes));
        h.u32(fourCC("odml"));
        h.u32(fourCC("dmlh"));
        h.u32(std::uint32_t(dmlhBytes));
        h.u32(std::uint32_t(total));
        h.zeros(dmlhBytes - 4);
    } else {
        // Takes the same 268 bytes as the odml list: an 8-byte header and 260 bytes of content.
        h.u32(fourCC("JUNK"));
        h.u32(std::uint32_t(4 + chunkHeaderBytes + dmlhBytes));
        h.zeros(4 + chunkHeaderBytes + dmlhBytes);
    }
    h.patch32(hdrlSizeAt, std::uint32_t(h.size() - hdrlSizeAt - 4));

    // Longer headers would overwrite the start of the 'movi' list, and shorter ones would leave a
    // gap that readers can't parse.
    if (h.size() != headerBytes())
        misuse("The movie's header does not fit its space");
    putAt(0, h.data(), h.size());
}

std::uint32_t AviFile::chunkId() const
{
    // Uncompressed frames are "00db", compressed ones "00dc" (biCompression not 0).
    const auto& format = m_stream->m_format;
    // biCompression sits at bytes 16 to 19, so a format shorter than 20 bytes counts as
    // uncompressed. The format is fixed once frames are written, so the frames and all indexes get
    // the same id.
    return format.size() >= 20 && readI32(format, 16) != 0 ? fourCC("00dc") : fourCC("00db");
}

void AviFile::commit()
{
    try {
        requireUsable();
        if (!m_stream)
            misuse("The movie has no stream");
        if (!m_stream->m_formatSet)
            misuse("The movie's stream has no format");
        // A movie without frames still gets its 'movi' list and an empty idx1.
        if (!m_movieStarted)
            startMovie();
        closeRiff();
        // Has to follow closeRiff, which supplies the first RIFF's size and frame count and the
        // last super index record.
        writeHeaders();
        m_fd = -1;
        try {
            m_file->commit();
        } catch (const Error& e) {
            failWith(e);
        }
        m_committed = true;
    } catch (...) {
        // Reached by every failure, calls out of order included. After an earlier successful
        // commit, discard returns at once and the finished movie stays in place.
        discard();
        throw;
    }
}

void AviFile::discard() noexcept
{
    if (m_committed)
        return;
    m_fd = -1;
    if (m_file)
        m_file->discard();
    m_failed = true;
}

}  // namespace platform::avi
