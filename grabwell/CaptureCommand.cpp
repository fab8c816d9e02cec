// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/CaptureCommand.h"

#include "bitmap/Bitmap.h"
#include "bitmap/Grab.h"
#include "grabwell/RegionSelect.h"
#include "grabwell/WindowClick.h"
#include "grabwell/HolderService.h"
#include "grabwell/core/QuickSave.h"
#include "platform/app/DisplayOpening.h"
#include "platform/app/Translations.h"
#include "platform/capture/MakeCaptureSource.h"
#include "platform/error/Error.h"
#include "platform/error/ErrorText.h"
#include "platform/files/ReplacementFile.h"
#include "platform/files/Temporaries.h"
#include "platform/portal/ScreenshotPortal.h"
#include "platform/shell/Shell.h"
#include "platform/x11/Windows.h"
#include "platform/x11/Xcb.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    return QCoreApplication::translate("grabwell::CaptureCommand", "%1 exists; --overwrite replaces it").arg(file);
}

void waitFor(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs until the user has chosen on the screen (a region selection or a window pick); false when
// they cancelled.
template <typename Choice>
bool chooseOnScreen(Choice& choice)
{
    QEventLoop loop;
    bool accepted = false;
    QObject::connect(&choice, &Choice::chosen, &loop, [&] {
        accepted = true;
        loop.quit();
    });
    QObject::connect(&choice, &Choice::cancelled, &loop, &QEventLoop::quit);
    choice.open();
    loop.exec();
    return accepted;
}

WindowId windowToGrab(CaptureSource& source, const CaptureRequest& request)
{
    if (request.target == CaptureTarget::Active) {
        if (QLatin1String(source.name()) != QLatin1String("x11"))
            throw Failure{QCoreApplication::translate("grabwell::CaptureCommand",
                                                      "the active window can be captured only on X11")};
        const WindowId active = platform::x11::activeWindow();
        if (active == 0)
            throw Failure{QCoreApplication::translate("grabwell::CaptureCommand",
                                                      "no window is active (the window manager names none)")};
        return active;
    }
    if (request.choose) {
        WindowClick click(source);
        if (!chooseOnScreen(click))
            throw Failure{QCoreApplication::translate("grabwell::CaptureCommand",
                                                      "the window pick was cancelled; nothing captured")};
        return click.picked();
    }
    if (!source.isWindow(request.window))
        throw Failure{QCoreApplication::translate("grabwell::CaptureCommand", "there is no window 0x%1")
                          .arg(request.window, 0, 16)};
    return request.window;
}

// Through the desktop's screenshot portal (a Wayland session) there are no windows to name: the
// whole screen is asked for without the desktop's chooser, and a region is cut from it. A region
// or a window the user is to choose is asked for with the desktop's chooser, which offers what
// the desktop offers (an area, a window, a screen).
bitmap::TBitmap grabThroughPortal(const CaptureRequest& request)
{
    if (request.target == CaptureTarget::Active || (request.target == CaptureTarget::Window && !request.choose))
        throw Failure{QStringLiteral(
            "this desktop names no windows to capture; use --capture root or region, or --capture window "
            "without --window to choose in the desktop's dialog")};
    // The portal's Screenshot call takes no option for the pointer, and its pictures leave it out.
    if (request.pointer)
        throw Failure{QCoreApplication::translate(
            "grabwell::CaptureCommand", "this desktop's screenshot portal offers no way to include the pointer")};
    platform::portal::ScreenshotRequest ask;
    ask.interactive = request.choose;
    const platform::portal::ScreenshotReply reply = platform::portal::takeScreenshot(ask);
    switch (reply.outcome) {
    case platform::portal::ScreenshotOutcome::Picture:
        break;
    case platform::portal::ScreenshotOutcome::Cancelled:
    case platform::portal::ScreenshotOutcome::Ended:
        throw Failure{QCoreApplication::translate("grabwell::CaptureCommand", "the desktop gave no picture")};
    case platform::portal::ScreenshotOutcome::NoPortal:
    case platform::portal::ScreenshotOutcome::Failed:
        throw Failure{reply.message};
    }
    QImage screen = reply.picture.convertToFormat(QImage::Format_RGB32);
    if (request.target == CaptureTarget::Region && !request.choose) {
        // Only the part on the screen is read, the rest is black, as on X11.
        QImage region(request.region.size(), QImage::Format_RGB32);
        region.fill(Qt::black);
        const QRect on = request.region.intersected(screen.rect());
        for (int y = 0; y < on.height(); ++y)
            std::memcpy(region.scanLine(on.top() - request.region.top() + y) +
                            4 * static_cast<std::size_t>(on.left() - request.region.left()),
                        screen.constScanLine(on.top() + y) + 4 * static_cast<std::size_t>(on.left()),
                        4 * static_cast<std::size_t>(on.width()));
        screen = region;
    }
    bitmap::TBitmap picture;
    picture.Assign(screen);
    return picture;
}

bitmap::TBitmap grab(CaptureSource& source, const CaptureRequest& request)
{
    if (QLatin1String(source.name()) == QLatin1String("portal"))
        return grabThroughPortal(request);
    bitmap::TBitmap picture;
    const bitmap::PointerInGrab pointer = request.pointer ? bitmap::PointerInGrab::Drawn : bitmap::PointerInGrab::Left;
    switch (request.target) {
    case CaptureTarget::Root:
    case CaptureTarget::Region: {
        if (request.choose) {
            bitmap::TBitmap screen;
            if (!RegionSelect::grabScreen(source, screen, pointer))
                throw Failure{QCoreApplication::translate("grabwell::CaptureCommand", "the screen could not be read")};
            RegionSelect select(std::move(screen));
            if (!chooseOnScreen(select))
                throw Failure{QCoreApplication::translate("grabwell::CaptureCommand",
                                                          "the region selection was cancelled; nothing captured")};
            return select.picture();
        }
        QRect rect = request.region;
        if (request.target == CaptureTarget::Root) {
            const platform::x11::Rect screen = platform::x11::screenRect();
            rect = QRect(screen.left, screen.top, screen.width(), screen.height());
        }
        if (!bitmap::GrabScreenRect(source, rect, picture, pointer))
            throw Failure{QCoreApplication::translate("grabwell::CaptureCommand", "the screen could not be read")};
        break;
    }
    case CaptureTarget::Active:
    case CaptureTarget::Window: {
        const WindowId window = windowToGrab(source, request);
        if (!bitmap::GrabWindow(source, window, picture, !request.inside, pointer))
            throw Failure{QCoreApplication::translate("grabwell::CaptureCommand", "window 0x%1 could not be captured")
                              .arg(window, 0, 16)};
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

// The clipboard's process tells the command's status through this pipe once the picture is
// offered (or the capture failed); -1 when the command runs in one process.
int g_statusPipe = -1;

void reportStatus(int status)
{
    if (g_statusPipe < 0)
        return;
    const char byte = static_cast<char>(status);
    while (write(g_statusPipe, &byte, 1) < 0 && errno == EINTR) {
    }
    close(g_statusPipe);
    g_statusPipe = -1;
}

// Whether a clipboard manager runs (someone owns CLIPBOARD_MANAGER): it takes a copy of what we
// offer when we end.
bool clipboardManagerRuns()
{
    xcb_connection_t* c = platform::x11::connection();
    if (c == nullptr)
        return false;
    const xcb_atom_t atom = platform::x11::internAtom(c, "CLIPBOARD_MANAGER", true);
    if (atom == XCB_ATOM_NONE)
        return false;
    auto r = platform::x11::reply(c, xcb_get_selection_owner(c, atom), &xcb_get_selection_owner_reply);
    return r && r->owner != XCB_WINDOW_NONE;
}

// Offers `picture` on the clipboard, tells the command it succeeded, and keeps offering it until
// another program takes the clipboard. With a clipboard manager it ends at once: Qt hands the
// picture over to the manager as the application ends.
void offerOnClipboard(const bitmap::TBitmap& picture)
{
    bitmap::PutToClipboard(picture);
    QClipboard* board = QGuiApplication::clipboard();
    if (!board->ownsClipboard())
        throw Failure{QCoreApplication::translate("grabwell::CaptureCommand", "the clipboard could not be taken")};
    reportStatus(0);
    // Nothing more is said: the command's caller may be waiting for its output to end.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    if (clipboardManagerRuns())
        return;
    QEventLoop loop;
    QObject::connect(board, &QClipboard::changed, &loop, [&loop, board](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !board->ownsClipboard())
            loop.quit();
    });
    if (board->ownsClipboard())
        loop.exec();
}

// The running strip's Holder, reached over the session bus (HolderService.h). Checked before the
// delay and the grab, so a command without a strip to send to fails at once.
QDBusConnection holderBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString none = QCoreApplication::translate(
        "CaptureCommand", "no Grabwell strip is running on this desktop to take the capture into its Holder");
    if (!bus.isConnected())
        throw Failure{none + QCoreApplication::translate("CaptureCommand", " (there is no session bus)")};
    if (!bus.interface()->isServiceRegistered(kHolderBusName).value())
        throw Failure{none};
    if (!bus.connectionCapabilities().testFlag(QDBusConnection::UnixFileDescriptorPassing))
        throw Failure{
            QCoreApplication::translate("CaptureCommand", "the session bus cannot pass the picture to the strip")};
    return bus;
}

// Hands the picture to the strip as an open descriptor of a bitmap file that has no name (or a
// hidden one, removed at once after), never as a name for the strip to open.
void sendToHolder(QDBusConnection& bus, const bitmap::TBitmap& picture)
{
    platform::ReplacementFile file(platform::ReplacementFile::NewName{QDir::tempPath().toStdString(), "capture.bmp"});
    picture.WriteTo(file);
    QDBusMessage add = QDBusMessage::createMethodCall(kHolderBusName, kHolderObjectPath, kHolderInterface,
                                                      QStringLiteral("AddImage"));
    add << QVariant::fromValue(QDBusUnixFileDescriptor(file.fd()));
    const QDBusReply<uint> reply = bus.call(add);
    file.discard();
    if (!reply.isValid()) {
        if (reply.error().type() == QDBusError::ServiceUnknown || reply.error().type() == QDBusError::NoReply)
            throw Failure{
                QCoreApplication::translate("CaptureCommand", "the Grabwell strip ended before it took the capture")};
        throw Failure{QCoreApplication::translate("CaptureCommand", "the strip's Holder refused the capture: %1")
                          .arg(reply.error().message())};
    }
}

int capture(const CaptureRequest& request)
{
    // Refused at once rather than after the delay; the write itself checks again.
    if (!request.output.isEmpty() && !request.overwrite && QFileInfo::exists(request.output))
        throw Failure{existsMessage(request.output)};
    const std::unique_ptr<CaptureSource> source = platform::capture::makeCaptureSource();
    if (QLatin1String(source->name()) == QLatin1String("null"))
        throw Failure{
            QCoreApplication::translate("grabwell::CaptureCommand", "this session offers no screen to capture")};
    std::optional<QDBusConnection> holder;
    if (request.holder)
        holder = holderBus();
    waitFor(request.delayMilliseconds);
    const bitmap::TBitmap picture = grab(*source, request);
    if (holder) {
        sendToHolder(*holder, picture);
    } else if (!request.output.isEmpty()) {
        writeOutput(picture, request);
    } else if (request.clipboard) {
        offerOnClipboard(picture);
    } else {
        say(stdout, quickSave(picture));
    }
    return 0;
}

// With --clipboard the picture is offered by a process of its own, as the clipboard's owner must
// stay to hand it out: the command itself ends once it is offered, with the status that process
// reports (or its exit status, should it end without reporting). Returns -1 in that process, the
// command's status in the command.
int splitForClipboard()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        g_statusPipe = fds[1];
        // Not ended with the terminal or the shortcut's session that started the command.
        setsid();
        return -1;
    }
    close(fds[1]);
    char byte = 1;
    ssize_t got = 0;
    while ((got = read(fds[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    if (got == 1)
        return static_cast<unsigned char>(byte);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) != 0 ? WEXITSTATUS(status) : 1;
}

}  // namespace

int runCaptureCommand(int argc, char** argv, const CaptureRequest& request)
{
    if (request.clipboard) {
        const int status = splitForClipboard();
        if (status >= 0)
            return status;
    }
    platform::capture::preferQtPlatform();
    // Without a display the command ends here with one line and status 1.
    platform::DisplayOpening opening(QStringLiteral("grabwell"), argc, argv);
    QApplication app(argc, argv);
    opening.opened();
    QApplication::setApplicationName(QStringLiteral("grabwell"));
    const platform::Translations translations(QStringLiteral("grabwell"));
    // Whatever end the process meets, no temporary of ours stays behind.
    platform::installExitCleanup();
    int status = 1;
    try {
        status = capture(request);
    } catch (const Failure& f) {
        say(stderr, QStringLiteral("grabwell: ") + f.message);
    } catch (const std::exception& e) {
        say(stderr, QStringLiteral("grabwell: ") + platform::errorText(e));
    }
    reportStatus(status);
    return status;
}

}  // namespace grabwell
