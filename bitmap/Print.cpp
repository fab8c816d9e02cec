// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/Print.h"

#include "platform/error/Error.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

namespace bitmap {

namespace {

// Tells which orientation the user confirmed, so it is asked after exec() and before a print
// method sets the orientation again. Without a printer the answer is portrait.
bool dialogLeftLandscape(QPrintDialog& dialog)
{
    QPrinter* printer = dialog.printer();
    return printer != nullptr && printer->pageLayout().orientation() == QPageLayout::Landscape;
}

}  // namespace

TBitmapPrinter::TBitmapPrinter(QPrinter& printer) : m_printer(printer) {}

std::int16_t TBitmapPrinter::PageWidth() const
{
    // The width follows the page's current orientation. The placement arithmetic is 16-bit, so
    // values up to 32767 carry over unchanged.
    return static_cast<std::int16_t>(m_printer.width());
}

std::int16_t TBitmapPrinter::PageHeight() const
{
    return static_cast<std::int16_t>(m_printer.height());
}

std::int16_t TBitmapPrinter::ScreenWidth()
{
    // Without a GUI application there is no screen to ask. The 0 returned then makes
    // actualPlacement throw instead of dividing by it.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Qt gives the geometry in device-independent pixels: 1280 at a ratio of 1.5 counts as
            // 1920.
            return static_cast<std::int16_t>(screen->geometry().width() * screen->devicePixelRatio());
        }
    }
    return 0;
}

std::int16_t TBitmapPrinter::CenteredLeft(std::int16_t destWidth) const
{
    return centered(PageWidth(), destWidth);
}

std::int16_t TBitmapPrinter::CenteredTop(std::int16_t destHeight) const
{
    return centered(PageHeight(), destHeight);
}

void TBitmapPrinter::PrintFitPortrait(const TBitmap& bitmap)
{
    print(bitmap, Scaling::Fit, false);
}

void TBitmapPrinter::PrintFitLandscape(const TBitmap& bitmap)
{
    print(bitmap, Scaling::Fit, true);
}

void TBitmapPrinter::PrintActualPortrait(const TBitmap& bitmap)
{
    print(bitmap, Scaling::Actual, false);
}

void TBitmapPrinter::PrintActualLandscape(const TBitmap& bitmap)
{
    print(bitmap, Scaling::Actual, true);
}

void TBitmapPrinter::print(const TBitmap& bitmap, Scaling scaling, bool landscape)
{
    // Set first, because turning the page swaps the printable width and height that the placement
    // reads below.
    m_printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const auto width = static_cast<std::int16_t>(bitmap.Width());
    const auto height = static_cast<std::int16_t>(bitmap.Height());
    // An image without pixels or an unknown screen width throws here, before a print job exists.
    // At actual size, a 200 x 100 image on a page 4800 wide with a 1920 screen has the ratio 2.5:
    // it prints 500 x 250, with its left edge at (4800 - 500) / 2 = 2150.
    const Placement place = scaling == Scaling::Fit
                                ? fitPlacement(PageWidth(), PageHeight(), width, height)
                                : actualPlacement(PageWidth(), PageHeight(), ScreenWidth(), width, height);

    // The image as printed: the device-independent form of the bitmap, colours through its
    // palette; both blocks go when this returns, whichever way.
    const DibBlocks dib = bitmap.ToDib();
    const QImage image = imageFromDib(dib.header.get(), dib.headerBytes, dib.pixels.get(), dib.pixelBytes);

    QPainter painter;
    if (!painter.begin(&m_printer)) {
        throw platform::Error(platform::ErrorKind::Printer,
                              QT_TRANSLATE_NOOP("platform::Error", "Printing could not be started"));
    }
    // Qt would embed the image in a PDF as JPEG; the print must show the pixels as they are.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The whole image is stretched onto the placement, so the scaling is done by this one call.
    painter.drawImage(QRect(place.left, place.top, place.width, place.height), image,
                      QRect(0, 0, image.width(), image.height()));
    if (!painter.end()) {
        // Abort the job so the printer is free for the next print.
        m_printer.abort();
        throw platform::Error(platform::ErrorKind::Printer, QT_TRANSLATE_NOOP("platform::Error", "Printing failed"));
    }
    // The printer can report an error even though the painter ended normally, so its state is
    // checked separately.
    if (m_printer.printerState() == QPrinter::Error) {
        m_printer.abort();
        throw platform::Error(platform::ErrorKind::Printer, QT_TRANSLATE_NOOP("platform::Error", "Printing failed"));
    }
    // Reached only after a successful print: when one throws, LastPlacement() still gives the
    // placement of the print before it.
    m_last = place;
}

void PrintFitToPage(QPrintDialog& dialog, const TBitmap& bitmap)
{
    // Cancelling is not an error: nothing is printed and nothing is thrown.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    TBitmapPrinter printer(*dialog.printer());
    if (dialogLeftLandscape(dialog)) {
        printer.PrintFitLandscape(bitmap);
    } else {
        printer.PrintFitPortrait(bitmap);
    }
}

void PrintActualSize(QPrintDialog& dialog, const TBitmap& bitmap)
{
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    TBitmapPrinter printer(*dialog.printer());
    if (dialogLeftLandscape(dialog)) {
        printer.PrintActualLandscape(bitmap);
    } else {
        printer.PrintActualPortrait(bitmap);
    }
}

}  // namespace bitmap
