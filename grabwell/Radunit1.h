// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TForm1: Grabwell's tool window, an always-on-top strip holding, from left to right, the
// set-window picker (MRPanel1 with Image1), the capture picker (MRPanel4 with Image2), the button
// panel (MRPanel3: Capture, Capture inside the frame, Repaint Selected, Show Holder) and the
// destination panel (MRPanel2 filled by the rolling list Roll1). Its caption is the program's
// status line.
//
// The components and handlers keep the window's given names (tests find the components by their
// objectName); a handler whose name does not say what it does is one line calling the routine
// that does it.
//
//   control          what the user sees                       handler               routine
//   Form1            the strip; its caption, the status line  FormCreate            openScreenDrawing,
//                                                                                   adaptToCaptureSource
//                                                             FormShow              platform::realign
//                                                             FormClose             hides Form2,
//                                                                                   releaseScreenDrawing
//   MRPanel1+Image1  set-window picker (arrow)                ABitbtn1MouseDown     startPick
//                                                             ABitbtn1MouseUp       endPick(Remember)
//   MRPanel4+Image2  capture picker (camera)                  Image2MouseDown       startPick
//                                                             Image2MouseUp         endPick(Capture)
//   MRPanel1, 4, 3   a sizing edge at each one's right        MRPanel<n>NCHitTest   rightSizingEdge
//                    the panels right of it follow a resize   MRPanel<n>Resize      setAlign of those
//   MRPanel3         the button panel: four equal buttons     MRPanel3Resize        (lays them out)
//   BitBtn1          Capture                                  MinBtnClick           captureRememberedWindow
//                                                                                   (WholeWindow)
//   bitbtn2          Capture ( Inside frame)                  bitbtn2Click          captureRememberedWindow
//                                                                                   (InsideFrame)
//   BitBtn3          Repaint Selected                         ABitbtn2Click         repaintRememberedWindow
//   bitBtn4          the Holder's image count: Show Holder    bitBtn4Click          showHolder
//   MRPanel2+Roll1   the destination list, click to roll it   (read at each grab)   SendToDestination over
//                                                                                   kDestinations
//   Region1          right-click menu: Capture a Region…      (triggered)           captureRegion
//   Hints1           right-click menu: Hints                  Hints1Click           platform::setHintsEnabled
//   About1           right-click menu: About                  About1Click           platform::showMessage
//   close1           right-click menu: close                  Close1Click           close
//   DelayMenu1       right-click menu: Delay, No Delay / 3 / 5  (read at each capture) countDownToCapture
//                    / 10 Seconds before the capture buttons and the capture picker's release grab
//   IncludePointer1  right-click menu: Include the Pointer    (read at each grab)   grabForDelivery
//   SaveDialog1      the Save destination's file dialog       -                     CaptureToFile
//   PrintDialog1     the print destinations' dialog           -                     CaptureToPrinter(Fit)
//
// From the keyboard: Tab and Shift+Tab move the focus over the pickers, the four buttons and the
// rolling list (the focused one shows a dotted frame once the keyboard is used); Space and Return
// press the focused button, or start a pick on the focused picker that follows the pointer and
// ends with a click (or Space or Return; the arrows move the pointer, 10 pixels, or 1 with Shift;
// Escape cancels); Up, Down and the wheel roll the list; Shift+F10 and the Menu key open the
// popup menu; F1 opens About.
//
// This unit holds the window's layout and its own behaviour (panel sizing, moving, hints, the
// popup menu, the keyboard, showing the Holder, closing); picking and delivering grabs live in
// Radunit1Capture.cpp.
#include "controls/Mrpanel.h"
#include "controls/Roll.h"
#include "grabwell/core/PickState.h"
#include "platform/capture/CaptureSource.h"
#include "platform/forms/Events.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/HitTest.h"
#include "platform/forms/Image.h"
#include "platform/forms/SpeedButton.h"

#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;

namespace platform {
class ReplacementFile;
}

namespace bitmap {
class TBitmap;
}

