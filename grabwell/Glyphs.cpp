// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/Glyphs.h"

#include <QPainter>
#include <array>

namespace grabwell::glyphs {
namespace {

// Paints rows of characters: '#' black, 'o' white, 'g' grey, ' ' transparent.
void paintRows(QImage& image, int left, int top, const char* const* rows, int count)
{
    // A row ends at its terminating NUL, so rows may differ in length. The caller must leave room
    // for the painted characters, since setPixel takes no coordinate outside the image.
    for (int y = 0; y < count; ++y) {
        for (int x = 0; rows[y][x] != '\0'; ++x) {
            QRgb colour = 0;
            switch (rows[y][x]) {
            case '#':
                colour = qRgb(0, 0, 0);
                break;
            case 'o':
                colour = qRgb(255, 255, 255);
                break;
            case 'g':
                colour = qRgb(128, 128, 128);
                break;
            default:
                // Goes on to the next character without setting a pixel, so whatever was drawn
                // there before shows through.
                continue;
            }
            image.setPixel(left + x, top + y, colour);
        }
    }
}

// The tip is the first character of the first row, so the left and top given to paintRows are the
// point the arrow shows.
constexpr std::array<const char*, 16> kArrow = {
    "#               ", "##              ", "#o#             ", "#oo#            ",
    "#ooo#           ", "#oooo#          ", "#ooooo#         ", "#oooooo#        ",
    "#ooooooo#       ", "#oooo#####      ", "#oo#oo#         ", "#o# #oo#        ",
    "##  #oo#        ", "#    #oo#       ", "     #oo#       ", "      ##        ",
};

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    return image;
}

void drawCamera(QPainter& painter, int x, int y, bool enabled)
{
    const QColor body = enabled ? QColor(0, 0, 0) : QColor(128, 128, 128);
    const QColor lens = enabled ? QColor(0, 0, 128) : QColor(192, 192, 192);
    // Without a pen drawRect fills exactly the width and height given; a pen would add a column
    // and a row.
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawRect(x + 1, y + 4, 14, 9);
    painter.drawRect(x + 4, y + 2, 5, 2);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QRect(x + 5, y + 5, 7, 7));
    painter.setBrush(lens);
    painter.drawEllipse(QRect(x + 6, y + 6, 5, 5));
    painter.setBrush(enabled ? QColor(255, 0, 0) : QColor(192, 192, 192));
    painter.drawRect(x + 12, y + 5, 2, 1);
}

void drawWindowFrame(QPainter& painter)
{
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(1, 1, 13, 13);
    // The title bar takes rows 2 to 4 and the line below it row 5, which leaves rows 6 to 13 for
    // the inside.
    painter.fillRect(2, 2, 12, 3, QColor(0, 0, 128));
    painter.setPen(QColor(0, 0, 0));
    painter.drawLine(2, 5, 13, 5);
}

}  // namespace

QImage arrowPointer()
{
    QImage image = blank(16, 16);
    paintRows(image, 0, 0, kArrow.data(), static_cast<int>(kArrow.size()));
    return image;
}

QImage cameraWithPointer()
{
    QImage image = blank(25, 25);
    {
        QPainter painter(&image);
        painter.scale(1.4, 1.4);
        drawCamera(painter, 0, 0, true);
    }
    // The painter's block has ended, so the pixels are set on an image no longer being painted.
    // The arrow's 10 visible columns reach 13 + 9 = 22 and its 16 rows reach 9 + 15 = 24, the last
    // row; the blanks beyond column 24 are skipped.
    paintRows(image, 13, 9, kArrow.data(), static_cast<int>(kArrow.size()));
    return image;
}

QImage cameraButton()
{
    QImage image = blank(32, 16);
    QPainter painter(&image);
    drawCamera(painter, 0, 0, true);
    drawCamera(painter, 16, 0, false);
    return image;
}

QImage insideFrameButton()
{
    QImage image = blank(16, 16);
    QPainter painter(&image);
    drawWindowFrame(painter);
    // The hatching stays inside the frame.
    painter.setClipRect(2, 6, 12, 8);
    painter.setPen(QColor(0, 128, 0));
    // Seven lines, each with x + y = 8 + d. The first touches the clip's top left pixel (2, 6),
    // the last, with d = 18, its bottom right pixel (13, 13).
    for (int d = 0; d < 21; d += 3)
        painter.drawLine(QPoint(2 + d, 6), QPoint(2 + d - 8, 14));
    return image;
}

QImage repaintButton()
{
    QImage image = blank(16, 16);
    QPainter painter(&image);
    drawWindowFrame(painter);
    painter.setPen(QColor(128, 0, 0));
    painter.drawLine(4, 8, 11, 8);
    painter.drawLine(4, 10, 9, 10);
    painter.drawLine(4, 12, 11, 12);
    return image;
}

}  // namespace grabwell::glyphs
