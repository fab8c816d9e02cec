// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a compressed copy of a source's streams (AVISaveV) and compressing one frame for the
// settings dialog's preview. Display-free.
#include "platform/media/AviOptions.h"
#include "platform/media/AviSource.h"
#include "platform/media/AviTypes.h"
#include "platform/media/CopyEdits.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::avi {

// Called with the percentage done (0..100). A positive answer stops the writing and keeps what
// was written (the user's Cancel); a negative one abandons it: the copy is thrown away and the
// target left as it was (the program is closing).
using SaveCallback = std::function<int16_t(int16_t percent)>;
constexpr int16_t saveGoOn = 0;
constexpr int16_t saveStop = 1;
constexpr int16_t saveAbandon = -1;

enum class SaveOutcome {
    Written,    // the whole copy is in the target
    Stopped,    // the callback stopped it; the target holds the part written, finalised and playable
    Abandoned,  // the callback abandoned it; nothing was written to the target
};

struct SaveSummary {
    SaveOutcome outcome = SaveOutcome::Written;
    // Source packets that did not decode (a frame cut short, damaged data) and were left out of
    // a re-compressed stream; the rest was written.
    int64_t skippedPackets = 0;
};

// Writes `streams` into `fileName` as `options` say, in one pass over their source. The container
// is picked from the name (AVI when the name says nothing FFmpeg knows); `handler` must be null.
// The copy is written beside the target under a temporary name that keeps its extension and is
// renamed over the target only when finished or stopped. All streams must come from the same
// source file. A copy that cannot be written throws platform::Error with the reason for the
// user; then nothing was written to the target (an existing file of that name is untouched).
// A source whose streams are no longer those it had when it was opened is refused.
SaveSummary AVISaveV(const char* fileName, const void* handler, const SaveCallback& callback, int count,
                     const PSourceStream* streams, CompressOptions* const* options);

// The same, keeping only the piece `edits` cuts and filtering the re-compressed pictures as it says.
// Edits that ask something of pictures copied as they are (a size, a crop, deinterlacing) are
// refused with the reason.
SaveSummary AVISaveV(const char* fileName, const void* handler, const SaveCallback& callback, int count,
                     const PSourceStream* streams, CompressOptions* const* options, const CopyEdits& edits);

// The threads a copy works on: 0 (the default) as many as the machine has cores, 1 everything on
// the calling thread alone. The copy is the same whatever the count.
void setSaveThreads(int threads);

// For the benchmark: one part of a copy of a video stream to `fileName` alone, in seconds.
// Decoding reads the stream and decodes its pictures as the copy does, and drops them; encoding
// first decodes and converts every picture into memory, then compresses them alone and drops the
// packets. Nothing is written to `fileName`. Throws platform::Error as AVISaveV does.
enum class SavePart { Decoding, Encoding };
double timeSavePart(SavePart part, const char* fileName, const PSourceStream& video, const CompressOptions& options);

// The video compressors of videoCompressors() for `stream`, each tried with the stream's picture
// size, format and rate: one that cannot write it carries the reason in plain words in
// `notOffered`; one that needs the pictures padded to an even size says so in `note`.
std::vector<VideoCompressor> videoCompressorsFor(const PSourceStream& stream, const std::string& container = "avi");

// The first frame of a video stream as the given settings compress it, decoded back for display.
struct PreviewFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;    // width * height * 3 bytes, top row first
    size_t compressedBytes = 0;  // size of the compressed frame
};
// Throws platform::Error with the reason when no preview can be made.
PreviewFrame previewFirstFrame(const PSourceStream& stream, const CompressOptions& options);

}  // namespace platform::avi
