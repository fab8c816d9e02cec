// SPDX-License-Identifier: GPL-3.0-or-later
// The Holder window on the offscreen platform: its layout, the display of the series, stepping,
// the File menu with its real dialogs, and the Edit captions.
#include "tests/unit/holder/BmpBytes.h"
#include "grabwell/Radunit1.h"
#include "grabwell/SpinButton.h"
#include "grabwell/Unit2.h"
#include "controls/Aspedit.h"
#include "controls/Mrpanel.h"
#include "tests/support/EventWait.h"
#include "tests/support/ModalDialogs.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

using grabwell::TForm2;
using holdertest::BmpShape;
using holdertest::solid;

namespace {

// Adds an image to the series as the capture path does.
void capture(TForm2& form, const std::vector<std::uint8_t>& bytes)
{
    // NewImageFile adds the name to the series and hands back its path, so the bytes go to that
    // path at once. Nothing here redraws the window: a test that wants the new image on the
    // display shows the window, steps to it or calls ShowImage.
    holdertest::writeBytes(form.NewImageFile(), bytes);
}

// Turns a 0xRRGGBB literal into what QImage::pixel returns for an RGB32 image. The alpha byte has
// to be 0xff, or an equality test against a grabbed pixel would fail even when the colour is
// right: 0x0000ff becomes 0xff0000ff.
QRgb rgb(std::uint32_t colour)
{
    return 0xff000000u | colour;
}

// The display's pixels as the user sees them.
QImage shown(TForm2& form)
{
    // grab() has the panel paint itself into a pixmap, so the result doesn't depend on what the
    // platform has put on a screen. The painting goes through the panel's event filters too, so a
    // PaintRecorder on it counts a call of this function as a repaint.
    return form.DPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Records the regions the display repaints.
class PaintRecorder : public QObject {
public:
    // The recorder sees the events of `target` from here on, so a test creates it after the window
    // is exposed to leave the first paints out. Qt drops the filter when the recorder is destroyed
    // at the end of the test.
    explicit PaintRecorder(QWidget* target) { target->installEventFilter(this); }
    std::vector<QRect> rects;

protected:
    // Notes the rectangle of a paint event before the panel handles it. Returning false lets the
    // event go on to the panel; with true the panel would stop painting and the pixel checks
    // beside the recorder would see nothing new.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

using testsupport::waitFor;

// ImageMagick's view of a bitmap file: "WxH" and the colour of one pixel as "r,g,b".
QString magick(const QString& path, const QString& format)
{
    // An outside program reads the file, so a mistake shared by the window's own reader and writer
    // can't hide here. Output is trimmed because callers compare it with an exact string.
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), format, path});
    // Also false when the program can't be started. The text returned then matches no expected
    // value, so the comparison in the test fails with a readable cause.
    if (!identify.waitForFinished(20000))
        return QStringLiteral("(identify did not finish)");
    return QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
}

// Gives a test its own window and its own temporary folder. Tests that go through several cases
// assign a new TForm2 to `form` to start from an empty series; the window before it is destroyed
// by that assignment.
class HolderWindow : public ::testing::Test {
protected:
    void SetUp() override { form = std::make_unique<TForm2>(); }
    // The window goes here, before the members are destroyed, so the temporary folder still exists
    // while the window closes down.
    void TearDown() override { form.reset(); }

    // Builds a path inside the temporary folder without creating the file, so a test can still
    // tell whether the window wrote it.
    QString saved(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::unique_ptr<TForm2> form;
};

}  // namespace

