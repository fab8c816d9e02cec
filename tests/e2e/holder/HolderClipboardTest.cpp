// SPDX-License-Identifier: GPL-3.0-or-later
// The Holder's Edit menu on the real X11 CLIPBOARD, with xclip as the other program that reads
// and writes it, ImageMagick to look at the images, and the real tool window beside the Holder.
#include "tests/unit/holder/BmpBytes.h"
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "tests/support/FaultyDisks.h"
#include "tests/support/EventWait.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ToolWindows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using grabwell::Form1;
using grabwell::Form2;
using holdertest::BmpShape;
using holdertest::solid;

namespace {

// Runs a program to its end while our event loop keeps going, so that we can serve the clipboard
// to it meanwhile. Returns its standard output.
QByteArray run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return "(did not start)";
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return "(timed out)";
    }
    return process.readAllStandardOutput();
}

using testsupport::waitFor;

// A true-colour PNG of one colour, made by ImageMagick.
QByteArray png(int width, int height, const char* colour)
{
    return run(QStringLiteral("convert"),
               {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                QStringLiteral("xc:%1").arg(QLatin1String(colour)), QStringLiteral("png24:-")});
}

// Another program takes the clipboard: xclip serves `data` as `type` until someone else takes it.
void offerOnClipboard(const QByteArray& data, const QString& type)
{
    // We take the clipboard first, so that its passing to xclip can be seen from here: when the
    // last owner was an xclip of an earlier step, its offer would otherwise look like the new one
    // while our side has not yet learnt of the change.
    QApplication::clipboard()->setText(QStringLiteral("gw-test: before the offer"));
    run(QStringLiteral("xclip"),
        {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), type, QStringLiteral("-i")},
        data);
    // The clipboard now belongs to xclip, not to us, and it offers the type.
    EXPECT_TRUE(waitFor([&] {
        if (QApplication::clipboard()->ownsClipboard())
            return false;
        const QByteArray targets = run(QStringLiteral("xclip"),
                                       {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                                        QStringLiteral("-t"), QStringLiteral("TARGETS")});
        return targets.contains(type.toUtf8());
    }));
}

// What another program reads from the clipboard as a PNG, looked at by ImageMagick: "WxH" and the
// colour of pixel (x, y).
QString clipboardImage(int x, int y)
{
    const QByteArray data = run(QStringLiteral("xclip"),
                                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                                 QStringLiteral("-t"), QStringLiteral("image/png")});
    return QString::fromUtf8(run(QStringLiteral("identify"),
                                 {QStringLiteral("-format"), QStringLiteral("%wx%h %[pixel:p{%1,%2}]").arg(x).arg(y),
                                  QStringLiteral("png:-")},
                                 data))
        .trimmed();
}

// ImageMagick's view of a bitmap file of the series.
QString fileImage(const QString& path, int x = 0, int y = 0)
{
    return QString::fromUtf8(
               run(QStringLiteral("identify"),
                   {QStringLiteral("-format"), QStringLiteral("%wx%h %[pixel:p{%1,%2}]").arg(x).arg(y), path}))
        .trimmed();
}

class HolderClipboard : public grabwelltest::ToolWindowsTest {
protected:
    void SetUp() override
    {
        showToolWindows();
        Form2->setAttribute(Qt::WA_QuitOnClose, false);
    }

    // A series of images of the given colours, the Holder shown at `index`.
    void series(std::initializer_list<std::uint32_t> colours, int index)
    {
        for (std::uint32_t c : colours)
            holdertest::writeBytes(Form2->NewImageFile(), solid(10 + Form2->Series.count(), 8, c));
        Form1->bitBtn4->setCaption(QString::number(Form2->Series.count()));
        Form2->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
        Form2->ImageIndex = index;
        Form2->ShowImage();
    }
};

}  // namespace

TEST_F(HolderClipboard, CopyImageGivesOtherProgramsTheCurrentImage)
{
    series({0xff0000, 0x00ff00, 0x0000ff}, 1);
    Form2->Copy1->trigger();
    EXPECT_EQ(clipboardImage(3, 3), "11x8 srgb(0,255,0)");
    EXPECT_EQ(Form2->Series.count(), 3);
}

