// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/app/Application.h"

#include "platform/error/Error.h"
#include "platform/error/ErrorText.h"
#include "platform/files/Temporaries.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QScreen>
#include <QShowEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// Swallows tooltip requests while hints are switched off.
class HintBlocker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

HintBlocker* g_hintBlocker = nullptr;

// The signal handler discards the files being written and writes a byte; the event loop reads
// it and closes the window.
int g_signalPipe[2] = {-1, -1};
std::atomic<int> g_terminationSignal{0};

void onTerminationSignal(int signalNumber)
{
    const int saved = errno;
    if (g_terminationSignal.exchange(signalNumber) != 0) {
        // A second request ends the program at once, leaving none of the registered temporaries
        // behind.
        removeRegisteredTemporaries(RemovalScope::Everything);
        std::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
    } else {
        // Work in progress is discarded now, whatever the program is doing: its targets stay as
        // they were, and no save claims success after the request.
        removeRegisteredTemporaries(RemovalScope::FilesOnly);
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
    }
    errno = saved;
}

bool canOwnBoxes(const QWidget* window)
{
    return window != nullptr && window->isVisible() && !window->isMinimized() && window->windowType() != Qt::Popup &&
           window->windowType() != Qt::ToolTip && window->windowType() != Qt::SplashScreen;
}

// The top-level a box belongs to when its caller does not say: the modal dialog or the window
// the user works in, else our window under the pointer (a click there raised it), else a window
// of ours that stays on top, else any window of ours that shows.
QWidget* defaultBoxOwner()
{
    for (QWidget* candidate :
         {QApplication::activeModalWidget(), QApplication::activeWindow(), QApplication::topLevelAt(QCursor::pos())}) {
        if (candidate && canOwnBoxes(candidate->window()))
            return candidate->window();
    }
    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!canOwnBoxes(window) || !window->isWindow())
            continue;
        if (window->windowFlags() & Qt::WindowStaysOnTopHint)
            return window;
        if (!shown)
            shown = window;
    }
    return shown;
}

// True while a window of ours that stays on top of all others shows.
bool aWindowStaysOnTop()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (canOwnBoxes(window) && (window->windowFlags() & Qt::WindowStaysOnTopHint))
            return true;
    }
    return false;
}

// The monitor a box opens on: the one showing the middle of the window that raised it (where
// the user looks), else the primary one.
QScreen* monitorOf(const QWidget* owner)
{
    if (owner != nullptr) {
        if (QScreen* screen = QGuiApplication::screenAt(owner->frameGeometry().center()))
            return screen;
        if (QScreen* screen = owner->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

// A message box whose own area is placed in the middle of its owner's monitor once it has its
// final size: the box lays its text out (and so finds its width) only as it is shown, so a size
// taken before would put a long text off centre.
class CentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        if (QScreen* screen = monitorOf(owner)) {
            const QRect area = screen->geometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
    }
};

// A modal box with one OK button, centred on its owner's monitor. It is transient for the window that
// raised it, so the window manager keeps it in front of that window; while a window of ours
// stays on top of all others (the tool strip) the box stays on top as well, or it would open
// hidden under that window with the program waiting for an answer nobody can give.
void showCentredBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* raisedBy)
{
    QWidget* owner = raisedBy && canOwnBoxes(raisedBy->window()) ? raisedBy->window() : defaultBoxOwner();
    CentredBox box(icon, caption, text, QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    if (aWindowStaysOnTop())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

}  // namespace

void setTitle(const QString& titleText)
{
    QCoreApplication::setApplicationName(titleText);
}

QString title()
{
    return QCoreApplication::applicationName();
}

void setHintsEnabled(bool enabled)
{
    if (enabled) {
        delete g_hintBlocker;
        g_hintBlocker = nullptr;
    } else if (!g_hintBlocker && qApp) {
        g_hintBlocker = new HintBlocker(qApp);
        qApp->installEventFilter(g_hintBlocker);
    }
}

bool hintsEnabled()
{
    return g_hintBlocker == nullptr;
}

QIcon programIcon(const QString& name)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(name), QSize(size, size));
    return icon;
}

void processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void beep()
{
    QApplication::beep();
}

void showMessage(const QString& text, QWidget* raisedBy)
{
    showCentredBox(QMessageBox::NoIcon, title(), text, raisedBy);
}

bool askYesNo(const QString& text)
{
    CentredBox box(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No, defaultBoxOwner());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    if (aWindowStaysOnTop())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec() == QMessageBox::Yes;
}

void showErrorBox(const QString& text, QWidget* raisedBy)
{
    showCentredBox(QMessageBox::Critical, title(), text, raisedBy);
}

bool terminationRequested()
{
    return g_terminationSignal.load() != 0;
}

void closeOnTerminationSignals(QWidget* mainWindow)
{
    installExitCleanup();
    if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [window = QPointer<QWidget>(mainWindow)] {
        char byte = 0;
        [[maybe_unused]] const ssize_t ignored = ::read(g_signalPipe[0], &byte, 1);
        if (window)
            window->close();
        // Ends every event loop, a modal dialog's too, and keeps new ones from
        // starting: the program returns from main once the running handler does.
        QCoreApplication::exit(0);
    });
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

bool guarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        showErrorBox(errorText(e));
    } catch (...) {
        showErrorBox(QCoreApplication::translate("platform::Error", "Unexpected error"));
    }
    return false;
}

}  // namespace platform
