// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/Radunit1.h"

#include "grabwell/Glyphs.h"
#include "grabwell/RegionSelect.h"
#include "grabwell/StripOutOfGrab.h"
#include "grabwell/Unit2.h"
#include "grabwell/SaveFormat.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/Accessible.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/FocusFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QWindow>

namespace grabwell {

// Builds the capture strip and routes its mouse, keyboard, menu and window events to the capture
// work. The constructor makes the menu, panels and dialogs, connects the handlers, lays out the
// buttons and finally runs FormCreate, which sets the idle state and opens the screen drawing. The
// pickers start a pick by mouse or by key, while the buttons and menu items act at once or through
// a queued call. A close first asks deferCloseForRunningWork; when nothing holds it back,
// FormClose closes Form2, drops the region selection and releases the screen drawing.
TForm1* Form1 = nullptr;

namespace {

using controls::TMRPanel;
using platform::alClient;
using platform::alLeft;

// The settings every panel of the tool window shares: border width 2, no border sides, not
// movable, no frame of its own.
TMRPanel* makePanel(QWidget* parent, const char* name, const QRect& bounds)
{
    // The Qt parent owns the panel and deletes it; the same holds for the controls the next two
    // helpers make.
    auto* panel = new TMRPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(bounds);
    panel->setBorderWidth(2);
    return panel;
}

platform::SpeedButton* makeButton(QWidget* parent, const char* name, const QString& hint, const QRect& bounds)
{
    auto* button = new platform::SpeedButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(bounds);
    platform::setHint(button, hint, true);
    return button;
}

platform::Image* makePicker(TMRPanel* panel, const char* name, const QImage& picture, const QString& hint)
{
    auto* image = new platform::Image(panel);
    image->setObjectName(QString::fromLatin1(name));
    image->setCenter(true);
    image->setPicture(picture);
    // The image fills its panel, so a press beside the small centred picture starts a pick too.
    image->setAlign(alClient);
    platform::setHint(image, hint, true);
    return image;
}

}  // namespace

// Qt::CustomizeWindowHint turns off the default title bar set, so the hints after it are the full
// list: there is no maximise button, and the strip stays on top.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form1"));
    platform::setAccessibleRole(this, QAccessible::Window);
    setWindowTitle(QStringLiteral("Grabwell"));
    // The old outer size of 452 x 69 less a 4-pixel sizeable border on each side and a
    // 20-pixel caption; the window manager adds its own frame.
    resize(444, 42);
    setFont(platform::makeFont(QStringLiteral("System"), -14));
    platform::installMouseRouting();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Hints1 = PopupMenu1->addAction(tr("Hints"));
    Hints1->setObjectName(QStringLiteral("Hints1"));
    Hints1->setCheckable(true);
    // setChecked does not emit triggered, so Hints1Click does not run for this first state; it
    // runs when the user picks the item.
    Hints1->setChecked(true);
    About1 = PopupMenu1->addAction(tr("About"));
    About1->setObjectName(QStringLiteral("About1"));
    close1 = PopupMenu1->addAction(tr("close"));
    close1->setObjectName(QStringLiteral("close1"));
    // Must come before WholeScreen1 and Region1 are added, as both are placed by the items already
    // in the menu.
    buildCaptureOptions();
    // The whole screen to the current destination, without a pick: first in the menu, with the
    // capture options.
    WholeScreen1 = new QAction(tr("Capture the Whole Screen"), PopupMenu1);
    WholeScreen1->setObjectName(QStringLiteral("WholeScreen1"));
    // constFirst needs a list that is not empty, which the three items added above ensure.
    PopupMenu1->insertAction(PopupMenu1->actions().constFirst(), WholeScreen1);
    // After the capture options, above the window's own items and the line before them.
    Region1 = new QAction(tr("Capture a Region…"), PopupMenu1);
    Region1->setObjectName(QStringLiteral("Region1"));
    {
        const QList<QAction*> items = PopupMenu1->actions();
        const qsizetype hints = items.indexOf(Hints1);
        // With a separator right before Hints1 the new item goes above that separator, otherwise
        // directly above Hints1. If Hints1 is at index 4 and a separator at 3, Region1 takes index
        // 3 and both move down by one. The test for hints > 0 keeps the index before it from being
        // negative.
        PopupMenu1->insertAction(hints > 0 && items.at(hints - 1)->isSeparator() ? items.at(hints - 1) : Hints1,
                                 Region1);
    }

    const QString panelHint = tr("Press the right button to turn off hints");

