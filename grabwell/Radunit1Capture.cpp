// SPDX-License-Identifier: GPL-3.0-or-later
// Picking a window with the tool window's pickers, the capture buttons, and delivering a grab to
// the destination the rolling list shows.
#include "grabwell/Radunit1.h"

#include "bitmap/Bitmap.h"
#include "bitmap/Grab.h"
#include "bitmap/Print.h"
#include "grabwell/RegionSelect.h"
#include "grabwell/StripOutOfGrab.h"
#include "grabwell/ToolWindowMinimised.h"
#include "grabwell/Unit2.h"
#include "grabwell/core/Countdown.h"
#include "grabwell/core/PickState.h"
#include "grabwell/core/QuickSave.h"
#include "grabwell/SaveFormat.h"
#include "platform/app/Application.h"
#include "platform/error/Error.h"
#include "platform/capture/MakeCaptureSource.h"
#include "platform/log/Log.h"
#include "platform/notify/SavedNotice.h"
#include "platform/shell/Shell.h"
#include "platform/x11/EscapeKeyGrab.h"
#include "platform/x11/Windows.h"

#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QDialog>
#include <QCursor>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPrintDialog>

#include <memory>
#include <optional>
#include <utility>

namespace grabwell {

// The whole display as a drawing target, made once when the window is created: the capture
// source's outline.
class DisplayContext {
public:
    explicit DisplayContext(platform::capture::CaptureSource& source) : outline(source.makeOutline()) {}
    std::unique_ptr<platform::capture::ScreenOutline> outline;
};

// Draws outlines on the display while it is bound to its context (during a pick).
class DisplayCanvas {
public:
    // Binds to `context` with the pick's pen (navy, 4 pixels, not-XOR), or unbinds for nullptr.
    void bind(DisplayContext* context)
    {
        if (m_context != nullptr)
            m_context->outline->end();
        m_context = context;
        if (m_context != nullptr)
            m_context->outline->begin();
    }
    // The rectangle operation with a hollow brush: the outline of `r`.
    void rectangle(const QRect& r)
    {
        if (m_context == nullptr)
            return;
        m_context->outline->draw(r);
    }

private:
    DisplayContext* m_context = nullptr;
};

void DisplayCanvasDeleter::operator()(DisplayCanvas* canvas) const
{
    delete canvas;
}

void DisplayContextDeleter::operator()(DisplayContext* context) const
{
    delete context;
}

platform::capture::CaptureSource& TForm1::captureSource()
{
    if (!m_captureSource)
        m_captureSource = platform::capture::makeCaptureSource();
    return *m_captureSource;
}

void TForm1::openScreenDrawing()
{
    ScreenCanvas.reset(new DisplayCanvas);
    ScreenDC.reset(new DisplayContext(captureSource()));
}

void TForm1::releaseScreenDrawing()
{
    ScreenCanvas.reset();
    ScreenDC.reset();
}

// Work that processes messages while it runs (a pick, its wait, a quick-save search). Closing
// the window meanwhile is put off: the work sees closeRequested() and ends, and the window
// closes once the last such work has returned, so nothing uses the released drawing objects.
class RunningWork {
public:
    explicit RunningWork(TForm1& form) : m_form(form) { ++m_form.m_runningWork; }
    ~RunningWork()
    {
        if (--m_form.m_runningWork == 0 && m_form.m_closeRequested) {
            QMetaObject::invokeMethod(
                &m_form, [form = &m_form] { form->close(); }, Qt::QueuedConnection);
        }
    }
    RunningWork(const RunningWork&) = delete;
    RunningWork& operator=(const RunningWork&) = delete;

private:
    TForm1& m_form;
};

// The countdown of a delayed capture: the clock runCountdown reads, and what cancels it. Escape
// is heard wherever the keyboard focus is (a grab of that one key, so other programs' menus and
// keys work meanwhile); a press on any part of the strip cancels it too and does nothing else.
class CaptureCountdown : public QObject {
public:
    explicit CaptureCountdown(TForm1& form) : m_form(form), m_previous(form.m_countdown)
    {
        m_form.m_countdown = this;
        qApp->installEventFilter(this);
        m_wake.setSingleShot(true);
        m_clock.start();
    }
    ~CaptureCountdown() override
    {
        qApp->removeEventFilter(this);
        m_form.m_countdown = m_previous;
    }
    CaptureCountdown(const CaptureCountdown&) = delete;
    CaptureCountdown& operator=(const CaptureCountdown&) = delete;