TEST_F(HolderClipboard, CutOfTheLastOfFourShowsTheNewLastAndHoldsTheCutImage)
{
    series({0xff0000, 0x00ff00, 0x0000ff, 0xffff00}, 3);
    const QString cutFile = Form2->ImageFiles.at(3);
    Form2->cut1->trigger();
    EXPECT_EQ(Form2->Series.count(), 3);
    EXPECT_EQ(Form2->windowTitle(), "Image 3 of 3");
    EXPECT_FALSE(QFileInfo::exists(cutFile));
    EXPECT_EQ(clipboardImage(0, 0), "13x8 srgb(255,255,0)");
    EXPECT_EQ(Form1->bitBtn4->Caption(), "3") << "the button shows the count after every change";
}

TEST_F(HolderClipboard, CutOrRemoveOfTheOnlyImageEmptiesTheHolder)
{
    struct Case {
        const char* name;
        bool cut;
    };
    for (const Case c : {Case{"cut", true}, Case{"remove", false}}) {
        series({0x00ffff}, 0);
        (c.cut ? Form2->cut1 : Form2->Remove1)->trigger();
        EXPECT_TRUE(Form2->Series.isEmpty()) << c.name;
        EXPECT_EQ(Form2->windowTitle(), "Holder") << c.name;
        EXPECT_EQ(Form1->bitBtn4->Caption(), "0") << c.name;
        EXPECT_EQ(QSize(Form2->Picture.Width(), Form2->Picture.Height()), QSize(1, 1)) << c.name;
        if (c.cut) {
            EXPECT_EQ(clipboardImage(0, 0), "10x8 srgb(0,255,255)") << "the cut image, as it was shown";
        }
    }
}

TEST_F(HolderClipboard, PasteTakesTheCurrentPosition)
{
    series({0xff0000, 0x00ff00, 0x0000ff}, 1);
    const QString former = Form2->ImageFiles.at(1);
    offerOnClipboard(png(7, 5, "#ff8000"), QStringLiteral("image/png"));
    Form2->Paste1->trigger();
    ASSERT_EQ(Form2->Series.count(), 4);
    EXPECT_EQ(Form2->windowTitle(), "Image 2 of 4");
    EXPECT_EQ(fileImage(Form2->ImageFiles.at(1), 6, 4), "7x5 srgb(255,128,0)");
    EXPECT_EQ(Form2->ImageFiles.at(2), former) << "the former image 2 is now image 3";
    EXPECT_EQ(Form2->Picture.Width(), 7);
    EXPECT_EQ(Form1->bitBtn4->Caption(), "4") << "the button shows the count after a paste too";
}

TEST_F(HolderClipboard, PasteIntoAnEmptySeriesGivesImageOneOfOne)
{
    Form2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
    Form2->RemoveAll1->trigger();
    offerOnClipboard(png(4, 3, "#0080ff"), QStringLiteral("image/png"));
    Form2->Paste1->trigger();
    ASSERT_EQ(Form2->Series.count(), 1);
    EXPECT_EQ(Form2->windowTitle(), "Image 1 of 1");
    EXPECT_EQ(fileImage(Form2->ImageFiles.at(0)), "4x3 srgb(0,128,255)");
    EXPECT_EQ(Form1->bitBtn4->Caption(), "1");
}

TEST_F(HolderClipboard, PasteAndReplaceWithTextOnTheClipboardDoNothing)
{
    series({0xff0000, 0x00ff00}, 0);
    const QStringList before = Form2->ImageFiles;
    offerOnClipboard("just some text", QStringLiteral("UTF8_STRING"));
    Form2->Paste1->trigger();
    Form2->Replace1->trigger();
    EXPECT_EQ(Form2->ImageFiles, before);
    EXPECT_EQ(fileImage(before.at(0)), "10x8 srgb(255,0,0)");
    EXPECT_EQ(Form2->windowTitle(), "Image 1 of 2");
}

