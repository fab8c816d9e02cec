// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/Grab.h"

#include "platform/app/Application.h"

#include <QElapsedTimer>
#include <QPainter>

namespace bitmap {

// Copies the entries in the source's order, so a pixel's palette index means the same colour in
// the copy as on the screen.
LogPalette CopySystemPalette(CaptureSource& source)
{
    LogPalette palette;
    for (const platform::capture::PaletteEntry& e : source.paletteEntries(kMaxPaletteEntries)) {
        palette.palPalEntry.push_back({e.red, e.green, e.blue, e.flags});
    }
    return palette;
}

bool DrawPointer(QImage& picture, QPoint origin, const platform::capture::PointerImage& pointer)
{
    // Checked before a painter is opened, so an unsuitable picture is never touched; a pointer
    // without an image also gives false.
    if (picture.format() != QImage::Format_RGB32 || pointer.image.isNull())
        return false;
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Both points are screen coordinates and their difference is the place in the picture: a
    // pointer at (105, 48) over an origin of (100, 50) is drawn at (5, -2), its top two rows
    // clipped.
    painter.drawImage(pointer.topLeft - origin, pointer.image);
    return true;
}

bool GrabScreenRect(CaptureSource& source, const QRect& rect, TBitmap& bitmap, PointerInGrab pointer)
{
    if (rect.width() <= 0 || rect.height() <= 0) {
        return false;
    }
    // The grab is made into a bitmap of its own, so a failed read leaves the caller's untouched.
    TBitmap grabbed;
    grabbed.SetSizeForOverwrite(rect.width(), rect.height());
    grabbed.SetPalette(CopySystemPalette(source));
    if (!source.grabRect(rect, grabbed.Canvas())) {
        return false;
    }
    // A missing pointer image or a refusal by DrawPointer does not fail the grab; the pixels are
    // delivered without the pointer.
    if (pointer == PointerInGrab::Drawn) {
        if (const std::optional<platform::capture::PointerImage> image = source.pointerImage())
            DrawPointer(grabbed.Canvas(), rect.topLeft(), *image);
    }
    bitmap = std::move(grabbed);
    return true;
}

bool GrabWindow(CaptureSource& source, WindowId wnd, TBitmap& bitmap, bool wholeWindow, PointerInGrab pointer)
{
    if (wnd == 0) {
        return false;
    }
    const std::optional<QRect> rect = wholeWindow ? source.windowRect(wnd) : source.clientRect(wnd);
    if (!rect || rect->isEmpty()) {
        return false;
    }
    return GrabScreenRect(source, *rect, bitmap, pointer);
}

void Delay(std::int16_t milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // The test comes last, so zero or a negative time still handles messages once.
    do {
        platform::processMessages();
    } while (clock.elapsed() < milliseconds);
}

}  // namespace bitmap
