// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through the real print dialog to PDF, rasterised with pdftoppm: the image lands at
// the computed place, portrait and landscape, with its colours exact (embedded losslessly).
#include "tests/unit/bitmap/BmpBuilder.h"
#include "bitmap/Print.h"
#include "platform/error/Error.h"
#include "tests/support/ModalDialogs.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bitmap;

namespace {

// qRgb sets alpha to 255, as QImage::pixel does for Format_RGB32, so whole values can be compared
// with ==.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

// 64 × 48: left half red, right half blue, a green 8 × 8 square at the top left.
TBitmap testImage()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(kRed);
    QPainter p(&image);
    p.fillRect(32, 0, 32, 48, kBlue);
    p.fillRect(0, 0, 8, 8, kGreen);
    // The painter ends before Assign, so the drawing is complete and nothing is still painting on
    // the image when it is handed over.
    p.end();
    TBitmap b;
    b.Assign(image);
    return b;
}

// A PDF printer at 72 dpi with 10-point margins: pdftoppm at 72 dpi then gives one pixel per
// printer pixel, and the printable area starts 10 pixels in.
void setUpPrinter(QPrinter& printer, const QString& file, QPageLayout::Orientation orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(72);
    // ExactMatch keeps Qt from swapping 400 × 500 for a standard size close to it. With the
    // margins below, the printable area is 380 × 480 in portrait and 480 × 380 in landscape.
    printer.setPageSize(QPageSize(QSizeF(400, 500), QPageSize::Point, "test", QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Point);
    printer.setPageOrientation(orientation);
}

QImage rasterise(const QString& pdf)
{
    QProcess p;
    // With -singlefile pdftoppm adds only .png to the given root and no page number, so out.pdf
    // becomes out.pdf.page.png, the name read below.
    p.start("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, pdf + ".page"});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // If no page was written this gives a null image, which the callers notice by its size or its
    // lack of ink.
    return QImage(pdf + ".page.png").convertToFormat(QImage::Format_RGB32);
}

// Expects the test image at `r` on the rasterised page: its colours inside, white around it.
void expectImageAt(const QImage& page, const QRect& r)
{
    auto at = [&](double fx, double fy) {
        // Takes a place as fractions of the rectangle, so the same probes serve any scale. On a 64
        // × 48 image (0.05, 0.05) is pixel (3, 2), within the green square.
        return page.pixel(r.left() + static_cast<int>(fx * r.width()), r.top() + static_cast<int>(fy * r.height()));
    };
    EXPECT_EQ(at(0.05, 0.05), kGreen);
    EXPECT_EQ(at(0.25, 0.6), kRed);
    EXPECT_EQ(at(0.75, 0.6), kBlue);
    // The probes at 0.45 and 0.55 bracket the border between the halves at 0.5, and lie near the
    // bottom and the top, so a shifted, mirrored or turned image does not pass.
    EXPECT_EQ(at(0.45, 0.95), kRed);
    EXPECT_EQ(at(0.55, 0.05), kBlue);
    // QRect's bottom() and right() name the last pixel inside, so every point here lies at least
    // two pixels clear of the edge, where a blurred border does not reach.
    for (QPoint outside :
         {QPoint(r.left() + r.width() / 2, r.top() - 3), QPoint(r.left() + r.width() / 2, r.bottom() + 4),
          QPoint(r.left() - 3, r.top() + r.height() / 2), QPoint(r.right() + 4, r.top() + r.height() / 2)}) {
        // A point beyond the paper has no pixel to read, so it is passed over.
        if (page.rect().contains(outside)) {
            EXPECT_EQ(page.pixel(outside), kWhite) << outside.x() << "," << outside.y();
        }
    }
}

void acceptDialog()
{
    // This has to be set before the print call: that call runs the dialog modally and returns only
    // once something has closed it.
    testsupport::onNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->accept();
    });
}

}  // namespace

TEST(Print, FittedAndActualSizeLandWhereComputedInBothOrientations)
{
    struct Case {
        const char* name;
        bool fit;
        QPageLayout::Orientation orientation;
    };
    const Case cases[] = {
        {"fit portrait", true, QPageLayout::Portrait},
        {"fit landscape", true, QPageLayout::Landscape},
        {"actual portrait", false, QPageLayout::Portrait},
        {"actual landscape", false, QPageLayout::Landscape},
    };
    const TBitmap image = testImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("out.pdf");
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, pdf, c.orientation);
        QPrintDialog dialog(&printer);
        acceptDialog();
        if (c.fit) {
            PrintFitToPage(dialog, image);
        } else {
            PrintActualSize(dialog, image);
        }
        // The orientation the dialog left is the one printed; the page size is the printable area
        // in printer pixels (the dialog may have chosen its own paper).
        EXPECT_EQ(printer.pageLayout().orientation(), c.orientation);
        // The resolution must be the 72 given in setUpPrinter and to pdftoppm; only then are
        // printer pixels and raster pixels the same unit.
        const QRect area = printer.pageLayout().paintRectPixels(72);
        const QSize paper = printer.pageLayout().fullRectPixels(72).size();
        EXPECT_EQ(paper.width() > paper.height(), c.orientation == QPageLayout::Landscape);
        // Made after printing, so it measures the layout the dialog left and not the one set up
        // before.
        TBitmapPrinter members(printer);
        EXPECT_EQ(members.PageWidth(), area.width());
        EXPECT_EQ(members.PageHeight(), area.height());
        const Placement expect = c.fit ? fitPlacement(members.PageWidth(), members.PageHeight(), 64, 48)
                                       : actualPlacement(members.PageWidth(), members.PageHeight(),
                                                         TBitmapPrinter::ScreenWidth(), 64, 48);
        const QImage page = rasterise(pdf);
        // Everything below uses page coordinates, which mean nothing if the raster has another
        // size. A failed rasterising stops here too.
        ASSERT_EQ(page.size(), paper);
        // A placement counts from the corner of the printable area, but the raster shows the whole
        // sheet, so the area's origin is added: with 10-point margins, left 0 is page pixel 10.
        expectImageAt(page, QRect(area.left() + expect.left, area.top() + expect.top, expect.width, expect.height));
    }
}