TEST_F(HolderWindow, LaysOutTheWindowAsDesigned)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->windowTitle(), "Holder");
    EXPECT_EQ(form->pos(), QPoint(363, 167));
    EXPECT_EQ(form->centralWidget()->size(), QSize(264, 169));
    EXPECT_EQ(form->DPanel->geometry(), QRect(0, 0, 264, 128));
    EXPECT_EQ(form->MRPanel1->geometry(), QRect(0, 128, 264, 41));
    EXPECT_EQ(form->MRPanel1->BorderWidth(), 4);
    EXPECT_EQ(form->DPanel->Color(), platform::clBlack);

    EXPECT_EQ(form->Label1->text(), "FPS:");
    EXPECT_EQ(form->FPS->Value(), 15);
    EXPECT_EQ(form->FPS->MinValue(), 1);
    EXPECT_EQ(form->FPS->MaxValue(), 30000);
    EXPECT_EQ(form->FPS->toolTip(), "How Many Images Per Second for the Movie");
    EXPECT_TRUE(form->FPS->font().bold());
    EXPECT_EQ(form->SpinButton1->toolTip(), "Next or Previous Image");
    // Left to right in the bar: the label, the box, the 21-pixel spacer, the spin button.
    EXPECT_LT(form->Label1->x(), form->FPS->x());
    EXPECT_EQ(form->Label2->x(), form->FPS->geometry().right() + 1);
    EXPECT_EQ(form->Label2->width(), 21);
    EXPECT_EQ(form->SpinButton1->x(), form->Label2->geometry().right() + 1);
    EXPECT_EQ(form->SpinButton1->geometry().right(), form->MRPanel1->alignRect().right());

    // The menus and their items, exactly as captioned.
    const QList<QAction*> menus = form->menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Edit");
    EXPECT_EQ(menus[2]->text(), "&View");
    EXPECT_EQ(menus[3]->text(), "Make Movie");
    struct Item {
        QAction* action;
        const char* caption;
        QKeySequence keys;
    };
    const Item items[] = {
        {form->Save1, "&Save ...", {}},
        {form->SaveAll1, "Save &All…", {}},
        {form->Print1, "&Print ", {}},
        {form->PrinttoFit1, "Print to Fit", {}},
        {form->Close1, "&Close", {}},
        {form->cut1, "Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {form->Copy1, "Copy Image", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {form->Paste1, "Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {form->Replace1, "Replace", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {form->Remove1, "Remove", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {form->RemoveAll1, "Remove All", {}},
        {form->FittoWindow1, "&Fit to Window", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {form->ActualSize1, "&Actual Size", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {form->MakeMovie2, "Make Movie (AVI)...", {}},
        {form->MakeMovieBackwards1, "Make Movie Backwards ...", {}},
    };
    for (const Item& item : items) {
        EXPECT_EQ(item.action->text(), item.caption);
        EXPECT_EQ(item.action->shortcut(), item.keys) << item.caption;
        EXPECT_TRUE(item.action->isEnabled()) << item.caption;
    }
    EXPECT_TRUE(form->N1->isSeparator());
    EXPECT_TRUE(form->N2->isSeparator());
    EXPECT_EQ(form->File1->actions().indexOf(form->N1), 4);
    EXPECT_EQ(form->Clipboard1->actions().indexOf(form->N2), 4);
    // The view starts at actual size; the two are one choice.
    EXPECT_TRUE(form->ActualSize1->isChecked());
    form->FittoWindow1->trigger();
    EXPECT_TRUE(form->FittoWindow1->isChecked());
    EXPECT_FALSE(form->ActualSize1->isChecked());
    form->ActualSize1->trigger();
    EXPECT_FALSE(form->FittoWindow1->isChecked());
}

TEST_F(HolderWindow, ShowsTheCurrentImageCentredWithItsCaption)
{
    // Seven different colours, so that a pixel tells which image is drawn. The index below is
    // zero-based and the caption counts from one: ImageIndex 2 is the third colour, 0x0000ff,
    // under "Image 3 of 7".
    const std::uint32_t colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff, 0xff00ff, 0x808080};
    for (std::uint32_t c : colours)
        capture(*form, solid(101, 40, c));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->windowTitle(), "Image 1 of 7") << "showing the window shows the current image";

    form->ImageIndex = 2;
    // Setting ImageIndex alone leaves the display as it was; ShowImage loads the file at that
    // index, draws it and sets the caption.
    form->ShowImage();
    EXPECT_EQ(form->windowTitle(), "Image 3 of 7");
    EXPECT_EQ(form->Picture.Width(), 101);
    EXPECT_EQ(form->Picture.Height(), 40);
    const QImage screen = shown(*form);
    // 101 wide on 264 starts at 81; 40 high on 128 starts at 44.
    EXPECT_EQ(screen.pixel(80, 60), rgb(0x000000));
    EXPECT_EQ(screen.pixel(81, 60), rgb(0x0000ff));
    // The last column is 81 + 101 - 1 = 181, and the last row below is 44 + 40 - 1 = 83. Both
    // sides of an edge are read, so a picture shifted or scaled by a single pixel fails.
    EXPECT_EQ(screen.pixel(181, 60), rgb(0x0000ff));
    EXPECT_EQ(screen.pixel(182, 60), rgb(0x000000));
    EXPECT_EQ(screen.pixel(130, 43), rgb(0x000000));
    EXPECT_EQ(screen.pixel(130, 44), rgb(0x0000ff));
    EXPECT_EQ(screen.pixel(130, 83), rgb(0x0000ff));
    EXPECT_EQ(screen.pixel(130, 84), rgb(0x000000));
}

TEST_F(HolderWindow, AWidePictureStartsAtThePanelsEdge)
{
    BmpShape shape;
    // Wider than the 264-pixel panel, where plain centring would give (264 - 400) / 2 = -68 and
    // hide the left part. The picture is expected to start at 0 and lose its right part instead.
    shape.width = 400;
    shape.height = 20;
    // The ten red columns mark the picture's left edge: red at 9 and green at 10 show that column
    // 0 of the picture lies on column 0 of the panel.
    shape.pixel = [](int x, int) { return x < 10 ? 0xff0000u : 0x00ff00u; };
    capture(*form, holdertest::makeBmp(shape));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QImage screen = shown(*form);
    EXPECT_EQ(screen.pixel(0, 64), rgb(0xff0000));
    EXPECT_EQ(screen.pixel(9, 64), rgb(0xff0000));
    EXPECT_EQ(screen.pixel(10, 64), rgb(0x00ff00));
    EXPECT_EQ(screen.pixel(263, 64), rgb(0x00ff00));
    // The height is still centred: (128 - 20) / 2 = 54, so row 53 is the last black one above the
    // picture.
    EXPECT_EQ(screen.pixel(0, 53), rgb(0x000000));
}

TEST_F(HolderWindow, TheSpinButtonStepsWithWrapAround)
{
    for (std::uint32_t c : {0x100000u, 0x200000u, 0x300000u})
        capture(*form, solid(8, 8, c));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QToolButton* up = form->SpinButton1->upButton();
    QToolButton* down = form->SpinButton1->downButton();
    struct Step {
        QToolButton* button;
        const char* caption;
        std::uint32_t colour;
    };
    // The steps build on each other from image 1. Down wraps from the first to the last, Up wraps
    // from the last to the first, and the two steps between go up by one.
    const Step steps[] = {
        {down, "Image 3 of 3", 0x300000}, {up, "Image 1 of 3", 0x100000}, {up, "Image 2 of 3", 0x200000},
        {up, "Image 3 of 3", 0x300000},   {up, "Image 1 of 3", 0x100000},
    };
    for (const Step& step : steps) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        EXPECT_EQ(form->windowTitle(), step.caption);
        // (132, 64) is the middle of the 264 x 128 panel. An 8 x 8 picture covers columns 128 to
        // 135 and rows 60 to 67, so the point lies inside it; other tests read the same point for
        // the same reason.
        EXPECT_EQ(shown(*form).pixel(132, 64), rgb(step.colour)) << step.caption;
    }
}

TEST_F(HolderWindow, StepsInAnEmptySeriesChangeNothingVisible)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The handlers are called directly, with no sender, to try the wrap-around with a count of
    // zero, where there is no last image to wrap to.
    form->SpinButton1UpClick(nullptr);
    form->SpinButton1DownClick(nullptr);
    EXPECT_EQ(form->windowTitle(), "Holder");
    EXPECT_TRUE(form->Picture.Empty());
    // The next image that comes is shown in range.
    capture(*form, solid(8, 8, 0x123456));
    form->ShowImage();
    // Whatever the steps in the empty series did to the index, it has to be 0 once there is one
    // image, or the caption and the file lookup would point outside the series.
    EXPECT_EQ(form->ImageIndex, 0);
    EXPECT_EQ(form->windowTitle(), "Image 1 of 1");
}

