// SPDX-License-Identifier: GPL-3.0-or-later
// TASpinEdit: reading and writing Value, the clamp on leaving the box, the arrows and keys, and
// the typing filter. TABitbtn: docked inside a panel.
#include "controls/Abbtn.h"
#include "controls/Aspedit.h"
#include "controls/Mrpanel.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace controls {
namespace {

// The Holder's frames-per-second box: limits 1 and 30000, value 15.
class FpsBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window owns both boxes as their parent, so the fixture never deletes them. Focus is
        // waited for because key presses and the clamp on leaving depend on it, and window
        // activation can take effect later than the call.
        window.resize(200, 80);
        box = new TASpinEdit(&window);
        other = new QLineEdit(&window);
        other->move(0, 40);
        box->setMinValue(1);
        box->setMaxValue(30000);
        box->setValue(15);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
    }
    void leaveBox()
    {
        // Losing the focus is what triggers the clamp. A failed ASSERT here returns from this
        // helper only; the calling test carries on.
        other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    }
    QWidget window;
    TASpinEdit* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST(SpinEdit, StartsAtZeroWithoutLimits)
{
    TASpinEdit box;
    EXPECT_EQ(box.text(), "0");
    EXPECT_EQ(box.Increment(), 1);
    box.setValue(-123456);
    EXPECT_EQ(box.text(), "-123456");
    // Even without limits the value is held to the int range: 2^40 does not fit and becomes
    // 2147483647.
    box.setValue(std::int64_t{1} << 40);
    EXPECT_EQ(box.Value(), 2147483647);
}

TEST_F(FpsBox, ValueReadsTheTextAndWritesWithinTheLimits)
{
    struct Case {
        const char* text;
        int value;
    };
    // Text that does not parse as an int reads as the minimum, 1; this covers "1.5" and the too
    // large 99999999999. A number that parses is returned as it stands, even outside the limits,
    // as with 40000, -5 and 0.
    const Case reads[] = {{"15", 15}, {"abc", 1},         {"", 1},    {"40000", 40000}, {"-5", -5},
                          {"+7", 7},  {"99999999999", 1}, {"1.5", 1}, {" 12 ", 12},     {"0", 0}};
    for (const Case& c : reads) {
        box->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(box->Value(), c.value) << c.text;
        EXPECT_EQ(box->text(), QString::fromLatin1(c.text)) << "reading keeps the text";
    }
    const std::pair<int, const char*> writes[] = {{0, "1"}, {-4, "1"}, {30001, "30000"}, {250, "250"}};
    for (auto [value, text] : writes) {
        box->setValue(value);
        EXPECT_EQ(box->text(), QString::fromLatin1(text)) << value;
    }
}

TEST_F(FpsBox, LeavingTheBoxClampsOnlyAValueOutsideTheLimits)
{
    // The text reads as 1, which lies within the limits, so leaving has nothing to correct and the
    // letters stay.
    box->setText("abc");
    leaveBox();
    EXPECT_EQ(box->text(), "abc");
    EXPECT_EQ(box->Value(), 1);

    // The box must hold the focus again, or the next leaveBox would cause no focus change and no
    // clamp.
    box->setFocus();
    box->setText("40000");
    EXPECT_EQ(box->Value(), 40000);
    leaveBox();
    EXPECT_EQ(box->text(), "30000");

    box->setFocus();
    box->setText("-3");
    leaveBox();
    EXPECT_EQ(box->text(), "1");
}

TEST_F(FpsBox, ArrowsAndKeysStepByTheIncrement)
{
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->Value(), 16);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->Value(), 14);
    // The buttons use the same increment as the keys: 14 + 5 = 19, then back to 14.
    box->setIncrement(5);
    QTest::mouseClick(box->upButton(), Qt::LeftButton);
    EXPECT_EQ(box->Value(), 19);
    QTest::mouseClick(box->downButton(), Qt::LeftButton);
    EXPECT_EQ(box->Value(), 14);
    box->setIncrement(1);
    // At a limit, a step is clamped and does not wrap: 30001 becomes 30000, and below 0 becomes 1.
    box->setValue(30000);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->text(), "30000");
    box->setValue(1);
    QTest::mouseClick(box->downButton(), Qt::LeftButton);
    EXPECT_EQ(box->text(), "1");
    // Letters in the box count as the minimum.
    box->setText("xyz");
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->text(), "2");
}

TEST_F(FpsBox, ReadOnlyBoxDoesNotStep)
{
    // Read-only has to stop both ways of stepping, the keys and the buttons.
    box->setReadOnly(true);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::mouseClick(box->upButton(), Qt::LeftButton);
    EXPECT_EQ(box->text(), "15");
}

TEST_F(FpsBox, TypingAcceptsOnlyNumberCharacters)
{
    box->clear();
    // The filter judges single characters, not the whole text: the letters and the space are
    // dropped, while "12+-3" passes although it is no number.
    QTest::keyClicks(box, "1a2+b-3 x");
    EXPECT_EQ(box->text(), "12+-3");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), "12+-3");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "12+-");
    // Taken from the system locale, so the check holds whether the separator is a point or a
    // comma.
    const QString separator = QLocale::system().decimalPoint();
    QTest::keyClicks(box, separator);
    EXPECT_EQ(box->text(), "12+-" + separator);
}

TEST(Abbtn, AlignedLeftSitsAgainstThePanelsInnerEdge)
{
    TMRPanel panel;
    panel.resize(200, 50);
    panel.setBorderWidth(2);
    panel.setBevelInner(bvLowered);
    panel.setBevelWidth(2);
    // Declared after the panel so that it is destroyed before its parent. Its width is not set
    // here: alLeft keeps the button's own 89 pixels and stretches only the height, to 50 - 12 =
    // 38.
    TABitbtn button(&panel);
    button.setCaption("Cancel");
    button.setAlign(platform::alLeft);
    // Outer bevel 2, border 2, inner bevel 2.
    EXPECT_EQ(button.geometry(), QRect(6, 6, 89, 38));
    int clicks = 0;
    button.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &button);
        ++clicks;
    };
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace controls
