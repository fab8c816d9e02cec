#pragma once
// Reading movies: a source file opened read-only through FFmpeg (AVI first, then anything FFmpeg
// can demux), its streams, their information and their formats in the RIFF AVI forms.
// A file and its streams are shared handles: releasing one gives up that reference only, so a
// stream stays readable after its file was released and the other way round.
#include "AviTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::avi {

class SourceFile;
class SourceStream;
using PSourceFile = std::shared_ptr<SourceFile>;
using PSourceStream = std::shared_ptr<SourceStream>;

// Open mode: read only.
constexpr uint32_t OF_READ = 0;

// Opens `fileName` read-only. Returns AVIERR_OK and sets `file`, or an error code and leaves
// `file` empty. `handler` must be null (the reader is picked from the file's contents).
AviResult AVIFileOpen(PSourceFile* file, const char* fileName, uint32_t mode, const void* handler);

// Fills `info` (up to `size` bytes of it); dwStreams counts every stream of the file.
AviResult AVIFileInfo(const PSourceFile& file, AviFileInfo* info, int32_t size);

// Sets `stream` to stream number `index` among the file's streams of type `fccType`
// (streamtypeVIDEO or streamtypeAUDIO). AVIERR_NODATA when there is no such stream.
AviResult AVIFileGetStream(const PSourceFile& file, PSourceStream* stream, uint32_t fccType,
                         int32_t index);

AviResult AVIStreamInfo(const PSourceStream& stream, AviStreamInfo* info, int32_t size);

// The stream's first position in its own units (frames for video, blocks for sound).
int32_t AVIStreamStart(const PSourceStream& stream);

// With a null `format`, stores the byte size of the stream's format in `size`; otherwise copies
// at most `*size` bytes of it into `format` and stores the number copied.
AviResult AVIStreamReadFormat(const PSourceStream& stream, int32_t position, void* format, int32_t* size);

void AVIStreamRelease(PSourceStream& stream);
void AVIFileRelease(PSourceFile& file);

// What the saver needs of a stream: the file it reads and the stream's index there.
std::string sourcePath(const SourceStream& stream);
int sourceIndex(const SourceStream& stream);
// The stream's format block as AVIStreamReadFormat gives it.
const std::string& formatBlock(const SourceStream& stream);

}  // namespace platform::avi
