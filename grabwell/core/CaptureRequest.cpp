// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/core/CaptureRequest.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace grabwell {
namespace {

// Turns the capture command line into one checked request. The option names below are shared by
// the list built for the command line and by the reader, which looks the given options up by the
// same strings. The reader settles the target first, since whether a window, a region or the
// inside may be asked for depends on it, then the delay, then where the picture goes. The small
// parsers give nullopt for text that does not read, and the reader turns that into a complaint
// quoting the text. The first complaint ends the reading.
const QString kCapture = QStringLiteral("capture");
const QString kWindow = QStringLiteral("window");
const QString kRegion = QStringLiteral("region");
const QString kInside = QStringLiteral("inside");
const QString kDelay = QStringLiteral("delay");
const QString kOutput = QStringLiteral("output");
const QString kOverwrite = QStringLiteral("overwrite");
const QString kClipboard = QStringLiteral("clipboard");
const QString kPointer = QStringLiteral("pointer");
const QString kHolder = QStringLiteral("holder");

// Matches the whole word exactly: "Root" or " root" gives nullopt, as nothing is trimmed or folded
// here, unlike the numbers read further down.
std::optional<CaptureTarget> targetNamed(const QString& name)
{
    if (name == QLatin1String("root"))
        return CaptureTarget::Root;
    if (name == QLatin1String("active"))
        return CaptureTarget::Active;
    if (name == QLatin1String("region"))
        return CaptureTarget::Region;
    if (name == QLatin1String("window"))
        return CaptureTarget::Window;
    return std::nullopt;
}

// X,Y,W,H in whole pixels, the width and height at least 1.
std::optional<QRect> regionNamed(const QString& text)
{
    // Empty parts are kept by the split, so "1,2,,4" still counts four and fails at the number,
    // while a trailing comma makes five and fails at the count.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Spaces around a number are allowed, as in "10, 20, 300, 200". Text that is no number or
        // overflows an int clears ok. X and Y may be negative; only the size is checked
        // afterwards.
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[2] < 1 || numbers[3] < 1)
        return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

}  // namespace

// An option with a value name at its end, such as ID or SECONDS, takes a value; the others are
// plain switches, which the reader tests by presence alone. The texts are translated at the call,
// so a translator has to be installed before it.
QList<QCommandLineOption> captureOptions()
{
    return {
        {kCapture,
         QCoreApplication::translate(
             "grabwell::CaptureRequest",
             "Captures without the strip and exits: the whole screen (root), the active window, "
             "a region or a window."),
         QStringLiteral("root|active|region|window")},
        {kWindow,
         QCoreApplication::translate(
             "grabwell::CaptureRequest",
             "With --capture window: the window to capture (decimal or 0x hexadecimal); without it, "
             "click the window (Shift picks its top-level window, Escape cancels)."),
         QStringLiteral("ID")},
        {kRegion,
         QCoreApplication::translate(
             "grabwell::CaptureRequest",
             "With --capture region: the rectangle to capture, in screen pixels; without it, drag "
             "the rectangle on the screen (arrows move it, Shift+arrows size it, Return captures, "
             "Escape cancels)."),
         QStringLiteral("X,Y,W,H")},
        {kInside, QCoreApplication::translate("grabwell::CaptureRequest",
                                              "With --capture active or window: only the inside, without the frame.")},
        {kDelay,
         QCoreApplication::translate("grabwell::CaptureRequest",
                                     "Waits this many seconds (up to 3600) before the capture."),
         QStringLiteral("SECONDS")},
        {kOutput,
         QCoreApplication::translate(
             "grabwell::CaptureRequest",
             "Writes the capture to FILE, a bitmap (.bmp) or PNG (.png) by its extension; an "
             "existing file is refused. Without --output or --clipboard the capture is quick-saved "
             "in the pictures folder and its name printed."),
         QStringLiteral("FILE")},
        {kOverwrite,
         QCoreApplication::translate("grabwell::CaptureRequest", "With --output: an existing file is replaced.")},
        {kClipboard,
         QCoreApplication::translate("grabwell::CaptureRequest",
                                     "Puts the capture on the clipboard; a process of its own offers it until another "
                                     "program takes the clipboard.")},
        {kPointer,
         QCoreApplication::translate("grabwell::CaptureRequest",
                                     "Draws the mouse pointer into the capture where it lies over the captured area.")},
        {kHolder, QCoreApplication::translate("CaptureRequest",
                                              "Sends the capture into the Holder of the Grabwell strip running on this "
                                              "desktop (over the session bus); fails when none runs.")},
    };
}

std::optional<OutputForm> outputFormFor(const QString& fileName)
{
    // Only what follows the last dot counts: "a.bmp.png" is PNG, and a name without a dot has an
    // empty suffix and gets nullopt.
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        return OutputForm::Bitmap;
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return OutputForm::Png;
    return std::nullopt;
}

