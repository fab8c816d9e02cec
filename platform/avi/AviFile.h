// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own RIFF AVI writer for uncompressed movies: one video stream whose header and format block
// are exactly what the caller gives, one chunk per frame as written, an `idx1` index, and past the
// RIFF size limit (1 GiB) the OpenDML extension (`AVIX` RIFF chunks, an `indx` super index, `ix00`
// standard indexes and `odml`/`dmlh` with the total frame count), so long movies stay whole.
//
// The movie is written beside the target under a temporary name and renamed over it only when
// the file is complete; a movie that fails or is abandoned leaves the target as it was and no
// partial file behind.
//
// Every failure is thrown as `platform::Error`: File for what the system refused (naming the
// file and the reason), Avi for a call out of order.
#include "platform/error/Error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class ReplacementFile;
}

namespace platform::avi {

// A four-character code as it is stored in the file (first character in the lowest byte).
constexpr std::uint32_t fourCC(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

struct Rect16 {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
};

// The description of a stream as the caller gives it (the fields of AVISTREAMINFO). The writer
// stores every field as given; only `dwLength` and `dwSuggestedBufferSize` are filled in by it.
struct StreamInfo {
    std::uint32_t fccType = 0;
    std::uint32_t fccHandler = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwCaps = 0;
    std::uint16_t wPriority = 0;
    std::uint16_t wLanguage = 0;
    std::uint32_t dwScale = 0;
    std::uint32_t dwRate = 0;
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    std::uint32_t dwInitialFrames = 0;
    std::uint32_t dwSuggestedBufferSize = 0;
    std::uint32_t dwQuality = 0;
    std::uint32_t dwSampleSize = 0;
    Rect16 rcFrame;
    std::uint32_t dwEditCount = 0;
    std::uint32_t dwFormatChangeCount = 0;
    std::array<char, 64> szName{};
};

constexpr std::uint32_t streamtypeVIDEO = fourCC("vids");
constexpr std::uint32_t AVIIF_KEYFRAME = 0x10;  // frame flag: the frame is a key frame

// Layout limits of the file. Tests lower the RIFF size to a few kilobytes to reach the OpenDML
// form with small movies.
struct Limits {
    std::uint64_t riffBytes = std::uint64_t(1) << 30;  // largest RIFF chunk, header included
    std::uint32_t superIndexEntries = 256;             // RIFF chunks a movie may span
};

class AviFile;

// The one video stream of an `AviFile`. Owned by its file; valid while the file lives.
class AviStream {
public:
    AviStream(const AviStream&) = delete;
    AviStream& operator=(const AviStream&) = delete;

    // Sets the stream format (for video a BITMAPINFOHEADER and its colour table), stored as the
    // `strf` chunk byte for byte. Only at position 0 and before the first frame. Throws.
    void setFormat(std::int32_t position, std::span<const std::byte> format);

    // Appends one frame at `position` (which must be the stream's length so far), stored exactly
    // as given. `flags` carries AVIIF_KEYFRAME for a key frame. Throws; a failed write leaves the
    // file unusable, so that it is never completed with a frame missing.
    void write(std::int32_t position, std::span<const std::byte> frame, std::uint32_t flags);

    const StreamInfo& info() const { return m_info; }
    std::uint32_t length() const { return m_info.dwLength; }

private:
    friend class AviFile;
    AviStream(AviFile& file, const StreamInfo& info);

    AviFile& m_file;
    StreamInfo m_info;
    std::vector<std::byte> m_format;
    bool m_formatSet = false;
};

// One movie file being written. Created empty; completed and put in place by `commit`, thrown
// away by `discard` or by destruction without a commit.
class AviFile {
public:
    // Creates the temporary file beside `target`. Throws a File error naming the target and the
    // system's reason when it cannot be created there, or when the target itself cannot be
    // replaced (a folder, or a file without write permission).
    explicit AviFile(std::filesystem::path target, Limits limits = {});
    ~AviFile();
    AviFile(const AviFile&) = delete;
    AviFile& operator=(const AviFile&) = delete;

    // Creates the video stream described by `info` (fccType "vids"). One stream per file.
    AviStream& createStream(const StreamInfo& info);

    // Writes the indexes and headers, closes the file and renames it over the target. Throws on
    // any failure, after which the temporary file is gone and the target is as it was.
    void commit();

    // Throws the file away; the target is left as it was. Safe to call more than once.
    void discard() noexcept;

    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& temporaryPath() const;
    bool committed() const { return m_committed; }

    // RIFF chunks used so far (1 until the movie passes the RIFF size limit).
    std::size_t riffCount() const { return m_riffCount; }

private:
    friend class AviStream;

    struct IndexEntry {
        std::uint64_t offset;  // file offset of the chunk's header
        std::uint32_t size;    // bytes of data
        std::uint32_t flags;
    };
    struct RiffRecord {             // a finished RIFF chunk, for the super index
        std::uint64_t indexOffset;  // file offset of its ix00 chunk
        std::uint32_t indexSize;    // bytes of the ix00 chunk, header included
        std::uint32_t frames;
    };

    void appendFrame(std::span<const std::byte> frame, std::uint32_t flags);
    void startMovie();
    void startExtensionRiff();
    void closeRiff();
    void writeHeaders();
    std::uint64_t headerBytes() const;
    std::uint64_t riffBytesWith(std::uint64_t frameChunkBytes) const;
    void put(const void* data, std::size_t size);
    void putAt(std::uint64_t offset, const void* data, std::size_t size);
    void putFrameChunk(std::uint32_t id, std::span<const std::byte> frame);
    [[noreturn]] void fail(const char* pattern, int errnoValue);
    [[noreturn]] void failWith(const Error& error);
    void requireUsable() const;
    std::uint32_t chunkId() const;

    std::filesystem::path m_target;
    std::unique_ptr<ReplacementFile> m_file;
    Limits m_limits;
    int m_fd = -1;
    bool m_failed = false;
    std::optional<Error> m_failure;  // the first failure, reported again by every later call
    bool m_committed = false;
    std::unique_ptr<AviStream> m_stream;

    bool m_movieStarted = false;          // headers reserved, frames being written
    std::uint64_t m_position = 0;         // file offset of the next byte written
    std::uint64_t m_riffStart = 0;        // file offset of the current RIFF chunk
    std::uint64_t m_moviStart = 0;        // file offset of the current 'movi' LIST header
    std::vector<IndexEntry> m_riffIndex;  // frames of the current RIFF chunk
    std::vector<RiffRecord> m_riffs;      // finished RIFF chunks
    bool m_firstRiffClosed = false;
    bool m_openDml = false;  // the movie spans more than one RIFF chunk
    std::size_t m_riffCount = 0;
    std::uint32_t m_firstRiffFrames = 0;
    std::uint32_t m_firstRiffSize = 0;
    std::uint32_t m_maxChunk = 0;
};

}  // namespace platform::avi
