// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a copy changes beside the compression settings: the piece of the movie it keeps (the cut)
// and what is done to the pictures before they are compressed (deinterlacing, a crop and a target
// size). Pictures are filtered through FFmpeg's filter graphs inside the copy; pictures copied as
// they are cannot be filtered. Display-free; no FFmpeg types here.
#include "platform/media/AviSource.h"

#include <cstdint>

namespace platform::avi {

// Whether the pictures are deinterlaced: as the source is marked (interlaced or not), or as the
// user said.
enum class Deinterlace { AsMarked, On, Off };

// Pixels taken off each side of the pictures.
struct CropBorders {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
    friend bool operator==(const CropBorders&, const CropBorders&) = default;
};

struct CopyEdits {
    // The cut, in seconds from the movie's start: from startSeconds to endSeconds (0: to the end).
    // Copied pictures start at the key frame at or before the start, and the sound with them;
    // re-compressed ones start at the first frame at or after it.
    double startSeconds = 0;
    double endSeconds = 0;
    // The target size: both given, the pictures fit into width x height; one given, the other
    // follows from the pictures' shape; neither, the (cropped) source's size. maxHeight (0: none)
    // limits the height, the width following.
    int width = 0;
    int height = 0;
    int maxHeight = 0;
    CropBorders crop;
    Deinterlace deinterlace = Deinterlace::AsMarked;

    bool cuts() const { return startSeconds > 0 || endSeconds > 0; }
    // Whether the size or the crop asks anything of the pictures (deinterlacing aside).
    bool resizes() const { return width > 0 || height > 0 || maxHeight > 0 || crop.any(); }
};

// The size pictures of sourceWidth x sourceHeight come out at under `edits` (crop, then the target
// size with the shape kept), each side rounded to a multiple of `align` (2 where the compressor
// needs even sizes) and at least `align`. Throws platform::Error when the crop leaves nothing.
struct PictureSize {
    int width = 0;
    int height = 0;
};
PictureSize editedSize(int sourceWidth, int sourceHeight, const CopyEdits& edits, int align = 1);

// Whether the video stream is marked interlaced (its field order says so).
bool markedInterlaced(const PSourceStream& video);

// The black borders around the pictures of a video stream, as FFmpeg's cropdetect finds them over
// up to `frames` frames from the start (frames of a bright enough picture count alone). Throws
// platform::Error when the stream cannot be read.
CropBorders detectBlackBorders(const PSourceStream& video, int frames = 250);

}  // namespace platform::avi