    // The four panels tile the client area from left to right: 49 + 49 + 144 + 202 = 444 pixels. A
    // change to one width has to be carried into the left edge of those after it.
    MRPanel1 = makePanel(this, "MRPanel1", QRect(0, 0, 49, 42));
    MRPanel1->setBevelInner(controls::bvRaised);
    MRPanel1->setBevelOuter(controls::bvNone);
    MRPanel1->setBevelWidth(4);
    platform::setHint(MRPanel1, panelHint, true);
    Image1 = makePicker(MRPanel1, "Image1", glyphs::arrowPointer(),
                        tr("Sets the Window to be Capture: Press the Left Mouse, hold It, Move the "
                           "Cursor, and release"));

    MRPanel4 = makePanel(this, "MRPanel4", QRect(49, 0, 49, 42));
    MRPanel4->setBevelInner(controls::bvRaised);
    MRPanel4->setBevelOuter(controls::bvNone);
    MRPanel4->setBevelWidth(4);
    platform::setHint(MRPanel4, panelHint, true);
    Image2 = makePicker(MRPanel4, "Image2", glyphs::cameraWithPointer(),
                        tr("Captures a window: Press the Left Mouse, hold It, Move the Cursor, and "
                           "release"));
    // The pickers are windows of their own on the X server.
    MRPanel1->setAttribute(Qt::WA_NativeWindow);
    // The attribute gives each picker panel a QWindow of its own, which showEvent needs in order
    // to set a title on it.
    MRPanel4->setAttribute(Qt::WA_NativeWindow);

    MRPanel3 = makePanel(this, "MRPanel3", QRect(98, 0, 144, 42));
    MRPanel3->setBevelInner(controls::bvRaised);
    MRPanel3->setBevelOuter(controls::bvNone);
    platform::setPopupMenu(MRPanel3, PopupMenu1);
    BitBtn1 = makeButton(MRPanel3, "BitBtn1", tr("Capture "), QRect(3, 3, 33, 36));
    BitBtn1->setGlyph(glyphs::cameraButton());
    // The picture is 32 pixels wide and holds two glyphs of 16, normal and disabled; the count
    // tells the button to split it.
    BitBtn1->setNumGlyphs(2);
    BitBtn3 = makeButton(MRPanel3, "BitBtn3", tr("Repaint Selected"), QRect(69, 3, 33, 36));
    BitBtn3->setGlyph(glyphs::repaintButton());
    bitBtn4 = makeButton(MRPanel3, "bitBtn4", tr("Show Holder"), QRect(102, 3, 33, 36));
    bitBtn4->setCaption(QStringLiteral("0"));
    bitbtn2 = makeButton(MRPanel3, "bitbtn2", tr("Capture ( Inside frame)"), QRect(36, 3, 33, 36));
    bitbtn2->setGlyph(glyphs::insideFrameButton());

    MRPanel2 = makePanel(this, "MRPanel2", QRect(242, 0, 202, 42));
    platform::setPopupMenu(MRPanel2, PopupMenu1);
    Roll1 = new controls::TRoll(MRPanel2);
    Roll1->setObjectName(QStringLiteral("Roll1"));
    Roll1->setColor(platform::clBlack);
    Roll1->setFont({platform::makeFont(QStringLiteral("System"), -11, platform::FontWeight::Bold), platform::clWhite});
    QStringList destinations;
    // The captions keep the order of kDestinations, so a position in the roll is also a position
    // in that table.
    for (const DestinationEntry& entry : kDestinations)
        destinations << tr(entry.caption);
    Roll1->setItems(destinations);
    Roll1->setItemIndex(destinationIndex(Destination::Holder));
    Roll1->setText3d(true);
    Roll1->setText3dColor(platform::clBlue);
    // Its hint setting comes from the form, whose own is off: the text is never shown.
    platform::setHint(Roll1, tr("The Capture Destination (Rolling List : Click to roll.)"), false);
    Roll1->setAlign(alClient);

