// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving the real modal dialogs of our windows from a test: a timer watches for the next modal
// widget while the code under test runs its modal loop, and hands it to the test, which reads
// it and closes it. When nothing appears in time the watcher gives up, so a test that expected a
// dialog fails instead of hanging.
#include "tests/support/ReplaceQuestion.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace testsupport {

// Calls `act` with the next modal widget that is shown (other than `except`), from the event
// loop. Returns at once; `act` runs later, inside the modal loop of the code under test.
inline void onNextModal(std::function<void(QWidget*)> act, int timeoutMs = 10000, QWidget* except = nullptr)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QPointer<QWidget> skip(except);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, skip, act = std::move(act), timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != skip.data() && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// What the next message box said; filled in when it has been shown and closed with OK.
struct SeenMessage {
    bool shown = false;
    QString text;
    QString caption;
};

inline std::shared_ptr<SeenMessage> closeNextMessageBox(int timeoutMs = 10000)
{
    auto seen = std::make_shared<SeenMessage>();
    onNextModal(
        [seen](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen->shown = true;
                seen->text = box->text();
                seen->caption = box->windowTitle();
                box->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();  // not the message box that was expected
            }
        },
        timeoutMs);
    return seen;
}

// What the next file dialog offered, and the name typed into it.
struct SeenFileDialog {
    bool shown = false;
    QStringList offered;           // the selected files when it opened
    QString folder;                // the folder it opened in
    QString filter;                // the filter it opened with
    QPointer<QFileDialog> dialog;  // the dialog itself, null once it is gone
    QString question;              // what it asked before replacing a file (answered Yes)
};

// Types `path` into the next file dialog and confirms it (Yes to replacing a file), under
// `filter` when one is given; an empty `path` cancels the dialog.
inline std::shared_ptr<SeenFileDialog> answerNextFileDialog(const QString& path, int timeoutMs = 10000,
                                                            const QString& filter = {})
{
    auto seen = std::make_shared<SeenFileDialog>();
    onNextModal(
        [seen, path, filter](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                if (auto* other = qobject_cast<QDialog*>(modal))
                    other->reject();
                return;
            }
            seen->shown = true;
            seen->offered = dialog->selectedFiles();
            seen->folder = dialog->directory().absolutePath();
            seen->filter = dialog->selectedNameFilter();
            seen->dialog = dialog;
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            if (!filter.isEmpty())
                dialog->selectNameFilter(filter);
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            dialog->selectFile(path);
            seen->question = confirmFileDialog(dialog);
        },
        timeoutMs);
    return seen;
}

// Confirms the next dialog (a print dialog, say) as its OK button would.
inline std::shared_ptr<bool> acceptNextDialog(int timeoutMs = 10000)
{
    auto shown = std::make_shared<bool>(false);
    onNextModal(
        [shown](QWidget* modal) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                *shown = true;
                dialog->accept();
            }
        },
        timeoutMs);
    return shown;
}

// Chooses "Print to File (PDF)" in the next print dialog, types `pdf` as its file and confirms.
inline std::shared_ptr<bool> printToPdfInNextDialog(const QString& pdf)
{
    auto shown = std::make_shared<bool>(false);
    onNextModal([shown, pdf](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog) {
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        *shown = true;
        if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
            const int pdfEntry = printers->findText(QStringLiteral("Print to File (PDF)"));
            if (pdfEntry >= 0)
                printers->setCurrentIndex(pdfEntry);
        }
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(pdf);
        dialog->accept();
    });
    return shown;
}

// Collects the texts of the message boxes shown while it lives, closing each with OK. With
// `anyModal`, any other modal widget is noted by its class name and closed as well.
class MessageBoxes {
public:
    explicit MessageBoxes(bool anyModal = false)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, anyModal] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts << box->text();
                box->accept();
            } else if (modal && anyModal) {
                texts << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        m_timer.start(10);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

}  // namespace testsupport
