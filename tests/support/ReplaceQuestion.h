// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question a save dialog asks before a name chosen in it replaces a file, answered from a
// test: a timer watches for the message box while the dialog's accept runs its modal loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace testsupport {

// What the next question asked, answered with the button a test chose.
struct SeenQuestion {
    bool shown = false;
    QString text;
    QString caption;
    bool stop = false;  // set by the test: the watcher gives up at once
};

// Answers the next message box with `button` (a question's Yes or No), leaving any other modal
// widget (the file dialog it was asked from) alone.
inline std::shared_ptr<SeenQuestion> answerNextQuestion(QMessageBox::StandardButton button, int timeoutMs = 10000)
{
    auto seen = std::make_shared<SeenQuestion>();
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, seen, button, timeoutMs] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible() && box->button(button)) {
            seen->shown = true;
            seen->text = box->text();
            seen->caption = box->windowTitle();
            timer->stop();
            timer->deleteLater();
            box->button(button)->click();
        } else if (seen->stop || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
    return seen;
}

// Confirms a file dialog as its Save (or Open) button does, answering Yes should it ask before
// replacing a file; returns the question it asked, empty when it asked none.
inline QString confirmFileDialog(QFileDialog* dialog)
{
    const auto replace = answerNextQuestion(QMessageBox::Yes);
    static_cast<QDialog*>(dialog)->accept();  // the question, when there is one, is asked in here
    replace->stop = true;
    return replace->shown ? replace->text : QString();
}

}  // namespace testsupport
