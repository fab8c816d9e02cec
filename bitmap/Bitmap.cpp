// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/Bitmap.h"

#include "bitmap/FileBytes.h"
#include "platform/app/Application.h"
#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstring>

namespace bitmap {

namespace {

// The colour depth of the screen; 32 where there is none (no application, offscreen).
int screenDepth()
{
    // The cast gives null both without an application and with a plain QCoreApplication, so a
    // screen is asked for only where a GUI application exists.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int depth = screen->depth();
            if (depth > 0) {
                return depth;
            }
        }
    }
    return 32;
}

// Turns red-first palette entries into the blue-first order of a colour table. The result is as
// long as the palette; tableOf does the padding where a full table is needed.
std::vector<RgbQuad> quadsOf(const LogPalette& palette)
{
    std::vector<RgbQuad> quads;
    quads.reserve(palette.palPalEntry.size());
    for (const PaletteEntry& e : palette.palPalEntry) {
        quads.push_back({e.peBlue, e.peGreen, e.peRed, 0});
    }
    return quads;
}

// The reverse of quadsOf, from Qt's colours: alpha is dropped and entries past kMaxPaletteEntries
// are left out.
LogPalette paletteOf(const QList<QRgb>& table)
{
    LogPalette palette;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(table.size()), kMaxPaletteEntries);
    palette.palPalEntry.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const QRgb c = table[static_cast<qsizetype>(k)];
        palette.palPalEntry.push_back({static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                                       static_cast<std::uint8_t>(qBlue(c)), 0});
    }
    return palette;
}

// The table has 256 entries whatever the input, so each value a pixel byte can hold has a colour.
// With 2 quads, indexes 2 to 255 are black; quads past the 256th are ignored.
QList<QRgb> tableOf(const std::vector<RgbQuad>& quads)
{
    QList<QRgb> table(256, qRgb(0, 0, 0));
    for (std::size_t k = 0; k < std::min<std::size_t>(quads.size(), 256); ++k) {
        table[static_cast<qsizetype>(k)] = qRgb(quads[k].rgbRed, quads[k].rgbGreen, quads[k].rgbBlue);
    }
    return table;
}

// Decodes a described bitmap into a QImage of the matching kind.
QImage decodeToImage(const DibDescription& dib)
{
    // A zero-sized picture is valid and gives a null image. It has to leave here, because below a
    // null QImage counts as a failed allocation.
    if (dib.width == 0 || dib.height == 0) {
        return {};
    }
    QImage image(dib.width, dib.height, dib.indexed() ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull()) {
        throw std::bad_alloc();
    }
    // The new QImage's memory is uninitialised; decodePixels also zeroes what the data does not
    // reach. The stride comes from QImage because its rows are padded: an indexed row of 5 pixels
    // takes 8 bytes.
    decodePixels(dib, image.bits(), image.bytesPerLine());
    if (dib.indexed()) {
        image.setColorTable(tableOf(dib.colors));
    }
    return image;
}

}  // namespace

TBitmap::TBitmap() = default;

// Builds the new image completely before replacing the old one, so a failed allocation leaves the
// old picture and size in place. Negative sizes count as 0.
void TBitmap::resize(int width, int height, bool fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height) {
        return;
    }
    if (m_image.isNull()) {
        // A first size: the screen's format.
        const int depth = screenDepth();
        // Depths up to 8 share the one-byte-per-pixel format; a depth of 24 is kept as 24 although
        // the pixels are held as RGB32. An image sized to 0 becomes null, so its next size picks
        // the depth anew.
        m_depth = depth <= 8 ? 8 : depth;
    }
    QImage next;
    // With one side still 0 there is no image, but the size is remembered: SetWidth(100) on an
    // empty bitmap stores 100 × 0, and SetHeight(50) then creates the 100 × 50 image.
    if (width > 0 && height > 0) {
        next = QImage(width, height, m_depth <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
        if (next.isNull()) {
            throw std::bad_alloc();
        }
        if (next.format() == QImage::Format_Indexed8) {
            // A palette set before the first sizing is waiting in m_colors; later sizes carry on
            // the table of the image they replace.
            next.setColorTable(m_image.isNull() ? tableOf(m_colors) : m_image.colorTable());
            if (fill) {
                next.fill(0);
            }
        } else if (fill) {
            next.fill(Qt::white);
        }
        if (!m_image.isNull()) {
            const int rows = std::min(height, m_image.height());
            // The smaller stride keeps the copy inside both images: narrowing RGB32 from 100 to 60
            // pixels copies 240 bytes a row.
            const auto bytes = static_cast<std::size_t>(std::min(next.bytesPerLine(), m_image.bytesPerLine()));
            for (int y = 0; y < rows; ++y) {
                std::memcpy(next.scanLine(y), m_image.constScanLine(y), bytes);
            }
            if (width > m_image.width() && next.format() == QImage::Format_RGB32) {
                QPainter painter(&next);
                painter.fillRect(m_image.width(), 0, width - m_image.width(), rows, Qt::white);
            }
        }
    }
    m_image = std::move(next);
    m_width = width;
    m_height = height;
}

