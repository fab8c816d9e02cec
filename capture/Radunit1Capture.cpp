// Picking a window with the tool window's pickers, the capture buttons, and delivering a grab to
// the destination the rolling list shows.
#include "Radunit1.h"

namespace grabwell {

// Defined ahead of the deleters, because a delete expression needs the complete type to run its
// destructor.
class DisplayCanvas {};
class DisplayContext {};

void DisplayCanvasDeleter::operator()(DisplayCanvas* canvas) const
{
    delete canvas;
}

void DisplayContextDeleter::operator()(DisplayContext* context) const
{
    delete context;
}

// Each reset also frees the object held before, so opening twice replaces the pair and leaks
// nothing. Both are owned by their holders; no other code here deletes them.
void TForm1::openScreenDrawing()
{
    ScreenCanvas.reset(new DisplayCanvas);
    ScreenDC.reset(new DisplayContext);
}

// Resetting an empty holder does nothing, so this may run twice or without an earlier
// openScreenDrawing().
void TForm1::releaseScreenDrawing()
{
    ScreenCanvas.reset();
    ScreenDC.reset();
}

void TForm1::ABitbtn1MouseDown(QObject*, platform::TMouseButton, platform::TShiftState, int, int) {}
void TForm1::ABitbtn1MouseUp(QObject*, platform::TMouseButton, platform::TShiftState, int, int) {}
void TForm1::Image2MouseDown(QObject*, platform::TMouseButton, platform::TShiftState, int, int) {}
void TForm1::Image2MouseUp(QObject*, platform::TMouseButton, platform::TShiftState, int, int) {}
void TForm1::MinBtnClick(QObject*) {}
void TForm1::bitbtn2Click(QObject*) {}
void TForm1::ABitbtn2Click(QObject*) {}

void TForm1::SendToDestination(WindowId) {}
void TForm1::CaptureToClipboard(WindowId) {}
void TForm1::CaptureToFile(WindowId) {}
void TForm1::CaptureToQuickFile(WindowId) {}
void TForm1::CaptureToPrinter(WindowId) {}
void TForm1::CaptureToPrinterFit(WindowId) {}
void TForm1::CaptureToHolder(WindowId) {}

QString TForm1::FindFreeFileName()
{
    return {};
}

}  // namespace grabwell
