// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell on real desktops, under Xvfb: the Holder on a desktop scaled by 2 and across two
// monitors, message boxes on the monitor of the window that raised them, the frame a window
// manager shows (openbox and metacity, whose frame window carries invisible resize borders) and
// the tool window kept out of the grabs it lies over. The oracle is the screen as ImageMagick's
// import reads it from the root window, and the window managers' own properties read by xprop.
#include "bitmap/Bitmap.h"
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "grabwell/core/HolderSeries.h"
#include "platform/app/Application.h"
#include "tests/support/GrabwellWindows.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ToolWindows.h"
#include "tests/support/X11Peers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using namespace x11test;
using grabwell::Form1;
using grabwell::Form2;

QString g_pictures;  // the quick-save folder of this run

QString arg(int n)
{
    return QString::number(n);
}

// Every pixel differs from its neighbours along both axes, so a stretch or a shift by one shows.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 13) & 0xff, ((x >> 5) * 37 + (y >> 5) * 11) & 0xff));
    }
    return image;
}

// The whole desktop in device pixels (the root window's size).
QSize desktopPixels()
{
    const x::Rect screen = x::screenRect();
    return {screen.width(), screen.height()};
}

// Where a widget stands on the screen, in the screen's device pixels.
x::Rect deviceRect(const QWidget* widget)
{
    const QWidget* top = widget->window();
    const auto inside = x::clientRect(static_cast<x::WindowId>(top->winId()));
    if (!inside)
        return {};
    const qreal scale = widget->devicePixelRatioF();
    const QPoint offset = (QPointF(widget->mapTo(top, QPoint(0, 0))) * scale).toPoint();
    const QSize size = (QSizeF(widget->size()) * scale).toSize();
    return {inside->left + offset.x(), inside->top + offset.y(), inside->left + offset.x() + size.width(),
            inside->top + offset.y() + size.height()};
}

// How many pixels of two pictures differ in colour; -1 for pictures of different sizes.
long differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff) ? 1 : 0;
    }
    return n;
}

QRect toQRect(const x::Rect& r)
{
    return {r.left, r.top, r.width(), r.height()};
}

// Waits until the window manager shows `window` where Qt placed it and Qt knows its frame.
bool waitUntilShownWhereQtSays(QWidget* window)
{
    const auto id = static_cast<x::WindowId>(window->winId());
    return waitFor([&] {
        const auto inside = x::clientRect(id);
        const qreal scale = window->devicePixelRatioF();
        return window->isVisible() && inside && frameOf(id) != id && frameOf(id) != 0 &&
               (QPointF(window->mapToGlobal(QPoint(0, 0))) * scale).toPoint() == QPoint(inside->left, inside->top);
    });
}

// ---- the Holder ----

// The Holder shows each image pixel for pixel, centred in device pixels on its display, and cut
// only where the image is larger than the whole desktop (or than the display, at its far side).
TEST(Holder, DrawsEveryImagePixelOnOneScreenPixel)
{
    const QSize desktop = desktopPixels();
    // Over the whole desktop (across both monitors where there are two), less room for the
    // window manager's frame.
    const QRect logical = QGuiApplication::primaryScreen()->virtualGeometry();
    const QRect before = Form2->geometry();
    Form2->show();
    Form2->setGeometry(logical.x() + 10, logical.y() + 40, logical.width() - 20, logical.height() - 60);
    ASSERT_TRUE(waitUntilShownWhereQtSays(Form2));
    const QSize sizes[] = {{402, 150}, {2002, 300}, desktop};
    for (const QSize size : sizes) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QImage image = pattern(size);
        Form2->Series.appendImage([&](const QString& path) {
            bitmap::TBitmap bitmap;
            bitmap.Assign(image);
            bitmap.SaveToFile(path);
        });
        Form2->ImageIndex = Form2->Series.count() - 1;
        Form2->ShowImage();
        // An image larger than the whole desktop along either side is shown on a picture of the
        // desktop's size, black where the image does not reach.
        const bool fits = size.width() <= desktop.width() && size.height() <= desktop.height();
        const QSize cut = fits ? size : desktop;
        EXPECT_EQ(QSize(Form2->Picture.Width(), Form2->Picture.Height()), cut) << "cut to the whole desktop only";
        QImage picture(cut, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter(&picture).drawImage(0, 0, image);

        // What the screen should show over the display: black, the picture centred on it in
        // device pixels (from the edge along a side where it is larger).
        QImage expected;
        QImage onScreen;
        const bool same = waitFor([&] {
            const x::Rect panel = deviceRect(Form2->DPanel);
            expected = QImage(panel.width(), panel.height(), QImage::Format_RGB32);
            expected.fill(Qt::black);
            QPainter painter(&expected);
            painter.drawImage(grabwell::centredOrigin(panel.width(), cut.width()),
                              grabwell::centredOrigin(panel.height(), cut.height()), picture);
            painter.end();
            onScreen = screenshot().copy(toQRect(panel));
            // The tool window stays on top of the Holder: what it covers is left out.
            const auto strip = x::windowRect(static_cast<x::WindowId>(Form1->winId()));
            if (strip) {
                const QRect covered = toQRect(*strip).translated(-panel.left, -panel.top);
                for (QImage* shot : {&expected, &onScreen}) {
                    QPainter blank(shot);
                    blank.fillRect(covered, Qt::black);
                }
            }
            return differing(onScreen, expected) == 0;
        });
        EXPECT_TRUE(same) << differing(onScreen, expected) << " pixels of the display differ";
    }
    Form2->Series.removeAllImages();
    Form2->ShowEmptyHolder();
    Form2->hide();
    Form2->setGeometry(before);
}

