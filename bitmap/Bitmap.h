// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TBitmap: the carrier of every grab, of the Holder's picture, of printing and of clipboard
// transfers. An image over a QImage (RGB32 for the screen's true-colour formats, Indexed8 for
// palette images) with the colour depth it stands for and the palette it was given.
#include "bitmap/BmpFormat.h"
#include "bitmap/Dib.h"
#include "bitmap/Palette.h"

#include <QImage>
#include <QString>
#include <optional>

class QPainter;
class QPaintDevice;

namespace bitmap {

// A device-independent bitmap in two blocks: the header block (40-byte info header and, for 1, 4
// and 8 bits, the full colour table) and the pixel block (rows bottom first, padded to 4 bytes).
struct DibBlocks {
    Block header;
    std::size_t headerBytes = 0;
    Block pixels;
    std::size_t pixelBytes = 0;
};

class TBitmap {
public:
    // An empty image: 0 × 0, no palette.
    TBitmap();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }

    // Sizes the image; it then holds an image of that size in the screen's format. What was
    // there stays at the top left, new parts are white.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);
    // Sizes a new image like SetSize but leaves its pixels as they come: for callers that write
    // every pixel themselves (the grab).
    void SetSizeForOverwrite(int width, int height);

    // The colour depth the image stands for (1, 4, 8, 16, 24 or 32); saves write 16 and 32 as 24.
    int Depth() const { return m_depth; }

    // Takes over `palette`; std::nullopt is "no palette" (the old handle 0). For an indexed image
    // the palette's entries become its colours.
    void SetPalette(std::optional<LogPalette> palette);
    const std::optional<LogPalette>& Palette() const { return m_palette; }
    bool HasPalette() const { return m_palette.has_value(); }

    // The drawing surface: draw into it with a QPainter, or write pixels directly (RGB32 or
    // Indexed8). Its size is Width × Height; a null image while either is 0.
    QImage& Canvas() { return m_image; }
    const QImage& Image() const { return m_image; }

    // Draws the image 1:1 with its top left at (x, y).
    void Draw(QPainter& painter, int x, int y) const;
    // Draws the image with its top left at the device pixel `at` of the painter's device, one
    // pixel of the image on one pixel of the device, however the device is scaled (a window on
    // a desktop scaled by 2 would otherwise show each pixel as 2 × 2).
    void DrawAtDevicePixels(QPainter& painter, QPoint at) const;

    // Writes the file (created or replaced) in the one form every save writes: BITMAPINFOHEADER,
    // 1, 4, 8 or 24 bits, rows bottom first, the full colour table from the palette. Throws a
    // File error.
    void SaveToFile(const QString& fileName) const;
    // Writes the same file into `file`, which the caller then puts in place.
    void WriteTo(platform::ReplacementFile& file) const;
    // Writes the image as a PNG file (created or replaced; a failed write leaves an existing file
    // as it was): indexed images with their colour table, the others as 8-bit RGB. Throws a File
    // error.
    void SaveToPngFile(const QString& fileName) const;
    // Writes the same PNG file into `file`, which the caller then puts in place.
    void WritePngTo(platform::ReplacementFile& file) const;

    // Reads a bitmap file: 0 bytes give an empty image; any other file must begin with "BM" and
    // carry a header the reader knows (12, 40, 52, 56, 108 or 124 bytes), else an InvalidPicture
    // error. Decodes 1/4/8/16/24/32 bits,
    // RLE8, RLE4, bit fields, bottom-up and top-down. An unreadable file throws a File error. On
    // an error the image is unchanged.
    void LoadFromFile(const QString& fileName);

    // Takes `image` (from the clipboard or a decoder): indexed images keep their colours as the
    // palette, others become RGB32 of depth 32.
    void Assign(const QImage& image);

    // The image as a device-independent bitmap, its colours through the palette. An empty image
    // gives an empty header block of 40 bytes with no pixel block.
    DibBlocks ToDib() const;

    // What a save of this image would write, as an ImageView over the image's memory.
    ImageView View() const;

private:
    void resize(int width, int height, bool fill = true);
    void applyColors();

    int m_width = 0;
    int m_height = 0;
    QImage m_image;
    int m_depth = 32;
    std::optional<LogPalette> m_palette;
    std::vector<RgbQuad> m_colors;  // the palette as colour table entries
};

// A QImage of a device-independent bitmap held as a header block and a pixel block (any form the
// reader decodes): Indexed8 with its colour table for 1, 4 and 8 bits, RGB32 otherwise. Throws
// InvalidPicture when the blocks cannot be decoded.
QImage imageFromDib(const std::uint8_t* header, std::size_t headerBytes, const std::uint8_t* pixels,
                    std::size_t pixelBytes);

// The notice a TDIB gets on the Qt side: the refusal in the plain message box.
void showRefusalMessage(const std::string& text);

// The clipboard (X11 CLIPBOARD selection). Put empties it and gives it the image (indexed images
// keep their colour table); other programs read it as image/png and the other image types.
// Throws a Clipboard error when there is no clipboard.
void PutToClipboard(const TBitmap& bitmap);
// Whether the clipboard holds an image that can be read.
bool ClipboardHasBitmap();
// The clipboard's image; throws a Clipboard error when it holds none.
TBitmap GetFromClipboard();

}  // namespace bitmap
