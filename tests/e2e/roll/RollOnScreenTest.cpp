// SPDX-License-Identifier: GPL-3.0-or-later
// A roll of the rolling list reaches the screen frame by frame: while it runs, each frame is on
// the X server's screen before the next one is drawn.
#include "controls/Roll.h"
#include "platform/forms/Fonts.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace controls {
namespace {

// Takes what the screen shows under the roll whenever a new paint of it begins: by then the
// previous frame has been put on the screen.
class ScreenRecorder : public QObject {
public:
    explicit ScreenRecorder(QWidget* widget) : m_widget(widget) {}
    std::vector<QImage> frames;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            frames.push_back(screenImage(m_widget));
        return false;
    }
    static QImage screenImage(QWidget* widget)
    {
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        return widget->screen()
            ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

private:
    QWidget* m_widget;
};

TEST(RollOnScreen, EveryFrameOfARollIsShown)
{
    TRoll roll;
    roll.setWindowTitle("roll");
    roll.resize(196, 36);
    roll.setFont({platform::makeFont(QStringLiteral("System"), -11, platform::FontWeight::Bold), platform::clWhite});
    roll.setItems({"Clipboard", "Save", "Quick Save", "Print", "Print To Fit", "Holder"});
    roll.setItemIndex(5);
    roll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    const QImage before = ScreenRecorder::screenImage(&roll);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ScreenRecorder::screenImage(&roll) == before && before.pixel(0, 0) == qRgb(0, 0, 0); }));

    ScreenRecorder recorder(&roll);
    roll.installEventFilter(&recorder);
    roll.RollUp();
    roll.removeEventFilter(&recorder);
    const QImage after = ScreenRecorder::screenImage(&roll);

    // 18 frames at this height: the screen was taken before each of the 17 later ones.
    ASSERT_EQ(recorder.frames.size(), 18u);
    std::vector<QImage> shown(recorder.frames.begin() + 1, recorder.frames.end());
    shown.push_back(after);
    QImage previous = before;
    int changes = 0;
    for (const QImage& frame : shown) {
        if (frame != previous)
            ++changes;
        previous = frame;
    }
    EXPECT_GE(changes, 16) << "the frames of the roll did not reach the screen one by one";
    EXPECT_NE(after, before);
    EXPECT_EQ(roll.ItemIndex(), 0);
}

}  // namespace
}  // namespace controls

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