TEST_F(HolderClipboard, ReplaceKeepsTheNameAndThePosition)
{
    series({0xff0000, 0x00ff00, 0x0000ff}, 2);
    const QStringList before = Form2->ImageFiles;
    offerOnClipboard(png(6, 6, "#808000"), QStringLiteral("image/png"));
    Form2->Replace1->trigger();
    EXPECT_EQ(Form2->ImageFiles, before);
    EXPECT_EQ(Form2->ImageIndex, 2);
    EXPECT_EQ(Form2->windowTitle(), "Image 3 of 3");
    EXPECT_EQ(fileImage(before.at(2)), "6x6 srgb(128,128,0)");
    EXPECT_EQ(fileImage(before.at(1)), "11x8 srgb(0,255,0)");
}

TEST_F(HolderClipboard, RemoveAllOnAnEmptySeriesStillShowsTheEmptyLook)
{
    Form2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
    Form2->setWindowTitle(QStringLiteral("something else"));
    Form1->bitBtn4->setCaption(QStringLiteral("7"));
    Form2->RemoveAll1->trigger();
    EXPECT_EQ(Form2->windowTitle(), "Holder");
    EXPECT_EQ(Form1->bitBtn4->Caption(), "0");
}

TEST_F(HolderClipboard, TheToolWindowIsMinimisedWhileADialogIsOpen)
{
    series({0xff0000}, 0);
    auto minimisedDuring = std::make_shared<bool>(false);
    testsupport::onNextModal([minimisedDuring](QWidget* modal) {
        *minimisedDuring = Form1->isMinimized();
        static_cast<QDialog*>(modal)->reject();
    });
    Form2->Save1->trigger();
    EXPECT_TRUE(*minimisedDuring);
    EXPECT_TRUE(waitFor([] { return !Form1->isMinimized() && Form1->isVisible(); }));
    // A dialog closed at once must not leave the window iconified by a minimise request the
    // window manager carried out after the restore: the X server shows it again.
    const auto id = static_cast<platform::capture::WindowId>(Form1->winId());
    EXPECT_TRUE(waitFor([id] { return Form1->captureSource().isViewable(id); }));
}

namespace {

QStringList folderEntries()
{
    return QDir(QString::fromStdString(Form2->Series.folder().string())).entryList(QDir::Files, QDir::Name);
}

}  // namespace

TEST_F(HolderClipboard, AReplaceWhoseWriteFailsKeepsTheImage)
{
    series({0xff0000, 0x00ff00}, 1);
    const QStringList before = Form2->ImageFiles;
    const QStringList files = folderEntries();
    offerOnClipboard(png(300, 300, "#0000ff"), QStringLiteral("image/png"));  // 270 KB as a bitmap
    const auto error = testsupport::closeNextMessageBox();
    {
        faults::FileSizeLimit full(64 * 1024);
        Form2->Replace1->trigger();
    }
    ASSERT_TRUE(error->shown) << "the failed write is reported";
    EXPECT_EQ(Form2->ImageFiles, before);
    EXPECT_EQ(fileImage(before.at(1), 1, 1), "11x8 srgb(0,255,0)") << "the image in the series is untouched";
    EXPECT_EQ(folderEntries(), files) << "nothing half-written is left beside it";
    EXPECT_EQ(Form2->windowTitle(), "Image 2 of 2");
}

TEST_F(HolderClipboard, APasteWhoseWriteFailsLeavesNoEntry)
{
    series({0xff0000, 0x00ff00}, 1);
    const QStringList before = Form2->ImageFiles;
    const QStringList files = folderEntries();
    offerOnClipboard(png(300, 300, "#0000ff"), QStringLiteral("image/png"));
    const auto error = testsupport::closeNextMessageBox();
    {
        faults::FileSizeLimit full(64 * 1024);
        Form2->Paste1->trigger();
    }
    ASSERT_TRUE(error->shown) << "the failed write is reported";
    EXPECT_EQ(Form2->ImageFiles, before) << "the series names no file that was never written";
    EXPECT_EQ(folderEntries(), files);
    // The next paste that can be written works as usual.
    Form2->Paste1->trigger();
    EXPECT_EQ(Form2->Series.count(), 3);
    EXPECT_EQ(fileImage(Form2->ImageFiles.at(1), 1, 1), "300x300 srgb(0,0,255)");
}