    // The filter text is translated under the context grabwell::SaveFormat; tr would look it up
    // under this class and not find it there.
    SaveDialog1 = platform::makeFileDialog(this, platform::FileDialogMode::Save,
                                           QCoreApplication::translate("grabwell::SaveFormat", kDestinationSaveFilter));
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setDefaultExtensions(saveExtensions());
    SaveDialog1->rememberFolder(QStringLiteral("SaveDialog1"));
    // The dialog works on this printer without owning it, so the printer is made first and kept in
    // a member.
    m_printer = std::make_unique<QPrinter>();
    PrintDialog1 = new QPrintDialog(m_printer.get(), this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));

    MRPanel1->setAlign(alLeft);
    MRPanel4->setAlign(alLeft);
    MRPanel3->setAlign(alLeft);
    MRPanel2->setAlign(alClient);

    // Set after the alignment above, so a resize caused by that layout does not reach handlers
    // while the strip is half wired.
    MRPanel1->OnResize = [this](QObject* sender) { MRPanel1Resize(sender); };
    MRPanel4->OnResize = [this](QObject* sender) { MRPanel4Resize(sender); };
    MRPanel3->OnResize = [this](QObject* sender) { MRPanel3Resize(sender); };
    MRPanel1->OnNCHitTest = [this](QObject* sender, platform::TWMNCHitTest& m) { return MRPanel1NCHitTest(sender, m); };
    MRPanel3->OnNCHitTest = [this](QObject* sender, platform::TWMNCHitTest& m) { return MRPanel3NCHitTest(sender, m); };
    MRPanel4->OnNCHitTest = [this](QObject* sender, platform::TWMNCHitTest& m) { return MRPanel4NCHitTest(sender, m); };
    Image1->OnMouseDown = [this](QObject* s, platform::TMouseButton b, platform::TShiftState sh, int x, int y) {
        ABitbtn1MouseDown(s, b, sh, x, y);
    };
    // Qt keeps sending the mouse to the widget that was pressed until the button is released, so
    // the release arrives here even when the pointer is over another program's window.
    Image1->OnMouseUp = [this](QObject* s, platform::TMouseButton b, platform::TShiftState sh, int x, int y) {
        ABitbtn1MouseUp(s, b, sh, x, y);
    };
    Image2->OnMouseDown = [this](QObject* s, platform::TMouseButton b, platform::TShiftState sh, int x, int y) {
        Image2MouseDown(s, b, sh, x, y);
    };
    Image2->OnMouseUp = [this](QObject* s, platform::TMouseButton b, platform::TShiftState sh, int x, int y) {
        Image2MouseUp(s, b, sh, x, y);
    };
    BitBtn1->OnClick = [this](QObject* sender) { MinBtnClick(sender); };
    bitbtn2->OnClick = [this](QObject* sender) { bitbtn2Click(sender); };
    BitBtn3->OnClick = [this](QObject* sender) { ABitbtn2Click(sender); };
    bitBtn4->OnClick = [this](QObject* sender) { bitBtn4Click(sender); };
    // Once the menu has left the screen, so that it is not in the picture.
    connect(Region1, &QAction::triggered, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { platform::guarded([this] { captureRegion(); }); }, Qt::QueuedConnection);
    });
    connect(Hints1, &QAction::triggered, this, [this] { platform::guarded([this] { Hints1Click(Hints1); }); });
    connect(About1, &QAction::triggered, this, [this] { platform::guarded([this] { About1Click(About1); }); });
    connect(close1, &QAction::triggered, this, [this] { platform::guarded([this] { Close1Click(close1); }); });
    connect(WholeScreen1, &QAction::triggered, this, [this] { platform::guarded([this] { captureWholeScreen(); }); });

    // What screen readers say of the strip and its controls.
    setAccessibleDescription(tr("Grabwell's tool strip: its caption says what it did last"));
    const QString pickHow = tr("press the left mouse button on it, move over the window and release; or press "
                               "Return, move the pointer there (the arrow keys move it too) and click");
    Image1->setAccessibleName(tr("Set Window Picker"));
    Image1->setAccessibleDescription(tr("Remembers a window for the capture buttons: %1").arg(pickHow));
    Image2->setAccessibleName(tr("Capture Picker"));
    Image2->setAccessibleDescription(tr("Captures a window to the destination: %1").arg(pickHow));
    BitBtn1->setAccessibleName(tr("Capture"));
    BitBtn1->setAccessibleDescription(tr("Captures the remembered window with its frame"));
    bitbtn2->setAccessibleName(tr("Capture (Inside frame)"));
    bitbtn2->setAccessibleDescription(tr("Captures the inside of the remembered window, without its frame"));
    BitBtn3->setAccessibleName(tr("Repaint Selected"));
    BitBtn3->setAccessibleDescription(tr("Asks the remembered window to repaint itself"));
    bitBtn4->setAccessibleName(tr("Show Holder"));
    bitBtn4->setAccessibleDescription(tr("Shows the Holder; the button shows how many images it holds"));
    Roll1->setAccessibleName(tr("Capture Destination"));
    Roll1->setAccessibleDescription(
        tr("Where a capture goes: Up and Down, the wheel, or a click on its upper or lower half roll it"));
    MRPanel1->setAccessibleName(tr("Set Window Picker"));
    MRPanel4->setAccessibleName(tr("Capture Picker"));
    MRPanel3->setAccessibleName(tr("Capture Buttons"));
    MRPanel2->setAccessibleName(tr("Capture Destination"));

    // The keyboard's way over the strip, left to right.
    const std::array<QWidget*, 7> tabOrder{Image1, Image2, BitBtn1, bitbtn2, BitBtn3, bitBtn4, Roll1};
    // Qt::TabFocus leaves out focus by click, so working the strip with the mouse does not move
    // the keyboard focus.
    for (QWidget* control : tabOrder)
        control->setFocusPolicy(Qt::TabFocus);
    // Starts at 1 because each step links a control to the one before it: seven controls make six
    // links.
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Gives the buttons their widths before the first show, without waiting for a resize.
    MRPanel3Resize(MRPanel3);
    platform::guarded([this] { FormCreate(this); });
}

