// SPDX-License-Identifier: GPL-3.0-or-later
// TRoll: the index invariant, rolling up and down with wrap-around, the frames of a roll shown
// one by one, and what the three bands show.
#include "controls/Roll.h"
#include "tests/support/PaintCounter.h"

#include <QApplication>
#include <QEvent>
#include <QWheelEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace controls {
namespace {

const QStringList kDestinations{"Clipboard", "Save", "Quick Save", "Print", "Print To Fit", "Holder"};

struct Indices {
    int prev, item, next;
};

void expectIndices(const TRoll& roll, Indices expected)
{
    EXPECT_EQ(roll.PrevIndex(), expected.prev);
    EXPECT_EQ(roll.ItemIndex(), expected.item);
    EXPECT_EQ(roll.NextIndex(), expected.next);
}

TEST(Roll, StartsBlackWithLimeTextAndSilverShadow)
{
    TRoll roll;
    EXPECT_EQ(roll.Color(), platform::clBlack);
    EXPECT_EQ(roll.Font().color, platform::clLime);
    EXPECT_TRUE(roll.Text3d());
    EXPECT_EQ(roll.Text3dColor(), platform::clSilver);
    EXPECT_EQ(roll.ItemIndex(), 0);
    EXPECT_TRUE(roll.Items().isEmpty());
}

TEST(Roll, SetItemIndexWrapsAndKeepsTheNeighbours)
{
    struct Case {
        int count;
        int set;
        Indices expected;
    };
    const Case cases[] = {
        {6, 5, {4, 5, 0}},   {6, 0, {5, 0, 1}},  {6, 3, {2, 3, 4}},  {6, 6, {5, 0, 1}},
        {6, 100, {5, 0, 1}}, {6, -1, {4, 5, 0}}, {6, -7, {4, 5, 0}}, {1, 0, {0, 0, 0}},
        {1, 3, {0, 0, 0}},   {1, -2, {0, 0, 0}}, {2, 1, {0, 1, 0}},  {2, 0, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        TRoll roll;
        roll.setItems(kDestinations.mid(0, c.count));
        roll.setItemIndex(c.set);
        SCOPED_TRACE(testing::Message() << c.count << " items, set " << c.set);
        expectIndices(roll, c.expected);
    }
}

TEST(Roll, EmptyListKeepsIndexZero)
{
    TRoll roll;
    roll.setItemIndex(4);
    EXPECT_EQ(roll.ItemIndex(), 0);
    roll.resize(100, 36);
    roll.grab();  // paints without items
    roll.RollUp();
    roll.RollDown();
    EXPECT_EQ(roll.ItemIndex(), 0);
}

TEST(Roll, IndexAfterAndBeforeWrap)
{
    TRoll roll;
    roll.setItems(kDestinations);
    EXPECT_EQ(roll.IndexAfter(5), 0);
    EXPECT_EQ(roll.IndexAfter(2), 3);
    EXPECT_EQ(roll.IndexBefore(0), 5);
    EXPECT_EQ(roll.IndexBefore(3), 2);
    roll.setItems({"only"});
    EXPECT_EQ(roll.IndexBefore(0), 0);
    EXPECT_EQ(roll.IndexAfter(0), 0);
}

// A shown roll of the tool window's size and items.
class ShownRoll : public ::testing::Test {
protected:
    void SetUp() override
    {
        roll.resize(196, 36);
        roll.setItems(kDestinations);
        roll.setItemIndex(5);
        roll.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&roll));
    }
    TRoll roll;
};

TEST_F(ShownRoll, PressesRollUpAndDownByHalf)
{
    struct Step {
        int y;
        int expectedIndex;
    };
    // Upper half: the next item comes to the middle; lower half (the middle line included):
    // the previous one.
    const Step steps[] = {{5, 0}, {30, 5}, {17, 0}, {18, 5}, {18, 4}, {0, 5}, {35, 4}};
    for (const Step& s : steps) {
        QTest::mouseClick(&roll, Qt::LeftButton, {}, QPoint(50, s.y));
        EXPECT_EQ(roll.ItemIndex(), s.expectedIndex) << "after a press at y " << s.y;
    }
    expectIndices(roll, {3, 4, 5});
}

TEST_F(ShownRoll, RightButtonDoesNotRoll)
{
    QTest::mouseClick(&roll, Qt::RightButton, {}, QPoint(50, 5));
    EXPECT_EQ(roll.ItemIndex(), 5);
}

