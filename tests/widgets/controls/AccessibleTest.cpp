// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology reads of the controls that paint themselves, through Qt's own
// accessibility interfaces (the AT-SPI bridge of the end-to-end tests reads the same): the speed
// button's role, name and press action, the picture's role by whether it takes the focus, and
// the rolling list's name, value and roll actions.
#include "controls/Roll.h"
#include "platform/forms/Image.h"
#include "platform/forms/SpeedButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <gtest/gtest.h>

namespace {

// Qt keeps one interface per object and owns it, so callers never delete the pointer and can hold
// it while they change the widget: each later query reads the widget as it then is.
QAccessibleInterface* accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
}

TEST(Accessible, ASpeedButtonIsAPushButtonPressedByItsAction)
{
    // Both passes expect the press action to be listed; only its effect differs: one click when
    // enabled, none when disabled.
    for (const bool enabled : {true, false}) {
        QWidget parent;
        auto* button = new platform::SpeedButton(&parent);
        button->setCaption(QStringLiteral("0"));
        int clicks = 0;
        button->OnClick = [&clicks](QObject*) { ++clicks; };
        button->setEnabled(enabled);
        QAccessibleInterface* iface = accessible(button);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), "0") << "the caption, while it has no name of its own";
        button->setAccessibleName(QStringLiteral("Show Holder"));
        EXPECT_EQ(iface->text(QAccessible::Name), "Show Holder");
        // Fatal, unlike the checks above, because the next lines call through this pointer.
        ASSERT_NE(iface->actionInterface(), nullptr);
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(clicks, enabled ? 1 : 0) << "enabled " << enabled;
        EXPECT_EQ(iface->state().disabled, !enabled);
    }
}

TEST(Accessible, APictureIsAGraphicUnlessItTakesTheFocus)
{
    QWidget parent;
    auto* image = new platform::Image(&parent);
    QAccessibleInterface* iface = accessible(image);
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    // The interface was obtained before this change, so the role has to be worked out at each
    // query from the current focus policy, not fixed when the interface is made.
    image->setFocusPolicy(Qt::TabFocus);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_TRUE(iface->state().focusable);
}

TEST(Accessible, TheRollingListSaysItsItemAndRollsByItsActions)
{
    controls::TRoll roll;
    roll.setItems({"Clipboard", "Save", "Holder"});
    // Set after the items, since an index set on an empty list stays 0. Index 2 is the last of the
    // three, which puts the first roll below right at the wrap.
    roll.setItemIndex(2);
    roll.resize(200, 38);
    QAccessibleInterface* iface = accessible(&roll);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox);
    EXPECT_EQ(iface->text(QAccessible::Name), "Holder");
    // A name of its own goes in front of the item and does not replace it, so the current choice
    // is still read out; the value stays the bare item.
    roll.setAccessibleName(QStringLiteral("Capture Destination"));
    EXPECT_EQ(iface->text(QAccessible::Name), "Capture Destination: Holder");
    EXPECT_EQ(iface->text(QAccessible::Value), "Holder");
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 2);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    // The range is that of the indices, so three items end at 2.
    EXPECT_EQ(value->maximumValue().toInt(), 2);

    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    // From 2, the maximum, the next item is 0: the action does not stop at the end of the range.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(roll.ItemIndex(), 0) << "increase rolls to the next item, wrapping";
    EXPECT_EQ(iface->text(QAccessible::Name), "Capture Destination: Clipboard");
    // The way back wraps too, from 0 to 2.
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(roll.ItemIndex(), 2);
    // The value is an index, not a text: 1 selects "Save" directly, without rolling through the
    // items between.
    value->setCurrentValue(1);
    EXPECT_EQ(roll.ItemIndex(), 1);
    EXPECT_EQ(iface->text(QAccessible::Value), "Save");
}

}  // namespace
