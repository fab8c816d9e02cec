#include "bitmap/Grab.h"

#include "platform/app/Application.h"
#include "platform/x11/Grab.h"
#include "platform/x11/Windows.h"

#include <QElapsedTimer>

namespace bitmap {

LogPalette CopySystemPalette()
{
    LogPalette palette;
    for (const platform::x11::ColormapEntry& e : platform::x11::systemPaletteEntries(kMaxPaletteEntries)) {
        palette.palPalEntry.push_back({e.red, e.green, e.blue, e.flags});
    }
    return palette;
}

bool GrabScreenRect(const QRect& rect, TBitmap& bitmap)
{
    if (rect.width() <= 0 || rect.height() <= 0) {
        return false;
    }
    // The grab is made into a bitmap of its own, so a failed read leaves the caller's untouched.
    TBitmap grabbed;
    grabbed.SetSizeForOverwrite(rect.width(), rect.height());
    grabbed.SetPalette(CopySystemPalette());
    if (!platform::x11::grabRootRect(rect, grabbed.Canvas())) {
        return false;
    }
    bitmap = std::move(grabbed);
    return true;
}

bool GrabWindow(WindowId wnd, TBitmap& bitmap, bool wholeWindow)
{
    if (wnd == 0) {
        return false;
    }
    const std::optional<platform::x11::Rect> rect =
        wholeWindow ? platform::x11::windowRect(wnd) : platform::x11::clientRect(wnd);
    if (!rect || rect->isEmpty()) {
        return false;
    }
    return GrabScreenRect(QRect(rect->left, rect->top, rect->width(), rect->height()), bitmap);
}

void Delay(std::int16_t milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        platform::processMessages();
    } while (clock.elapsed() < milliseconds);
}

}  // namespace bitmap