// Defined here, where QPrinter is a complete type, which the unique_ptr needs in order to delete
// it.
TForm1::~TForm1() = default;

void TForm1::FormCreate(QObject*)
{
    PickFinished = true;
    Busy = false;
    openScreenDrawing();
    adaptToCaptureSource();
}

void TForm1::FormShow(QObject*)
{
    // Lays the aligned panels out once more.
    platform::realign(this);
}

void TForm1::FormClose(QObject*)
{
    // Form2 may be null, as in showHolder. Closed here, it does not stay on the screen without its
    // strip.
    if (Form2)
        Form2->close();
    dropRegionSelect();
    releaseScreenDrawing();
}

void TForm1::MRPanel1Resize(QObject*)
{
    // The panels right of this one get their alignment again, so that they follow its new width;
    // MRPanel2 takes what is left.
    MRPanel2->setAlign(alClient);
    MRPanel4->setAlign(alLeft);
    MRPanel3->setAlign(alLeft);
}

void TForm1::MRPanel4Resize(QObject*)
{
    // MRPanel1 lies to the left and is not affected, so just the two panels after this one are
    // aligned again.
    MRPanel2->setAlign(alClient);
    MRPanel3->setAlign(alLeft);
}

void TForm1::MRPanel3Resize(QObject*)
{
    MRPanel2->setAlign(alClient);
    // Four equal buttons in a quarter each of the panel less its border and an 8-pixel strip on
    // the right, which stays free as the panel's sizing edge.
    const auto w = static_cast<std::int16_t>(
        static_cast<std::int16_t>(MRPanel3->width() - MRPanel3->BorderWidth() - 8) / 4);
    // At the starting width of 144 this is (144 - 2 - 8) / 4 = 33, and the 2 pixels left over join
    // the free strip. The buttons are placed in order, since each left edge is computed from the
    // button before it.
    BitBtn1->setWidth(w);
    BitBtn1->setAlign(alLeft);
    bitbtn2->setWidth(w);
    bitbtn2->setLeft(BitBtn1->x() + BitBtn1->width());
    bitbtn2->setAlign(alLeft);
    BitBtn3->setWidth(w);
    BitBtn3->setLeft(bitbtn2->x() + bitbtn2->width());
    BitBtn3->setAlign(alLeft);
    bitBtn4->setWidth(w);
    bitBtn4->setLeft(BitBtn3->x() + BitBtn3->width());
    bitBtn4->setAlign(alLeft);
}

namespace {

// The rightmost 7 pixels of a panel are its right sizing edge.
platform::TWMNCHitTest rightSizingEdge(QObject* sender, platform::TWMNCHitTest& m)
{
    // For a panel 49 pixels wide the test holds for XPos above 41, that is 42 to 48. Elsewhere, or
    // when the sender is no widget, the result the caller put in the message stands.
    if (auto* panel = qobject_cast<QWidget*>(sender); panel && m.XPos > panel->width() - 8)
        m.Result = platform::HTRIGHT;
    // The answer goes out twice, in the message passed by reference and as the returned copy.
    return m;
}

}  // namespace

platform::TWMNCHitTest TForm1::MRPanel1NCHitTest(QObject* Sender, platform::TWMNCHitTest& M)
{
    return rightSizingEdge(Sender, M);
}

platform::TWMNCHitTest TForm1::MRPanel3NCHitTest(QObject* Sender, platform::TWMNCHitTest& M)
{
    return rightSizingEdge(Sender, M);
}

platform::TWMNCHitTest TForm1::MRPanel4NCHitTest(QObject* Sender, platform::TWMNCHitTest& M)
{
    return rightSizingEdge(Sender, M);
}

void TForm1::Hints1Click(QObject*)
{
    // The menu has already turned the check mark over; the switch follows it.
    platform::setHintsEnabled(Hints1->isChecked());
}