// A file that is gone or refused leaves the display black under the new caption, and nothing to
// save: the image before it is never shown, saved or copied in its place.
TEST_F(HolderWindow, AFileGoneOrRefusedLeavesTheDisplayBlack)
{
    struct Case {
        const char* what;
        std::function<void(const QString& file)> spoil;
        bool reported;
        QString reason = {};  // what the message says after the name, beyond the refusal itself
    };
    const Case cases[] = {
        {"deleted behind its back", [](const QString& f) { std::filesystem::remove(f.toStdString()); }, false},
        {"two planes",
         [](const QString& f) {
             std::vector<std::uint8_t> planes = solid(30, 30, 0x00ff00);
             holdertest::put16(planes, 26, 2);
             holdertest::writeBytes(f, planes);
         },
         true},
        {"a compressed picture of 4096 x 4096 in 1,082 bytes",
         [](const QString& f) {
             BmpShape one;
             one.bitCount = 8;
             one.width = 1;
             one.height = 1;
             std::vector<std::uint8_t> dense = holdertest::makeBmp(one);
             holdertest::put32(dense, 18, 4096);
             holdertest::put32(dense, 22, 4096);
             holdertest::put32(dense, 30, 1);  // RLE8: its four bytes of data are the end mark and 0 0
             dense[dense.size() - 4] = 0;
             dense[dense.size() - 3] = 1;
             holdertest::writeBytes(f, dense);
         },
         true, QString::fromUtf8(": it declares 4,096 \u00d7 4,096 pixels but holds only 1,082 bytes")},
    };
    for (const Case& c : cases) {
        form = std::make_unique<TForm2>();
        capture(*form, solid(20, 20, 0xff0000));
        capture(*form, solid(30, 30, 0x00ff00));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_EQ(shown(*form).pixel(132, 64), rgb(0xff0000));
        c.spoil(form->ImageFiles.at(1));

        auto message = testsupport::closeNextMessageBox();
        form->SpinButton1UpClick(nullptr);
        if (c.reported) {
            ASSERT_TRUE(message->shown) << c.what;
            EXPECT_EQ(message->text, form->ImageFiles.at(1) + " is an Invalid Windows Bitmap" + c.reason);
            message = testsupport::closeNextMessageBox();
        } else {
            EXPECT_FALSE(message->shown) << c.what << ": skipped without a word";
        }
        EXPECT_EQ(form->windowTitle(), "Image 2 of 2") << c.what;
        EXPECT_TRUE(form->Picture.Empty()) << c.what;
        EXPECT_TRUE(form->FullImage.Empty()) << c.what;
        ASSERT_TRUE(waitFor([&] { return shown(*form).pixel(132, 64) == rgb(0); })) << c.what;

        form->Save1->trigger();
        ASSERT_TRUE(message->shown) << c.what;
        EXPECT_EQ(message->text, "There is no image to save yet.") << c.what;
        // Stepping back shows the good image again.
        form->SpinButton1DownClick(nullptr);
        EXPECT_EQ(shown(*form).pixel(132, 64), rgb(0xff0000)) << c.what;
    }
}

TEST_F(HolderWindow, CloseHidesAndReopeningShowsTheCurrentImageAgain)
{
    for (std::uint32_t c : {0x110000u, 0x220000u})
        capture(*form, solid(8, 8, c));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->SpinButton1UpClick(nullptr);
    form->Close1->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Series.count(), 2);
    capture(*form, solid(8, 8, 0x330000));  // the capture path goes on while hidden
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->windowTitle(), "Image 2 of 3");
    EXPECT_EQ(shown(*form).pixel(132, 64), rgb(0x220000));
}

TEST_F(HolderWindow, SameSizedImagesAreDrawnOverWithoutErasingThePanel)
{
    for (std::uint32_t c : {0x110000u, 0x220000u})
        capture(*form, solid(50, 20, c));
    capture(*form, solid(60, 20, 0x330000));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    PaintRecorder paints(form->DPanel);

    form->SpinButton1UpClick(nullptr);  // same size: only the picture's place is painted
    // Read without waiting for events: a picture of the same size is drawn by the time the step
    // returns.
    ASSERT_FALSE(paints.rects.empty());
    // The rectangle is the picture's own place: (264 - 50) / 2 = 107 and (128 - 20) / 2 = 54, at
    // 50 x 20. A full repaint in between would show as flicker when stepping through a series, and
    // fails here.
    for (const QRect& r : paints.rects)
        EXPECT_EQ(r, QRect(107, 54, 50, 20));
    EXPECT_EQ(shown(*form).pixel(132, 64), rgb(0x220000));

    // shown() above painted the panel through the same filter, so its rectangle has to go before
    // the next step is measured.
    paints.rects.clear();
    form->SpinButton1UpClick(nullptr);  // another size: the whole panel is erased and painted
    // The 60-pixel picture doesn't cover the same place as the 50-pixel one, so the panel is
    // erased, and that paint may arrive later. The last rectangle is compared, as others may come
    // before it.
    ASSERT_TRUE(waitFor([&] { return !paints.rects.empty(); }));
    EXPECT_EQ(paints.rects.back(), form->DPanel->rect());
}