namespace grabwell {

using platform::capture::WindowId;

class RegionSelect;
class StripOutOfGrab;

// What a capture button grabs of the remembered window.
enum class GrabArea { WholeWindow, InsideFrame };

// Drawing over the whole display while a pick is tracked, and the display it draws on. Defined
// with the picking code.
class DisplayCanvas;
class DisplayContext;
// The countdown of a delayed capture, while it runs (Radunit1Capture.cpp).
class CaptureCountdown;
struct DisplayCanvasDeleter {
    void operator()(DisplayCanvas* canvas) const;
};
struct DisplayContextDeleter {
    void operator()(DisplayContext* context) const;
};

class TForm1 : public QWidget, public platform::HitTestTarget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Components, in declaration order; each has the same objectName.
    QMenu* PopupMenu1 = nullptr;
    QAction* About1 = nullptr;
    controls::TMRPanel* MRPanel2 = nullptr;
    controls::TRoll* Roll1 = nullptr;
    controls::TMRPanel* MRPanel1 = nullptr;
    platform::Image* Image1 = nullptr;
    platform::FileDialog* SaveDialog1 = nullptr;
    QPrintDialog* PrintDialog1 = nullptr;
    QAction* Hints1 = nullptr;
    controls::TMRPanel* MRPanel3 = nullptr;
    QAction* close1 = nullptr;
    QAction* WholeScreen1 = nullptr;  // "Capture the Whole Screen"
    platform::SpeedButton* BitBtn1 = nullptr;
    platform::SpeedButton* BitBtn3 = nullptr;
    platform::SpeedButton* bitBtn4 = nullptr;
    platform::SpeedButton* bitbtn2 = nullptr;
    controls::TMRPanel* MRPanel4 = nullptr;
    platform::Image* Image2 = nullptr;
    QMenu* DelayMenu1 = nullptr;
    std::array<QAction*, 4> DelayItems{};  // No Delay, 3, 5 and 10 Seconds (kCaptureDelays)
    QAction* IncludePointer1 = nullptr;
    // The popup menu's "Capture a Region…".
    QAction* Region1 = nullptr;

    // The window's own state.
    bool PickFinished = true;        // no pick is being tracked
    bool Busy = false;               // the release of a pick is being handled, delivery included
    bool DesktopAskPending = false;  // the desktop's chooser or screen is being asked for, not answered yet
    QRect OutlineRect;               // the outline last drawn around a window during a pick
    std::unique_ptr<DisplayCanvas, DisplayCanvasDeleter> ScreenCanvas;
    std::unique_ptr<DisplayContext, DisplayContextDeleter> ScreenDC;
    WindowId HoverWindow = 0;                  // the window under the cursor at the latest poll
    WindowId PreviousHoverWindow = 0;          // the window outlined before the latest poll; 0 for none
    bool HoverVanished = false;                // that window vanished under a pointer standing still
    WindowId SelectedWindow = 0;               // the remembered window of the capture buttons
    bitmap::TBitmap* CaptureBitmap = nullptr;  // the grab being delivered, during a delivery only
    bool WholeWindow = false;                  // the next grab takes the whole window (true) or its inside

    // The window's own handlers.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender);
    void MRPanel1Resize(QObject* Sender);
    void MRPanel4Resize(QObject* Sender);
    void MRPanel3Resize(QObject* Sender);
    platform::TWMNCHitTest MRPanel1NCHitTest(QObject* Sender, platform::TWMNCHitTest& M);
    platform::TWMNCHitTest MRPanel3NCHitTest(QObject* Sender, platform::TWMNCHitTest& M);
    platform::TWMNCHitTest MRPanel4NCHitTest(QObject* Sender, platform::TWMNCHitTest& M);
    void Hints1Click(QObject* Sender);
    void About1Click(QObject* Sender);
    void Close1Click(QObject* Sender);
    void bitBtn4Click(QObject* Sender);

