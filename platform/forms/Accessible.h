// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What assistive technology (screen readers, through Qt's accessibility and AT-SPI) learns of the
// controls that paint themselves, where Qt's own interface would say only "a widget": a speed
// button is a push button with a press action, its name its accessible name or else its caption;
// a picture is a graphic, or a push button when it takes the focus (the pickers); a control
// given a role with setAccessibleRole (a panel that shows a picture, say) reports that role.
// Every control's name and description are its accessible name and description (the description
// falls back to its hint).
#include <QAccessible>

class QWidget;

namespace platform {

// Installs the interfaces once; the controls call it when they are made.
void installAccessibleControls();

// The role `control` reports instead of its own (Qt's interface for it, with that role).
void setAccessibleRole(QWidget* control, QAccessible::Role role);
// The role set with setAccessibleRole, or NoRole.
QAccessible::Role accessibleRoleOf(const QWidget* control);

}  // namespace platform
