// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Align.h"

#include <QEvent>
#include <QSet>
#include <QVariant>
#include <algorithm>

namespace platform {
namespace {

// Keeps a control's alignment in a dynamic property on the widget and turns it into geometry
// through alignItems(). setAlign(), setBounds() and the event filter of the shared AlignWatcher
// all end in realign(), which collects a parent's aligned children, computes their rectangles and
// applies them. The set of parents being laid out is shared by these calls and drops requests that
// come back while children are being moved. It has no lock, so all of this belongs on the GUI
// thread.
constexpr const char* kAlignProperty = "gwAlign";
constexpr const char* kWatchedProperty = "gwAlignWatched";

QSet<const QWidget*>& parentsBeingAligned()
{
    static QSet<const QWidget*> parents;
    return parents;
}

// Re-lays a parent when its size changes and when an aligned child is shown or hidden.
class AlignWatcher : public QObject {
public:
    static AlignWatcher& instance()
    {
        // Never deleted, so the filter outlives widgets that still get events during static
        // destruction.
        static AlignWatcher* watcher = new AlignWatcher;
        return *watcher;
    }

    void watch(QWidget* widget)
    {
        if (widget->property(kWatchedProperty).toBool())
            return;
        widget->setProperty(kWatchedProperty, true);
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        switch (event->type()) {
        case QEvent::Resize:
            realign(widget);
            break;
        // Sent when the child itself is shown or hidden, not when its parent is, which matches the
        // isVisibleTo() test in realign().
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (align(widget) != alNone && widget->parentWidget())
                realign(widget->parentWidget(), widget);
            break;
        default:
            break;
        }
        // The event goes on to the widget, whose own resize handler then finds the children
        // already placed.
        return false;
    }
};

}  // namespace

TAlign align(const QWidget* control)
{
    const QVariant value = control->property(kAlignProperty);
    return value.isValid() ? static_cast<TAlign>(value.toInt()) : alNone;
}

void setAlign(QWidget* control, TAlign value)
{
    // Stored before realign(), which reads the alignment back from the property.
    control->setProperty(kAlignProperty, static_cast<int>(value));
    AlignWatcher::instance().watch(control);
    if (QWidget* parent = control->parentWidget()) {
        AlignWatcher::instance().watch(parent);
        realign(parent, control);
    }
}

void setBounds(QWidget* control, const QRect& bounds)
{
    control->setGeometry(bounds.x(), bounds.y(), std::max(bounds.width(), 0), std::max(bounds.height(), 0));
    if (QWidget* parent = control->parentWidget())
        realign(parent, control);
}

QRect alignRect(const QWidget* parent)
{
    // A cross-cast: it succeeds only when the widget's class also derives from AlignParent.
    if (const auto* custom = dynamic_cast<const AlignParent*>(parent))
        return custom->alignRect();
    return parent->contentsRect();
}

void realign(QWidget* parent, QWidget* justSet)
{
    auto& busy = parentsBeingAligned();
    if (busy.contains(parent))
        return;
    std::vector<QWidget*> children;
    std::vector<AlignItem> items;
    int justSetIndex = -1;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Dialogs and other windows may be children too, but their geometry is not in the parent's
        // coordinates.
        if (!child || child->isWindow())
            continue;
        const TAlign value = align(child);
        if (value == alNone)
            continue;
        if (child == justSet)
            justSetIndex = static_cast<int>(items.size());
        children.push_back(child);
        // isVisibleTo() counts children of a parent not yet shown, so the layout is ready before
        // it appears.
        items.push_back({value, child->geometry(), child->isVisibleTo(parent)});
    }
    if (items.empty())
        return;
    alignItems(items, alignRect(parent), justSetIndex);
    busy.insert(parent);
    for (size_t i = 0; i < items.size(); ++i) {
        // Hidden items come back with their bounds unchanged, so they are not moved here.
        if (children[i]->geometry() != items[i].bounds)
            children[i]->setGeometry(items[i].bounds);
    }
    busy.remove(parent);
}

}  // namespace platform
