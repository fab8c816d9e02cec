// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading movies: a regular file opened read-only through FFmpeg (AVI first, then a named list of
// file containers), its streams, their information and their formats in the RIFF AVI forms.
// `openSource` returns the file; the file hands out its streams. A stream keeps the opened file
// alive, so it stays readable after the file object is gone, and the other way round.
#include "platform/media/AviTypes.h"
#include "platform/error/Error.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::avi {

// A file that is not opened as a movie: not a regular file (a FIFO, a device, a folder), or its
// contents are not in one of the movie containers read here (a playlist, a tracker module).
class SourceRefused : public Error {
public:
    explicit SourceRefused(const std::string& text) : Error(ErrorKind::File, text) {}
};

// A regular file whose contents none of the readers here takes (text, a cut or damaged header):
// `reason()` is the reader's own word for it.
class SourceUnrecognised : public Error {
public:
    SourceUnrecognised(const std::string& path, const std::string& reason)
        : Error(ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "%1 is not a movie in a format read here: %2"),
                {path, reason}),
          m_reason(reason)
    {
    }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};

class SourceStream;
using PSourceStream = std::shared_ptr<const SourceStream>;

namespace detail {
struct OpenedSource;  // the demuxer with its stream information
}

// One source file, open for reading.
class SourceFile {
public:
    const std::string& path() const;

    // What is known of the whole file; dwStreams counts every stream of the file, of any kind.
    AviFileInfo info() const;

    // Stream number `index` among the file's streams of type `fccType` (streamtypeVIDEO or
    // streamtypeAUDIO), or null when there is no such stream.
    PSourceStream stream(uint32_t fccType, int index = 0) const;

private:
    friend SourceFile openSource(const std::string& fileName);
    explicit SourceFile(std::shared_ptr<const detail::OpenedSource> opened) : m_opened(std::move(opened)) {}
    std::shared_ptr<const detail::OpenedSource> m_opened;
};

// Opens the regular file `fileName` read-only: AVI first, then the file containers Matroska/WebM,
// MP4/MOV, MPEG-PS/TS, FLV, Ogg, WAV and a few more. Throws SourceRefused for any other file,
// SourceUnrecognised for one whose contents no reader takes, and platform::Error (File) naming the
// file and the system's reason when it cannot be read.
SourceFile openSource(const std::string& fileName);

// One stream of a source file.
class SourceStream {
public:
    SourceStream(std::shared_ptr<const detail::OpenedSource> opened, int index, uint32_t type);

    uint32_t type() const { return m_type; }  // streamtypeVIDEO or streamtypeAUDIO
    AviStreamInfo info() const;
    // The stream's first position in its own units (frames for video, blocks for sound).
    int32_t start() const;
    // The stream's format block: a BITMAPINFOHEADER or a WAVEFORMATEX, with its extra bytes.
    const std::string& format() const { return m_format; }

    // What the sound track list shows of a stream: its codec, its language (empty when not
    // stated) and, for sound, its channel count.
    struct Facts {
        std::string codec;
        std::string language;
        int channels = 0;
    };
    Facts facts() const;
    // Why this stream cannot be copied as it is into `container` (an FFmpeg muxer name), in plain
    // words; empty when it can.
    std::string copyRefusal(const std::string& container) const;

    // What the saver needs of a stream: the file it reads and the stream's index there.
    const std::string& path() const;
    int index() const { return m_index; }
    // The kinds of all the file's streams as it was opened, one letter each ("vaa"), so that a
    // reader opening the file again can tell whether it is still the same.
    const std::string& layout() const { return m_layout; }

private:
    std::shared_ptr<const detail::OpenedSource> m_opened;
    int m_index;
    uint32_t m_type;
    std::string m_format;
    std::string m_layout;
};

}  // namespace platform::avi
