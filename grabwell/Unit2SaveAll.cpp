// SPDX-License-Identifier: GPL-3.0-or-later
// The Holder's File > Save All…: the series written as numbered PNG or bitmap files into a folder,
// on a worker thread, with a progress window for a long series. Files that exist are replaced
// only after one question that says how many; a failure (a full disk, a read-only folder) says
// how many images were saved before it and why the next was not.
#include "grabwell/Unit2.h"

#include "grabwell/Radunit1.h"
#include "grabwell/SaveAllDialog.h"
#include "grabwell/ToolWindowMinimised.h"
#include "platform/app/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <memory>

namespace grabwell {

namespace {

QString startFolder(const TForm2& holder)
{
    if (!holder.SaveAllFolder.isEmpty() && QDir(holder.SaveAllFolder).exists())
        return holder.SaveAllFolder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures).exists() ? pictures : QDir::homePath();
}

// One Save All from the chosen names to the report: the worker thread, its progress window, and
// the Holder's series commands disabled meanwhile. A child of the Holder, named so that the
// Holder finds it to end it; it deletes itself once the save is over.
class SaveAllRun : public QObject {
public:
    SaveAllRun(TForm2& holder, const QStringList& sources, const QString& folder, const QStringList& names,
               SaveAllFormat format, bool replaceExisting)
        : QObject(&holder), m_holder(holder), m_folder(folder), m_names(names)
    {
        setObjectName(QStringLiteral("SaveAllRun"));
        m_holder.setSaveAllRunning(true);
        m_progress = new QProgressDialog(
            QCoreApplication::translate("SaveAll", "Saving %1 images in %2…").arg(names.size()).arg(folder),
            QCoreApplication::translate("SaveAll", "Stop"), 0, static_cast<int>(names.size()), &holder);
        m_progress->setObjectName(QStringLiteral("SaveAllProgress"));
        m_progress->setWindowTitle(QCoreApplication::translate("SaveAll", "Saving the Series"));
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
        // A short series is written before the window would show.
        m_progress->setMinimumDuration(500);
        m_progress->setValue(0);
        connect(m_progress, &QProgressDialog::canceled, this, [this] { m_stop = true; });

        m_thread.reset(QThread::create([this, sources, folder, names, format, replaceExisting] {
            m_outcome = saveSeriesFiles(sources, folder, names, format, replaceExisting, [this](int done) {
                QMetaObject::invokeMethod(
                    this,
                    [this, done] {
                        if (m_progress)
                            m_progress->setValue(done);
                    },
                    Qt::QueuedConnection);
                return !m_stop.load();
            });
        }));
        // Queued: finished is sent on the worker's thread.
        connect(
            m_thread.get(), &QThread::finished, this, [this] { platform::guarded([this] { end(); }); },
            Qt::QueuedConnection);
        m_thread->start();
    }
    SaveAllRun(const SaveAllRun&) = delete;
    SaveAllRun& operator=(const SaveAllRun&) = delete;
    // Deleted under a running save (the Holder going), the worker stops after the file it writes
    // and is waited for; every file it named is whole.
    ~SaveAllRun() override
    {
        m_stop = true;
        if (m_thread)
            m_thread->wait();
        delete m_progress;
        m_holder.setSaveAllRunning(false);
    }

private:
    void end()
    {
        m_thread->wait();
        delete m_progress;
        m_progress = nullptr;
        m_holder.setSaveAllRunning(false);
        const int total = static_cast<int>(m_names.size());
        const QString folder = QDir::toNativeSeparators(m_folder);
        if (!m_outcome.failure.isEmpty()) {
            m_holder.setWindowTitle(QCoreApplication::translate("SaveAll", "Save All failed: %1 of %2 images saved")
                                        .arg(m_outcome.saved)
                                        .arg(total));
            QString saved = QCoreApplication::translate("SaveAll", "No image was saved in %1.").arg(folder);
            if (m_outcome.saved == 1)
                saved = QCoreApplication::translate("SaveAll", "Only the first image was saved in %1 (%2).")
                            .arg(folder, m_names.first());
            else if (m_outcome.saved > 1)
                saved = QCoreApplication::translate("SaveAll",
                                                    "Only the first %1 of %2 images were saved in %3 (%4 … %5).")
                            .arg(m_outcome.saved)
                            .arg(total)
                            .arg(folder, m_names.first(), m_names.at(m_outcome.saved - 1));
            platform::showMessage(QCoreApplication::translate("SaveAll", "%1 The next could not be written:\n\n%2")
                                      .arg(saved, m_outcome.failure),
                                  &m_holder);
        } else if (m_outcome.stopped) {
            m_holder.setWindowTitle(
                QCoreApplication::translate("SaveAll", "Save All stopped: %1 of %2 images saved in %3")
                    .arg(m_outcome.saved)
                    .arg(total)
                    .arg(folder));
        } else {
            m_holder.setWindowTitle(
                QCoreApplication::translate("SaveAll", "Saved %1 images in %2").arg(total).arg(folder));
        }
        deleteLater();
    }

    TForm2& m_holder;
    QString m_folder;
    QStringList m_names;
    QPointer<QProgressDialog> m_progress;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    SaveAllOutcome m_outcome;  // written by the worker, read once it has finished
};

}  // namespace

void TForm2::SaveAll1Click(QObject*)
{
    if (seriesBusy())
        return;
    if (Series.isEmpty()) {
        platform::showMessage(tr("There are no images to save yet."), this);
        return;
    }
    ToolWindowMinimised minimised(Form1, this);
    SaveAllDialog dialog(this, Series.count(), startFolder(*this), SaveAllName, SaveAllForm);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SaveAllFolder = dialog.folder();
    SaveAllName = dialog.baseName();
    SaveAllForm = dialog.format();
    // The series as it is now, in its order; captures appended meanwhile are not part of it.
    const QStringList sources = ImageFiles;
    const QStringList names = saveAllNames(SaveAllName, SaveAllForm, static_cast<int>(sources.size()));
    const QStringList existing = existingNames(SaveAllFolder, names);
    bool replace = false;
    if (!existing.isEmpty()) {
        const QString which = existing.size() == 1 ? existing.first()
                                                   : tr("%1 … %2").arg(existing.first(), existing.last());
        replace = platform::askYesNo(tr("%1 of the %2 files to be written already exist in %3 (%4). Replace them?")
                                         .arg(existing.size())
                                         .arg(names.size())
                                         .arg(QDir::toNativeSeparators(SaveAllFolder), which));
        if (!replace)
            return;
    }
    new SaveAllRun(*this, sources, SaveAllFolder, names, SaveAllForm, replace);  // a child of the Holder
}

void TForm2::endSaveAll()
{
    delete findChild<QObject*>(QStringLiteral("SaveAllRun"), Qt::FindDirectChildrenOnly);
}

}  // namespace grabwell
