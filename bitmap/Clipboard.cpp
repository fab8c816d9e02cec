// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/Bitmap.h"
#include "platform/error/Error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace bitmap {

namespace {

QClipboard& clipboard()
{
    QClipboard* board = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
                            ? QGuiApplication::clipboard()
                            : nullptr;
    if (board == nullptr) {
        throw platform::Error(platform::ErrorKind::Clipboard,
                              QT_TRANSLATE_NOOP("platform::Error", "Cannot open the clipboard"));
    }
    return *board;
}

}  // namespace

void PutToClipboard(const TBitmap& bitmap)
{
    QClipboard& board = clipboard();
    board.clear(QClipboard::Clipboard);
    // Qt offers the image in every image type it can write (image/png, image/bmp, ...); an
    // indexed image goes with its colour table.
    board.setImage(bitmap.Image(), QClipboard::Clipboard);
}

bool ClipboardHasBitmap()
{
    const QMimeData* data = clipboard().mimeData(QClipboard::Clipboard);
    return data != nullptr && data->hasImage();
}

TBitmap GetFromClipboard()
{
    QClipboard& board = clipboard();
    const QMimeData* data = board.mimeData(QClipboard::Clipboard);
    if (data == nullptr || !data->hasImage()) {
        throw platform::Error(platform::ErrorKind::Clipboard,
                              QT_TRANSLATE_NOOP("platform::Error", "The clipboard holds no picture"));
    }
    const QImage image = board.image(QClipboard::Clipboard);
    if (image.isNull()) {
        throw platform::Error(platform::ErrorKind::Clipboard,
                              QT_TRANSLATE_NOOP("platform::Error", "The clipboard's picture cannot be read"));
    }
    TBitmap bitmap;
    bitmap.Assign(image);
    return bitmap;
}

}  // namespace bitmap