TEST_F(HolderWindow, PicturesLargerThanTheScreenAreCutToItOnlyOnTheDisplay)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    BmpShape shape;
    shape.width = screen.width() + 176;
    shape.height = 300;
    // Red carries the column and green the row, each modulo 256, so a pixel tells where it came
    // from: (5, 7) is 0x050700. A shifted or scaled picture gives other values.
    shape.pixel = [](int x, int y) { return static_cast<std::uint32_t>(((x & 0xff) << 16) | (y & 0xff) << 8); };
    capture(*form, holdertest::makeBmp(shape));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Picture takes the size of the screen in both directions although the image is just 300 rows
    // high, which is why the rows from 300 on have to be black rather than undefined.
    EXPECT_EQ(QSize(form->Picture.Width(), form->Picture.Height()), screen);
    const QImage& picture = form->Picture.Image();
    // The mask drops the alpha byte, which the pattern doesn't set.
    EXPECT_EQ(picture.pixel(5, 7) & 0xffffff, shape.pixel(5, 7));
    EXPECT_EQ(picture.pixel(screen.width() - 1, 299) & 0xffffff, shape.pixel(screen.width() - 1, 299));
    EXPECT_EQ(picture.pixel(10, 300) & 0xffffff, 0u) << "below the image the picture is black";
    // The image itself keeps every pixel.
    ASSERT_EQ(QSize(form->FullImage.Width(), form->FullImage.Height()), QSize(shape.width, 300));
    const QImage& full = form->FullImage.Image();
    EXPECT_EQ(full.pixel(shape.width - 1, 299) & 0xffffff, shape.pixel(shape.width - 1, 299));
}

TEST_F(HolderWindow, SaveWritesTheImageAtItsFullSizeAndOffersTheNameAgain)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    BmpShape shape;
    shape.width = screen.width() + 100;
    shape.height = screen.height() + 30;
    shape.pixel = [w = shape.width](int x, int) { return x < 3 ? 0xff0000u : x >= w - 2 ? 0x00ff00u : 0x0000ffu; };
    capture(*form, holdertest::makeBmp(shape));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    const QString target = saved("one.bmp");
    const auto first = testsupport::answerNextFileDialog(target);
    form->Save1->trigger();
    ASSERT_TRUE(first->shown);
    // The whole image is saved, not the display's picture cut to the screen.
    EXPECT_EQ(magick(target, "%wx%h"), QStringLiteral("%1x%2").arg(shape.width).arg(shape.height));
    EXPECT_EQ(magick(target, "%[pixel:p{1,1}]"), "srgb(255,0,0)");
    EXPECT_EQ(magick(target, "%[pixel:p{400,10}]"), "srgb(0,0,255)");
    EXPECT_EQ(magick(target, QStringLiteral("%[pixel:p{%1,%2}]").arg(shape.width - 1).arg(shape.height - 1)),
              "srgb(0,255,0)");

    // The dialog offers the last name again and replaces the file when the user says so.
    capture(*form, solid(9, 7, 0x00ff00));
    form->SpinButton1UpClick(nullptr);
    const auto second = testsupport::answerNextFileDialog(target);
    form->Save1->trigger();
    ASSERT_TRUE(second->shown);
    EXPECT_EQ(second->question, "one.bmp already exists. Do you want to replace it?");
    ASSERT_FALSE(second->offered.isEmpty());
    EXPECT_EQ(second->offered.first(), target);
    EXPECT_EQ(magick(target, "%wx%h"), "9x7");

    // A cancelled dialog writes nothing.
    const auto third = testsupport::answerNextFileDialog(QString());
    form->Save1->trigger();
    EXPECT_TRUE(third->shown);
    EXPECT_EQ(magick(target, "%wx%h"), "9x7");
}

