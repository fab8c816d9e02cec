// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text a window shows the user, gathered from its widget tree: captions, labels, button
// and menu texts, group titles, list entries, spin box suffixes, tooltips and hints, accessible
// names and descriptions, the texts of our own controls (panel and button captions, the rolling
// list's items) and of message boxes. Qt's own parts are left out: the standard buttons of a
// button box, a file dialog's caption and inside, a print dialog (Qt translates those itself); a
// file dialog's filters are ours and count. Header-only.
#include "controls/Mrpanel.h"
#include "controls/Roll.h"
#include "platform/forms/SpeedButton.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <vector>

namespace testsupport {

struct ShownText {
    QString where;  // the widget's object name path and what the text is ("Form1/BitBtn1 hint")
    QString text;
};

namespace detail {

inline void add(std::vector<ShownText>& texts, const QString& where, const QString& what, const QString& text)
{
    if (!text.isEmpty())
        texts.push_back({where + QLatin1Char(' ') + what, text});
}

inline void addActions(std::vector<ShownText>& texts, const QString& where, const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        const QString name = where + QLatin1Char('/') +
                             (action->objectName().isEmpty() ? action->text() : action->objectName());
        if (action->isSeparator())
            continue;
        add(texts, name, QStringLiteral("text"), action->text());
        if (action->toolTip() != QString(action->text()).remove(QLatin1Char('&')))
            add(texts, name, QStringLiteral("tooltip"), action->toolTip());
        add(texts, name, QStringLiteral("status tip"), action->statusTip());
        if (QMenu* menu = action->menu()) {
            add(texts, name, QStringLiteral("menu title"), menu->title());
            addActions(texts, name, menu->actions());
        }
    }
}

inline void walk(std::vector<ShownText>& texts, QWidget* w, const QString& parentPath)
{
    const QString where = parentPath.isEmpty() ? w->objectName() : parentPath + QLatin1Char('/') + w->objectName();
    // A file dialog's caption is Qt's ("Save As") where we set none, and its inside is Qt's.
    if (auto* fileDialog = qobject_cast<QFileDialog*>(w)) {
        // One text, as the programs give them: "Bitmap (*.BMP)|*.BMP|All Files (*.*)|*.*".
        add(texts, where, QStringLiteral("filters"), fileDialog->nameFilters().join(QStringLiteral(";;")));
        return;
    }
    if (qobject_cast<QPrintDialog*>(w))
        return;
    if (w->isWindow())
        add(texts, where, QStringLiteral("caption"), w->windowTitle());
    add(texts, where, QStringLiteral("tooltip"), w->toolTip());
    add(texts, where, QStringLiteral("what's this"), w->whatsThis());
    add(texts, where, QStringLiteral("status tip"), w->statusTip());
    add(texts, where, QStringLiteral("accessible name"), w->accessibleName());
    add(texts, where, QStringLiteral("accessible description"), w->accessibleDescription());
    add(texts, where, QStringLiteral("hint"), w->property("gwHint").toString());
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        add(texts, where, QStringLiteral("text"), box->text());
        add(texts, where, QStringLiteral("informative text"), box->informativeText());
        add(texts, where, QStringLiteral("detailed text"), box->detailedText());
        for (QAbstractButton* button : box->buttons())
            if (box->standardButton(button) == QMessageBox::NoButton)
                add(texts, where, QStringLiteral("button"), button->text());
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(w))
        add(texts, where, QStringLiteral("text"), label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        auto* buttons = qobject_cast<QDialogButtonBox*>(w->parentWidget());
        if (!buttons || buttons->standardButton(button) == QDialogButtonBox::NoButton)
            add(texts, where, QStringLiteral("text"), button->text());
    }
    if (auto* group = qobject_cast<QGroupBox*>(w))
        add(texts, where, QStringLiteral("title"), group->title());
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i) {
            add(texts, where, QStringLiteral("item %1").arg(i), combo->itemText(i));
            add(texts, where, QStringLiteral("item %1 tooltip").arg(i), combo->itemData(i, Qt::ToolTipRole).toString());
        }
    }
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        add(texts, where, QStringLiteral("prefix"), spin->prefix());
        add(texts, where, QStringLiteral("suffix"), spin->suffix());
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
        add(texts, where, QStringLiteral("prefix"), spin->prefix());
        add(texts, where, QStringLiteral("suffix"), spin->suffix());
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        add(texts, where, QStringLiteral("special value"), spin->specialValueText());
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
        add(texts, where, QStringLiteral("placeholder"), edit->placeholderText());
    if (auto* panel = dynamic_cast<controls::TMRPanel*>(w))
        add(texts, where, QStringLiteral("caption"), panel->Caption());
    if (auto* speed = dynamic_cast<platform::SpeedButton*>(w))
        add(texts, where, QStringLiteral("caption"), speed->Caption());
    if (auto* roll = dynamic_cast<controls::TRoll*>(w))
        for (int i = 0; i < roll->Items().size(); ++i)
            add(texts, where, QStringLiteral("item %1").arg(i), roll->Items().at(i));
    if (auto* bar = qobject_cast<QMenuBar*>(w))
        addActions(texts, where, bar->actions());
    else if (auto* menu = qobject_cast<QMenu*>(w)) {
        add(texts, where, QStringLiteral("title"), menu->title());
        addActions(texts, where, menu->actions());
    } else {
        addActions(texts, where, w->actions());
    }
    for (QObject* child : w->children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            walk(texts, widget, where);
}

}  // namespace detail

// The texts `window` and every widget under it show.
inline std::vector<ShownText> shownTexts(QWidget* window)
{
    std::vector<ShownText> texts;
    detail::walk(texts, window, {});
    return texts;
}

// Whether a text is language at all: it has a letter and is not one of the programs' names,
// which are the same in every language.
inline bool isWords(const QString& text)
{
    if (text == QLatin1String("Grabwell") || text == QLatin1String("Squeezel"))
        return false;
    for (const QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

}  // namespace testsupport