void TForm1::About1Click(QObject*)
{
    platform::showMessage(platform::aboutText(QStringLiteral("Grabwell"), tr("Captures any window on the screen.")),
                          this);
}

void TForm1::Close1Click(QObject*)
{
    // Goes through closeEvent, so the menu item too is refused while running work holds the close
    // back.
    close();
}

void TForm1::bitBtn4Click(QObject*)
{
    showHolder();
}

void TForm1::showHolder()
{
    if (!Form2)
        return;
    // All three calls are needed: show does nothing for a Holder already visible behind other
    // windows, raise brings it up, and activateWindow asks for the keyboard focus.
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TForm1::openPopupFromKeyboard()
{
    QWidget* at = focusWidget();
    // Without a focused control in this window the menu hangs from the strip itself. The point
    // used is the lower left corner: with the strip's client area at (700, 500) and 42 pixels
    // high, the menu opens at (700, 542).
    if (at == nullptr || at->window() != this)
        at = this;
    PopupMenu1->popup(at->mapToGlobal(QPoint(0, at->height())));
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter on the number pad carries the keypad modifier; with it removed, the comparisons with
    // Qt::NoModifier below hold for that key too.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The Menu key counts with whatever modifiers are held, F10 with Shift alone.
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        platform::showKeyboardCues(this);
        openPopupFromKeyboard();
        return;
    }
    if (key == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        // Triggering the action takes the same connected path as choosing it in the menu.
        About1->trigger();
        return;
    }
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget* focused = focusWidget();
    // A held key sends repeats, which must not start one pick after another. With the focus
    // elsewhere the key falls through to the base class.
    if (press && modifiers == Qt::NoModifier && !event->isAutoRepeat() && (focused == Image1 || focused == Image2)) {
        platform::showKeyboardCues(this);
        // The same division as with the mouse: Image1 remembers a window for the buttons, Image2
        // captures one.
        const ReleaseAction action = focused == Image1 ? ReleaseAction::Remember : ReleaseAction::Capture;
        platform::guarded([this, action] { startKeyboardPick(action); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's right button has its own routing (the panels' popup menus); this is the
    // keyboard's way to the menu.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openPopupFromKeyboard();
        event->accept();
        return;
    }
    QWidget::contextMenuEvent(event);
}

// The points are not looked at: wherever this is asked, the answer is the caption, so the strip
// can be dragged by its own surface.
std::int32_t TForm1::hitTest(const QPoint&, const QPoint&)
{
    return platform::HTCAPTION;
}

void TForm1::showEvent(QShowEvent* event)
{
    // The strip is centred on its first show alone, so a later show leaves it where the user moved
    // it. Spontaneous events come from the window system, for instance on restoring a minimised
    // window, and do not count as the first.
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // On a 1920 x 1080 screen at the origin a strip of 444 x 42 goes to (738, 519).
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
        // The pickers' own X windows carry their names, not the program's caption, so that X
        // tools tell them from the tool window.
        for (QWidget* picker : {static_cast<QWidget*>(MRPanel1), static_cast<QWidget*>(MRPanel4)}) {
            if (QWindow* window = picker->windowHandle())
                window->setTitle(picker->objectName());
        }
    }
    QWidget::showEvent(event);
    // Unlike the centring, this runs on each show that the program itself asks for.
    if (!event->spontaneous())
        platform::guarded([this] { FormShow(this); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Asked before any cleanup: a refused close must leave the Holder, the region selection and
    // the screen drawing as they are for the work still running.
    if (deferCloseForRunningWork()) {
        event->ignore();
        return;
    }
    platform::guarded([this] { FormClose(this); });
    event->accept();
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        MRPanel1->repaint();
        MRPanel2->repaint();
    }
    if (event->type() == QEvent::WindowStateChange) {
        // The window offers no maximise, but some window managers maximise it anyway (or make it
        // full screen), and a strip that stays on top would then cover the whole screen: the
        // state is undone at once, and the window manager puts the strip back where it was.
        constexpr Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
        // Tests both flags at once; a minimised strip has neither and is left alone.
        if (windowState() & refused) {
            // Queued, so that the state is not changed again from inside its own change event. The
            // closure reads the state afresh when it runs and clears just these two flags, so a
            // minimise made meanwhile survives. The change event that follows finds neither flag
            // set, which ends the exchange.
            QMetaObject::invokeMethod(
                this, [this, refused] { setWindowState(windowState() & ~refused); }, Qt::QueuedConnection);
        }
    }
    // The base class gets the event in each case, as the handling above only adds to its own.
    QWidget::changeEvent(event);
}

}  // namespace grabwell