void TBitmap::SetWidth(int width)
{
    resize(width, m_height);
}

void TBitmap::SetHeight(int height)
{
    resize(m_width, height);
}

void TBitmap::SetSize(int width, int height)
{
    resize(width, height);
}

void TBitmap::SetSizeForOverwrite(int width, int height)
{
    // Pixels are left unset only when there was no image; an existing one is resized with its
    // content kept, as by SetSize.
    if (m_image.isNull()) {
        resize(width, height, false);
    } else {
        resize(width, height);
    }
}

// Brings m_colors and the image's table in line with m_palette. Pixel indexes stay as they are, so
// a new palette recolours the picture, and no palette turns an indexed image black.
void TBitmap::applyColors()
{
    m_colors = m_palette ? quadsOf(*m_palette) : std::vector<RgbQuad>{};
    if (m_image.format() == QImage::Format_Indexed8) {
        m_image.setColorTable(tableOf(m_colors));
    }
}

void TBitmap::SetPalette(std::optional<LogPalette> palette)
{
    if (palette && palette->palPalEntry.size() > kMaxPaletteEntries) {
        palette->palPalEntry.resize(kMaxPaletteEntries);
    }
    m_palette = std::move(palette);
    applyColors();
}

void TBitmap::Draw(QPainter& painter, int x, int y) const
{
    if (!m_image.isNull()) {
        painter.drawImage(QPoint(x, y), m_image);
    }
}

void TBitmap::DrawAtDevicePixels(QPainter& painter, QPoint at) const
{
    if (m_image.isNull())
        return;
    // On a device scaled by 2, the point (100, 40) is drawn at logical (50, 20), which the
    // device's own scale brings back to device pixel (100, 40).
    const qreal scale = painter.device()->devicePixelRatioF();
    painter.save();
    // Undoes the device's scale: the image is copied pixel for pixel, never stretched.
    painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale), true);
    painter.drawImage(at, m_image);
    painter.restore();
}

// The view points into m_image's memory, so it must not outlive the image or be used after the
// image is changed or resized.
ImageView TBitmap::View() const
{
    ImageView view;
    // m_width or m_height can be non-zero without an image, so the size is reported as 0 to keep
    // readers off the null topRow.
    view.width = m_image.isNull() ? 0 : m_width;
    view.height = m_image.isNull() ? 0 : m_height;
    view.bitCount = writtenBitCount(m_depth);
    // Depths 1 and 4 are also held as one byte per pixel here; the packing into bits happens when
    // the rows are written.
    view.layout = m_depth <= 8 ? PixelLayout::Indexed8 : PixelLayout::Bgrx32;
    view.topRow = m_image.isNull() ? nullptr : m_image.constBits();
    view.strideBytes = m_image.isNull() ? 0 : m_image.bytesPerLine();
    view.colors = m_colors;
    return view;
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    writeBitmapFile(fileName.toStdString(), View());
}

void TBitmap::WriteTo(platform::ReplacementFile& file) const
{
    writeBitmapInto(file, View());
}

void TBitmap::WritePngTo(platform::ReplacementFile& file) const
{
    const std::string path = file.target().string();
    // Unlike SaveToFile, which writes an empty image as headers without pixel rows, PNG output
    // refuses one.
    if (m_image.isNull()) {
        throw platform::Error(platform::ErrorKind::File,
                              QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: there is no image"), {path});
    }
    // The whole PNG is encoded in memory first, so an encoding error is thrown before any byte
    // reaches the file.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(m_image)) {
        throw platform::Error(platform::ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"),
                              {path, writer.errorString().toStdString()});
    }
    file.writeAt(encoded.constData(), static_cast<std::size_t>(encoded.size()), 0);
}