// The rectangle of the page's pixels that are not white.
QRect inkedArea(const QImage& page)
{
    // Starts as a null rectangle, which leaves a union unchanged, so the result is the exact
    // bounding box, or empty if the page is blank.
    QRect inked;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixel(x, y) != kWhite)
                inked |= QRect(x, y, 1, 1);
        }
    }
    return inked;
}

TEST(Print, AFittedImageOfAnyShapeIsWhollyOnThePageAndCentred)
{
    struct Case {
        const char* name = nullptr;
        QSize image;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    };
    // The landscape case of 60 × 50 catches a fit that looks only at which side of the image is
    // longer: spread over a width of 480 it would be 400 high, more than the 380 there are, so the
    // height must set the scale.
    const Case cases[] = {
        {"square on portrait", {40, 40}, QPageLayout::Portrait},
        {"wider than high, yet higher than the page", {60, 50}, QPageLayout::Landscape},
        {"tall on landscape", {20, 60}, QPageLayout::Landscape},
        {"wide strip on portrait", {90, 10}, QPageLayout::Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage solid(c.image, QImage::Format_RGB32);
        // One solid colour without white, so the inked area is the whole image and not just a part
        // of it.
        solid.fill(kRed);
        TBitmap image;
        image.Assign(solid);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("out.pdf");
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, pdf, c.orientation);
        QPrintDialog dialog(&printer);
        acceptDialog();
        PrintFitToPage(dialog, image);
        const QRect area = printer.pageLayout().paintRectPixels(72);
        const QRect inked = inkedArea(rasterise(pdf));
        ASSERT_FALSE(inked.isEmpty());
        // The rasteriser may blur an edge into the next pixel.
        EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(inked))
            << inked.x() << "," << inked.y() << " " << inked.width() << "x" << inked.height();
        // One side must fill the area, or the image was not enlarged as far as it goes; the
        // contains check above guards the other direction.
        EXPECT_TRUE(std::abs(inked.width() - area.width()) <= 1 || std::abs(inked.height() - area.height()) <= 1);
        // The proportions must survive scaling: 90 × 10 spread over a width of 380 should be about
        // 42 high. The tolerance covers rounding and a blurred edge.
        EXPECT_NEAR(inked.height(), double(inked.width()) * c.image.height() / c.image.width(), 1.5);
        EXPECT_NEAR(inked.center().x(), area.center().x(), 1.5);
        EXPECT_NEAR(inked.center().y(), area.center().y(), 1.5);
    }
}

TEST(Print, CancelPrintsNothingAndKeepsTheOrientation)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // Landscape, because portrait is QPrinter's default and a printer wrongly reset would go
    // unnoticed.
    setUpPrinter(printer, dir.filePath("out.pdf"), QPageLayout::Landscape);
    QPrintDialog dialog(&printer);
    testsupport::onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // Cancelling is no error: the call must return normally, since an exception would fail the
    // test.
    PrintFitToPage(dialog, testImage());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.pdf")));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(Print, EmptyImageAndFailedJobAreErrorsAndTheNextPrintWorks)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, dir.filePath("empty.pdf"), QPageLayout::Portrait);
    TBitmapPrinter members(printer);
    // The page methods are called directly here, so no dialog comes up and no handler is needed.
    for (bool fit : {true, false}) {
        try {
            fit ? members.PrintFitPortrait(TBitmap()) : members.PrintActualPortrait(TBitmap());
            FAIL() << "an empty image printed";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.kind(), platform::ErrorKind::Printer);
            // The kind alone would also fit another printer failure; the text shows that the empty
            // image was the reason.
            EXPECT_NE(QString(e.what()).indexOf("empty"), -1) << e.what();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("empty.pdf"))) << "no job was started";

    // The folder does not exist, so the PDF cannot be opened and the job fails to start.
    printer.setOutputFileName(dir.filePath("no/such/folder/out.pdf"));
    EXPECT_THROW(members.PrintFitPortrait(testImage()), platform::Error);
    printer.setOutputFileName(dir.filePath("good.pdf"));
    // The same printer and the same object are used again, so a failed job must leave nothing
    // behind that blocks the next one.
    members.PrintFitPortrait(testImage());
    // Read after the job, this tells where the image just printed was put.
    const Placement p = members.LastPlacement();
    const QRect area = printer.pageLayout().paintRectPixels(72);
    expectImageAt(rasterise(dir.filePath("good.pdf")),
                  QRect(area.left() + p.left, area.top() + p.top, p.width, p.height));
}