// Before the first image, and again once the series is emptied (Cut of the last image, Remove
// All), there is nothing to save or print: it is said, and no file or page is made.
TEST_F(HolderWindow, SaveAndPrintWithoutAnImageSayThereIsNone)
{
    // Each way leaves the window without an image by another route. The window isn't shown in this
    // test, so ShowImage is what loads the picture; without it there would be no picture for the
    // removal to clear.
    struct Empty {
        const char* how;
        std::function<void(TForm2&)> empty;
    };
    const Empty ways[] = {
        {"before any image", [](TForm2&) {}},
        {"after Remove All",
         [](TForm2& f) {
             capture(f, solid(5, 5, 0xff0000));
             f.ShowImage();
             f.RemoveAll1->trigger();
         }},
        {"after Remove of the last image",
         [](TForm2& f) {
             capture(f, solid(5, 5, 0xff0000));
             f.ShowImage();
             f.Remove1->trigger();
         }},
    };
    for (const Empty& way : ways) {
        form = std::make_unique<TForm2>();
        way.empty(*form);
        // Save and both print commands have to stop before their dialogs: what comes up next is
        // expected to be a message box, with a text that names what can't be done.
        struct Case {
            QAction* action;
            const char* text;
        };
        const Case cases[] = {
            {form->Save1, "There is no image to save yet."},
            {form->Print1, "There is no image to print yet."},
            {form->PrinttoFit1, "There is no image to print yet."},
        };
        for (const Case& c : cases) {
            const auto message = testsupport::closeNextMessageBox();
            c.action->trigger();
            ASSERT_TRUE(message->shown) << way.how << ": " << c.text;
            EXPECT_EQ(message->text, c.text) << way.how;
        }
    }
    // Checked first because an invalid temporary folder has an empty path, and QDir would then
    // look at the current directory instead.
    EXPECT_TRUE(dir.isValid());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(HolderWindow, PrintsThePictureThroughThePrintDialog)
{
    capture(*form, solid(40, 20, 0xff0000));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    struct Case {
        QAction* action;
        const char* name;
        bool acrossThePage;  // fitted: the image spans the page; actual size: a small patch
    };
    // The same 40 x 20 image is printed both ways, so the difference in its size on the page comes
    // from the command alone.
    const Case cases[] = {{form->PrinttoFit1, "fit", true}, {form->Print1, "actual", false}};
    for (const Case& c : cases) {
        const QString pdf = saved(QStringLiteral("%1.pdf").arg(c.name));
        const auto printed = testsupport::printToPdfInNextDialog(pdf);
        c.action->trigger();
        ASSERT_TRUE(*printed) << c.name;
        ASSERT_TRUE(QFileInfo::exists(pdf)) << c.name;

        QProcess raster;
        // 20 dots per inch are enough for the three points read below and keep the page small.
        // With -singlefile the program adds just ".png" to the name, without a page number, so
        // "fit" gives "fit.png".
        raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, saved(c.name)});
        ASSERT_TRUE(raster.waitForFinished(30000));
        const QImage page(saved(QStringLiteral("%1.png").arg(c.name)));
        ASSERT_FALSE(page.isNull()) << c.name;
        // The limits leave room for blending when the page is rasterised; exact colours would fail
        // on small rounding differences.
        auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
        auto white = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; };
        EXPECT_TRUE(red(page.pixel(page.width() / 2, page.height() / 2))) << c.name;
        EXPECT_TRUE(white(page.pixel(2, 2))) << c.name;
        // One fifth in from the left at mid-height tells the two prints apart: the fitted image
        // reaches that far from the centre, the actual-size one doesn't. The corner read before it
        // is margin in both.
        const QRgb nearTheSide = page.pixel(page.width() / 5, page.height() / 2);
        EXPECT_TRUE(c.acrossThePage ? red(nearTheSide) : white(nearTheSide)) << c.name;
    }
}

TEST_F(HolderWindow, TheEditMenuNamesTheCurrentPositionWhenItOpens)
{
    for (int i = 0; i < 5; ++i)
        capture(*form, solid(4, 4, 0x010101u * static_cast<std::uint32_t>(i)));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Set without ShowImage: the captions follow the index itself, counted from one, so 2 gives
    // #3.
    form->ImageIndex = 2;
    EXPECT_EQ(form->cut1->text(), "Cut") << "the design captions show until the menu opens";
    // The signal is emitted by hand, which runs the caption update without opening a popup that
    // would have to be closed again.
    emit form->Clipboard1->aboutToShow();
    EXPECT_EQ(form->cut1->text(), "Cut #3");
    EXPECT_EQ(form->Copy1->text(), "Copy #3");
    EXPECT_EQ(form->Paste1->text(), "Paste New Image at 3");
    EXPECT_EQ(form->Replace1->text(), "Replace #3");
    EXPECT_EQ(form->Remove1->text(), "Remove Image #3");
    EXPECT_EQ(form->RemoveAll1->text(), "Remove All");

    form->RemoveAll1->trigger();
    // The captions are renewed when the menu is about to open, so the signal has to come again
    // after Remove All; with no image left the numbers disappear.
    emit form->Clipboard1->aboutToShow();
    EXPECT_EQ(form->cut1->text(), "Cut");
    EXPECT_EQ(form->Copy1->text(), "Copy");
    EXPECT_EQ(form->Paste1->text(), "Paste New Image");
    EXPECT_EQ(form->Replace1->text(), "Replace");
    EXPECT_EQ(form->Remove1->text(), "Remove Image");
}