// ---- message boxes ----

struct BoxPlace {
    bool shown = false;
    x::Rect inside;  // the box's own window on the screen
};

std::shared_ptr<BoxPlace> readNextBoxPlace()
{
    auto place = std::make_shared<BoxPlace>();
    testsupport::onNextModal(
        [place](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
                return;
            const auto id = static_cast<x::WindowId>(box->winId());
            waitFor([&] { return frameOf(id) != id && frameOf(id) != 0; });
            place->shown = true;
            place->inside = *x::clientRect(id);
            box->accept();
        },
        20000);
    return place;
}

// Two monitors side by side: a box opens centred on the monitor showing the window that raised
// it, whichever that is.
TEST(MessageBoxes, OpenCentredOnTheMonitorOfTheWindowThatRaisedThem)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "two monitors";
    struct Case {
        const char* what = nullptr;
        QWidget* window = nullptr;
        QPoint at;            // where the window goes, in Qt's coordinates
        int monitorLeft = 0;  // the monitor it is then on, in device pixels
    };
    Form2->show();
    const Case cases[] = {
        {"the strip on the right monitor", Form1, {1280 + 300, 400}, 1280},
        {"the Holder on the left monitor", Form2, {200, 300}, 0},
        {"the strip back on the left", Form1, {400, 500}, 0},
        {"the Holder on the right", Form2, {1280 + 600, 200}, 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.window->move(c.at);
        ASSERT_TRUE(waitUntilShownWhereQtSays(c.window));
        const auto place = readNextBoxPlace();
        platform::showMessage(QStringLiteral("Where am I?"), c.window);
        ASSERT_TRUE(place->shown);
        const x::Rect& box = place->inside;
        EXPECT_LE(std::abs(box.left - (c.monitorLeft + (1280 - box.width()) / 2)), 1) << box.left;
        EXPECT_LE(std::abs(box.top - (1024 - box.height()) / 2), 1) << box.top;
    }
    Form2->hide();
}

// ---- frames ----

