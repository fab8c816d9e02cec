// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/HitTest.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace platform {
namespace {

constexpr const char* kGraphicProperty = "gwGraphic";
constexpr const char* kPopupProperty = "gwPopupMenu";
constexpr const char* kHintProperty = "gwHint";
constexpr const char* kHitCursorProperty = "gwHitCursor";
constexpr const char* kHintShownProperty = "gwHintShown";
// The least width (height) an edge drag leaves a control: the tool window's sizing edges are
// 8 pixels wide.
constexpr int kMinimumSizedExtent = 8;

Qt::Edges edgesOf(std::int32_t code)
{
    switch (code) {
    case HTLEFT:
        return Qt::LeftEdge;
    case HTRIGHT:
        return Qt::RightEdge;
    case HTTOP:
        return Qt::TopEdge;
    case HTBOTTOM:
        return Qt::BottomEdge;
    case HTTOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

Qt::CursorShape cursorOf(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = (edges & Qt::TopEdge) ? bool(edges & Qt::LeftEdge) : bool(edges & Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// The control whose hit test decides for a press on `widget`.
QWidget* hitTestOwner(QWidget* widget)
{
    while (widget && isGraphicControl(widget) && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

class MouseRouter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        switch (event->type()) {
        case QEvent::ToolTip: {
            // A control that keeps its hint to itself does not pass the request to its parent.
            const QVariant shown = widget->property(kHintShownProperty);
            return shown.isValid() && !shown.toBool();
        }
        case QEvent::Enter:
            if (dynamic_cast<HitTestTarget*>(hitTestOwner(widget)))
                widget->setMouseTracking(true);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!event->spontaneous())
                return false;
            // A press while a drag still runs means its release was lost: that drag is over.
            if (m_drag)
                endDrag();
            return press(widget, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            // A drag lasts only while the button is held: a release the window never saw (the
            // pointer grab was lost) must not leave plain pointer motion sizing the control.
            if (m_drag && !(move->buttons() & Qt::LeftButton))
                endDrag();
            if (m_drag)
                return dragTo(move->globalPosition().toPoint());
            if (event->spontaneous())
                hover(widget, move);
            return false;
        }
        case QEvent::UngrabMouse:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            // The pointer grab is gone with the dragged control's window (hidden, iconified,
            // another window active): the release will not come.
            if (m_drag && (!m_drag->control || widget == m_drag->control || widget == m_drag->control->window()))
                endDrag();
            return false;
        case QEvent::MouseButtonRelease:
            if (m_drag) {
                endDrag();
                return true;
            }
            if (m_eatRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                m_eatRelease = false;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    struct Drag {
        QPointer<QWidget> control;
        Qt::Edges edges;  // none: moving
        QPoint startScreen;
        QRect startBounds;
    };

    bool press(QWidget* widget, QMouseEvent* event)
    {
        const QPoint screenPos = event->globalPosition().toPoint();
        if (event->button() == Qt::RightButton) {
            for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                if (QMenu* menu = popupMenu(w)) {
                    menu->popup(screenPos);
                    m_eatRelease = true;
                    return true;
                }
            }
            return false;
        }
        if (event->button() != Qt::LeftButton)
            return false;
        QWidget* owner = hitTestOwner(widget);
        auto* target = dynamic_cast<HitTestTarget*>(owner);
        if (!target)
            return false;
        const std::int32_t code = target->hitTest(owner->mapFromGlobal(screenPos), screenPos);
        if (code == HTCLIENT)
            return false;
        // Any other answer is outside the client area: the press does not reach the control.
        const Qt::Edges edges = edgesOf(code);
        if (code != HTCAPTION && !edges)
            return true;
        if (owner->isWindow()) {
            if (QWindow* window = owner->windowHandle()) {
                if (edges)
                    window->startSystemResize(edges);
                else
                    window->startSystemMove();
            }
            return true;
        }
        m_drag = Drag{owner, edges, screenPos, owner->geometry()};
        if (edges)
            QGuiApplication::setOverrideCursor(cursorOf(edges));
        return true;
    }

    bool dragTo(const QPoint& screenPos)
    {
        QWidget* control = m_drag->control;
        if (!control) {
            endDrag();
            return true;
        }
        const QPoint delta = screenPos - m_drag->startScreen;
        QRect bounds = m_drag->startBounds;
        const Qt::Edges edges = m_drag->edges;
        if (!edges) {
            bounds.translate(delta);
        } else {
            // The control keeps at least the room of a sizing edge, so it never vanishes (a
            // native window of no size is unmapped) and its edge stays there to drag back.
            const int minWidth = std::max(kMinimumSizedExtent, control->minimumWidth());
            const int minHeight = std::max(kMinimumSizedExtent, control->minimumHeight());
            if (edges & Qt::LeftEdge)
                bounds.setLeft(std::min(bounds.left() + delta.x(), bounds.right() + 1 - minWidth));
            if (edges & Qt::RightEdge)
                bounds.setWidth(std::max(bounds.width() + delta.x(), minWidth));
            if (edges & Qt::TopEdge)
                bounds.setTop(std::min(bounds.top() + delta.y(), bounds.bottom() + 1 - minHeight));
            if (edges & Qt::BottomEdge)
                bounds.setHeight(std::max(bounds.height() + delta.y(), minHeight));
        }
        if (control->geometry() != bounds)
            control->setGeometry(bounds);
        return true;
    }

    // Ends the drag and gives the pointer its own cursor back.
    void endDrag()
    {
        if (m_drag->edges)
            QGuiApplication::restoreOverrideCursor();
        m_drag.reset();
    }

    // Shows the size cursor over a sizing edge.
    static void hover(QWidget* widget, QMouseEvent* event)
    {
        if (event->buttons() != Qt::NoButton)
            return;
        QWidget* owner = hitTestOwner(widget);
        auto* target = dynamic_cast<HitTestTarget*>(owner);
        if (!target)
            return;
        const QPoint screenPos = event->globalPosition().toPoint();
        const Qt::Edges edges = edgesOf(target->hitTest(owner->mapFromGlobal(screenPos), screenPos));
        if (edges) {
            widget->setCursor(cursorOf(edges));
            widget->setProperty(kHitCursorProperty, true);
        } else if (widget->property(kHitCursorProperty).toBool()) {
            widget->unsetCursor();
            widget->setProperty(kHitCursorProperty, false);
        }
    }

    std::optional<Drag> m_drag;
    bool m_eatRelease = false;
};

}  // namespace

void setGraphicControl(QWidget* control, bool graphic)
{
    control->setProperty(kGraphicProperty, graphic);
}

bool isGraphicControl(const QWidget* control)
{
    return control->property(kGraphicProperty).toBool();
}

void setPopupMenu(QWidget* control, QMenu* menu)
{
    control->setProperty(kPopupProperty, QVariant::fromValue(static_cast<QObject*>(menu)));
}

QMenu* popupMenu(const QWidget* control)
{
    return qobject_cast<QMenu*>(control->property(kPopupProperty).value<QObject*>());
}

void setHint(QWidget* control, const QString& text, bool showHint)
{
    control->setProperty(kHintProperty, text);
    control->setProperty(kHintShownProperty, showHint);
    control->setToolTip(showHint ? text : QString());
}

QString hint(const QWidget* control)
{
    return control->property(kHintProperty).toString();
}

void installMouseRouting()
{
    // The router goes with its application; one made later gets a router of its own.
    static QPointer<MouseRouter> router;
    if (router || !qApp)
        return;
    router = new MouseRouter;
    router->setParent(qApp);
    qApp->installEventFilter(router);
}

}  // namespace platform