    // Picking and the capture buttons (Radunit1Capture.cpp), each calling its routine below.
    void ABitbtn1MouseDown(QObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);
    void ABitbtn1MouseUp(QObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);
    void Image2MouseDown(QObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);
    void Image2MouseUp(QObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);
    void MinBtnClick(QObject* Sender);
    void bitbtn2Click(QObject* Sender);
    void ABitbtn2Click(QObject* Sender);

    // A press on either picker: starts a pick and tracks it until its release has run (on a
    // desktop that chooses for the user, only notes the press).
    void startPick(platform::TMouseButton button);
    // The release on a picker: ends the pick and remembers the window under the pointer (with
    // PickLevel::TopLevel, Shift held, the top-level window it belongs to); with Capture, also
    // grabs it whole and delivers it.
    void endPick(platform::TMouseButton button, ReleaseAction action, PickLevel level = PickLevel::Deepest);
    // Space or Return on a picker: a pick that follows the pointer from where it is and ends with
    // a click, as a press and release on the picker would (Radunit1Capture.cpp).
    void startKeyboardPick(ReleaseAction action);
    // Shift+F10 or the Menu key: the popup menu at the focused control.
    void openPopupFromKeyboard();
    // Capture and Capture ( Inside frame): grabs the remembered window and delivers it, or beeps
    // when it no longer exists (or none was picked yet).
    void captureRememberedWindow(GrabArea area);
    // Capture the Whole Screen (the popup menu): the whole screen, without the strip, to the
    // destination Roll1 shows, after the chosen delay; through a desktop portal asked for
    // without its chooser.
    void captureWholeScreen();
    // Repaint Selected: asks the remembered window to repaint itself.
    void repaintRememberedWindow();
    // Show Holder: makes the Holder visible and brings it to the front.
    void showHolder();
    // The delay chosen in the popup menu, in seconds (0: none).
    int captureDelaySeconds() const;
    // Counts the chosen delay down in the caption before a capture (Radunit1Capture.cpp): true
    // when the grab is to go ahead (at once without a delay), false when Escape, a press on the
    // strip or another capture cancelled it (said in the caption) or the window closes. The
    // previous caption comes back when the time is up.
    bool countDownToCapture();
    // Capture a Region…: hides the strip, takes a picture of the whole screen and opens the
    // region selection over it; the rectangle chosen goes to the destination Roll1 shows
    // (Radunit1Capture.cpp). Where the desktop chooses for the user, asks its chooser.
    void captureRegion();
    // The region selection is open.
    bool selectingRegion() const { return m_regionSelect != nullptr; }

    // Delivery of a grab to the destination Roll1 shows (Radunit1Capture.cpp): the routine of
    // that entry of kDestinations; an index outside the table delivers nothing.
    void SendToDestination(WindowId window);
    // Delivers `picture` (a region already taken) to the destination Roll1 shows, as
    // SendToDestination delivers a grab: the routine's grab hands it over instead of grabbing.
    void SendPictureToDestination(const bitmap::TBitmap& picture);
    // The picture SendPictureToDestination gives the delivery it runs, taken once by that
    // delivery's grab; nullptr for every other delivery.
    const bitmap::TBitmap* takeGivenPicture();
    void CaptureToClipboard(WindowId window);
    void CaptureToFile(WindowId window);
    void CaptureToQuickFile(WindowId window);
    void CaptureToPrinter(WindowId window);
    void CaptureToPrinterFit(WindowId window);
    void CaptureToHolder(WindowId window);
    // Appends `picture` to the Holder's series as a capture sent there is (the next number, the
    // series' record of its order kept), shows it when the Holder is visible and counts it on
    // Show Holder; returns the series' new length. Throws when it cannot be written.
    int holdImage(const bitmap::TBitmap& picture);
    // Gives the written quick-save file `file` the first free number in `folder` and returns its
    // name; empty when every number is taken (said so) or the window closes meanwhile.
    QString FindFreeFileName(const QString& folder, platform::ReplacementFile& file);

