// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing one bitmap on one page, centred, at actual size (the screen's width mapped onto the
// page's) or fitted to the page, after the print dialog.
#include "bitmap/Bitmap.h"
#include "bitmap/PrintGeometry.h"

#include <cstdint>

class QPrintDialog;
class QPrinter;

namespace bitmap {

// Shows `dialog`; when confirmed prints `bitmap` fitted to the page in the orientation the
// dialog left. Errors (an empty image, a failed job) are thrown; a failed job is aborted.
void PrintFitToPage(QPrintDialog& dialog, const TBitmap& bitmap);
// The same at actual size.
void PrintActualSize(QPrintDialog& dialog, const TBitmap& bitmap);

// The printing members over one printer: each sets its orientation, works out the placement from
// the printable area in device pixels and prints the whole image with one drawImage.
class TBitmapPrinter {
public:
    explicit TBitmapPrinter(QPrinter& printer);

    void PrintFitPortrait(const TBitmap& bitmap);
    void PrintFitLandscape(const TBitmap& bitmap);
    void PrintActualPortrait(const TBitmap& bitmap);
    void PrintActualLandscape(const TBitmap& bitmap);

    // (PageWidth − destWidth) div 2 and (PageHeight − destHeight) div 2, in 16-bit arithmetic.
    std::int16_t CenteredLeft(std::int16_t destWidth) const;
    std::int16_t CenteredTop(std::int16_t destHeight) const;

    std::int16_t PageWidth() const;     // printable width in printer pixels
    std::int16_t PageHeight() const;    // printable height in printer pixels
    static std::int16_t ScreenWidth();  // the primary screen's width in pixels

    // Where the last print put the image.
    const Placement& LastPlacement() const { return m_last; }

private:
    enum class Scaling { Fit, Actual };
    void print(const TBitmap& bitmap, Scaling scaling, bool landscape);

    QPrinter& m_printer;
    Placement m_last;
};

}  // namespace bitmap