void TBitmap::SaveToPngFile(const QString& fileName) const
{
    // Written beside the target and put in its place at the end, as bitmaps are.
    platform::ReplacementFile file(fileName.toStdString());
    WritePngTo(file);
    file.commit();
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    // The description's pixels refer to these bytes, so they must live until decodeToImage is
    // done.
    const FileBytes file = FileBytes::read(fileName.toStdString());
    const DibDescription dib = describeBitmapFile(file.span());
    QImage image = decodeToImage(dib);
    // Reading, describing and decoding can throw; members change only from here on.
    m_image = std::move(image);
    m_width = dib.width;
    m_height = dib.height;
    // An empty file has no depth of its own, so the bitmap takes the screen's, as a first sizing
    // does.
    if (file.size() == 0) {
        m_depth = screenDepth() <= 8 ? 8 : screenDepth();
        m_palette.reset();
        m_colors.clear();
        return;
    }
    m_depth = dib.bitCount;
    if (dib.indexed()) {
        m_palette = paletteOf(m_image.colorTable());
        // The image's table is padded to 256 entries; the palette is cut to what the depth can
        // index: 2, 16 or 256.
        m_palette->palPalEntry.resize(static_cast<std::size_t>(1) << dib.bitCount);
    } else {
        m_palette.reset();
    }
    m_colors = m_palette ? quadsOf(*m_palette) : std::vector<RgbQuad>{};
}

void TBitmap::Assign(const QImage& image)
{
    if (image.isNull()) {
        *this = TBitmap();
        return;
    }
    const bool indexed = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
                         image.format() == QImage::Format_MonoLSB;
    if (indexed) {
        m_image = image.convertToFormat(QImage::Format_Indexed8);
        // The source is asked, since m_image is Indexed8 either way. A mono image keeps depth 1
        // though each pixel now takes a byte.
        m_depth = image.format() == QImage::Format_Indexed8 ? 8 : 1;
        m_palette = paletteOf(m_image.colorTable());
        m_colors = quadsOf(*m_palette);
        // Puts the padded 256-entry table back, as a mono image brings only its own few colours.
        m_image.setColorTable(tableOf(m_colors));
    } else {
        m_image = image.convertToFormat(QImage::Format_RGB32);
        m_depth = 32;
        m_palette.reset();
        m_colors.clear();
    }
    // The source was not null, so a null result means the conversion failed.
    if (m_image.isNull()) {
        throw std::bad_alloc();
    }
    m_width = m_image.width();
    m_height = m_image.height();
}

DibBlocks TBitmap::ToDib() const
{
    const ImageView view = View();
    DibBlocks dib;
    // The header block includes the colour table: 40 + 16 × 4 = 104 bytes for a 4-bit image.
    dib.headerBytes = dibHeaderBytes(view);
    dib.pixelBytes = dibPixelBytes(view);
    // Block sizes are passed as 32-bit signed numbers. A 30000 × 30000 image at 24 bits needs
    // 2,700,000,000 bytes and is refused.
    if (dib.pixelBytes > static_cast<std::size_t>(INT32_MAX)) {
        throw std::bad_alloc();
    }
    dib.header = TDIB::AllocBlock(static_cast<std::int32_t>(dib.headerBytes));
    fillDibHeader(view, dib.header.get());
    if (dib.pixelBytes > 0) {
        dib.pixels = TDIB::AllocBlock(static_cast<std::int32_t>(dib.pixelBytes));
        fillDibPixels(view, dib.pixels.get());
    }
    return dib;
}

QImage imageFromDib(const std::uint8_t* header, std::size_t headerBytes, const std::uint8_t* pixels,
                    std::size_t pixelBytes)
{
    // Without a pixel block the length is forced to 0, so nothing is read through the null pointer
    // and the picture decodes as zeros. The returned image has its own memory and does not depend
    // on the caller's blocks.
    const DibDescription dib = describeDib({header, headerBytes}, {pixels, pixels ? pixelBytes : 0});
    return decodeToImage(dib);
}

void showRefusalMessage(const std::string& text)
{
    platform::showMessage(QString::fromStdString(text));
}

}  // namespace bitmap
