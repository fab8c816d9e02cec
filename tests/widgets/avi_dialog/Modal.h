// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reaching the real modal dialogs from a test: a timer watches for the next modal widget while
// the code under test runs its modal loop and hands it to the test; when none appears in time it
// gives up, so a test that expected a dialog fails instead of hanging.
#include "tests/support/ReplaceQuestion.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace modal {

inline void onNext(std::function<void(QWidget*)> act, int timeoutMs = 20000)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act = std::move(act), timeoutMs] {
        QWidget* shown = QApplication::activeModalWidget();
        if (shown && shown->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(shown);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

struct Message {
    int count = 0;
    QString text;
    QString caption;
};

inline void watchMessages(const std::shared_ptr<Message>& seen, int left)
{
    onNext([seen, left](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            ++seen->count;
            seen->text = box->text();
            seen->caption = box->windowTitle();
            box->accept();
        }
        if (left > 1)
            watchMessages(seen, left - 1);
    });
}

// Closes the next `expected` message boxes with OK, counting them and keeping the last text.
inline std::shared_ptr<Message> closeMessages(int expected = 1)
{
    auto seen = std::make_shared<Message>();
    watchMessages(seen, expected);
    return seen;
}

using Step = std::function<void(QWidget*)>;

// Runs `steps` on the next modal widgets, one after the other.
inline void chain(const std::vector<Step>& steps, size_t from = 0)
{
    if (from >= steps.size())
        return;
    onNext([steps, from](QWidget* w) {
        steps[from](w);
        chain(steps, from + 1);
    });
}

// Types `path` into a file dialog and confirms it; an empty `path` cancels it.
inline Step fileAnswer(const QString& path)
{
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            if (auto* other = qobject_cast<QDialog*>(w))
                other->reject();
            return;
        }
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        dialog->selectFile(path);
        testsupport::confirmFileDialog(dialog);  // as the dialog's Open/Save button does, Yes to a replace
    };
}

// Confirms (or cancels) a dialog as its buttons would, after `look` had a look at it.
inline Step finish(bool accept, const std::function<void(QWidget*)>& look = {})
{
    return [accept, look](QWidget* w) {
        if (look)
            look(w);
        if (auto* dialog = qobject_cast<QDialog*>(w))
            accept ? dialog->accept() : dialog->reject();
    };
}

// Closes a message box with OK, keeping what it said.
inline Step message(const std::shared_ptr<Message>& seen)
{
    return [seen](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            ++seen->count;
            seen->text = box->text();
            seen->caption = box->windowTitle();
            box->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
            dialog->reject();
        }
    };
}

}  // namespace modal
