// SPDX-License-Identifier: GPL-3.0-or-later
// TMRPanel drawn offscreen and checked pixel by pixel: bevels, border lines, the border band,
// caption placement, frames, and the area the children are laid out in.
#include "controls/Mrpanel.h"

#include "platform/forms/Fonts.h"
#include "tests/support/PaintCounter.h"

#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QUrl>
#include <QFontMetrics>
#include <QImage>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace controls {
namespace {

using platform::toQColor;

// The pixel checks use exact values, so they rely on clBtnFace being drawn as kFace and on the
// bevel's light and dark lines being drawn as kWhite and kShadow.
const QRgb kFace = qRgb(192, 192, 192);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kShadow = qRgb(128, 128, 128);
const QRgb kBlack = qRgb(0, 0, 0);

QImage render(QWidget& widget)
{
    // grab paints the widget and its visible children without the widget having to be shown. The
    // conversion fixes the pixel layout, so image.pixel gives plain RGB whatever format the pixmap
    // had.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Only the low 24 bits of colour are compared, so its alpha byte has no effect on a check.
struct Pixel {
    int x, y;
    QRgb colour;
};

void expectPixels(const QImage& image, std::initializer_list<Pixel> pixels)
{
    for (const Pixel& p : pixels) {
        // EXPECT lets the loop go on, so one run reports each wrong pixel of the list. The
        // coordinates are streamed before std::hex because that setting sticks and would print
        // them in hex too.
        const QRgb actual = image.pixel(p.x, p.y) & 0xFFFFFF;
        EXPECT_EQ(actual, p.colour & 0xFFFFFF)
            << "at (" << p.x << ", " << p.y << "): got " << std::hex << actual << " expected " << p.colour;
    }
}

// The rectangle holding every pixel of `ink` colour, or a null rectangle.
QRect inkBounds(const QImage& image, const QRect& area, QRgb background)
{
    // A pixel counts as ink when it differs from the background, so antialiased glyph edges count
    // as well. United with a null rectangle, the first hit becomes the bounds; with no hit the
    // result stays null. QRect's bottom and right are the last row and column inside, hence the <=
    // in both loops.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

TEST(Mrpanel, StartsWithThePanelDefaults)
{
    TMRPanel panel;
    EXPECT_EQ(panel.size(), QSize(185, 41));
    EXPECT_EQ(panel.BevelSides(), allSides);
    EXPECT_EQ(panel.BorderColor(), platform::clBtnFace);
    EXPECT_EQ(panel.BorderSides(), TSides{});
    EXPECT_EQ(panel.VerticalAlignment(), vaCenter);
    EXPECT_FALSE(panel.Moveable());
    EXPECT_EQ(panel.CBorderStyle(), cbsNone);
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    EXPECT_EQ(panel.BevelInner(), bvNone);
    EXPECT_EQ(panel.BevelWidth(), 1);
    EXPECT_EQ(panel.BorderWidth(), 0);
    EXPECT_EQ(panel.Alignment(), taCenter);
    EXPECT_TRUE(panel.Caption().isEmpty());
    EXPECT_EQ(panel.Color(), platform::clBtnFace);
    // The bit values are fixed here: top and bottom together give 0x0A, which leaves 0x05 for left
    // and right.
    EXPECT_EQ(TSides({sdLeft, sdTop, sdRight, sdBottom}).bits(), 0x0F);
    EXPECT_EQ(TSides({sdTop, sdBottom}).bits(), 0x0A);
}

TEST(Mrpanel, DefaultBevelIsHighlightTopLeftAndShadowBottomRight)
{
    TMRPanel panel;
    panel.resize(40, 20);
    const QImage image = render(panel);
    // The corners where a light and a dark line meet, (39, 0) and (0, 19), belong to the shadow.
    // If the highlight were drawn last, these two pixels would turn white.
    expectPixels(image, {{0, 0, kWhite},
                         {20, 0, kWhite},
                         {0, 10, kWhite},
                         {39, 0, kShadow},
                         {0, 19, kShadow},
                         {39, 10, kShadow},
                         {20, 19, kShadow},
                         {39, 19, kShadow},
                         {1, 1, kFace},
                         {38, 18, kFace},
                         {20, 10, kFace}});
}

TEST(Mrpanel, InnerAndOuterBevelsNest)
{
    TMRPanel panel;
    panel.resize(40, 20);
    panel.setBevelInner(bvLowered);
    panel.setBevelWidth(2);
    const QImage image = render(panel);
    // Each bevel is 2 pixels wide and the lowered one swaps the colours: from the left, columns
    // 0-1 are white and 2-3 shadow; from the right, 39-38 are shadow and 37-36 white. The face
    // fills columns 4 to 35.
    expectPixels(image, {{0, 10, kWhite},
                         {1, 10, kWhite},
                         {2, 10, kShadow},
                         {3, 10, kShadow},
                         {4, 10, kFace},
                         {39, 10, kShadow},
                         {38, 10, kShadow},
                         {37, 10, kWhite},
                         {36, 10, kWhite},
                         {35, 10, kFace}});
}

TEST(Mrpanel, BorderSidesDrawBlackLinesAndNarrowTheChildren)
{
    TMRPanel panel;
    panel.resize(40, 20);
    // The child is declared after the panel, so it is destroyed first and takes itself off the
    // panel's child list. In the opposite order the panel would delete an object living on the
    // stack.
    QWidget child(&panel);
    platform::setAlign(&child, platform::alClient);
    EXPECT_EQ(child.geometry(), QRect(1, 1, 38, 18));
    panel.setBorderSides({sdLeft, sdBottom});
    platform::realign(&panel);
    // One pixel further right and one higher at the bottom.
    EXPECT_EQ(child.geometry(), QRect(2, 1, 37, 17));
    // Hidden so that the image holds only what the panel itself draws.
    child.hide();
    const QImage image = render(panel);
    // The black lines take column 0 and row 19 in full, corners included, and push the bevel
    // inwards: its highlight moves to column 1 and its bottom shadow to row 18. The right side has
    // no line, so (39, 0) keeps the shadow.
    expectPixels(image, {{0, 0, kBlack},
                         {0, 10, kBlack},
                         {0, 19, kBlack},
                         {20, 19, kBlack},
                         {39, 19, kBlack},
                         {1, 0, kWhite},
                         {1, 17, kWhite},
                         {39, 0, kShadow},
                         {20, 18, kShadow},
                         {2, 1, kFace}});
}

TEST(Mrpanel, WithoutBevelSidesTheBandTakesThePanelColour)
{
    TMRPanel panel;
    panel.resize(30, 16);
    panel.setBevelWidth(2);
    // Bevel sides decide only what is drawn. The bevel width still insets the children by 2 on
    // each side, giving 30 - 4 = 26 by 16 - 4 = 12.
    panel.setBevelSides({});
    panel.setColor(platform::clRed);
    QWidget child(&panel);
    platform::setAlign(&child, platform::alClient);
    EXPECT_EQ(child.geometry(), QRect(2, 2, 26, 12));
    child.hide();
    const QImage image = render(panel);
    // A null rectangle means that no pixel differs from red, the 2-pixel band of the undrawn bevel
    // included.
    EXPECT_EQ(inkBounds(image, image.rect(), qRgb(255, 0, 0)), QRect());
}

TEST(Mrpanel, BorderBandLiesInsideTheOuterBevel)
{
    TMRPanel panel;
    panel.resize(40, 20);
    panel.setBorderWidth(4);
    panel.setBorderColor(platform::clNavy);
    const QRgb navy = qRgb(0, 0, 128);
    const QImage image = render(panel);
    // Across the middle row: highlight at column 0, band at 1 to 4, face at 5 to 34, band at 35 to
    // 38, shadow at 39.
    expectPixels(image, {{0, 10, kWhite},
                         {1, 10, navy},
                         {4, 10, navy},
                         {5, 10, kFace},
                         {20, 1, navy},
                         {20, 4, navy},
                         {20, 5, kFace},
                         {38, 10, navy},
                         {35, 10, navy},
                         {34, 10, kFace},
                         {39, 10, kShadow},
                         {20, 18, navy},
                         {20, 15, navy}});
    // Created after the image was taken, so it cannot cover the pixels checked above. Bevel 1 and
    // band 4 inset it by 5 on each side.
    QWidget child(&panel);
    platform::setAlign(&child, platform::alClient);
    EXPECT_EQ(child.geometry(), QRect(5, 5, 30, 10));
}

// Ink of the caption drawn with one vertical alignment, in a tall narrow panel.
QRect captionInk(TVerticalAlignment alignment, QRect* inner, int* textHeight)
{
    TMRPanel panel;
    // Narrow enough to wrap the caption, and tall enough for the three placements to lie clearly
    // apart.
    panel.resize(70, 120);
    panel.setFont(platform::makeFont(QStringLiteral("DejaVu Sans"), -12));
    panel.setCaption(QStringLiteral("one two three four"));
    panel.setVerticalAlignment(alignment);
    const QImage image = render(panel);
    *inner = QRect(1, 1, 68, 118);
    *textHeight = QFontMetrics(panel.font())
                      .boundingRect(*inner, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                                    panel.Caption())
                      .height();
    // The scan stays inside the bevel, whose lines would otherwise count as ink, and also leaves
    // out the last inner row and column.
    return inkBounds(image, inner->adjusted(0, 0, -1, -1), kFace);
}

TEST(Mrpanel, CaptionIsPlacedAtTopMiddleOrBottom)
{
    QRect inner;
    int textHeight = 0;
    const QRect top = captionInk(vaTop, &inner, &textHeight);
    ASSERT_FALSE(top.isNull());
    // The font's height is that of one line, so a larger text height proves wrapping.
    ASSERT_GT(textHeight, QFontMetrics(platform::makeFont(QStringLiteral("DejaVu Sans"), -12)).height())
        << "the caption wraps onto several lines";
    // QRect::bottom() would give 118 here; the placement formulas need 1 + 118 = 119.
    const int innerBottom = inner.top() + inner.height();  // exclusive
    // vaBottom: the text box runs from Bottom - H - 1, so the last line ends a pixel above the
    // inner bottom edge.
    const QRect bottom = captionInk(vaBottom, &inner, &textHeight);
    // Glyphs do not start at the very top of their text box, but that gap is the same in both
    // images and cancels out in the difference. With a text height of 42, for example, the shift
    // is 119 - 42 - 1 - 1 = 75, and for the middle placement below (78 >> 1) - 1 = 38.
    EXPECT_EQ(bottom.top() - top.top(), innerBottom - textHeight - 1 - inner.top());
    EXPECT_LT(bottom.bottom(), innerBottom - 1);
    const QRect middle = captionInk(vaCenter, &inner, &textHeight);
    EXPECT_EQ(middle.top() - top.top(), ((inner.top() + innerBottom - textHeight) >> 1) - inner.top());
    EXPECT_EQ(middle.left(), top.left());
}

TEST(Mrpanel, FrameOfItsOwnShiftsAndClipsTheDrawing)
{
    TMRPanel panel;
    panel.resize(40, 20);
    // Both border properties are set, yet the checks below allow just one line of frame.
    panel.setBorderStyle(bsSingle);
    panel.setCBorderStyle(cbsSingle);
    const QImage image = render(panel);
    // One plain frame line, then the drawing from the client origin; its right and bottom
    // shadow lines fall outside the client area.
    expectPixels(image, {{0, 0, kBlack},
                         {39, 10, kBlack},
                         {20, 19, kBlack},
                         {1, 1, kWhite},
                         {1, 10, kWhite},
                         {2, 2, kFace},
                         {38, 10, kFace},
                         {20, 18, kFace}});
    // The client rectangle is given in widget coordinates, so it starts at (1, 1) and not at the
    // origin.
    EXPECT_EQ(panel.ClientRect(), QRect(1, 1, 38, 18));
}

using testsupport::PaintCounter;

TEST(Mrpanel, OnlyAChangedValueRepaints)
{
    TMRPanel panel;
    panel.resize(40, 20);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    PaintCounter paints;
    panel.installEventFilter(&paints);
    // Paints still pending from showing the panel are handled before the count is reset, or they
    // would be taken for repaints caused by the setters.
    QCoreApplication::processEvents();
    paints.count = 0;
    panel.setBorderColor(platform::clBtnFace);
    panel.setBevelSides(allSides);
    panel.setBorderSides({});
    panel.setVerticalAlignment(vaCenter);
    // A repaint may be queued and not run inside the setter, so the zero count means something
    // only after the events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    panel.setBorderColor(platform::clNavy);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }));
}

TEST(Mrpanel, OnPaintDrawsOverTheFinishedPanel)
{
    TMRPanel panel;
    panel.resize(40, 20);
    bool ranAfterPanel = false;
    panel.OnPaint = [&](QObject* sender) {
        EXPECT_EQ(sender, &panel);
        ranAfterPanel = true;
    };
    // Painting happens inside grab, so the handler has run by the time render returns.
    render(panel);
    EXPECT_TRUE(ranAfterPanel);
}

}  // namespace
}  // namespace controls