TEST_F(HolderWindow, RemoveOfTheOnlyImageGivesTheEmptyLook)
{
    capture(*form, solid(30, 30, 0x00ff00));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString file = form->ImageFiles.at(0);
    form->Remove1->trigger();
    EXPECT_TRUE(form->Series.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(form->windowTitle(), "Holder");
    EXPECT_EQ(QSize(form->Picture.Width(), form->Picture.Height()), QSize(1, 1));
    const QImage screen = shown(*form);
    EXPECT_EQ(screen.pixel(10, 10), rgb(0));
    EXPECT_EQ(screen.pixel(250, 120), rgb(0));
}

TEST_F(HolderWindow, AMovieBuildDisablesTheCommandsThatChangeTheSeries)
{
    capture(*form, solid(4, 4, 0x00ff00));
    form->setMovieBuildRunning(true);
    for (QAction* a : {form->cut1, form->Paste1, form->Replace1, form->Remove1, form->RemoveAll1, form->MakeMovie2,
                       form->MakeMovieBackwards1})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(form->Copy1->isEnabled());
    form->Remove1Click(nullptr);  // even when reached another way
    form->RemoveAll1Click(nullptr);
    EXPECT_EQ(form->Series.count(), 1);
    form->setMovieBuildRunning(false);
    for (QAction* a : {form->cut1, form->Paste1, form->Remove1, form->MakeMovie2})
        EXPECT_TRUE(a->isEnabled());
}

TEST_F(HolderWindow, TheMenusKeysWinOverTheFpsBoxsEditingKeys)
{
    for (std::uint32_t c : {0x110000u, 0x220000u, 0x330000u})
        capture(*form, solid(8, 8, c));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    form->FPS->setFocus();
    form->FPS->selectAll();
    QTest::keyClick(form->FPS, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(form->Series.count(), 2) << "Ctrl+Del removed the current image";
    EXPECT_EQ(form->FPS->text(), "15") << "and did not edit the box";
    QTest::keyClick(form->FPS, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form->Series.count(), 1) << "Ctrl+X cut the current image";
    EXPECT_EQ(form->FPS->text(), "15");
}

TEST_F(HolderWindow, AChangeOfColoursRedrawsTheRenderedPictureNotTheFile)
{
    capture(*form, solid(20, 10, 0x00ff00));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The file is gone, yet the display is drawn again from the picture already rendered.
    std::filesystem::remove(form->ImageFiles.at(0).toStdString());
    PaintRecorder paints(form->DPanel);
    QPalette changed = form->palette();
    changed.setColor(QPalette::Window, QColor(1, 2, 3));
    // The change reaches the panel as a palette change and makes it repaint. Loading the file
    // again at that point would fail, as it has been deleted, and leave the display black.
    form->setPalette(changed);
    ASSERT_TRUE(waitFor([&] { return !paints.rects.empty(); }));
    EXPECT_EQ(shown(*form).pixel(132, 64), rgb(0x00ff00));
}

// The keyboard steps as the spin button's arrows do: the spin button has the keys when the
// window opens; in the FPS box Up and Down step its value, and Page Up and Page Down still step
// the series.
TEST_F(HolderWindow, TheArrowAndPageKeysStepLikeTheSpinButton)
{
    for (std::uint32_t c : {0x100000u, 0x200000u, 0x300000u})
        capture(*form, solid(8, 8, c));
    form->show();
    form->activateWindow();
    // There is no focus widget until the window is active, so the check of the starting focus has
    // to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), form->SpinButton1);
    struct Step {
        Qt::Key key;
        const char* caption;
        std::uint32_t colour;
    };
    // From image 1, Down wraps to 3 and Up wraps back to 1; Page Up and Page Down then move in the
    // same directions as Up and Down, to 2, to 1 and round to 3.
    const Step steps[] = {
        {Qt::Key_Down, "Image 3 of 3", 0x300000},     {Qt::Key_Up, "Image 1 of 3", 0x100000},
        {Qt::Key_PageUp, "Image 2 of 3", 0x200000},   {Qt::Key_PageDown, "Image 1 of 3", 0x100000},
        {Qt::Key_PageDown, "Image 3 of 3", 0x300000},
    };
    for (const Step& step : steps) {
        // The focus is looked up again for every key, so a step that moved it elsewhere would send
        // the next key to the wrong widget and fail.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(form->windowTitle(), step.caption);
        EXPECT_EQ(shown(*form).pixel(132, 64), rgb(step.colour)) << step.caption;
    }

    form->FPS->setFocus();
    QTest::keyClick(form->FPS, Qt::Key_Up);
    EXPECT_EQ(form->FPS->text(), "16") << "Up in the FPS box steps its value";
    EXPECT_EQ(form->windowTitle(), "Image 3 of 3");
    // The box lets the page keys through to the series: the caption wraps from 3 to 1 while the
    // value stays at the 16 that Up gave it.
    QTest::keyClick(form->FPS, Qt::Key_PageUp);
    EXPECT_EQ(form->windowTitle(), "Image 1 of 3");
    EXPECT_EQ(form->FPS->text(), "16");
}

// In the FPS box a key held with Ctrl, Alt or Meta types nothing (Alt+M once gave "15m" and a
// movie of 1 frame per second); Shift is typing, and the box's own editing keys still work.
TEST_F(HolderWindow, KeysWithCtrlAltOrMetaAreNoTextInTheFpsBox)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->FPS->setFocus();
    struct Key {
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers;
        // Used in the failure message alone; the key that is sent comes from `key` and
        // `modifiers`.
        const char* text = nullptr;
    };
    const Key untyped[] = {
        {Qt::Key_M, Qt::AltModifier, "m"},
        {Qt::Key_M, Qt::ControlModifier, "m"},
        {Qt::Key_M, Qt::ControlModifier | Qt::AltModifier, "m"},
        {Qt::Key_M, Qt::MetaModifier, "m"},
        {Qt::Key_7, Qt::AltModifier, "7"},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier, "-"},
    };
    for (const Key& k : untyped) {
        // The text is set again for each key and the cursor put at its end with nothing selected,
        // so a key that did type would leave "15m" or "157", and one failure doesn't carry over to
        // the next key.
        form->FPS->setText("15");
        form->FPS->end(false);
        QTest::keyClick(form->FPS, k.key, k.modifiers);
        EXPECT_EQ(form->FPS->text(), "15") << k.text << " with modifiers " << k.modifiers.toInt();
    }
    EXPECT_EQ(form->FPS->Value(), 15);

    form->FPS->setText("15");
    form->FPS->end(false);
    // The box takes characters that aren't digits as they are typed, so a plus sign is enough to
    // show that Shift doesn't block typing.
    QTest::keyClick(form->FPS, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(form->FPS->text(), "15+") << "Shift alone is typing";
    QTest::keyClick(form->FPS, Qt::Key_A, Qt::ControlModifier);
    // Typing replaces the selection. Had Ctrl+A been swallowed with the other Ctrl keys, the text
    // would be "15+2".
    QTest::keyClick(form->FPS, Qt::Key_2);
    EXPECT_EQ(form->FPS->text(), "2") << "Ctrl+A still selects all";
}

namespace {

// A file that can't be opened reads as empty, so a search for a signature or a folder name in it
// fails as an ordinary expectation.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// File > Save writes a PNG or a bitmap as the name's extension says, else as the chosen filter
// says; a name typed without an extension gets the filter's (".BMP" for all files). The bitmap
// is written exactly as it always was.
TEST_F(HolderWindow, SaveWritesAPngOrABitmapByTheNameOrTheFilter)
{
    BmpShape shape;
    shape.width = 7;
    shape.height = 5;
    // The single green pixel sits in the last column of the bottom row, so an image written upside
    // down or mirrored shows red there.
    shape.pixel = [](int x, int y) { return x == 6 && y == 4 ? 0x00ff00u : 0xff0000u; };
    capture(*form, holdertest::makeBmp(shape));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString reference = saved("reference");
    // Written straight from the picture, without a dialog or a choice of format, to compare the
    // saved bitmaps with byte for byte.
    form->FullImage.SaveToFile(reference);

    const QStringList filters = form->SaveDialog->nameFilters();
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters.at(0), "Windows Bitmap (*.bmp *.BMP)");
    EXPECT_EQ(filters.at(1), "PNG image (*.png *.PNG)");
    struct Case {
        const char* typed;
        int filter;
        const char* written;
        bool png;
    };
    // An extension the window doesn't write keeps the name and leaves the format to the filter:
    // "other.jpg" under the PNG filter holds PNG data. A known one wins over the filter, as
    // "old.bmp" shows, whatever its case. A dot at the end counts as no extension, so "dotted."
    // becomes "dotted.png" and not "dotted..png".
    const Case cases[] = {
        {"plain", 0, "plain.BMP", false},          {"picture", 1, "picture.png", true},
        {"anything", 2, "anything.BMP", false},    {"named.png", 0, "named.png", true},
        {"shouting.PNG", 2, "shouting.PNG", true}, {"old.bmp", 1, "old.bmp", false},
        {"other.jpg", 1, "other.jpg", true},       {"other.gif", 0, "other.gif", false},
        {"dotted.", 1, "dotted.png", true},
    };
    for (const Case& c : cases) {
        const auto dialog = testsupport::answerNextFileDialog(saved(c.typed), 10000, filters.at(c.filter));
        form->Save1->trigger();
        ASSERT_TRUE(dialog->shown) << c.typed;
        const QString written = saved(c.written);
        ASSERT_TRUE(QFileInfo::exists(written)) << c.typed << " → " << c.written;
        const QByteArray bytes = fileBytes(written);
        if (c.png) {
            // The eight signature bytes tell the format from the content, since the name may say
            // something else.
            EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n")) << c.typed;
            EXPECT_EQ(magick(written, "%wx%h %[pixel:p{6,4}] %[pixel:p{0,0}]"), "7x5 srgb(0,255,0) srgb(255,0,0)")
                << c.typed;
        } else {
            EXPECT_EQ(bytes, fileBytes(reference)) << c.typed << ": the bitmap as every save writes it";
        }
        // The string_view makes this a comparison of the characters; two plain char pointers would
        // be compared by address. Where the names differ, the name as typed must not exist beside
        // the completed one.
        if (std::string_view(c.typed) != c.written) {
            EXPECT_FALSE(QFileInfo::exists(saved(c.typed))) << c.typed << ": not written as typed";
        }
    }
}

// A name chosen in the save dialog that is an existing file's, as it is to be written (with the
// extension it gets), is asked about; No keeps the file and the dialog with the name typed, Yes
// replaces it. A typed name with a quote in it is that one name.
TEST_F(HolderWindow, SavingOverAFileAsksFirstAndNoKeepsTheFileAndTheDialog)
{
    capture(*form, solid(7, 5, 0xff0000));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString older = "an older file";
    for (const char* name : {"one.bmp", "two.BMP", "b.bmp"}) {
        QFile file(saved(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(older.toUtf8());
    }
    struct Case {
        const char* typed;
        const char* asked;  // the name asked about; empty: no question
        const char* written;
    };
    const Case cases[] = {
        {"one.bmp", "one.bmp", "one.bmp"},
        {"two", "two.BMP", "two.BMP"},  // the name gets its extension before it is asked about
        {"a\"b.bmp", "", "a\"b.bmp"},   // one name, not a list naming b.bmp
        {"new.bmp", "", "new.bmp"},
    };
    for (const Case& c : cases) {
        // The name is typed into the name box of a dialog showing the folder, with no name
        // offered (the list's selection of an offered name would win over the typing).
        form->SaveDialog->selectFile(QString());
        form->SaveDialog->setDirectory(dir.path());
        const QString typed = QString::fromUtf8(c.typed);
        QString keptText;
        bool stayed = false;
        std::shared_ptr<testsupport::SeenQuestion> no, yes;
        testsupport::onNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Typed as keys once the name box has the focus, as a user types: without it the
            // dialog puts the name of a file its list selects into the box.
            EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }, 20000));
            name->clear();
            QTest::keyClicks(name, typed);
            no = testsupport::answerNextQuestion(QMessageBox::No);
            static_cast<QDialog*>(dialog)->accept();  // as its Save button does
            no->stop = true;
            if (!no->shown)
                return;
            stayed = dialog->isVisible();
            keptText = name->text();
            EXPECT_EQ(fileBytes(saved(c.written)), older.toUtf8()) << c.typed << ": No kept the file";
            yes = testsupport::answerNextQuestion(QMessageBox::Yes);
            static_cast<QDialog*>(dialog)->accept();
            yes->stop = true;
        });
        form->Save1->trigger();
        ASSERT_NE(no, nullptr) << c.typed;
        if (*c.asked) {
            ASSERT_TRUE(no->shown) << c.typed;
            EXPECT_EQ(no->text, QStringLiteral("%1 already exists. Do you want to replace it?").arg(c.asked));
            EXPECT_EQ(no->caption, "Save As");
            EXPECT_TRUE(stayed) << c.typed << ": No returns to the dialog";
            EXPECT_EQ(keptText, typed) << c.typed << ": with the name kept";
            ASSERT_NE(yes, nullptr);
            EXPECT_TRUE(yes->shown) << c.typed;
        } else {
            EXPECT_FALSE(no->shown) << c.typed << ": asked " << no->text.toStdString();
        }
        EXPECT_EQ(magick(saved(c.written), "%wx%h"), "7x5") << c.typed;
    }
    EXPECT_EQ(fileBytes(saved("b.bmp")), older.toUtf8()) << "the quoted name replaced b.bmp";
}

