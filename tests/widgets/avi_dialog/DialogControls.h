// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving the settings dialog's own controls from a test: a named child, an item of a list by the
// start of its text, and a button of the dialog's button box. A missing control fails the test.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace dialogcontrols {

template <typename T>
T* child(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline void choose(QComboBox* combo, const QString& startOfText)
{
    for (int i = 0; combo && i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(startOfText)) {
            combo->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no item " << startOfText.toStdString();
}

inline void press(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    if (auto* buttons = child<QDialogButtonBox>(dialog, "buttons"))
        buttons->button(which)->click();
}

}  // namespace dialogcontrols
