// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell's tool window offscreen: the layout, the panels' sizing edges and the button widths
// that follow, the popup menu, hints, showing the Holder and closing.
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "platform/app/Application.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ToolWindows.h"

#include <QAction>
#include <QFileInfo>
#include <QHelpEvent>
#include <QToolTip>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace grabwell {
namespace {

// Fixture for the tool window tests. Its base class brings the windows up and down; this class
// adds a known hint state, a helper that resizes a panel through real mouse events, and the button
// geometry as one list. The tests read and drive the windows through the global Form1 and Form2.
class ToolWindow : public grabwelltest::ToolWindowsTest {
protected:
    void SetUp() override
    {
        // The hint switch belongs to the platform layer, not to a window, so its state outlasts a
        // test. It is set before the windows are shown, so that each test starts with hints on.
        platform::setHintsEnabled(true);
        showToolWindows();
    }
    void TearDown() override
    {
        ToolWindowsTest::TearDown();
        // Set again after the base teardown, so a test that stopped with hints off does not affect
        // later ones.
        platform::setHintsEnabled(true);
    }
    // Drags a panel's right edge by `dx`, through the hit test as the user would.
    static void dragRightEdge(QWidget* panel, int dx)
    {
        // Three pixels in from the right lies inside the seven-pixel sizing edge, so the press
        // begins a resize.
        const QPoint local(panel->width() - 3, panel->height() / 2);
        // Mapped to Form1 once, before the drag, because the pointer may end outside the panel:
        // dragging a 49-pixel panel by 11 goes from x 46 to x 57. Moves and release are then given
        // in Form1's coordinates.
        const QPoint start = panel->mapTo(Form1, local);
        QTest::mouseMove(panel, local);
        QTest::mousePress(panel, Qt::LeftButton, {}, local);
        // A halfway stop makes the drag arrive as more than one move. For an odd distance the
        // division truncates, so 5 stops at 2 before reaching 5.
        QTest::mouseMove(Form1, start + QPoint(dx / 2, 0));
        QTest::mouseMove(Form1, start + QPoint(dx, 0));
        QTest::mouseRelease(Form1, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }
    // Lists the buttons from left to right. Callers rely on that order when they compare
    // positions.
    std::vector<QRect> buttons() const
    {
        return {Form1->BitBtn1->geometry(), Form1->bitbtn2->geometry(), Form1->BitBtn3->geometry(),
                Form1->bitBtn4->geometry()};
    }
};

TEST_F(ToolWindow, StartsWithTheStripLaidOutLeftToRight)
{
    EXPECT_EQ(Form1->windowTitle(), "Grabwell");
    // The four panels fill this width exactly: 49 + 49 + 144 + 202 = 444. Each one starts where
    // the previous one ends, at 0, 49, 98 and 242.
    EXPECT_EQ(Form1->size(), QSize(444, 42));
    EXPECT_TRUE(Form1->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Form1->MRPanel1->geometry(), QRect(0, 0, 49, 42));
    EXPECT_EQ(Form1->MRPanel4->geometry(), QRect(49, 0, 49, 42));
    EXPECT_EQ(Form1->MRPanel3->geometry(), QRect(98, 0, 144, 42));
    EXPECT_EQ(Form1->MRPanel2->geometry(), QRect(242, 0, 202, 42));
    // A 6-pixel margin on every side of a 49 by 42 panel leaves 37 by 30.
    EXPECT_EQ(Form1->Image1->geometry(), QRect(6, 6, 37, 30));
    EXPECT_EQ(Form1->Image2->geometry(), QRect(6, 6, 37, 30));
    EXPECT_EQ(Form1->Roll1->geometry(), QRect(3, 3, 196, 36));
    // The buttons stand edge to edge from x 3, each 33 wide, and end at 135 inside the 144-pixel
    // panel.
    const std::vector<QRect> expected{QRect(3, 3, 33, 36), QRect(36, 3, 33, 36), QRect(69, 3, 33, 36),
                                      QRect(102, 3, 33, 36)};
    EXPECT_EQ(buttons(), expected);
    EXPECT_EQ(Form1->bitBtn4->Caption(), "0");
    EXPECT_TRUE(Form1->PickFinished);
    EXPECT_FALSE(Form1->Busy);
    EXPECT_EQ(Form1->SelectedWindow, 0u);
    EXPECT_TRUE(Form1->MRPanel1->testAttribute(Qt::WA_NativeWindow));
    EXPECT_TRUE(Form1->MRPanel4->testAttribute(Qt::WA_NativeWindow));
    // The rolling list shows Holder, with Print To Fit above and Clipboard below.
    const controls::TRoll& roll = *Form1->Roll1;
    EXPECT_EQ(roll.Items().at(roll.ItemIndex()), "Holder");
    EXPECT_EQ(roll.Items().at(roll.PrevIndex()), "Print To Fit");
    EXPECT_EQ(roll.Items().at(roll.NextIndex()), "Clipboard");
    // Looks the objects up by object name, which is case-sensitive, so the mixed spellings of the
    // button names matter.
    for (const char* name :
         {"PopupMenu1", "About1", "MRPanel2", "Roll1", "MRPanel1", "Image1", "SaveDialog1", "PrintDialog1", "Hints1",
          "MRPanel3", "close1", "BitBtn1", "BitBtn3", "bitBtn4", "bitbtn2", "MRPanel4", "Image2"})
        EXPECT_NE(Form1->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(ToolWindow, ButtonWidthFollowsTheButtonPanelsWidth)
{
    struct Case {
        int panelWidth;
        int buttonWidth;
    };
    // The expected widths equal (panel width - 10) / 4 rounded down: 144 gives 134 / 4 = 33, and
    // 61 gives 51 / 4 = 12. At 12 the result is 0 and all four buttons collapse onto x 3. The
    // cases run on the same window, so each starts from the width the last one left, growing and
    // shrinking in turn.
    for (const Case c : {Case{110, 25}, Case{144, 33}, Case{200, 47}, Case{61, 12}, Case{12, 0}}) {
        // As the system sizes a panel: its bounds change, its resize handler re-aligns.
        Form1->MRPanel3->resize(c.panelWidth, 42);
        SCOPED_TRACE(c.panelWidth);
        int left = 3;
        for (const QRect& button : buttons()) {
            EXPECT_EQ(button, QRect(left, 3, c.buttonWidth, 36));
            left += c.buttonWidth;
        }
        // The last panel takes whatever the others leave, so a width of 110 puts it at 208 with
        // 236 pixels.
        EXPECT_EQ(Form1->MRPanel2->geometry(), QRect(98 + c.panelWidth, 0, 444 - 98 - c.panelWidth, 42));
    }
}

TEST_F(ToolWindow, DraggingTheButtonPanelsEdgeNarrowsTheButtons)
{
    // The press lands at x 98 + 141 = 239 and the release at 205, which takes the panel from 144
    // to 110.
    dragRightEdge(Form1->MRPanel3, -34);
    EXPECT_EQ(Form1->MRPanel3->width(), 110);
    for (const QRect& button : buttons())
        EXPECT_EQ(button.width(), 25);
    EXPECT_EQ(Form1->MRPanel2->geometry(), QRect(208, 0, 236, 42));
}

TEST_F(ToolWindow, DraggingThePickersEdgeMovesTheOtherPanels)
{
    // Widening the first panel shifts the next two without resizing them; the last one absorbs the
    // change, going from 202 to 191.
    dragRightEdge(Form1->MRPanel1, 11);
    EXPECT_EQ(Form1->MRPanel1->geometry(), QRect(0, 0, 60, 42));
    EXPECT_EQ(Form1->MRPanel4->geometry(), QRect(60, 0, 49, 42));
    EXPECT_EQ(Form1->MRPanel3->geometry(), QRect(109, 0, 144, 42));
    EXPECT_EQ(Form1->MRPanel2->geometry(), QRect(253, 0, 191, 42));
    // Continues from the layout the first drag left, so the positions move on from 109 to 114 and
    // from 253 to 258.
    dragRightEdge(Form1->MRPanel4, 5);
    EXPECT_EQ(Form1->MRPanel3->geometry(), QRect(114, 0, 144, 42));
    EXPECT_EQ(Form1->MRPanel2->geometry(), QRect(258, 0, 186, 42));
}

TEST_F(ToolWindow, SizingEdgeIsTheRightmostSevenPixels)
{
    for (controls::TMRPanel* panel : {Form1->MRPanel1, Form1->MRPanel4, Form1->MRPanel3}) {
        const int w = panel->width();
        // Tests both sides of the boundary. In a 49-pixel panel x 41 is still client area, while
        // 42 and 48 are on the edge.
        for (auto [x, expected] : {std::pair{w - 8, platform::HTCLIENT}, std::pair{w - 7, platform::HTRIGHT},
                                   std::pair{w - 1, platform::HTRIGHT}, std::pair{5, platform::HTCLIENT}}) {
            const QPoint screen = panel->mapToGlobal(QPoint(x, 10));
            EXPECT_EQ(panel->hitTest(QPoint(x, 10), screen), expected)
                << panel->objectName().toStdString() << " x " << x;
        }
    }
    // The form itself answers as a caption, the hit-test code by which a window is moved when
    // dragged.
    EXPECT_EQ(Form1->hitTest(QPoint(0, 0), Form1->mapToGlobal(QPoint(0, 0))), platform::HTCAPTION);
}

TEST_F(ToolWindow, PopupMenuOpensOnlyOverTheButtonsAndTheList)
{
    struct Case {
        QWidget* widget;
        bool opens;
    };
    const Case cases[] = {{Form1->Roll1, true},    {Form1->MRPanel3, true}, {Form1->bitBtn4, true},
                          {Form1->BitBtn1, true},  {Form1->Image1, false},  {Form1->Image2, false},
                          {Form1->MRPanel1, false}};
    for (const Case& c : cases) {
        // Remembered so that the right click can be shown to leave the list's selection alone,
        // which matters when the list itself is clicked.
        const int index = Form1->Roll1->ItemIndex();
        QTest::mouseClick(c.widget, Qt::RightButton, {}, QPoint(2, 2));
        if (c.opens)
            EXPECT_TRUE(QTest::qWaitFor([] { return Form1->PopupMenu1->isVisible(); }))
                << c.widget->objectName().toStdString();
        else
            EXPECT_FALSE(Form1->PopupMenu1->isVisible()) << c.widget->objectName().toStdString();
        EXPECT_EQ(Form1->Roll1->ItemIndex(), index);
        // Closed before the next case, since a menu left open would make that case's visibility
        // check meaningless.
        Form1->PopupMenu1->hide();
    }
    // "Capture a Region…" with the capture options, apart from the window's own items.
    const QStringList items{
        "Capture the Whole Screen", "Delay", "Include the Pointer", "Capture a Region…", "", "Hints", "About", "close"};
    QStringList shown;
    // Compares the actions in order as well as by text. The empty entry stands for an action
    // without text between the capture items and the rest.
    for (QAction* action : Form1->PopupMenu1->actions())
        shown << action->text();
    EXPECT_EQ(shown, items);
}

TEST_F(ToolWindow, HintsItemTurnsHintsOffAndOnAgain)
{
    EXPECT_TRUE(Form1->Hints1->isChecked());
    Form1->Hints1->trigger();
    EXPECT_FALSE(Form1->Hints1->isChecked());
    EXPECT_FALSE(platform::hintsEnabled());
    Form1->Hints1->trigger();
    EXPECT_TRUE(Form1->Hints1->isChecked());
    EXPECT_TRUE(platform::hintsEnabled());
}

TEST_F(ToolWindow, AboutNamesTheProgramItsVersionCopyrightAndLicenceInAPlainMessageBox)
{
    // Gives the caption check below a known title to compare with.
    platform::setTitle("Grabwell");
    // Arranged before the trigger, because a modal box would otherwise hold up the test inside
    // that call.
    auto seen = testsupport::closeNextMessageBox();
    Form1->About1->trigger();
    // Stops here if no box appeared, as the text and caption would then have nothing to say.
    ASSERT_TRUE(seen->shown);
    EXPECT_TRUE(seen->text.startsWith(QStringLiteral("Grabwell\nVersion ") + platform::programVersion() + "\n"))
        << seen->text.toStdString();
    EXPECT_TRUE(seen->text.contains("Copyright 2026 "));
    EXPECT_TRUE(seen->text.contains("GNU General Public License, version 3 or later"));
    // Captioned as the windows are, not with the executable's name.
    EXPECT_EQ(seen->caption, "Grabwell");
    EXPECT_TRUE(Form1->isVisible());
}

TEST_F(ToolWindow, HintsAppearOnlyWhereEnabled)
{
    const QString panelHint = "Press the right button to turn off hints";
    // Pairs each widget with its exact tooltip property, trailing space included; an empty string
    // means the widget carries no hint of its own. This reads the stored text only and shows
    // nothing.
    const std::pair<QWidget*, QString> cases[] = {
        {Form1->MRPanel1, panelHint},
        {Form1->MRPanel4, panelHint},
        {Form1->Image1, "Sets the Window to be Capture: Press the Left Mouse, hold It, Move the Cursor, and release"},
        {Form1->Image2, "Captures a window: Press the Left Mouse, hold It, Move the Cursor, and release"},
        {Form1->BitBtn1, "Capture "},
        {Form1->bitbtn2, "Capture ( Inside frame)"},
        {Form1->BitBtn3, "Repaint Selected"},
        {Form1->bitBtn4, "Show Holder"},
        {Form1->MRPanel3, ""},
        {Form1->MRPanel2, ""},
        {Form1->Roll1, ""},
        {Form1, ""},
    };
    for (const auto& [widget, text] : cases)
        EXPECT_EQ(widget->toolTip(), text) << widget->objectName().toStdString();
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    std::map<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting.
        return false;
    }
};

TEST_F(ToolWindow, ActivationRepaintsThePickerAndTheListAtOnce)
{
    // Delivers paints still pending from showing the window, so they are not counted below.
    QCoreApplication::processEvents();
    PaintCounter counter;
    for (QWidget* panel : {static_cast<QWidget*>(Form1->MRPanel1), static_cast<QWidget*>(Form1->MRPanel2),
                           static_cast<QWidget*>(Form1->MRPanel3)})
        panel->installEventFilter(&counter);
    for (int round = 0; round < 2; ++round) {  // activation and deactivation alike
        counter.paints.clear();
        QEvent change(QEvent::ActivationChange);
        // Delivered synchronously, and the counts are read without returning to the event loop. A
        // repaint merely scheduled for later would therefore not be counted.
        QApplication::sendEvent(Form1, &change);
        EXPECT_GE(counter.paints[Form1->MRPanel1], 1);
        EXPECT_GE(counter.paints[Form1->MRPanel2], 1);
        // Looking up a panel that was never painted inserts a zero, so a missing entry compares
        // correctly. The button panel is expected to stay untouched.
        EXPECT_EQ(counter.paints[Form1->MRPanel3], 0);
    }
}

// Asks `widget` for its hint as the pointer resting on it would; returns the hint shown, if any.
QString hintShownFor(QWidget* widget)
{
    QToolTip::hideText();
    // A tooltip may take a moment to vanish after being hidden. Without the wait, an earlier hint
    // could be returned as this widget's. EXPECT is used because the fatal ASSERT form cannot
    // appear in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QPoint pos(2, 2);
    // Sending the help event directly avoids waiting for the hover delay.
    QHelpEvent request(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &request);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(ToolWindow, HintsShowWhereEnabledAndNotAfterTheSwitchIsOff)
{
    EXPECT_EQ(hintShownFor(Form1->BitBtn1), "Capture ");
    EXPECT_EQ(hintShownFor(Form1->Image2),
              "Captures a window: Press the Left Mouse, hold It, Move the Cursor, and release");
    // The rolling list keeps its hint to itself and shows none of a parent's either.
    EXPECT_EQ(hintShownFor(Form1->Roll1), "");
    // Switched through the menu item, so this covers the path from the item to the tooltip and not
    // just the flag.
    Form1->Hints1->trigger();
    EXPECT_EQ(hintShownFor(Form1->BitBtn1), "");
    EXPECT_EQ(hintShownFor(Form1->MRPanel1), "");
    Form1->Hints1->trigger();
    EXPECT_EQ(hintShownFor(Form1->MRPanel1), "Press the right button to turn off hints");
    // Leaves no tooltip on screen for the next test.
    QToolTip::hideText();
}

TEST_F(ToolWindow, ShowHolderShowsItAndClosingHidesIt)
{
    // Form2 already exists while hidden, so its title can be read before it is first shown.
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form2->windowTitle(), "Holder");
    QTest::mouseClick(Form1->bitBtn4, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(Form2->isVisible());
    // Closing from the tool window's menu must take the Holder down too, though it was opened as a
    // separate window.
    Form1->close1->trigger();
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
}

}  // namespace
}  // namespace grabwell