struct Sides {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// A property of four CARDINALs as xprop reads it; nullopt when the window has none.
std::optional<Sides> sidesOf(x::WindowId w, const QString& name)
{
    const QString out = run("xprop", {"-id", arg(int(w)), name});
    const auto m = QRegularExpression(R"(= (\d+), (\d+), (\d+), (\d+))").match(out);
    if (!m.hasMatch())
        return std::nullopt;
    return Sides{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
}

x::Rect grown(const x::Rect& r, const Sides& s)
{
    return {r.left - s.left, r.top - s.top, r.right + s.right, r.bottom + s.bottom};
}

x::Rect shrunk(const x::Rect& r, const Sides& s)
{
    return {r.left + s.left, r.top + s.top, r.right - s.right, r.bottom - s.bottom};
}

// Grabs `window` through the Capture or the Capture inside the frame button into a quick-save
// file and returns its path.
QString quickSaveOf(x::WindowId window, bool wholeWindow)
{
    QDir(g_pictures).removeRecursively();
    Form1->SelectedWindow = window;
    Form1->Roll1->setItemIndex(2);
    if (wholeWindow)
        Form1->MinBtnClick(Form1->BitBtn1);
    else
        Form1->bitbtn2Click(Form1->bitbtn2);
    return g_pictures + "/0.BMP";
}

// The frame a window manager shows around a window is what a grab with the frame takes: its
// frame window less the invisible borders _NET_FRAME_EXTENTS leaves out (metacity's are 26
// pixels wide), and a window that draws its own shadow (_GTK_FRAME_EXTENTS) without it.
TEST(Frames, AGrabWithTheFrameTakesTheVisibleFrame)
{
    struct Case {
        const char* what = nullptr;
        std::optional<Sides> ownShadow;  // set on the window as a program drawing its own shadow does
    };
    const Case cases[] = {{"decorated by the window manager", std::nullopt},
                          {"with its own shadow", Sides{9, 11, 5, 13}}};
    QTemporaryDir work;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Peer xterm{"xterm", {"-bg", "#336699"}, "gw-frames", "40x10+60+60"};
        const x::WindowId client = xterm.client();
        ASSERT_NE(client, 0u);
        if (c.ownShadow) {
            const Sides& s = *c.ownShadow;
            run("xprop", {"-id", arg(int(client)), "-f", "_GTK_FRAME_EXTENTS", "32c", "-set", "_GTK_FRAME_EXTENTS",
                          QString("%1, %2, %3, %4").arg(s.left).arg(s.right).arg(s.top).arg(s.bottom)});
            ASSERT_TRUE(waitFor([&] { return sidesOf(client, "_GTK_FRAME_EXTENTS").has_value(); }));
        }
        std::optional<Sides> frameSides;
        ASSERT_TRUE(waitFor([&] { return (frameSides = sidesOf(client, "_NET_FRAME_EXTENTS")).has_value(); }))
            << "the window manager says how wide its frame is";
        const x::Rect own = xwininfo(client).rect;
        const x::Rect inside = c.ownShadow ? shrunk(own, *c.ownShadow) : own;
        const x::Rect visible = grown(inside, *frameSides);
        const x::Rect frameWindow = xwininfo(frameOf(client)).rect;
        RecordProperty(c.what, QString("frame window %1x%2, visible frame %3x%4")
                                   .arg(frameWindow.width())
                                   .arg(frameWindow.height())
                                   .arg(visible.width())
                                   .arg(visible.height())
                                   .toStdString());
        EXPECT_EQ(x::windowRect(client), visible);
        EXPECT_EQ(x::clientRect(client), inside);

        for (const bool whole : {true, false}) {
            SCOPED_TRACE(whole ? "with frame" : "inside the frame");
            const x::Rect expected = whole ? visible : inside;
            const QString saved = quickSaveOf(client, whole);
            ASSERT_TRUE(waitFor([&] { return QFile::exists(saved); }));
            const QString crop = work.filePath("crop.png");
            ASSERT_TRUE(cropScreen(expected, crop));
            EXPECT_EQ(imageSize(saved), QSize(expected.width(), expected.height()));
            EXPECT_EQ(differingPixels(saved, crop), 0);
        }
    }
}

// ---- the strip out of the picture ----

// A grab with the capture picker, as the user makes it: pressed on the picker, dragged to `at`
// and released there, into a quick-save file; returns its path.
QString quickSaveByPick(QPoint at)
{
    QDir(g_pictures).removeRecursively();
    Form1->Roll1->setItemIndex(2);
    const QString saved = g_pictures + "/0.BMP";
    const QPoint start = centreOf(Form1->Image2);
    std::atomic<bool> released{false};
    std::thread driver([&] {
        pressAndDrag(start, at);
        xdo({"mouseup", "1"});
        released = true;
    });
    EXPECT_TRUE(
        waitFor([&] { return released && Form1->PickFinished && !Form1->Busy && QFile::exists(saved); }, 30000));
    driver.join();
    return saved;
}

// A window lying under the tool window is grabbed without it, and the tool window is back where
// it was at once. The windows under it here are painted by the X server itself (the root's solid
// background, an xterm's empty lines in its background colour), so what they show without the
// strip is known.
TEST(Strip, AGrabUnderTheStripLeavesItOut)
{
    run("xsetroot", {"-solid", "#204060"});
    Peer xterm{"xterm", {"-bg", "#604020"}, "gw-under-strip", "100x40+20+20"};
    const x::WindowId client = xterm.client();
    const x::WindowId text = xwininfo(client).children.at(0);
    const x::Rect textArea = xwininfo(text).rect;
    struct Case {
        const char* what = nullptr;
        x::WindowId target = 0;
        bool wholeWindow = false;
        QPoint stripAt;       // the strip's place, in the screen's pixels
        QRgb under = 0;       // what lies under the strip
        bool byPick = false;  // released over the target's visible part, the picker still pressed
    };
    const Case cases[] = {
        {"the bare desktop, whole", x::rootWindow(), true, {700, 800}, qRgb(0x20, 0x40, 0x60)},
        {"the lower lines of an xterm, inside its frame",
         client,
         false,
         {textArea.left + 40, textArea.bottom - 90},
         qRgb(0x60, 0x40, 0x20)},
        {"an xterm's text window picked with the capture picker",
         text,
         true,
         {textArea.left + 40, textArea.bottom - 90},
         qRgb(0x60, 0x40, 0x20),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form1->move(c.stripAt);
        ASSERT_TRUE(waitUntilShownWhereQtSays(Form1));
        const auto id = static_cast<x::WindowId>(Form1->winId());
        const x::Rect strip = *x::windowRect(id);
        const x::Rect stripInside = *x::clientRect(id);
        const x::Rect grabbed = *(c.wholeWindow ? x::windowRect(c.target) : x::clientRect(c.target));
        ASSERT_TRUE(contains(grabbed, {strip.left, strip.top}) &&
                    contains(grabbed, {strip.right - 1, strip.bottom - 1}));

        const QString saved = c.byPick ? quickSaveByPick(QPoint(textArea.left + 20, textArea.top + 20))
                                       : quickSaveOf(c.target, c.wholeWindow);
        ASSERT_TRUE(waitFor([&] { return QFile::exists(saved); }));
        EXPECT_EQ(Form1->SelectedWindow, c.target);
        QImage picture(saved);
        ASSERT_FALSE(picture.isNull());
        picture = picture.convertToFormat(QImage::Format_RGB32);
        const QRect under = toQRect(strip).translated(-grabbed.left, -grabbed.top);
        int covered = 0;
        for (int y = under.top(); y <= under.bottom(); ++y) {
            for (int x = under.left(); x <= under.right(); ++x)
                covered += (picture.pixel(x, y) | 0xff000000u) != c.under ? 1 : 0;
        }
        EXPECT_EQ(covered, 0) << "pixels of the strip in the picture, of " << under.width() * under.height();
        // Shown again, where it was.
        EXPECT_TRUE(Form1->isVisible());
        EXPECT_TRUE(waitFor([&] { return x::isViewableWithFrame(id) && x::clientRect(id) == stripInside; }));
    }
    // A grab of the strip itself keeps it in: it is what is grabbed.
    const auto own = static_cast<x::WindowId>(Form1->MRPanel1->winId());
    const QString saved = quickSaveOf(own, true);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(saved); }));
    QTemporaryDir work;
    ASSERT_TRUE(cropScreen(*x::windowRect(own), work.filePath("panel.png")));
    EXPECT_EQ(differingPixels(saved, work.filePath("panel.png")), 0);

    // Closed while it is hidden for a grab (last: the strip stays closed), it is not shown again.
    Form1->move(700, 800);
    ASSERT_TRUE(waitUntilShownWhereQtSays(Form1));
    QTimer::singleShot(0, Form1, [] { Form1->close(); });
    const QString last = quickSaveOf(x::rootWindow(), true);
    EXPECT_TRUE(QFile::exists(last)) << "the grab under way is delivered";
    EXPECT_FALSE(Form1->isVisible()) << "the closed strip is not shown again";
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(x11test::collectXcbErrors);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    g_pictures = home.path() + "/Pictures";
    // Two monitors on one wide screen, as RandR lets a screen be split, before Qt reads them.
    if (qEnvironmentVariableIntValue("GW_TEST_MONITORS") == 2) {
        x11test::run("xrandr", {"--setmonitor", "left", "1280/338x1024/270+0+0", "screen"});
        x11test::run("xrandr", {"--setmonitor", "right", "1280/338x1024/270+1280+0", "none"});
    }

    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    if (!x11test::showGrabwellWindows())
        return 2;
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    grabwelltest::deleteToolWindows();
    return status;
}