    qint64 elapsedMs() const { return m_clock.elapsed(); }
    // Handles messages, sleeping until the next one or `milliseconds` at most.
    void wait(qint64 milliseconds)
    {
        m_wake.start(static_cast<int>(milliseconds));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    void setCaption(const QString& caption) { m_form.setWindowTitle(caption); }
    bool cancelRequested() const { return m_cancelled || m_escape.pressed(); }
    bool stopRequested() const { return m_form.closeRequested(); }
    void cancel() { m_cancelled = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                m_cancelled = true;
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &m_form) {
                m_cancelled = true;
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1& m_form;
    CaptureCountdown* m_previous;
    platform::x11::EscapeKeyGrab m_escape;
    QElapsedTimer m_clock;
    QTimer m_wake;
    bool m_cancelled = false;
};

namespace {

// Notes Escape while a pick tracks the pointer. The keyboard is grabbed for the tool window, so
// the key comes here wherever the focus was (the strip is seldom the active window then). The
// release of the pick ends the watch (stopAll) before it delivers, so that the dialogs of a
// delivery get their keys.
class EscapeWatch : public QObject {
public:
    explicit EscapeWatch(QWidget& grabber) : m_grabber(grabber)
    {
        qApp->installEventFilter(this);
        m_grabber.grabKeyboard();
        m_previous = s_current;
        s_current = this;
    }
    ~EscapeWatch() override
    {
        stop();
        s_current = m_previous;
    }
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    // Gives the keyboard back and lets Escape through.
    void stop()
    {
        if (!m_watching)
            return;
        m_watching = false;
        m_grabber.releaseKeyboard();
        qApp->removeEventFilter(this);
    }
    // Ends every watch of a pick under way.
    static void stopAll()
    {
        for (EscapeWatch* watch = s_current; watch != nullptr; watch = watch->m_previous)
            watch->stop();
    }

    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                pressed = true;
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_grabber;
    bool m_watching = true;
    EscapeWatch* m_previous = nullptr;
    static inline EscapeWatch* s_current = nullptr;
};

// The pointer and the keys of a pick started from the keyboard. The pointer is grabbed for the
// tool window, so that the click that ends the pick reaches no other window (nor the strip's own
// mouse routing); its release ends the pick at the pointer as a release on the picker does, and
// so do Space and Return. The arrows move the pointer, 10 pixels at a time, 1 with Shift.
// Escape is the pick's own (EscapeWatch, which sees the keys first).
class KeyboardPickWatch : public QObject {
public:
    KeyboardPickWatch(TForm1& form, ReleaseAction action) : m_form(form), m_action(action)
    {
        qApp->installEventFilter(this);
        m_form.grabMouse();
    }
    ~KeyboardPickWatch() override { stop(); }
    KeyboardPickWatch(const KeyboardPickWatch&) = delete;
    KeyboardPickWatch& operator=(const KeyboardPickWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_pressed = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_pressed)
                end(levelFor(static_cast<QMouseEvent*>(event)->modifiers()));
            return true;
        case QEvent::KeyPress:
            return key(*static_cast<QKeyEvent*>(event));
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    bool key(const QKeyEvent& event)
    {
        const int step = (event.modifiers() & Qt::ShiftModifier) ? 1 : 10;
        switch (event.key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event.isAutoRepeat())
                end(levelFor(event.modifiers()));
            return true;
        case Qt::Key_Left:
            QCursor::setPos(QCursor::pos() + QPoint(-step, 0));
            return true;
        case Qt::Key_Right:
            QCursor::setPos(QCursor::pos() + QPoint(step, 0));
            return true;
        case Qt::Key_Up:
            QCursor::setPos(QCursor::pos() + QPoint(0, -step));
            return true;
        case Qt::Key_Down:
            QCursor::setPos(QCursor::pos() + QPoint(0, step));
            return true;
        default:
            return false;
        }
    }

    // Shift held as the pick ends picks the top-level window, as at a release on a picker.
    static PickLevel levelFor(Qt::KeyboardModifiers modifiers)
    {
        return (modifiers & Qt::ShiftModifier) ? PickLevel::TopLevel : PickLevel::Deepest;
    }

    // The pick ends at the pointer: the release runs from the pick's own loop, once the pointer
    // is free again.
    void end(PickLevel level)
    {
        stop();
        QMetaObject::invokeMethod(
            &m_form, [form = &m_form, action = m_action, level] { form->endPick(platform::mbLeft, action, level); },
            Qt::QueuedConnection);
    }

    void stop()
    {
        if (!m_watching)
            return;
        m_watching = false;
        m_form.releaseMouse();
        qApp->removeEventFilter(this);
    }

    TForm1& m_form;
    ReleaseAction m_action;
    bool m_pressed = false;
    bool m_watching = true;
};

// What a pick needs of the display (the capture source) and of the tool window.
class PickScreen {
public:
    explicit PickScreen(TForm1& form) : m_form(form), m_source(form.captureSource()) {}

    QPoint cursorPos() { return m_source.pointerPosition(); }
    std::optional<QPoint> pointerOnScreen() { return m_source.pointerOnScreen(); }
    WindowId windowFromPoint(QPoint p) { return m_source.windowFromPoint(p); }
    std::optional<QRect> windowRect(WindowId w) { return m_source.windowRect(w); }
    void beginOutline()
    {
        m_escape = std::make_unique<EscapeWatch>(m_form);
        if (m_form.ScreenCanvas)
            m_form.ScreenCanvas->bind(m_form.ScreenDC.get());
    }
    void drawOutline(const QRect& r)
    {
        if (m_form.ScreenCanvas)
            m_form.ScreenCanvas->rectangle(r);
    }
    void endOutline()
    {
        if (m_form.ScreenCanvas)
            m_form.ScreenCanvas->bind(nullptr);
        m_escape.reset();
    }
    void setCaption(const QString& caption) { m_form.setWindowTitle(caption); }
    void processMessages() { platform::processMessages(); }
    bool stopRequested() { return m_form.closeRequested(); }
    bool cancelRequested() { return m_escape && m_escape->pressed; }
    void delay(int milliseconds) { bitmap::Delay(static_cast<std::int16_t>(milliseconds)); }
    bool countDown() { return m_form.countDownToCapture(); }
    void sendToDestination(WindowId w) { m_form.SendToDestination(w); }
    bool isWindow(WindowId w) { return m_source.isWindow(w); }
    void beep() { platform::beep(); }
    void repaint(WindowId w) { m_source.repaint(w); }
    void repaintArea(const QRect& r) { m_source.repaintArea(r); }
    WindowId topLevelOf(WindowId w) { return m_source.topLevelWindow(w); }

private:
    TForm1& m_form;
    platform::capture::CaptureSource& m_source;
    std::unique_ptr<EscapeWatch> m_escape;
};

MouseButton toButton(platform::TMouseButton button)
{
    switch (button) {
    case platform::mbLeft:
        return MouseButton::mbLeft;
    case platform::mbRight:
        return MouseButton::mbRight;
    case platform::mbMiddle:
        return MouseButton::mbMiddle;
    }
    return MouseButton::mbLeft;
}

// One delivery's own bitmap. `CaptureBitmap` names it while the delivery runs; a delivery started
// meanwhile (a capture button pressed while a quick-save search processes messages) gets a
// bitmap of its own and hands the field back when it ends, so neither disturbs the other.
class Delivery {
public:
    explicit Delivery(TForm1& form) : m_form(form), m_previous(form.CaptureBitmap) { m_form.CaptureBitmap = &bitmap; }
    ~Delivery() { m_form.CaptureBitmap = m_previous; }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    bitmap::TBitmap bitmap;

private:
    TForm1& m_form;
    bitmap::TBitmap* m_previous;
};

// Grabs `window` into `bitmap` with the tool window out of the picture, or throws when the
// window cannot be read (it vanished between the pick and the grab, or the screen refused the
// read): a failed grab delivers nothing.
void grabForDelivery(TForm1& form, WindowId window, bitmap::TBitmap& bitmap, bool wholeWindow)
{
    // A region is taken already: the delivery gets it in place of a grab.
    if (const bitmap::TBitmap* given = form.takeGivenPicture()) {
        bitmap = *given;
        return;
    }
    platform::capture::CaptureSource& source = form.captureSource();
    const std::optional<QRect> area = wholeWindow ? source.windowRect(window) : source.clientRect(window);
    std::optional<StripOutOfGrab> stripHidden;
    if (area)
        stripHidden.emplace(form, window, *area);
    const bool pointer = form.IncludePointer1->isEnabled() && form.IncludePointer1->isChecked();
    if (bitmap::GrabWindow(source, window, bitmap, wholeWindow,
                           pointer ? bitmap::PointerInGrab::Drawn : bitmap::PointerInGrab::Left))
        return;
    qCDebug(platform::log::lcCapture) << "the grab of window" << window
                                      << (wholeWindow ? "with its frame" : "inside its frame") << "failed";
    throw platform::Error(platform::ErrorKind::Window, TForm1::tr("The window could not be captured").toStdString());
}

// Where the desktop shows a chooser of its own (a Wayland desktop's portal) the pickers and
// the capture buttons ask it instead of tracking the pointer: there are no windows to follow.
QString chooseCaption()
{
    return TForm1::tr("Choose a window or area in the desktop's dialog");
}

bool usesDesktopChooser(TForm1& form)
{
    return form.captureSource().capabilities().desktopChooser;
}

// What the strip asks of the capture source before it delivers: the desktop's chooser, or the
// whole screen.
enum class DesktopAsk { Chooser, WholeScreen };

QString stillWaitingCaption()
{
    return QCoreApplication::translate("TForm1", "Still waiting for the desktop's dialog: answer it there first");
}

// Asks the capture source and delivers what it gives as a grab is delivered. The strip is off
// the screen while the desktop is asked, so neither its chooser's "current window" nor its
// whole screen is the strip. One ask at a time: a click while one is pending starts none.
void askAndDeliver(TForm1& form, DesktopAsk ask, bool wholeWindow)
{
    if (form.Busy) {
        if (form.DesktopAskPending)
            form.setWindowTitle(stillWaitingCaption());
        return;
    }
    RunningWork work(form);
    form.Busy = true;
    ScopeExit notBusy([&form] { form.Busy = false; });
    platform::capture::ChooserAnswer answer;
    {
        form.DesktopAskPending = true;
        ScopeExit notPending([&form] { form.DesktopAskPending = false; });
        const auto keepWaiting = [&form] { return !form.closeRequested(); };
        platform::capture::CaptureSource& source = form.captureSource();
        if (ask == DesktopAsk::Chooser) {
            form.setWindowTitle(chooseCaption());
            const StripOutOfGrab stripHidden(form);
            answer = source.askDesktopChooser(keepWaiting);
        } else if (source.capabilities().desktopChooser) {
            form.setWindowTitle(
                QCoreApplication::translate("TForm1", "Asking the desktop for a picture of the whole screen"));
            const StripOutOfGrab stripHidden(form);
            answer = source.askWholeScreen(keepWaiting);
        } else {
            // The screen itself: the grab keeps the strip out of it.
            answer = source.askWholeScreen(keepWaiting);
        }
    }
    if (form.closeRequested())
        return;
    switch (answer.outcome) {
    case platform::capture::ChooserOutcome::Cancelled:
        form.setWindowTitle(TForm1::tr("Nothing captured: the choice was cancelled"));
        return;
    case platform::capture::ChooserOutcome::Ended:
        form.setWindowTitle(
            TForm1::tr("Nothing captured: the desktop ended the choice (cancelled, or its portal failed)"));
        return;
    case platform::capture::ChooserOutcome::Failed:
        form.setWindowTitle(TForm1::tr("Nothing captured"));
        platform::showMessage(answer.message);
        return;
    case platform::capture::ChooserOutcome::Picture:
        break;
    }
    if (form.captureSource().capabilities().desktopChooser)
        form.setWindowTitle(ask == DesktopAsk::Chooser
                                ? TForm1::tr("Captured through the desktop's dialog")
                                : QCoreApplication::translate("TForm1", "Captured the whole screen"));
    form.WholeWindow = wholeWindow;
    form.SendToDestination(answer.picture);
}

void askDesktopChooser(TForm1& form, bool wholeWindow)
{
    askAndDeliver(form, DesktopAsk::Chooser, wholeWindow);
}

// A press on a picker is only noted; its release asks the chooser.
void pressForChooser(TForm1& form, MouseButton button)
{
    if (button == MouseButton::mbRight || form.Busy || !form.PickFinished)
        return;
    form.PickFinished = false;
}

void releaseForChooser(TForm1& form, MouseButton button, ReleaseAction action)
{
    if (button == MouseButton::mbRight || form.Busy || form.PickFinished)
        return;
    form.PickFinished = true;
    // The desktop hands over a picture, never a window: the set-window picker has nothing to
    // remember, so it asks the desktop nothing and says at once that the capture buttons ask.
    if (action == ReleaseAction::Remember) {
        form.setWindowTitle(TForm1::tr("Nothing to remember on this desktop: the capture buttons ask each time"));
        return;
    }
    askDesktopChooser(form, true);
}

}  // namespace

void TForm1::buildCaptureOptions()
{
    // Both go above Hints, the delay as a submenu of exclusive choices.
    DelayMenu1 = new QMenu(tr("Delay"), PopupMenu1);
    DelayMenu1->setObjectName(QStringLiteral("DelayMenu1"));
    DelayMenu1->setToolTipsVisible(true);
    auto* choices = new QActionGroup(DelayMenu1);
    choices->setExclusive(true);
    static constexpr std::array<const char*, 4> kNames{"NoDelay1", "Delay3Seconds1", "Delay5Seconds1",
                                                       "Delay10Seconds1"};
    static_assert(std::size(kCaptureDelays) == kNames.size());
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const int seconds = kCaptureDelays[i];
        QAction* item = DelayMenu1->addAction(seconds == 0 ? tr("No Delay") : tr("%1 Seconds").arg(seconds));
        item->setObjectName(QString::fromLatin1(kNames[i]));
        item->setCheckable(true);
        item->setChecked(seconds == 0);
        choices->addAction(item);
        DelayItems[i] = item;
    }
    IncludePointer1 = new QAction(tr("Include the Pointer"), PopupMenu1);
    IncludePointer1->setObjectName(QStringLiteral("IncludePointer1"));
    IncludePointer1->setCheckable(true);
    IncludePointer1->setChecked(false);
    PopupMenu1->setToolTipsVisible(true);
    PopupMenu1->insertMenu(Hints1, DelayMenu1);
    PopupMenu1->insertAction(Hints1, IncludePointer1);
    PopupMenu1->insertSeparator(Hints1);
}

int TForm1::captureDelaySeconds() const
{
    for (std::size_t i = 0; i < DelayItems.size(); ++i) {
        if (DelayItems[i] != nullptr && DelayItems[i]->isChecked())
            return kCaptureDelays[i];
    }
    return 0;
}

bool TForm1::countDownToCapture()
{
    // A capture asked for while a countdown runs (a capture button worked from the keyboard)
    // cancels that countdown and starts nothing.
    if (m_countdown != nullptr) {
        m_countdown->cancel();
        return false;
    }
    const int seconds = captureDelaySeconds();
    if (seconds <= 0 || !DelayMenu1->menuAction()->isEnabled())
        return true;
    RunningWork work(*this);
    const QString before = windowTitle();
    CountdownEnd end = CountdownEnd::Stopped;
    {
        CaptureCountdown countdown(*this);
        end = runCountdown(countdown, seconds * 1000);
    }
    switch (end) {
    case CountdownEnd::Elapsed:
        setWindowTitle(before);
        return true;
    case CountdownEnd::Cancelled:
        setWindowTitle(countdownCancelledCaption());
        return false;
    case CountdownEnd::Stopped:
        break;
    }
    return false;
}

void TForm1::adaptToCaptureSource()
{
    if (!captureSource().capabilities().pointerImage) {
        IncludePointer1->setEnabled(false);
        IncludePointer1->setToolTip(
            usesDesktopChooser(*this)
                ? tr("Not on this desktop: its screenshot portal has no option for the pointer and leaves it out")
                : tr("Not on this screen: it does not give the pointer's picture"));
    }
    if (!usesDesktopChooser(*this))
        return;
    DelayMenu1->menuAction()->setEnabled(false);
    DelayMenu1->menuAction()->setToolTip(
        tr("Not on this desktop: its own dialog chooses when to capture, and some offer a delay of their own"));
    // A Wayland desktop: a window of a fixed size (equal least and greatest size) is one tiling
    // compositors float at its own size instead of stretching it over a column.
    setFixedSize(size());
    if (platform::capture::onNativeWayland())
        setWindowTitle(tr("Grabwell: this desktop does not let the strip stay on top"));
    platform::setHint(Image1,
                      tr("There is no window to remember on this desktop: the capture buttons ask the "
                         "desktop each time"),
                      true);
    platform::setHint(Image2, tr("Captures a window or area: click, then choose it in the desktop's dialog"), true);
    platform::setHint(BitBtn1, tr("Capture: choose a window or area in the desktop's dialog"), true);
    platform::setHint(bitbtn2, tr("Capture ( Inside frame): choose a window or area in the desktop's dialog"), true);
    BitBtn3->setEnabled(false);
    platform::setHint(BitBtn3,
                      tr("Repaint Selected: not on this desktop, where no program may ask the windows "
                         "of others to repaint"),
                      true);
}

bool TForm1::deferCloseForRunningWork()
{
    if (m_runningWork == 0)
        return false;
    m_closeRequested = true;
    return true;
}

void TForm1::ABitbtn1MouseDown(QObject*, platform::TMouseButton Button, platform::TShiftState, int, int)
{
    startPick(Button);
}

namespace {

// Shift held at the release picks the top-level window.
PickLevel pickLevel(platform::TShiftState shift)
{
    return (shift & platform::ssShift) != 0 ? PickLevel::TopLevel : PickLevel::Deepest;
}

}  // namespace

void TForm1::ABitbtn1MouseUp(QObject*, platform::TMouseButton Button, platform::TShiftState Shift, int, int)
{
    endPick(Button, ReleaseAction::Remember, pickLevel(Shift));
}

void TForm1::Image2MouseDown(QObject*, platform::TMouseButton Button, platform::TShiftState, int, int)
{
    startPick(Button);
}

void TForm1::Image2MouseUp(QObject*, platform::TMouseButton Button, platform::TShiftState Shift, int, int)
{
    endPick(Button, ReleaseAction::Capture, pickLevel(Shift));
}

void TForm1::MinBtnClick(QObject*)
{
    captureRememberedWindow(GrabArea::WholeWindow);
}

void TForm1::bitbtn2Click(QObject*)
{
    captureRememberedWindow(GrabArea::InsideFrame);
}

void TForm1::ABitbtn2Click(QObject*)
{
    repaintRememberedWindow();
}

void TForm1::startPick(platform::TMouseButton button)
{
    if (usesDesktopChooser(*this))
        return pressForChooser(*this, toButton(button));
    RunningWork work(*this);
    PickScreen screen(*this);
    trackPick(*this, screen, toButton(button));
}

void TForm1::endPick(platform::TMouseButton button, ReleaseAction action, PickLevel level)
{
    if (usesDesktopChooser(*this))
        return releaseForChooser(*this, toButton(button), action);
    RunningWork work(*this);
    PickScreen screen(*this);
    if (button != platform::mbRight && !Busy && !PickFinished)
        EscapeWatch::stopAll();
    releasePick(*this, screen, toButton(button), action, level);
}

void TForm1::startKeyboardPick(ReleaseAction action)
{
    if (usesDesktopChooser(*this)) {
        pressForChooser(*this, MouseButton::mbLeft);
        releaseForChooser(*this, MouseButton::mbLeft, action);
        return;
    }
    if (Busy || !PickFinished)
        return;
    KeyboardPickWatch watch(*this, action);
    startPick(platform::mbLeft);
}

void TForm1::captureRememberedWindow(GrabArea area)
{
    const bool wholeWindow = area == GrabArea::WholeWindow;
    if (usesDesktopChooser(*this))
        return askDesktopChooser(*this, wholeWindow);
    PickScreen screen(*this);
    captureSelected(*this, screen, wholeWindow);
}

void TForm1::captureWholeScreen()
{
    // The chosen delay first, as for the capture buttons (none through the portal).
    if (!countDownToCapture())
        return;
    askAndDeliver(*this, DesktopAsk::WholeScreen, true);
}

void TForm1::repaintRememberedWindow()
{
    PickScreen screen(*this);
    repaintSelected(*this, screen);
}

void TForm1::captureRegion()
{
    if (usesDesktopChooser(*this))
        return askDesktopChooser(*this, true);
    if (Busy || !PickFinished || m_regionSelect)
        return;
    Busy = true;
    ScopeExit notBusy([this] { Busy = m_regionSelect != nullptr; });
    bitmap::TBitmap screen;
    {
        RunningWork work(*this);
        // The strip stays off the screen until the selection closes: it is neither in the
        // picture nor over it.
        const platform::x11::Rect root = platform::x11::screenRect();
        m_stripOutOfRegion = std::make_unique<StripOutOfGrab>(*this, 0,
                                                              QRect(root.left, root.top, root.width(), root.height()));
        if (closeRequested()) {
            m_stripOutOfRegion.reset();
            return;
        }
        const bool pointer = IncludePointer1->isEnabled() && IncludePointer1->isChecked();
        if (!RegionSelect::grabScreen(captureSource(), screen,
                                      pointer ? bitmap::PointerInGrab::Drawn : bitmap::PointerInGrab::Left)) {
            m_stripOutOfRegion.reset();
            setWindowTitle(tr("Nothing captured: the screen could not be read"));
            return;
        }
    }
    m_regionSelect = std::make_unique<RegionSelect>(std::move(screen), this);
    // Queued: the selection is released after its own key handler has returned.
    connect(
        m_regionSelect.get(), &RegionSelect::chosen, this,
        [this] { platform::guarded([this] { regionSelected(true); }); }, Qt::QueuedConnection);
    connect(
        m_regionSelect.get(), &RegionSelect::cancelled, this,
        [this] { platform::guarded([this] { regionSelected(false); }); }, Qt::QueuedConnection);
    m_regionSelect->open();
}

void TForm1::regionSelected(bool accepted)
{
    if (!m_regionSelect)
        return;
    ScopeExit notBusy([this] { Busy = false; });
    const QRect region = m_regionSelect->region();
    const bitmap::TBitmap picture = accepted ? m_regionSelect->picture() : bitmap::TBitmap();
    m_regionSelect.reset();
    m_stripOutOfRegion.reset();
    if (!accepted) {
        setWindowTitle(tr("Region capture cancelled: nothing captured"));
        return;
    }
    if (closeRequested())
        return;
    setWindowTitle(
        tr("Region %1 × %2 at %3, %4").arg(region.width()).arg(region.height()).arg(region.left()).arg(region.top()));
    SendPictureToDestination(picture);
}

void TForm1::dropRegionSelect()
{
    if (m_regionSelect)
        Busy = false;
    m_regionSelect.reset();
    m_stripOutOfRegion.reset();
}

void TForm1::SendPictureToDestination(const bitmap::TBitmap& picture)
{
    m_givenPicture = &picture;
    ScopeExit taken([this] { m_givenPicture = nullptr; });
    SendToDestination(0);
}

const bitmap::TBitmap* TForm1::takeGivenPicture()
{
    return std::exchange(m_givenPicture, nullptr);
}

void TForm1::SendToDestination(WindowId window)
{
    const int index = Roll1->ItemIndex();  // read once, at the start
    if (index < 0 || index >= static_cast<int>(kDestinations.size()))
        return;
    (this->*kDestinations[static_cast<std::size_t>(index)].routine)(window);
}

// Each routine runs its delivery through the error box: whatever fails, the delivery's bitmap is
// released and a minimised tool window restored before the error is shown, and the caller (the
// release of a pick) goes on to end with Busy false. The grab comes first: when it fails, no
// dialog opens and nothing reaches the destination.

void TForm1::CaptureToClipboard(WindowId window)
{
    platform::guarded([&] {
        Delivery delivery(*this);
        grabForDelivery(*this, window, delivery.bitmap, WholeWindow);
        bitmap::PutToClipboard(delivery.bitmap);
    });
}

void TForm1::CaptureToFile(WindowId window)
{
    platform::guarded([&] {
        Delivery delivery(*this);
        grabForDelivery(*this, window, delivery.bitmap, WholeWindow);
        ToolWindowMinimised minimised(this);
        if (SaveDialog1->exec() != QDialog::Accepted)
            return;
        const QString name = SaveDialog1->selectedFiles().value(0);
        if (name.isEmpty())
            return;
        if (saveFormatFor(name, SaveDialog1->selectedFilterIndex()) == SaveFormat::Png)
            delivery.bitmap.SaveToPngFile(name);
        else
            delivery.bitmap.SaveToFile(name);
        platform::announceSavedFile(QFileInfo(name).absoluteFilePath());
    });
}

void TForm1::CaptureToQuickFile(WindowId window)
{
    platform::guarded([&] {
        Delivery delivery(*this);
        grabForDelivery(*this, window, delivery.bitmap, WholeWindow);
        // Written whole under a hidden name first; only a whole file gets a number.
        const QString folder = withTrailingSeparator(platform::picturesFolder());
        const std::unique_ptr<platform::ReplacementFile> file = newQuickSaveFile(folder);
        delivery.bitmap.WriteTo(*file);
        const QString name = FindFreeFileName(folder, *file);
        if (name.isEmpty())
            return;  // every name taken (said so) or the window closes
        setWindowTitle(tr("File Saved As %1").arg(name));
        platform::announceSavedFile(QFileInfo(name).absoluteFilePath());
    });
}

QString TForm1::FindFreeFileName(const QString& folder, platform::ReplacementFile& file)
{
    RunningWork work(*this);
    const QString searching = tr("Locating Free FileName...");
    const QString before = windowTitle();
    setWindowTitle(searching);
    // The name found is the written file's at once, so no other save can take it.
    const PlacedName placed = placeQuickSaveFile(folder, file, [this] {
        platform::processMessages();
        return !closeRequested();
    });
    // The search is over, found or not: the caption it set goes (unless a capture made
    // meanwhile has written its own), so it never claims a search that no longer runs.
    if (windowTitle() == searching)
        setWindowTitle(before);
    switch (placed.outcome) {
    case PlaceOutcome::Placed:
        return placed.name;
    case PlaceOutcome::AllTaken:
        platform::showMessage(allQuickSaveNamesTakenMessage(folder), this);
        break;
    case PlaceOutcome::Stopped:
        break;
    }
    return {};
}

void TForm1::CaptureToPrinter(WindowId window)
{
    platform::guarded([&] {
        Delivery delivery(*this);
        grabForDelivery(*this, window, delivery.bitmap, WholeWindow);
        ToolWindowMinimised minimised(this);
        bitmap::PrintActualSize(*PrintDialog1, delivery.bitmap);
    });
}

void TForm1::CaptureToPrinterFit(WindowId window)
{
    platform::guarded([&] {
        Delivery delivery(*this);
        grabForDelivery(*this, window, delivery.bitmap, WholeWindow);
        ToolWindowMinimised minimised(this);
        bitmap::PrintFitToPage(*PrintDialog1, delivery.bitmap);
    });
}

void TForm1::CaptureToHolder(WindowId window)
{
    if (Form2 == nullptr)
        return;
    platform::guarded([&] {
        Delivery delivery(*this);
        grabForDelivery(*this, window, delivery.bitmap, WholeWindow);
        holdImage(delivery.bitmap);
    });
}

int TForm1::holdImage(const bitmap::TBitmap& picture)
{
    if (Form2 == nullptr)
        throw platform::Error(platform::ErrorKind::File, "There is no Holder to take the image");
    // The series never names a file that was not written.
    Form2->Series.appendImage([&](const QString& path) { picture.SaveToFile(path); });
    if (Form2->isVisible()) {
        Form2->ImageIndex = static_cast<int>(Form2->ImageFiles.size()) - 1;
        Form2->ShowImage();
    }
    bitBtn4->setCaption(QString::number(Form2->ImageFiles.size()));
    return static_cast<int>(Form2->ImageFiles.size());
}

}  // namespace grabwell
