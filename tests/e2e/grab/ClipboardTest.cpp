// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard against xclip, a second client of the X server's CLIPBOARD selection: what we put
// another program reads, and what another program puts we read.
#include "tests/support/X11Peers.h"
#include "bitmap/Bitmap.h"
#include "platform/error/Error.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace x11test;

// Runs xclip while our event loop goes on (we may be the clipboard's owner it reads from).
QByteArray xclip(const QStringList& args)
{
    QProcess p;
    p.start("xclip", args);
    EXPECT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
    return p.readAllStandardOutput();
}

QImage pattern()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    QPainter p(&image);
    p.fillRect(5, 5, 10, 20, qRgb(250, 0, 120));
    return image;
}

TEST(Clipboard, OtherProgramsReadWhatWePut)
{
    QImage indexed = pattern().convertToFormat(QImage::Format_Indexed8);
    for (const QImage& source : {pattern(), indexed}) {
        SCOPED_TRACE(source.format());
        bitmap::TBitmap b;
        b.Assign(source);
        bitmap::PutToClipboard(b);
        EXPECT_TRUE(bitmap::ClipboardHasBitmap());
        const QByteArray png = xclip({"-selection", "clipboard", "-t", "image/png", "-o"});
        QImage read;
        ASSERT_TRUE(read.loadFromData(png, "PNG")) << "no PNG on the clipboard";
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));
        if (source.format() == QImage::Format_Indexed8) {
            EXPECT_EQ(read.format(), QImage::Format_Indexed8) << "the palette goes with an indexed image";
        }
    }
}

TEST(Clipboard, WeReadWhatOtherProgramsPut)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("in.png");
    ASSERT_TRUE(pattern().save(file));
    xclip({"-selection", "clipboard", "-t", "image/png", "-i", file});
    ASSERT_TRUE(waitFor([] { return bitmap::ClipboardHasBitmap(); }));
    const bitmap::TBitmap b = bitmap::GetFromClipboard();
    EXPECT_EQ(b.Image().convertToFormat(QImage::Format_RGB32), pattern());

    // Text is no picture.
    const QString text = dir.filePath("in.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    xclip({"-selection", "clipboard", "-i", text});
    ASSERT_TRUE(waitFor([] { return !bitmap::ClipboardHasBitmap(); }));
    try {
        bitmap::GetFromClipboard();
        FAIL() << "text read as a picture";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.kind(), platform::ErrorKind::Clipboard);
    }
}

}  // namespace
