// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/CaptureCommand.h"

#include "bitmap/Bitmap.h"
#include "bitmap/Grab.h"
#include "grabwell/core/QuickSave.h"
#include "platform/app/DisplayOpening.h"
#include "platform/capture/MakeCaptureSource.h"
#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"
#include "platform/files/Temporaries.h"
#include "platform/shell/Shell.h"
#include "platform/x11/Windows.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

namespace grabwell {
namespace {

using platform::capture::CaptureSource;
using platform::capture::WindowId;

// A failure of the command: its text goes to standard error and the status is 1.
struct Failure {
    QString message;
};

void say(FILE* stream, const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString existsMessage(const QString& file)
{
    return QStringLiteral("%1 exists; --overwrite replaces it").arg(file);
}

void waitFor(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

WindowId windowToGrab(CaptureSource& source, const CaptureRequest& request)
{
    if (request.target == CaptureTarget::Active) {
        if (QLatin1String(source.name()) != QLatin1String("x11"))
            throw Failure{QStringLiteral("the active window can be captured only on X11")};
        const WindowId active = platform::x11::activeWindow();
        if (active == 0)
            throw Failure{QStringLiteral("no window is active (the window manager names none)")};
        return active;
    }
    if (!source.isWindow(request.window))
        throw Failure{QStringLiteral("there is no window 0x%1").arg(request.window, 0, 16)};
    return request.window;
}

bitmap::TBitmap grab(CaptureSource& source, const CaptureRequest& request)
{
    bitmap::TBitmap picture;
    switch (request.target) {
    case CaptureTarget::Root:
    case CaptureTarget::Region: {
        QRect rect = request.region;
        if (request.target == CaptureTarget::Root) {
            const platform::x11::Rect screen = platform::x11::screenRect();
            rect = QRect(screen.left, screen.top, screen.width(), screen.height());
        }
        if (!bitmap::GrabScreenRect(source, rect, picture))
            throw Failure{QStringLiteral("the screen could not be read")};
        break;
    }
    case CaptureTarget::Active:
    case CaptureTarget::Window: {
        const WindowId window = windowToGrab(source, request);
        if (!bitmap::GrabWindow(source, window, picture, !request.inside))
            throw Failure{QStringLiteral("window 0x%1 could not be captured").arg(window, 0, 16)};
        break;
    }
    }
    return picture;
}

void writeOutput(const bitmap::TBitmap& picture, const CaptureRequest& request)
{
    const std::filesystem::path target = request.output.toStdString();
    auto write = [&](platform::ReplacementFile& file) {
        if (request.form == OutputForm::Png)
            picture.WritePngTo(file);
        else
            picture.WriteTo(file);
    };
    if (request.overwrite) {
        platform::ReplacementFile file(target);
        write(file);
        file.commit();
        return;
    }
    // Named only when whole, and only when the name is still free at that moment.
    platform::ReplacementFile file(
        platform::ReplacementFile::NewName{target.parent_path(), target.filename().string()});
    write(file);
    if (file.commitIfFree(target) == platform::ReplacementFile::Placement::Taken)
        throw Failure{existsMessage(request.output)};
}

QString quickSave(const bitmap::TBitmap& picture)
{
    const QString folder = withTrailingSeparator(platform::picturesFolder());
    const std::unique_ptr<platform::ReplacementFile> file = newQuickSaveFile(folder);
    picture.WriteTo(*file);
    const PlacedName placed = placeQuickSaveFile(folder, *file, [] { return true; });
    if (placed.outcome != PlaceOutcome::Placed)
        throw Failure{allQuickSaveNamesTakenMessage(folder)};
    return placed.name;
}

int capture(const CaptureRequest& request)
{
    // Refused at once rather than after the delay; the write itself checks again.
    if (!request.output.isEmpty() && !request.overwrite && QFileInfo::exists(request.output))
        throw Failure{existsMessage(request.output)};
    const std::unique_ptr<CaptureSource> source = platform::capture::makeCaptureSource();
    if (QLatin1String(source->name()) == QLatin1String("null"))
        throw Failure{QStringLiteral("this session offers no screen to capture")};
    waitFor(request.delayMilliseconds);
    const bitmap::TBitmap picture = grab(*source, request);
    if (!request.output.isEmpty()) {
        writeOutput(picture, request);
    } else {
        say(stdout, quickSave(picture));
    }
    return 0;
}

}  // namespace

int runCaptureCommand(int argc, char** argv, const CaptureRequest& request)
{
    platform::capture::preferQtPlatform();
    // Without a display the command ends here with one line and status 1.
    platform::DisplayOpening opening(QStringLiteral("grabwell"), argc, argv);
    QApplication app(argc, argv);
    opening.opened();
    QApplication::setApplicationName(QStringLiteral("grabwell"));
    // Whatever end the process meets, no temporary of ours stays behind.
    platform::installExitCleanup();
    try {
        return capture(request);
    } catch (const Failure& f) {
        say(stderr, QStringLiteral("grabwell: ") + f.message);
    } catch (const std::exception& e) {
        say(stderr, QStringLiteral("grabwell: ") + QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

}  // namespace grabwell