// Every use of a file dialog gets a dialog of its own, gone when it closes, with everything it
// made (the completion list of its name field among them). The name chosen last is offered
// again. (The real server's case, a completion list raised by typing, is in the program's test.)
TEST_F(HolderWindow, EachSaveGetsAFreshDialogThatIsGoneAfterwards)
{
    capture(*form, solid(4, 4, 0x0000ff));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString target = saved("first.bmp");

    // A QPointer becomes null when its object is destroyed, so these can be tested after the
    // dialog is gone, where plain pointers would dangle.
    QPointer<QObject> completer;
    QPointer<QFileDialog> first;
    // The lambda runs while Save1->trigger() below is still waiting in the dialog, so the locals
    // it captures by reference are alive.
    testsupport::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        first = dialog;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        completer = name->completer();
        name->setText(target);
        // accept() is protected in QFileDialog but public in QDialog; the cast makes it callable
        // and the virtual call still ends in the file dialog's own code.
        static_cast<QDialog*>(dialog)->accept();
    });
    form->Save1->trigger();
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(first.isNull()) << "the dialog is gone once it closed";
    EXPECT_TRUE(completer.isNull()) << "and its name field's completion with it";

    const auto second = testsupport::answerNextFileDialog(QString());
    form->Save1->trigger();
    ASSERT_TRUE(second->shown);
    EXPECT_EQ(second->offered.value(0), target) << "the last name is offered again";
    EXPECT_TRUE(second->dialog.isNull());
}

