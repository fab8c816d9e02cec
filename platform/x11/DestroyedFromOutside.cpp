// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/DestroyedFromOutside.h"

#include "platform/x11/Xcb.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>

namespace platform::x11 {

namespace {

// Qt selects structure events on its top-level windows, so their DestroyNotify reaches it.
class DestroyWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    // The window becomes the parent, so Qt deletes the watch along with it. The id is read once
    // here, and later events are compared with that number.
    explicit DestroyWatch(QWindow* window)
        : QObject(window), m_window(window), m_id(static_cast<xcb_window_t>(window->winId()))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DestroyWatch() override
    {
        // A window can outlive the application object; instance() is null then and there is
        // nothing to remove the filter from.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }
    DestroyWatch(const DestroyWatch&) = delete;
    DestroyWatch& operator=(const DestroyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (m_closing || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client, so 0x91 counts as 0x11,
        // DestroyNotify, too.
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        if (static_cast<const xcb_destroy_notify_event_t*>(message)->window != m_id)
            return false;
        // Set before the call is queued, so a second notification cannot queue another close.
        m_closing = true;
        // Queued, so the window closes from the event loop and not inside Qt's event dispatch; the
        // call is dropped if the watch is deleted first.
        QMetaObject::invokeMethod(
            this,
            [window = m_window] {
                if (window)
                    window->close();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWindow> m_window;
    xcb_window_t m_id;
    bool m_closing = false;
};

}  // namespace

void closeWhenDestroyedFromOutside(QWindow* window)
{
    if (window == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    new DestroyWatch(window);
}

}  // namespace platform::x11