ParsedCapture readCaptureRequest(const QHash<QString, QString>& options)
{
    ParsedCapture parsed;
    CaptureRequest& r = parsed.request;
    // Returns a copy of what has been read so far along with the complaint, so a refused request
    // may be partly filled; a caller has to look at the complaint before using it.
    auto refuse = [&parsed](const QString& complaint) {
        parsed.complaint = complaint;
        return parsed;
    };
    parsed.capture = options.contains(kCapture);
    if (!parsed.capture) {
        // Refuses at the first option met. The hash has no fixed order, so with several options
        // given, the one named in the complaint can vary.
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            return refuse(
                QCoreApplication::translate("grabwell::CaptureRequest", "--%1 needs --capture").arg(it.key()));
        return parsed;
    }
    const std::optional<CaptureTarget> target = targetNamed(options.value(kCapture));
    if (!target)
        return refuse(QCoreApplication::translate("grabwell::CaptureRequest",
                                                  "--capture takes root, active, region or window, not '%1'")
                          .arg(options.value(kCapture)));
    r.target = *target;

    if (options.contains(kWindow)) {
        if (r.target != CaptureTarget::Window)
            return refuse(
                QCoreApplication::translate("grabwell::CaptureRequest", "--window goes with --capture window"));
        bool ok = false;
        const QString text = options.value(kWindow).trimmed();
        const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
        // The prefix is cut off and the base passed explicitly: "0x1F" is read as "1F" in base 16,
        // giving 31, and "010" is ten, not octal.
        const qulonglong number = text.mid(hex ? 2 : 0).toULongLong(&ok, hex ? 16 : 10);
        r.window = static_cast<platform::capture::WindowId>(number);
        // 0 is the request's value for no window named, so it cannot be accepted as one. The upper
        // bound keeps the number within 32 bits, and it is tested on the wide number, before the
        // cast could have hidden an excess.
        if (!ok || number == 0 || number > 0xffffffffU)
            return refuse(
                QCoreApplication::translate("grabwell::CaptureRequest", "--window takes a window's number, not '%1'")
                    .arg(options.value(kWindow)));
    } else if (r.target == CaptureTarget::Window) {
        // No window was named, so this flag is what tells the request apart from one whose window
        // is known.
        r.choose = true;
    }

    if (options.contains(kRegion)) {
        if (r.target != CaptureTarget::Region)
            return refuse(
                QCoreApplication::translate("grabwell::CaptureRequest", "--region goes with --capture region"));
        const std::optional<QRect> region = regionNamed(options.value(kRegion));
        if (!region)
            return refuse(
                QCoreApplication::translate("grabwell::CaptureRequest",
                                            "--region takes X,Y,W,H with a width and height of at least 1, not '%1'")
                    .arg(options.value(kRegion)));
        r.region = *region;
    } else if (r.target == CaptureTarget::Region) {
        r.choose = true;
    }

    r.inside = options.contains(kInside);
    if (r.inside && r.target != CaptureTarget::Active && r.target != CaptureTarget::Window)
        return refuse(
            QCoreApplication::translate("grabwell::CaptureRequest", "--inside goes with --capture active or window"));

    if (options.contains(kDelay)) {
        bool ok = false;
        const double seconds = options.value(kDelay).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > kLongestDelaySeconds)
            return refuse(
                QCoreApplication::translate("grabwell::CaptureRequest", "--delay takes 0 to %1 seconds, not '%2'")
                    .arg(kLongestDelaySeconds)
                    .arg(options.value(kDelay)));
        // Fractions of a second count, rounded to the nearest millisecond: "2.5" gives 2500. The
        // longest delay gives 3600000, which fits an int.
        r.delayMilliseconds = static_cast<int>(std::lround(seconds * 1000));
    }

    // Read ahead of the output, because both branches below depend on these switches.
    r.clipboard = options.contains(kClipboard);
    r.pointer = options.contains(kPointer);
    r.overwrite = options.contains(kOverwrite);
    if (options.contains(kOutput)) {
        if (r.clipboard)
            return refuse(
                QCoreApplication::translate("grabwell::CaptureRequest", "--output and --clipboard do not go together"));
        r.output = options.value(kOutput);
        // An empty output means "no file" in the request, so an empty name must not get through as
        // if --output had not been given.
        if (r.output.isEmpty())
            return refuse(QCoreApplication::translate("grabwell::CaptureRequest", "--output needs a file name"));
        const std::optional<OutputForm> form = outputFormFor(r.output);
        if (!form)
            return refuse(
                QCoreApplication::translate("grabwell::CaptureRequest", "--output writes .bmp or .png files, not '%1'")
                    .arg(r.output));
        r.form = *form;
        // Made absolute only after the checks, so that complaints quote the name as typed. From
        // here on a change of the working directory no longer moves the file.
        r.output = QFileInfo(r.output).absoluteFilePath();
    } else if (r.overwrite) {
        return refuse(QCoreApplication::translate("grabwell::CaptureRequest", "--overwrite goes with --output"));
    }
    r.holder = options.contains(kHolder);
    // A non-empty output stands for --output here, as an empty name was refused above.
    if (r.holder && (r.clipboard || !r.output.isEmpty()))
        return refuse(QCoreApplication::translate("CaptureRequest",
                                                  "--holder does not go together with --output or --clipboard"));
    return parsed;
}

}  // namespace grabwell