// The two bitmap save dialogs remember their last folder from one run to the next, in the
// settings under the XDG configuration folder; nothing else is remembered. A folder that has gone
// meanwhile is not offered.
TEST_F(HolderWindow, TheSaveDialogRemembersOnlyItsLastFolderBetweenRuns)
{
    // Settings of this test's own, apart from the other tests of this program running beside it.
    QTemporaryDir config;
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    // Set before the first save, so that the folder is remembered under the temporary
    // configuration and not in the settings of the user running the test.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // The guard puts the variable back on every way out, a failed ASSERT included, and before
    // `config` deletes its folder. A variable that wasn't set comes back empty, which the XDG
    // rules treat as unset.
    const auto restoreConfig = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configBefore); });
    // Stops the test if Qt doesn't follow the variable, before a save could write to other
    // settings.
    ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(config.path()));
    capture(*form, solid(4, 4, 0x0000ff));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTemporaryDir folder;
    const QString target = folder.filePath("kept.png");
    // Saves with the PNG filter, the second one, so that the later check can tell a remembered
    // filter from the default first one.
    const auto first = testsupport::answerNextFileDialog(target, 10000, form->SaveDialog->nameFilters().at(1));
    form->Save1->trigger();
    ASSERT_TRUE(QFileInfo::exists(target));

    // The settings file is expected at the application's name in lower case, as a folder and again
    // as the file's name with ".conf".
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
                             QCoreApplication::applicationName().toLower() + "/" +
                             QCoreApplication::applicationName().toLower() + ".conf";
    EXPECT_TRUE(fileBytes(settings).contains(QFileInfo(folder.path()).absoluteFilePath().toUtf8()))
        << settings.toStdString();

    // The next run: a new window.
    form = std::make_unique<TForm2>();
    capture(*form, solid(4, 4, 0x0000ff));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto next = testsupport::answerNextFileDialog(QString());
    form->Save1->trigger();
    ASSERT_TRUE(next->shown);
    EXPECT_EQ(next->folder, QFileInfo(folder.path()).absoluteFilePath());
    // The dialog may offer nothing, a bare folder or some default name; what it must not offer is
    // the "kept.png" of the window before.
    EXPECT_TRUE(next->offered.isEmpty() || QFileInfo(next->offered.value(0)).fileName().isEmpty() ||
                QFileInfo(next->offered.value(0)).fileName() != "kept.png")
        << "no name is remembered";
    EXPECT_EQ(next->filter, form->SaveDialog->nameFilters().at(0)) << "nor the filter";

    const QString gone = folder.path();
    folder.remove();
    // The remembered folder is gone by now and another window starts with the same settings. The
    // check below asks just that the dialog opens somewhere else, without laying down where.
    form = std::make_unique<TForm2>();
    capture(*form, solid(4, 4, 0x0000ff));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto after = testsupport::answerNextFileDialog(QString());
    form->Save1->trigger();
    ASSERT_TRUE(after->shown);
    EXPECT_NE(after->folder, QFileInfo(gone).absoluteFilePath());
}

// The movie's save dialog gives a name typed without an extension ".avi"; a name with one keeps
// it.
TEST_F(HolderWindow, AMovieNameWithoutAnExtensionGetsAvi)
{
    struct Case {
        const char* typed;
        const char* chosen;
    };
    const Case cases[] = {{"film", "film.avi"}, {"film.AVI", "film.AVI"}, {"clip.mkv", "clip.mkv"}};
    for (const Case& c : cases) {
        const auto dialog = testsupport::answerNextFileDialog(saved(c.typed));
        // The dialog is run directly rather than through Make Movie, so no series is needed and no
        // movie is made; the name it returns is what is compared.
        const QString chosen = grabwell::runSaveDialog(*form->SaveAVIDialog);
        ASSERT_TRUE(dialog->shown) << c.typed;
        // An extension in capitals isn't doubled to "film.AVI.avi", and ".mkv" isn't replaced.
        EXPECT_EQ(chosen, saved(c.chosen)) << c.typed;
    }
}