TEST_F(ShownRoll, DoubleClickRollsTwice)
{
    // A double click arrives as a press and then a double-click press.
    QTest::mouseClick(&roll, Qt::LeftButton, {}, QPoint(50, 5));
    QTest::mouseDClick(&roll, Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_EQ(roll.ItemIndex(), 1);
}

using testsupport::PaintCounter;

TEST_F(ShownRoll, EveryFrameOfARollIsPainted)
{
    QCoreApplication::processEvents();
    PaintCounter paints;
    roll.installEventFilter(&paints);
    // Height 36: bands of 18, two phases of 9 frames, each painted at once.
    roll.RollUp();
    EXPECT_EQ(paints.count, 18);
    paints.count = 0;
    roll.resize(196, 20);
    QCoreApplication::processEvents();
    paints.count = 0;
    roll.RollDown();
    EXPECT_EQ(paints.count, 10);
}

// The colours present in a horizontal strip of the roll.
bool stripHas(const QImage& image, int top, int bottom, QRgb colour)
{
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST_F(ShownRoll, BandsShowTextWithItsShadow)
{
    roll.setFont(
        {platform::makeFont(QStringLiteral("DejaVu Sans"), -11, platform::FontWeight::Bold), platform::clWhite});
    roll.setText3dColor(platform::clBlue);
    const QImage image = roll.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Top quarter, middle half and bottom quarter each hold white text and its blue shadow.
    for (auto [top, bottom] : {std::pair{0, 9}, std::pair{9, 27}, std::pair{27, 36}}) {
        EXPECT_TRUE(stripHas(image, top, bottom, qRgb(255, 255, 255))) << top;
        EXPECT_TRUE(stripHas(image, top, bottom, qRgb(0, 0, 255))) << top;
    }
    // The middle text stands at full size: it is taller than the squeezed outer ones.
    auto inkRows = [&](int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y)
            rows += stripHas(image, y, y + 1, qRgb(255, 255, 255)) ? 1 : 0;
        return rows;
    };
    EXPECT_GT(inkRows(9, 27), inkRows(0, 9));
    roll.setText3d(false);
    const QImage flat = roll.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(stripHas(flat, 0, 36, qRgb(0, 0, 255)));
}

TEST_F(ShownRoll, MiddleTextIsCentredAndCutOnBothSides)
{
    roll.setItems({QString(60, QLatin1Char('W'))});
    roll.setItemIndex(0);
    roll.setText3d(false);
    const QImage image = roll.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Text wider than the control reaches both edges of the middle band.
    auto inkAt = [&](int x) {
        for (int y = 9; y < 27; ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return true;
        return false;
    };
    EXPECT_TRUE(inkAt(0) || inkAt(1));
    EXPECT_TRUE(inkAt(195) || inkAt(194));
}

}  // namespace
}  // namespace controls

namespace controls {
namespace {

TEST(Roll, KeysAndTheWheelRollItAsPressesInItsHalvesDo)
{
    // Up rolls as a press in the upper half (the next item comes to the middle), Down as one in
    // the lower half; the wheel a roll per notch (120), also when a notch comes in pieces.
    struct Case {
        const char* what;
        std::function<void(TRoll&)> act;
        int expectedItem;
    };
    const auto wheel = [](TRoll& roll, int delta) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&roll, &event);
    };
    const std::vector<Case> cases = {
        {"Up", [](TRoll& roll) { QTest::keyClick(&roll, Qt::Key_Up); }, 3},
        {"Down", [](TRoll& roll) { QTest::keyClick(&roll, Qt::Key_Down); }, 1},
        {"Up twice",
         [](TRoll& roll) {
             QTest::keyClick(&roll, Qt::Key_Up);
             QTest::keyClick(&roll, Qt::Key_Up);
         },
         4},
        {"Ctrl+Up is not a roll", [](TRoll& roll) { QTest::keyClick(&roll, Qt::Key_Up, Qt::ControlModifier); }, 2},
        {"wheel away", [&](TRoll& roll) { wheel(roll, 120); }, 3},
        {"wheel towards", [&](TRoll& roll) { wheel(roll, -120); }, 1},
        {"half a notch", [&](TRoll& roll) { wheel(roll, 60); }, 2},
        {"two halves",
         [&](TRoll& roll) {
             wheel(roll, 60);
             wheel(roll, 60);
         },
         3},
        {"two notches at once", [&](TRoll& roll) { wheel(roll, -240); }, 0},
    };
    for (const Case& c : cases) {
        TRoll roll;
        roll.setItems(kDestinations);
        roll.setItemIndex(2);
        roll.resize(200, 38);
        roll.setFocusPolicy(Qt::TabFocus);
        roll.show();
        c.act(roll);
        EXPECT_EQ(roll.ItemIndex(), c.expectedItem) << c.what;
    }
}

}  // namespace
}  // namespace controls
