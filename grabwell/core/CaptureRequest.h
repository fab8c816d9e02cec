// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The capture command line (grabwell --capture ...): its options for the help text, and the
// options given read into one request, checked before any display is opened. A request that
// cannot be carried out as written gets a complaint, answered with status 2.
#include "platform/capture/WindowId.h"

#include <QCommandLineOption>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace grabwell {

enum class CaptureTarget { Root, Active, Region, Window };
enum class OutputForm { Bitmap, Png };

struct CaptureRequest {
    CaptureTarget target = CaptureTarget::Root;
    platform::capture::WindowId window = 0;  // Window: the window named by --window
    QRect region;                            // Region: the rectangle named by --region
    bool choose = false;                     // Region, Window: neither given, the user drags or clicks it
    bool inside = false;                     // Active, Window: the inside without the frame
    int delayMilliseconds = 0;               // waited before the capture
    QString output;                          // the file to write; empty: quick save or clipboard
    OutputForm form = OutputForm::Bitmap;    // the output's form, by its extension
    bool overwrite = false;                  // an existing output is replaced
    bool clipboard = false;                  // the picture goes to the clipboard
    bool pointer = false;                    // the mouse pointer is drawn into the picture
    bool holder = false;                     // the picture goes into the running strip's Holder
};

struct ParsedCapture {
    bool capture = false;  // --capture was given
    CaptureRequest request;
    QString complaint;  // why the options do not make a request; empty when they do
};

// The longest delay --delay takes, in seconds.
constexpr int kLongestDelaySeconds = 3600;

// The options of the capture command, for the command line's help text.
QList<QCommandLineOption> captureOptions();

// Reads the options given (by their first name, as the command line hands them over). Without
// --capture, any other capture option is a complaint; so is a value that does not read, an
// option that does not fit the target, and any two of --output, --clipboard and --holder. A
// region without --region, or a window without --window, is one the user chooses on the screen.
ParsedCapture readCaptureRequest(const QHash<QString, QString>& options);

// The form a file of that name is written in: ".bmp" a bitmap, ".png" PNG, in either letter
// case; nullopt for any other name.
std::optional<OutputForm> outputFormFor(const QString& fileName);

}  // namespace grabwell