    // The hit test of the window's own surface: it drags the window like its title bar.
    std::int32_t hitTest(const QPoint& pos, const QPoint& screenPos) override;

    // True once the window was asked to close while a pick, its wait or a quick-save search ran:
    // that work ends early, and the window closes once it has (Radunit1Capture.cpp).
    bool closeRequested() const { return m_closeRequested; }

    // What the pick and the destinations see of the screen: the source chosen for the session
    // (GRABWELL_CAPTURE overrides it), made at first use (Radunit1Capture.cpp).
    platform::capture::CaptureSource& captureSource();
    // Fits the pickers, the buttons and their hints to a source whose desktop chooses for the
    // user (Radunit1Capture.cpp).
    void adaptToCaptureSource();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Puts Delay and Include the Pointer at the top of the popup menu (Radunit1Capture.cpp).
    void buildCaptureOptions();
    // Opens and releases the display drawing objects of a pick (Radunit1Capture.cpp).
    void openScreenDrawing();
    void releaseScreenDrawing();
    // Puts a close off while such work runs (Radunit1Capture.cpp); false when none runs.
    bool deferCloseForRunningWork();
    // The region selection has closed: delivers what it chose, or says it was cancelled.
    void regionSelected(bool accepted);
    // Closes an open region selection without delivering anything.
    void dropRegionSelect();

    friend class RunningWork;
    friend class CaptureCountdown;
    int m_runningWork = 0;                    // picks, waits and quick-save searches under way
    CaptureCountdown* m_countdown = nullptr;  // the countdown running, if any
    bool m_closeRequested = false;            // a close was put off until they end

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<platform::capture::CaptureSource> m_captureSource;
    bool m_shownOnce = false;
    std::unique_ptr<RegionSelect> m_regionSelect;        // while the region selection is open
    std::unique_ptr<StripOutOfGrab> m_stripOutOfRegion;  // the strip hidden meanwhile
    const bitmap::TBitmap* m_givenPicture = nullptr;     // see takeGivenPicture
};

// Where a grab goes: the rolling list's items, in its order, so that Roll1's ItemIndex is the
// destination's position in kDestinations.
enum class Destination { Clipboard, Save, QuickSave, Print, PrintToFit, Holder };

struct DestinationEntry {
    Destination destination;
    const char* caption;                // the rolling list's item, in English (translated when shown)
    void (TForm1::*routine)(WindowId);  // grabs the window and delivers it there
};

inline constexpr std::array<DestinationEntry, 6> kDestinations{{
    {Destination::Clipboard, QT_TRANSLATE_NOOP("grabwell::TForm1", "Clipboard"), &TForm1::CaptureToClipboard},
    {Destination::Save, QT_TRANSLATE_NOOP("grabwell::TForm1", "Save"), &TForm1::CaptureToFile},
    {Destination::QuickSave, QT_TRANSLATE_NOOP("grabwell::TForm1", "Quick Save"), &TForm1::CaptureToQuickFile},
    {Destination::Print, QT_TRANSLATE_NOOP("grabwell::TForm1", "Print"), &TForm1::CaptureToPrinter},
    {Destination::PrintToFit, QT_TRANSLATE_NOOP("grabwell::TForm1", "Print To Fit"), &TForm1::CaptureToPrinterFit},
    {Destination::Holder, QT_TRANSLATE_NOOP("grabwell::TForm1", "Holder"), &TForm1::CaptureToHolder},
}};

// The position of `destination` in kDestinations: its ItemIndex in Roll1.
constexpr int destinationIndex(Destination destination)
{
    return static_cast<int>(destination);
}

static_assert(
    [] {
        for (std::size_t i = 0; i < kDestinations.size(); ++i)
            if (destinationIndex(kDestinations[i].destination) != static_cast<int>(i))
                return false;
        return true;
    }(),
    "kDestinations lists every destination once, in the order of Destination");

// The program-wide tool window, from start to end of the program.
extern TForm1* Form1;

}  // namespace grabwell
