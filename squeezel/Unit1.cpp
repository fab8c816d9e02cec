// SPDX-License-Identifier: GPL-3.0-or-later
#include "squeezel/Unit1.h"

#include "squeezel/BatchRun.h"

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/media/AviOptions.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Fonts.h"
#include "platform/shell/Shell.h"

#include <QAction>
#include <QCoreApplication>
#include <QShortcut>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

namespace squeezel {

namespace {

// The copy is written as AVI, Matroska, MP4 or WebM, one filter each in the order of
// saveContainers(); sources are read from AVI and the file containers FFmpeg reads for Squeezel
// (platform/media), each offered on its own and all together first.
QString movieFilter()
{
    return TForm1::tr("Video For Windows (*.AVI)|*.AVI|Matroska (*.mkv)|*.mkv|MP4 (*.mp4)|*.mp4|WebM (*.webm)|*.webm|"
                      "All Files (*.*)|*.*");
}

QString sourceFilter()
{
    return TForm1::tr(
        "Movies|*.avi;*.mkv;*.webm;*.mp4;*.m4v;*.mov;*.3gp;*.mpg;*.mpeg;*.vob;*.ts;*.m2ts;*.mts;*.flv;*.ogv;*.ogg;*.wav"
        "|Video For Windows (*.AVI)|*.AVI|Matroska/WebM|*.mkv;*.webm|MP4/MOV|*.mp4;*.m4v;*.mov;*.3gp"
        "|MPEG-PS/TS|*.mpg;*.mpeg;*.vob;*.ts;*.m2ts;*.mts|Flash Video (FLV)|*.flv|Ogg|*.ogv;*.ogg|WAV Sound|*.wav"
        "|All Files (*.*)|*.*");
}

QString firstFile(const platform::FileDialog* dialog)
{
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Squeezel"));
    setWindowIcon(platform::programIcon(QStringLiteral("squeezel")));
    setFont(platform::makeFont(QStringLiteral("System"), -13));

    OpenDialog = platform::makeFileDialog(this, platform::FileDialogMode::Open, sourceFilter());
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    SaveDialog = platform::makeFileDialog(this, platform::FileDialogMode::Save, movieFilter());
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    offerContainer();

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    setMenuBar(MainMenu1);
    File1 = MainMenu1->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = new QAction(tr("&Open ..."), this);
    Compress1 = MainMenu1->addMenu(tr("&Compress "));
    Compress1->setObjectName(QStringLiteral("Compress1"));
    Compress2 = Compress1->addAction(tr("Compress and Save ..."));
    Compress2->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    N1 = new QAction(this);
    N1->setSeparator(true);
    Exit1 = new QAction(tr("E&xit"), this);
    OpenCompressSave1 = new QAction(tr("Open, Compress, Save ..."), this);
    File1->addAction(OpenCompressSave1);
    File1->addAction(Open1);
    File1->addAction(N1);
    File1->addAction(Exit1);
    About1 = nullptr;
    Options1 = MainMenu1->addMenu(tr("Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    Spawn = Options1->addAction(tr("Spawn After Compressing"));
    Spawn->setCheckable(true);
    Spawn->setChecked(true);
    About1 = MainMenu1->addMenu(tr("About"));
    About1->setObjectName(QStringLiteral("About1"));
    AboutSqueezel1 = About1->addAction(tr("About Squeezel"));
    Open1->setObjectName(QStringLiteral("Open1"));
    Compress2->setObjectName(QStringLiteral("Compress2"));
    N1->setObjectName(QStringLiteral("N1"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    OpenCompressSave1->setObjectName(QStringLiteral("OpenCompressSave1"));
    Spawn->setObjectName(QStringLiteral("Spawn"));
    AboutSqueezel1->setObjectName(QStringLiteral("AboutSqueezel1"));

    // The client area, white, 465 x 59 (the old outer size of 473 x 105 less the frame, the
    // caption and the menu bar).
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setAutoFillBackground(true);
    QPalette white = m_client->palette();
    white.setColor(QPalette::Window, platform::toQColor(platform::clWhite));
    m_client->setPalette(white);
    m_client->setFixedSize(465, 59);
    setCentralWidget(m_client);

    MRPanel1 = new controls::TMRPanel(m_client);
    MRPanel1->setObjectName(QStringLiteral("MRPanel1"));
    MRPanel1->hide();
    MRPanel1->setBevelInner(controls::bvLowered);
    MRPanel1->setBorderWidth(4);
    MRPanel1->setColor(platform::rgb(0, 0, 128));  // the classic active caption colour
    MRPanel1->setFont(platform::makeFont(QStringLiteral("System"), -13, platform::FontWeight::Bold));
    MRPanel1->setFontColor(platform::clRed);
    MRPanel1->setBorderColor(platform::clNavy);
    MRPanel1->setBorderSides({});
    MRPanel1->setMoveable(false);
    MRPanel1->setCBorderStyle(controls::cbsNone);
    MRPanel1->setAlign(platform::alClient);

    Gauge1 = new TGauge(MRPanel1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    CancelBtn = new controls::TABitbtn(MRPanel1);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setCaption(tr("Cancel"));
    CancelBtn->setFont(platform::makeFont(QStringLiteral("Times New Roman"), -19, platform::FontWeight::Bold));
    QPalette purple = CancelBtn->palette();
    purple.setColor(QPalette::ButtonText, platform::toQColor(platform::rgb(128, 0, 128)));
    CancelBtn->setPalette(purple);
    CancelBtn->setBounds(6, 6, 89, 47);
    CancelBtn->setAlign(platform::alLeft);
    Gauge1->setForeColor(platform::clBlue);
    Gauge1->setFont(platform::makeFont(QStringLiteral("Times New Roman"), -19, platform::FontWeight::Bold));
    Gauge1->setFontColor(platform::clLime);
    Gauge1->setBounds(95, 6, 364, 47);
    Gauge1->setAlign(platform::alClient);
    Gauge1->setProgress(0);
    Gauge1->setAccessibleName(tr("Progress"));
    MRPanel1->setAccessibleName(tr("Saving"));
    CancelBtn->setAccessibleDescription(tr("Stops the save and keeps what was written"));

    connect(Open1, &QAction::triggered, this, [this] { platform::guarded([this] { Open1Click(); }); });
    connect(OpenCompressSave1, &QAction::triggered, this,
            [this] { platform::guarded([this] { OpenCompressSave1Click(); }); });
    connect(Compress2, &QAction::triggered, this, [this] { platform::guarded([this] { Compress2Click(); }); });
    // Spawn is a check mark only: the menu inverts it, and a save that ends reads it.
    connect(Exit1, &QAction::triggered, this, [this] { platform::guarded([this] { Exit1Click(); }); });
    connect(AboutSqueezel1, &QAction::triggered, this,
            [this] { platform::guarded([this] { AboutSqueezel1Click(); }); });
    CancelBtn->OnClick = [this](QObject*) { CancelBtnClick(); };
    // Wherever the focus is in the window, Escape during a save does what the Cancel button does.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, [this] { CancelBtnClick(); });

    move(208, 204);
    // The menu bar's height at the window's real width: sized from its hint alone, the menu
    // would be laid out for a narrower window, wrap to two rows and leave a strip below the
    // client area.
    resize(m_client->width(), MainMenu1->heightForWidth(m_client->width()) + m_client->height());
    FormCreate();
}

TForm1::~TForm1()
{
    delete m_save;  // abandons a copy still being written, and waits for its writer
    m_save = nullptr;
    delete m_batch;
    m_batch = nullptr;
    if (!m_closed)
        FormClose();
}

void TForm1::FormCreate()
{
    setAcceptDrops(true);
}

void TForm1::FormClose()
{
    m_closed = true;
    setAcceptDrops(false);
    CloseAviFile();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (m_batch) {
        // The queue's copy in progress is thrown away (its target stays as it was) and the rest
        // are not started.
        delete m_batch;
        m_batch = nullptr;
    }
    if (m_save) {
        // The writer still reads the streams: it abandons the copy (the target stays as it was,
        // nothing is started) and the window closes once it returned.
        m_save->abandon();
        event->ignore();
        return;
    }
    if (!m_closed)
        FormClose();
    event->accept();
}

QString TForm1::sourceName() const
{
    return firstFile(OpenDialog);
}

void TForm1::Open1Click()
{
    if (OpenDialog->exec() != QDialog::Accepted)
        return;
    const QString name = firstFile(OpenDialog);
    if (OpenAviFile(name))
        setWindowTitle(name);
}

void TForm1::OpenNamedFile(const QString& name)
{
    if (saving())
        return;
    // The open dialog holds the source's name, as after File, Open: the save reads it back.
    OpenDialog->selectFile(name);
    if (OpenAviFile(name))
        setWindowTitle(name);
}

void TForm1::OpenCompressSave1Click()
{
    if (OpenDialog->exec() != QDialog::Accepted)
        return;
    const QString name = firstFile(OpenDialog);
    OpenAviFile(name);
    setWindowTitle(name);
    if ((HasVideo || HasAudio) && ChooseOptions(this))
        SaveCompressed();
}

void TForm1::Compress2Click()
{
    if (ChooseOptions(this))
        SaveCompressed();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::CancelBtnClick()
{
    if (m_save)
        m_save->stop();
    if (m_batch)
        m_batch->stop();
}

void TForm1::AboutSqueezel1Click()
{
    platform::showMessage(
        platform::aboutText(QStringLiteral("Squeezel"), tr("Writes a re-compressed copy of a movie.")));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!saving() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm1::dropEvent(QDropEvent* event)
{
    if (saving()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop is finished for the file manager first; the settings dialog and the save follow.
    QTimer::singleShot(0, this, [this, paths] { platform::guarded([this, paths] { FormDropFiles(paths); }); });
}

void TForm1::FormDropFiles(const QStringList& paths)
{
    if (paths.isEmpty() || saving())
        return;
    if (paths.size() > 1) {
        RunQueue(paths);
        return;
    }
    const QString& name = paths.first();
    OpenAviFile(name);
    setWindowTitle(name);
    OpenDialog->selectFile(name);
    if ((HasVideo || HasAudio) && ChooseOptions(this))
        SaveCompressed();
}

void TForm1::setCommandsEnabled(bool enabled)
{
    Open1->setEnabled(enabled);
    OpenCompressSave1->setEnabled(enabled);
    Compress2->setEnabled(enabled);
    m_escape->setEnabled(!enabled);  // the commands are off exactly while a save runs
}

bool TForm1::isTheSource(const QString& target) const
{
    if (target == sourceName())
        return true;
    for (const platform::avi::PSourceStream& stream : Streams)
        if (stream && sameFile(target, QString::fromLocal8Bit(stream->path().c_str())))
            return true;
    return false;
}

void TForm1::SaveCompressed()
{
    if (!HasVideo && !HasAudio)
        return;
    // A copy of a new source is offered in the source's own folder; later copies of the same
    // source start from the name chosen last.
    const QString source = sourceName();
    if (source != m_saveOfferedFor) {
        SaveDialog->setDirectory(QFileInfo(source).absolutePath());
        SaveDialog->selectFile(QString());
        m_saveOfferedFor = source;
        m_containerOffered.clear();
    }
    offerContainer();
    if (SaveDialog->exec() != QDialog::Accepted)
        return;
    const QString target = firstFile(SaveDialog);
    if (target.isEmpty())
        return;
    if (isTheSource(target)) {
        platform::showMessage(tr("You must save to a new file."));
        return;
    }
    setCommandsEnabled(false);
    MRPanel1->show();
    setWindowTitle(tr("Saving %1 ... ").arg(target));
    m_save = new SaveRun(*this, target, this);
    showPace();
    connect(m_save, &SaveRun::progressed, this, [this](int percent) {
        Gauge1->setProgress(percent);
        Gauge1->setDetail(m_saveClock.line(Gauge1->PercentDone(), HasVideo ? VideoInfo.dwLength : 0));
    });
    connect(m_save, &SaveRun::finished, this, [this] { platform::guarded([this] { saveFinished(); }); });
}

// The Save dialog shows the filter of the container the settings were chosen for, and offers a
// name with its extension: the source's name, or the name chosen last, with the extension
// changed. A name typed without an extension gets the chosen filter's (the container's under
// All Files).
void TForm1::offerContainer()
{
    const std::vector<platform::avi::SaveContainer>& containers = platform::avi::saveContainers();
    QStringList extensions;
    QString extension = QStringLiteral("avi");
    int filter = 0;
    for (size_t i = 0; i < containers.size(); ++i) {
        extensions << QString::fromStdString(containers[i].extension);
        if (containers[i].muxer == Container) {
            extension = extensions.back();
            filter = static_cast<int>(i);
        }
    }
    extensions << extension;
    SaveDialog->setDefaultExtensions(extensions);
    const QString offered = QString::fromStdString(Container);
    if (offered == m_containerOffered)
        return;
    m_containerOffered = offered;
    SaveDialog->selectNameFilter(SaveDialog->nameFilters().value(filter));
    const QString source = sourceName();
    if (source.isEmpty())
        return;
    const QStringList chosen = SaveDialog->selectedFiles();
    const QFileInfo last(chosen.isEmpty() || chosen.first().isEmpty() ? source : chosen.first());
    QString name = last.absolutePath() + QLatin1Char('/') + last.completeBaseName() + QLatin1Char('.') + extension;
    if (isTheSource(name))
        name = last.absolutePath() + QLatin1Char('/') + last.completeBaseName() +
               QCoreApplication::translate("squeezel::TForm1", " copy") + QLatin1Char('.') + extension;
    SaveDialog->selectFile(name);
}

void TForm1::RunQueue(const QStringList& paths)
{
    if (paths.isEmpty() || saving())
        return;
    const QString& first = paths.first();
    OpenAviFile(first);
    setWindowTitle(first);
    OpenDialog->selectFile(first);
    if (!(HasVideo || HasAudio) || !ChooseOptions(this))
        return;
    BatchSettings settings;
    for (const platform::avi::SaveContainer& c : platform::avi::saveContainers())
        if (c.muxer == Container)
            settings.extension = QString::fromStdString(c.extension);
    settings.hasVideo = HasVideo;
    settings.edits = Edits;
    settings.hasAudio = HasAudio;
    if (HasVideo)
        settings.video = *SaveOptions[0];
    if (HasAudio) {
        settings.audio = *SaveOptions[1];
        settings.copySound = settings.audio.lpFormat.empty() || settings.audio.lpFormat == Streams[1]->format();
        settings.soundTrack = SoundTrack;
    }
    // The queue window lists every file with what became of it; it stays after the queue ends.
    if (!m_queueWindow) {
        m_queueWindow = new QWidget(this, Qt::Window);
        m_queueWindow->setObjectName(QStringLiteral("QueueWindow"));
        m_queueWindow->setWindowTitle(QCoreApplication::translate("squeezel::TForm1", "Squeezel Queue"));
        auto* layout = new QVBoxLayout(m_queueWindow);
        m_queueList = new QListWidget(m_queueWindow);
        m_queueList->setObjectName(QStringLiteral("queueList"));
        layout->addWidget(m_queueList);
        m_queueWindow->resize(560, 240);
    }
    m_queueList->clear();
    for (const QString& path : paths)
        m_queueList->addItem(QCoreApplication::translate("squeezel::TForm1", "%1: waiting").arg(path));
    m_queueWindow->show();
    setCommandsEnabled(false);
    MRPanel1->show();
    m_batch = new BatchRun(paths, settings, this);
    showPace();
    const int total = static_cast<int>(paths.size());
    connect(m_batch, &BatchRun::started, this, [this, total](int index, const QString& target) {
        setWindowTitle(QCoreApplication::translate("squeezel::TForm1", "Saving %1 of %2: %3 ... ")
                           .arg(index + 1)
                           .arg(total)
                           .arg(target));
        m_saveClock.start();
        if (QListWidgetItem* item = m_queueList->item(index))
            item->setText(QCoreApplication::translate("squeezel::TForm1", "%1: writing %2")
                              .arg(m_batch->files().at(index), target));
    });
    connect(m_batch, &BatchRun::progressed, this, [this](int index, int percent) {
        Gauge1->setProgress(percent);
        Gauge1->setDetail(m_saveClock.line(Gauge1->PercentDone(), 0));
        if (QListWidgetItem* item = m_queueList->item(index))
            item->setData(Qt::UserRole, percent);
    });
    connect(m_batch, &BatchRun::ended, this,
            [this](int index, BatchRun::Result result, const QString& target, const QString& reason) {
                QListWidgetItem* item = m_queueList->item(index);
                if (!item)
                    return;
                const QString& file = m_batch->files().at(index);
                QString text;
                switch (result) {
                case BatchRun::Result::Written:
                    text = QCoreApplication::translate("squeezel::TForm1", "%1: written as %2").arg(file, target);
                    break;
                case BatchRun::Result::Stopped:
                    text = QCoreApplication::translate("squeezel::TForm1", "%1: stopped; %2 holds what was written")
                               .arg(file, target);
                    break;
                case BatchRun::Result::Failed:
                    text = QCoreApplication::translate("squeezel::TForm1", "%1: not written: %2").arg(file, reason);
                    break;
                case BatchRun::Result::NotStarted:
                    text = QCoreApplication::translate("squeezel::TForm1", "%1: not written").arg(file);
                    break;
                }
                item->setText(text);
                item->setData(Qt::UserRole + 1, static_cast<int>(result));
                Gauge1->setProgress(0);
            });
    connect(m_batch, &BatchRun::finished, this, [this] { platform::guarded([this] { queueEnded(); }); });
}

void TForm1::queueEnded()
{
    BatchRun* done = std::exchange(m_batch, nullptr);
    setWindowTitle(sourceName());
    m_paceTimer->stop();
    Gauge1->setDetail({});
    Gauge1->setProgress(0);
    MRPanel1->hide();
    setCommandsEnabled(true);
    done->deleteLater();
    emit saveEnded();
}

// The pace line from the save's start on, renewed every second so that a compressor still at
// its first percent shows the time it has taken.
void TForm1::showPace()
{
    m_saveClock.start();
    if (!m_paceTimer) {
        m_paceTimer = new QTimer(this);
        m_paceTimer->setInterval(1000);
        connect(m_paceTimer, &QTimer::timeout, this, [this] {
            Gauge1->setDetail(m_saveClock.line(Gauge1->PercentDone(), HasVideo ? VideoInfo.dwLength : 0));
        });
    }
    Gauge1->setDetail(m_saveClock.line(0, 0));
    m_paceTimer->start();
}

void TForm1::saveFinished()
{
    // The writer has returned: the window goes back to its resting state first, then shows how
    // the copy ended (a failure, packets left out) and starts what it was to start.
    SaveRun* done = std::exchange(m_save, nullptr);
    const QString target = done->target();
    setWindowTitle(sourceName());
    m_paceTimer->stop();
    Gauge1->setDetail({});
    Gauge1->setProgress(0);
    MRPanel1->hide();
    setCommandsEnabled(true);
    const platform::avi::SaveSummary& summary = done->summary();
    if (!done->written()) {
        platform::showMessage(done->failure());
    } else if (summary.outcome != platform::avi::SaveOutcome::Abandoned) {
        if (summary.skippedPackets == 1)
            platform::showMessage(
                tr("1 packet of the source could not be decoded and was left out of %1.").arg(target));
        else if (summary.skippedPackets > 1)
            platform::showMessage(tr("%1 packets of the source could not be decoded and were left out of %2.")
                                      .arg(summary.skippedPackets)
                                      .arg(target));
        if (QFileInfo::exists(target) && Spawn->isChecked() && !done->abandoning())
            platform::openWithAssociatedProgram(target);
    }
    const bool closing = done->abandoning();
    done->deleteLater();
    if (closing)
        close();
    emit saveEnded();
}

}  // namespace squeezel
