// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Accessible.h"

#include "platform/app/Application.h"
#include "platform/forms/Image.h"
#include "platform/forms/SpeedButton.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace platform {
namespace {

// Supplies Qt's accessibility layer with interfaces for widgets it would otherwise describe only
// generically. A factory, registered once, picks an interface for each object Qt asks about: a
// role stored on the widget comes first, then the widget's type. The role travels as a dynamic
// property under this key, so setter and factory share nothing but the widget itself.
constexpr const char* kRoleProperty = "gwAccessibleRole";

class AccessibleSpeedButton : public QAccessibleWidget {
public:
    explicit AccessibleSpeedButton(SpeedButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        // The caption stands in only for an empty accessible name; other kinds of text go to the
        // base class.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->Caption();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            // A disabled button, or one without a handler, swallows the press: the action counts
            // as handled and never reaches the base class.
            if (button()->isEnabled() && button()->OnClick)
                guarded([this] { button()->OnClick(button()); });
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // The cast holds because the constructor accepts nothing but a SpeedButton.
    SpeedButton* button() const { return static_cast<SpeedButton*>(widget()); }
};

// A picture that takes the focus is a picker, worked like a button.
class AccessibleImage : public QAccessibleWidget {
public:
    explicit AccessibleImage(Image* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QAccessible::Role role() const override
    {
        // Worked out at each query, so a later change of focus policy changes the reported role.
        return widget()->focusPolicy() != Qt::NoFocus ? QAccessible::Button : QAccessible::Graphic;
    }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    // Tested before the types, so a SpeedButton given a role gets the plain interface, without the
    // press action or caption fallback.
    if (const QAccessible::Role role = accessibleRoleOf(widget); role != QAccessible::NoRole)
        return new QAccessibleWidget(widget, role);
    if (auto* button = qobject_cast<SpeedButton*>(widget))
        return new AccessibleSpeedButton(button);
    if (auto* image = qobject_cast<Image*>(widget))
        return new AccessibleImage(image);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

}  // namespace

void installAccessibleControls()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(makeInterface);
}

void setAccessibleRole(QWidget* control, QAccessible::Role role)
{
    // Without the factory nothing would read the property.
    installAccessibleControls();
    control->setProperty(kRoleProperty, static_cast<int>(role));
}

QAccessible::Role accessibleRoleOf(const QWidget* control)
{
    const QVariant role = control->property(kRoleProperty);
    // A property never set reads as invalid, which sends makeInterface on to its type checks.
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : QAccessible::NoRole;
}

}  // namespace platform
