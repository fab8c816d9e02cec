// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TForm1: Squeezel's one window. The user opens a movie (File, Open, or by dropping it on the
// window), chooses compression settings, names a new file and watches the gauge while the copy
// is written; Cancel stops the copy, and the new file can be opened with its associated program
// afterwards. The re-compression state (AviState) is the window's own.
//
// The components and handlers keep the window's given names (tests find the components by their
// objectName):
//
//   control            what the user sees                        handler                 routine
//   Form1              the window; caption: the source's name    FormCreate, FormClose   CloseAviFile
//                      a file dropped on the window              dropEvent               FormDropFiles
//   File1              the File menu
//     OpenCompressSave1  File, Open, Compress, Save ...          OpenCompressSave1Click  OpenAviFile,
//                                                                                        ChooseOptions,
//                                                                                        SaveCompressed
//     Open1            File, Open ...                            Open1Click              OpenAviFile
//     N1               the separator
//     Exit1            File, Exit                                Exit1Click              close
//   Compress1          the Compress menu
//     Compress2        Compress and Save ... (Ctrl+C)            Compress2Click          ChooseOptions,
//                                                                                        SaveCompressed
//   Options1, Spawn    Options, Spawn After Compressing          (the check mark         read by SaveCompressed
//                                                                 turns over itself)
//   About1, AboutSqueezel1  About, About Squeezel                AboutSqueezel1Click     platform::showMessage
//   MRPanel1           the panel over the window during a save   -                       SaveCompressed
//     CancelBtn        Cancel (also Escape)                      CancelBtnClick          SaveRun::stop
//     Gauge1           the percentage written                    -                       SaveRun::progressed
//   OpenDialog         the open dialog; holds the source's name  -                       sourceName
//   SaveDialog         the save dialog of the copy               -                       SaveCompressed
#include "squeezel/AviState.h"
#include "squeezel/Gauge.h"
#include "squeezel/SaveClock.h"
#include "squeezel/SaveRun.h"
#include "controls/Abbtn.h"
#include "controls/Mrpanel.h"
#include "platform/forms/FileDialogs.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QListWidget;
class QMenu;
class QMenuBar;
class QShortcut;

class QTimer;

namespace squeezel {

class BatchRun;

class TForm1 : public QMainWindow, public AviState {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    platform::FileDialog* OpenDialog = nullptr;
    platform::FileDialog* SaveDialog = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Open1 = nullptr;
    QMenu* Compress1 = nullptr;
    QAction* Compress2 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    controls::TMRPanel* MRPanel1 = nullptr;
    TGauge* Gauge1 = nullptr;
    controls::TABitbtn* CancelBtn = nullptr;
    QAction* OpenCompressSave1 = nullptr;
    QMenu* About1 = nullptr;
    QAction* AboutSqueezel1 = nullptr;
    QMenu* Options1 = nullptr;
    QAction* Spawn = nullptr;

    void FormCreate();
    void Open1Click();
    void OpenCompressSave1Click();
    void Compress2Click();
    void Exit1Click();
    void CancelBtnClick();
    void AboutSqueezel1Click();
    // A file named on the command line: opened as File, Open opens the file chosen in its
    // dialog (the caption becomes its name on success; a refusal shows the same messages).
    void OpenNamedFile(const QString& name);
    // Files dropped from a file manager: one is opened and saved as File, Open, Compress, Save
    // does; several go into a queue (RunQueue).
    void FormDropFiles(const QStringList& paths);
    // Several files named on the command line or dropped: the first is opened and the settings
    // chosen for it; then every file is written with them, one after the other, each beside its
    // source under a name that replaces no file, while the queue window shows each one's
    // progress and result. Cancel stops the current copy and the rest.
    void RunQueue(const QStringList& paths);
    // The queue window, once a queue was run; null before.
    QWidget* queueWindow() const { return m_queueWindow; }
    void SaveCompressed();

    // True while a copy is being written. The copy is written on a thread of its own, so the
    // window answers meanwhile; its commands that would change the source are disabled.
    bool saving() const { return m_save != nullptr || m_batch != nullptr; }
    // The open dialog's file name: the source as the user named it.
    QString sourceName() const;

signals:
    // A save ended and the window has done what follows it (its messages answered, the copy
    // started with its program); emitted after the window closes when a close abandoned it.
    void saveEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormClose();
    void setCommandsEnabled(bool enabled);
    void saveFinished();
    void showPace();
    void queueEnded();
    bool isTheSource(const QString& target) const;
    void offerContainer();

    QWidget* m_client = nullptr;
    QShortcut* m_escape = nullptr;  // Escape during a save: Cancel
    SaveRun* m_save = nullptr;      // the save being written, a child of the window
    BatchRun* m_batch = nullptr;    // the queue being written, a child of the window
    QWidget* m_queueWindow = nullptr;
    QListWidget* m_queueList = nullptr;
    SaveClock m_saveClock;          // the save's pace, beside the gauge
    QTimer* m_paceTimer = nullptr;  // renews the pace line every second while a save runs
    bool m_closed = false;
    QString m_saveOfferedFor;    // the source whose folder the save dialog was last set to
    QString m_containerOffered;  // the container whose name the save dialog offers
};

}  // namespace squeezel