// Run with a 1024 × 768 screen: an image of 1200 × 300 gives a display picture of the screen's
// size holding the image's top-left part, black below it; Save writes the whole image.
TEST_F(HolderClipboard, AnImageWiderThanA1024x768ScreenIsCutOnlyOnTheDisplay)
{
    if (QGuiApplication::primaryScreen()->size() != QSize(1024, 768))
        GTEST_SKIP() << "needs a 1024x768 screen";
    BmpShape shape;
    shape.width = 1200;
    shape.height = 300;
    shape.pixel = [](int x, int) { return x < 1000 ? 0xff0000u : 0x00ff00u; };
    holdertest::writeBytes(Form2->NewImageFile(), holdertest::makeBmp(shape));
    Form2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
    EXPECT_EQ(QSize(Form2->Picture.Width(), Form2->Picture.Height()), QSize(1024, 768));
    EXPECT_EQ(Form2->Picture.Image().pixel(500, 300) & 0xffffff, 0u) << "black below the image";

    QTemporaryDir dir;
    const QString target = dir.filePath("whole.bmp");
    const auto dialog = testsupport::answerNextFileDialog(target);
    Form2->Save1->trigger();
    ASSERT_TRUE(dialog->shown);
    EXPECT_EQ(fileImage(target, 999, 299), "1200x300 srgb(255,0,0)");
    EXPECT_EQ(fileImage(target, 1199, 299), "1200x300 srgb(0,255,0)");
}

// An image larger than the 1280 × 1024 screen keeps every pixel through Save, Copy, Cut and
// Paste, and Print to Fit puts all of it on the page: only the display is cut to the screen.
TEST_F(HolderClipboard, AnImageLargerThanTheScreenIsSavedCopiedCutAndPrintedWhole)
{
    if (QGuiApplication::primaryScreen()->size() != QSize(1280, 1024))
        GTEST_SKIP() << "needs a 1280x1024 screen";
    // Red, with a blue block at the bottom right that lies wholly off the screen.
    const QByteArray big = run(QStringLiteral("convert"),
                               {QStringLiteral("-size"), QStringLiteral("3000x1800"), QStringLiteral("xc:#ff0000"),
                                QStringLiteral("-fill"), QStringLiteral("#0000ff"), QStringLiteral("-draw"),
                                QStringLiteral("rectangle 2000,1200 2999,1799"), QStringLiteral("png24:-")});
    Form2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
    offerOnClipboard(big, QStringLiteral("image/png"));
    Form2->Paste1->trigger();
    ASSERT_EQ(Form2->Series.count(), 1);
    EXPECT_EQ(QSize(Form2->Picture.Width(), Form2->Picture.Height()), QSize(1280, 1024));

    QTemporaryDir dir;
    const QString target = dir.filePath("big.bmp");
    const auto dialog = testsupport::answerNextFileDialog(target);
    Form2->Save1->trigger();
    ASSERT_TRUE(dialog->shown);
    EXPECT_EQ(fileImage(target, 0, 0), "3000x1800 srgb(255,0,0)");
    EXPECT_EQ(fileImage(target, 2999, 1799), "3000x1800 srgb(0,0,255)");

    Form2->Copy1->trigger();
    EXPECT_EQ(clipboardImage(2999, 1799), "3000x1800 srgb(0,0,255)");

    Form2->cut1->trigger();
    ASSERT_TRUE(Form2->Series.isEmpty());
    EXPECT_EQ(clipboardImage(2500, 1500), "3000x1800 srgb(0,0,255)");
    Form2->Paste1->trigger();
    ASSERT_EQ(Form2->Series.count(), 1);
    EXPECT_EQ(fileImage(Form2->ImageFiles.at(0), 2999, 1799), "3000x1800 srgb(0,0,255)")
        << "Cut then Paste brings the whole image back";

    // Fitted to the page, the blue block beyond the screen's edge is printed at the image's
    // bottom right.
    const QString pdf = dir.filePath("fit.pdf");
    const auto printed = testsupport::printToPdfInNextDialog(pdf);
    Form2->PrinttoFit1->trigger();
    ASSERT_TRUE(*printed);
    ASSERT_TRUE(waitFor([&] { return QFileInfo(pdf).size() > 0; }));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, dir.filePath("fit")});
    const QImage page(dir.filePath("fit.png"));
    ASSERT_FALSE(page.isNull());
    int blue = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60)
                ++blue;
        }
    EXPECT_GT(blue, 0) << "the part of the image beyond the screen is on the page";
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
