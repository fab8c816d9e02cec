// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/dialog/AviSaveOptions.h"

#include "platform/error/ErrorText.h"
#include "platform/media/AviOptions.h"
#include "platform/media/AviSave.h"
#include "platform/media/Presets.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform::avi {
namespace {

// Runs the compression options dialog and writes the user's choices back. AVISaveOptions checks
// its arguments and drives OptionsDialog in a fixed order: add() for each stream, finish() once,
// the dialog's own loop, then store() after OK. Each stream has an Entry whose `working` record
// outlives its section: a VideoSection or AudioSection loads its controls from the record, keep()
// writes them back, and rebuild() makes a new section from it when the container, the preset or
// the sound track changes. PictureSection and CutSection appear only when the caller passes edits,
// and PictureSection follows the compressor chosen in the video section.
constexpr uint32_t defaultQuality = 0xFFFFFFFFu;
constexpr int previewSide = 160;

// The video section.
class VideoSection {
public:
    // The widgets belong to `box` and through it to the dialog; the section keeps plain pointers
    // to them and deletes none.
    VideoSection(QWidget* parent, uint32_t flags, PSourceStream stream, const CompressOptions& record,
                 const std::string& container)
        : m_stream(std::move(stream)), m_flags(flags), m_original(record), m_container(container)
    {
        box = new QGroupBox(QCoreApplication::translate("platform::avi::AviSaveOptions", "Video"), parent);
        box->setObjectName(QStringLiteral("videoBox"));
        auto* form = new QFormLayout(box);

        compressor = new QComboBox(box);
        compressor->setObjectName(QStringLiteral("compressor"));
        // Every compressor is listed; those that cannot write this stream are greyed, with why.
        m_choices = videoCompressorsFor(m_stream, m_container);
        // If the model is of another kind the cast gives null; the rows then stay selectable, but
        // their text and tooltip still tell why they are not offered.
        auto* items = qobject_cast<QStandardItemModel*>(compressor->model());
        // Row i of the list is m_choices[i]. choice() relies on this, so other rows may only be
        // added after these.
        for (const VideoCompressor& c : m_choices) {
            QString text = QString::fromStdString(c.name);
            if (!c.note.empty())
                text += QStringLiteral(" \u2014 ") + QString::fromStdString(c.note);
            if (!c.notOffered.empty())
                text += QCoreApplication::translate("platform::avi::AviSaveOptions", " \u2014 not offered");
            // The handler code is the row's data: load() finds a row by it and current() reads it
            // back.
            compressor->addItem(text, QVariant::fromValue(c.fccHandler));
            const int row = compressor->count() - 1;
            if (!c.notOffered.empty()) {
                compressor->setItemData(row, QString::fromStdString(c.notOffered), Qt::ToolTipRole);
                // This stops the user from picking the row, not the program: load() can still
                // select it when the record names that compressor, and enable() then shows why it
                // is not offered.
                if (items && items->item(row))
                    items->item(row)->setEnabled(false);
            }
        }
        form->addRow(QCoreApplication::translate("platform::avi::AviSaveOptions", "&Compressor:"), compressor);
        compressorNote = new QLabel(box);
        compressorNote->setObjectName(QStringLiteral("compressorNote"));
        compressorNote->setWordWrap(true);
        form->addRow(QString(), compressorNote);

        auto* qualityRow = new QHBoxLayout;
        quality = new QDoubleSpinBox(box);
        quality->setObjectName(QStringLiteral("quality"));
        // Two decimals match the record, which holds the quality in hundredths of a percent, 0 to
        // 10000.
        quality->setRange(0.0, 100.0);
        quality->setDecimals(2);
        quality->setSuffix(QStringLiteral(" %"));
        defaultQualityBox = new QCheckBox(
            QCoreApplication::translate("platform::avi::AviSaveOptions", "Compressor's &default"), box);
        defaultQualityBox->setObjectName(QStringLiteral("defaultQuality"));
        qualityRow->addWidget(quality);
        qualityRow->addWidget(defaultQualityBox);
        // A row of two controls gets no buddy from the form layout; the label's mnemonic goes
        // to the quality box.
        auto* qualityLabel = new QLabel(QCoreApplication::translate("platform::avi::AviSaveOptions", "&Quality:"), box);
        qualityLabel->setBuddy(quality);
        form->addRow(qualityLabel, qualityRow);

        keyFrames = new QCheckBox(QCoreApplication::translate("platform::avi::AviSaveOptions", "&Key frame every"),
                                  box);
        keyFrames->setObjectName(QStringLiteral("keyFrames"));
        keyFrameEvery = new QSpinBox(box);
        keyFrameEvery->setObjectName(QStringLiteral("keyFrameEvery"));
        keyFrameEvery->setRange(1, 1000000);
        keyFrameEvery->setSuffix(QCoreApplication::translate("platform::avi::AviSaveOptions", " frames"));
        form->addRow(keyFrames, keyFrameEvery);

        dataRate = new QCheckBox(QCoreApplication::translate("platform::avi::AviSaveOptions", "Data &rate"), box);
        dataRate->setObjectName(QStringLiteral("dataRate"));
        dataRateKB = new QSpinBox(box);
        dataRateKB->setObjectName(QStringLiteral("dataRateKB"));
        dataRateKB->setRange(1, 4000000);
        dataRateKB->setSuffix(QCoreApplication::translate("platform::avi::AviSaveOptions", " KB/sec"));
        form->addRow(dataRate, dataRateKB);
        // Controls the caller did not ask for are created and loaded all the same, only hidden, so
        // the other methods need no null tests.
        keyFrames->setVisible(flags & ICMF_CHOOSE_KEYFRAME);
        keyFrameEvery->setVisible(flags & ICMF_CHOOSE_KEYFRAME);
        dataRate->setVisible(flags & ICMF_CHOOSE_DATARATE);
        dataRateKB->setVisible(flags & ICMF_CHOOSE_DATARATE);

        preview = new QLabel(box);
        preview->setObjectName(QStringLiteral("preview"));
        // Leaves room for 160 x 120; refresh() scales the picture to fit inside that.
        preview->setMinimumSize(previewSide, previewSide * 3 / 4);
        preview->setAlignment(Qt::AlignCenter);
        previewInfo = new QLabel(box);
        previewInfo->setObjectName(QStringLiteral("previewInfo"));
        if (flags & ICMF_CHOOSE_PREVIEW) {
            form->addRow(QCoreApplication::translate("platform::avi::AviSaveOptions", "Preview:"), preview);
            form->addRow(QString(), previewInfo);
        } else {
            preview->hide();
            previewInfo->hide();
        }

        // Loaded before the signals are connected: otherwise each value set here would compress a
        // new preview, and setting the data rate would count as a change by the user.
        load(record);
        QObject::connect(compressor, &QComboBox::currentIndexChanged, box, [this] { refresh(); });
        QObject::connect(defaultQualityBox, &QCheckBox::toggled, box, [this] { refresh(); });
        // Waits until the typing is done, because each refresh compresses a frame. The key frame
        // and data rate boxes only change what is enabled and leave the preview as it is.
        QObject::connect(quality, &QDoubleSpinBox::editingFinished, box, [this] { refresh(); });
        QObject::connect(keyFrames, &QCheckBox::toggled, box, [this] { enable(); });
        QObject::connect(dataRate, &QCheckBox::toggled, box, [this] { enable(); });
        QObject::connect(dataRateKB, &QSpinBox::valueChanged, box, [this] { m_rateTouched = true; });
        refresh();
    }

    // The settings as the controls now show them, in a copy of the starting record.
    CompressOptions current() const
    {
        // Starting from the original record keeps the fields this section has no control for.
        CompressOptions r = m_original;
        r.lpFormat.clear();  // the preview compresses by the chosen settings alone
        r.lpParms.clear();
        r.fccType = streamtypeVIDEO;
        r.fccHandler = compressor->currentData().toUInt();
        // 75.5 % becomes 7550. Rounding is needed because 0.29 * 100 is slightly below 29 in
        // binary and a plain cast would give 28.
        r.dwQuality = defaultQualityBox->isChecked() ? defaultQuality
                                                     : static_cast<uint32_t>(std::lround(quality->value() * 100.0));
        // Without the flag the controls are hidden, and the record's own key frame settings stay
        // as they came.
        if (m_flags & ICMF_CHOOSE_KEYFRAME) {
            r.dwKeyFrameEvery = static_cast<uint32_t>(keyFrameEvery->value());
            r.dwFlags = keyFrames->isChecked() ? r.dwFlags | AVICOMPRESSF_KEYFRAMES
                                               : r.dwFlags & ~AVICOMPRESSF_KEYFRAMES;
        }
        if (m_flags & ICMF_CHOOSE_DATARATE) {
            // The box shows whole kilobytes, so an untouched rate keeps its exact bytes: 150000
            // shows as 146 and would come back as 149504. A record without a rate takes the number
            // shown.
            if (m_rateTouched || !m_original.dwBytesPerSecond)
                r.dwBytesPerSecond = static_cast<uint32_t>(dataRateKB->value()) * 1024u;
            // The number is stored even when the box is unchecked; the flag alone says whether it
            // applies.
            r.dwFlags = dataRate->isChecked() ? r.dwFlags | AVICOMPRESSF_DATARATE : r.dwFlags & ~AVICOMPRESSF_DATARATE;
        }
        // Marks the record as filled in. load() ignores the settings of a record without this flag
        // and shows defaults.
        r.dwFlags |= AVICOMPRESSF_VALID;
        return r;
    }

    // Copies field by field because current() empties lpFormat and lpParms; assigning the whole
    // record would wipe those of the caller.
    void store(CompressOptions& record) const
    {
        const CompressOptions chosen = current();
        record.fccType = chosen.fccType;
        record.fccHandler = chosen.fccHandler;
        record.dwQuality = chosen.dwQuality;
        record.dwKeyFrameEvery = chosen.dwKeyFrameEvery;
        record.dwBytesPerSecond = chosen.dwBytesPerSecond;
        record.dwFlags = chosen.dwFlags;
    }

    QGroupBox* box;
    QComboBox* compressor;
    QLabel* compressorNote;
    QDoubleSpinBox* quality;
    QCheckBox* defaultQualityBox;
    QCheckBox* keyFrames;
    QSpinBox* keyFrameEvery;
    QCheckBox* dataRate;
    QSpinBox* dataRateKB;
    QLabel* preview;
    QLabel* previewInfo;

private:
    // A record not marked valid shows handler 0, the compressor's default quality, key frames
    // every 15 and 300 KB/sec, with both check boxes off.
    void load(const CompressOptions& record)
    {
        const bool valid = record.dwFlags & AVICOMPRESSF_VALID;
        const uint32_t fcc = valid ? record.fccHandler : 0;
        int index = compressor->findData(QVariant::fromValue(fcc));
        // A handler missing from the list gets a row of its own at the end, so the record's
        // setting is shown and survives unless the user changes it. The row lies beyond m_choices,
        // so choice() gives null for it.
        if (index < 0) {
            compressor->addItem(QCoreApplication::translate("platform::avi::AviSaveOptions", "Not available here (%1)")
                                    .arg(QString::fromStdString(fourCCText(fcc))),
                                QVariant::fromValue(fcc));
            index = compressor->count() - 1;
        }
        compressor->setCurrentIndex(index);
        // The default is a marker, not a quantity. It is tested before the cap at 10000, or it
        // would be shown as 100 %.
        const bool ownQuality = valid && record.dwQuality != defaultQuality;
        defaultQualityBox->setChecked(!ownQuality);
        quality->setValue(ownQuality ? std::min<uint32_t>(record.dwQuality, 10000) / 100.0 : 75.0);
        keyFrames->setChecked(valid && (record.dwFlags & AVICOMPRESSF_KEYFRAMES));
        keyFrameEvery->setValue(valid && record.dwKeyFrameEvery ? static_cast<int>(record.dwKeyFrameEvery) : 15);
        dataRate->setChecked(valid && (record.dwFlags & AVICOMPRESSF_DATARATE));
        dataRateKB->setValue(valid && record.dwBytesPerSecond ? static_cast<int>(record.dwBytesPerSecond / 1024) : 300);
        m_rateTouched = false;
    }

    // Null when nothing is selected or when the row is the one load() added. The pointer stays
    // good because m_choices is filled once, in the constructor.
    const VideoCompressor* choice() const
    {
        const int i = compressor->currentIndex();
        return i >= 0 && static_cast<size_t>(i) < m_choices.size() ? &m_choices[static_cast<size_t>(i)] : nullptr;
    }

    QualityScale scale() const
    {
        const VideoCompressor* c = choice();
        return c ? c->quality : QualityScale::None;
    }

    // Key frames and a data rate only for compressors they mean something to (not intra-only or
    // lossless ones); what the list says of the choice under it.
    void enable()
    {
        const VideoCompressor* c = choice();
        const bool hasQuality = scale() != QualityScale::None;
        // Two conditions: the compressor has a quality scale, and the user has not left the
        // quality to it.
        quality->setEnabled(hasQuality && !defaultQualityBox->isChecked());
        defaultQualityBox->setEnabled(hasQuality);
        const bool keys = c && c->keyFrames;
        const bool rate = c && c->dataRate;
        keyFrames->setEnabled(keys);
        keyFrameEvery->setEnabled(keys && keyFrames->isChecked());
        dataRate->setEnabled(rate);
        dataRateKB->setEnabled(rate && dataRate->isChecked());
        dataRate->setToolTip(c && !c->noDataRate.empty() ? QString::fromStdString(c->noDataRate) : QString());
        QString note;
        // A selected row without a choice can only be the one added by load() for a handler that
        // is not in the list.
        if (!c && compressor->currentIndex() >= 0)
            note = QCoreApplication::translate("platform::avi::AVISaveOptions",
                                               "%1 cannot hold what this compressor writes; choose another one.")
                       .arg(QString::fromStdString(containerFile(m_container)));
        // The sentence begins with the container's name, hence the capital. Only the first note
        // that applies is shown: the container, then the refusal, then the padding, then the
        // missing data rate.
        if (!note.isEmpty())
            note[0] = note[0].toUpper();
        else if (c && !c->notOffered.empty())
            note = QCoreApplication::translate("platform::avi::AviSaveOptions", "Not offered for this movie: ") +
                   QString::fromStdString(c->notOffered);
        else if (c && !c->note.empty())
            note = QCoreApplication::translate("platform::avi::AviSaveOptions",
                                               "The pictures are padded for this compressor: %1.")
                       .arg(QString::fromStdString(c->note));
        else if (c && !c->noDataRate.empty())
            note = QCoreApplication::translate("platform::avi::AviSaveOptions", "No data rate: ") +
                   QString::fromStdString(c->noDataRate);
        // Added behind whichever note was chosen, but not for a compressor that is refused anyway.
        if (c && !c->slow.empty() && c->notOffered.empty())
            note += (note.isEmpty() ? QString() : QStringLiteral(" ")) +
                    QCoreApplication::translate("platform::avi::AviSaveOptions", "Slow: ") +
                    QString::fromStdString(c->slow);
        compressorNote->setText(note);
        compressorNote->setVisible(!note.isEmpty());
    }

    // Runs on the dialog's own thread, so the dialog waits while the frame is compressed.
    void refresh()
    {
        enable();
        if (!(m_flags & ICMF_CHOOSE_PREVIEW))
            return;
        PreviewFrame frame;
        try {
            frame = previewFirstFrame(m_stream, current());
        } catch (const std::exception& e) {
            // A failed preview is only reported in the section: the dialog stays usable, and
            // another compressor or quality tries again.
            preview->setPixmap(QPixmap());
            preview->setText(QCoreApplication::translate("platform::avi::AviSaveOptions", "No preview"));
            previewInfo->setText(platform::errorText(e));
            return;
        }
        // The image borrows the bytes of `frame`, which must outlive it; the scaled pixmap has its
        // own. The line length is given because QImage otherwise expects lines padded to four
        // bytes: 161 pixels take 483 bytes here, not 484.
        const QImage image(frame.rgb.data(), frame.width, frame.height, frame.width * 3, QImage::Format_RGB888);
        preview->setPixmap(QPixmap::fromImage(
            image.scaled(previewSide, previewSide * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        previewInfo->setText(
            QCoreApplication::translate("platform::avi::AviSaveOptions", "First frame: %1 x %2, %3 bytes")
                .arg(frame.width)
                .arg(frame.height)
                .arg(static_cast<qulonglong>(frame.compressedBytes)));
    }

    PSourceStream m_stream;
    uint32_t m_flags;
    // The record as the section was built from it; it is not changed afterwards, and current()
    // lays the controls' values over a copy.
    CompressOptions m_original;
    std::string m_container;
    std::vector<VideoCompressor> m_choices;
    // Set by a change of the data rate box after loading; until then current() keeps the exact
    // rate of the record.
    bool m_rateTouched = false;
};

// The sound section.
class AudioSection {
public:
    // As in the video section, the controls are loaded before their signals are connected, and
    // `box` owns the widgets.
    AudioSection(QWidget* parent, PSourceStream stream, const CompressOptions& record, const std::string& container)
        : m_stream(std::move(stream))
    {
        m_source = m_stream->format();
        // The format can be longer than the header when codec data follows it, so the copy is
        // limited to the smaller of the two sizes.
        std::memcpy(&m_sourceFormat, m_source.data(), std::min(m_source.size(), sizeof m_sourceFormat));
        box = new QGroupBox(QCoreApplication::translate("platform::avi::AviSaveOptions", "Sound"), parent);
        box->setObjectName(QStringLiteral("audioBox"));
        auto* form = new QFormLayout(box);
        format = new QComboBox(box);
        format->setObjectName(QStringLiteral("format"));
        // The row data tells the kinds apart: -1 copies the sound, 0 and up is an index into
        // m_choices, -2 marks a format that is not offered.
        format->addItem(QCoreApplication::translate("platform::avi::AviSaveOptions", "No Recompression"), -1);
        auto* items = qobject_cast<QStandardItemModel*>(format->model());
        if (const std::string why = m_stream->copyRefusal(container); !why.empty()) {
            // The row is renamed rather than left out, so format i stays in row i + 1.
            format->setItemText(
                0, QCoreApplication::translate("platform::avi::AviSaveOptions", "No Recompression \u2014 not offered"));
            format->setItemData(0, QString::fromStdString(why), Qt::ToolTipRole);
        }
        m_choices = audioCompressors(container);
        // Format i lands in row i + 1, behind No Recompression; load() computes its row that way.
        for (size_t i = 0; i < m_choices.size(); ++i)
            format->addItem(QString::fromStdString(m_choices[i].name), static_cast<int>(i));
        // The formats left out are listed greyed at the end, with why.
        for (const NotOffered& left : audioFormatsNotOffered(container)) {
            format->addItem(QString::fromStdString(left.name) +
                                QCoreApplication::translate("platform::avi::AviSaveOptions", " \u2014 not offered"),
                            -2);
            const int row = format->count() - 1;
            format->setItemData(row, QString::fromStdString(left.why), Qt::ToolTipRole);
            if (items && items->item(row))
                items->item(row)->setEnabled(false);
        }
        form->addRow(QCoreApplication::translate("platform::avi::AviSaveOptions", "&Format:"), format);
        sampleRate = new QComboBox(box);
        sampleRate->setObjectName(QStringLiteral("sampleRate"));
        form->addRow(QCoreApplication::translate("platform::avi::AviSaveOptions", "&Sample rate:"), sampleRate);
        channels = new QComboBox(box);
        channels->setObjectName(QStringLiteral("channels"));
        form->addRow(QCoreApplication::translate("platform::avi::AviSaveOptions", "C&hannels:"), channels);
        bitRate = new QComboBox(box);
        bitRate->setObjectName(QStringLiteral("bitRate"));
        // The data is in bits per second, so 128 kbit/s is stored as 128000, which load() compares
        // with the record's byte rate times 8.
        for (int kbps : {32, 48, 64, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448})
            bitRate->addItem(QCoreApplication::translate("platform::avi::AviSaveOptions", "%1 kbit/s").arg(kbps),
                             kbps * 1000);
        form->addRow(QCoreApplication::translate("platform::avi::AviSaveOptions", "&Bit rate:"), bitRate);
        interleave = new QCheckBox(QCoreApplication::translate("platform::avi::AviSaveOptions", "&Interleave every"),
                                   box);
        interleave->setObjectName(QStringLiteral("interleave"));
        interleaveEvery = new QSpinBox(box);
        interleaveEvery->setObjectName(QStringLiteral("interleaveEvery"));
        interleaveEvery->setRange(1, 1000000);
        interleaveEvery->setSuffix(QCoreApplication::translate("platform::avi::AviSaveOptions", " frames"));
        form->addRow(interleave, interleaveEvery);

        load(record);
        QObject::connect(format, &QComboBox::currentIndexChanged, box, [this] { fillChoices(); });
        QObject::connect(interleave, &QCheckBox::toggled, box, [this] { enableInterleave(); });
    }

    void store(CompressOptions& record) const
    {
        record.fccType = streamtypeAUDIO;
        const AudioCompressor* choice = chosen();
        // A copy is recorded as the source's own format, byte for byte. load() and chooseTrack()
        // recognise a copy by that equality.
        if (!choice)
            record.lpFormat = m_source;
        else
            record.lpFormat = waveFormatFor(*choice, sampleRate->currentData().toInt(), channels->currentData().toInt(),
                                            bitRate->currentData().toInt());
        // Kept even when interleaving is off, so the number is there when the section is rebuilt;
        // the flag decides whether it applies.
        record.dwInterleaveEvery = static_cast<uint32_t>(interleaveEvery->value());
        record.dwFlags = (interleave->isChecked() ? record.dwFlags | AVICOMPRESSF_INTERLEAVE
                                                  : record.dwFlags & ~AVICOMPRESSF_INTERLEAVE) |
                         AVICOMPRESSF_VALID;
    }

    QGroupBox* box;
    QComboBox* format;
    QComboBox* sampleRate;
    QComboBox* channels;
    QComboBox* bitRate;
    QCheckBox* interleave;
    QSpinBox* interleaveEvery;

private:
    const AudioCompressor* chosen() const
    {
        const int i = format->currentData().toInt();
        // Both negative markers give null, which the callers take as a copy of the sound as it is.
        return i >= 0 ? &m_choices[static_cast<size_t>(i)] : nullptr;
    }

    void load(const CompressOptions& record)
    {
        const bool valid = record.dwFlags & AVICOMPRESSF_VALID;
        WaveFormatEx wanted = m_sourceFormat;
        int index = 0;
        // A format too short to hold a header, or one equal to the source's, counts as No
        // Recompression.
        const bool own = record.lpFormat.size() < sizeof(WaveFormatEx) || record.lpFormat == m_source;
        if (valid && !own) {
            std::memcpy(&wanted, record.lpFormat.data(), sizeof wanted);
            for (size_t i = 0; i < m_choices.size(); ++i) {
                const AudioCompressor& c = m_choices[i];
                // PCM entries share one tag and differ in sample size, so the bits must match too.
                // A match at m_choices[2] selects row 3; without a match row 0 stays.
                if (c.formatTag == wanted.wFormatTag &&
                    (c.formatTag != WAVE_FORMAT_PCM || c.bitsPerSample == wanted.wBitsPerSample))
                    index = static_cast<int>(i) + 1;
            }
        }
        format->setCurrentIndex(index);
        // Must come before the selections below, since it fills the rate and channel lists they
        // search. The signal that would call it is not connected yet.
        fillChoices();
        selectData(sampleRate, static_cast<int>(wanted.nSamplesPerSec));
        selectData(channels, wanted.nChannels);
        // The header counts bytes: 16000 bytes per second select 128000 bits per second.
        selectData(bitRate, static_cast<int>(wanted.nAvgBytesPerSec * 8));
        // Without a format of its own in the record there is no rate to carry over, so 128 kbit/s
        // is selected.
        if (bitRate->currentIndex() < 0 || !(valid && !own))
            selectData(bitRate, 128000);
        interleave->setChecked(valid && (record.dwFlags & AVICOMPRESSF_INTERLEAVE));
        interleaveEvery->setValue(valid && record.dwInterleaveEvery ? static_cast<int>(record.dwInterleaveEvery) : 1);
        // fillChoices() has already run this, but before the check box had its value, and its
        // signal is not connected while loading.
        enableInterleave();
    }

    // Interleaving gathers sound held in blocks or samples into chunks; sound in frames of its
    // own (MP3, AC-3, AAC) is written a frame per chunk, so the setting means nothing to it.
    void enableInterleave()
    {
        const AudioCompressor* choice = chosen();
        // Asks about the sound that will be written: the chosen format, or the source's when it is
        // copied.
        const bool chunks = choice ? soundInChunks(choice->formatTag, choice->bitsPerSample)
                                   : soundInChunks(m_sourceFormat.wFormatTag, m_sourceFormat.wBitsPerSample);
        interleave->setEnabled(chunks);
        interleaveEvery->setEnabled(chunks && interleave->isChecked());
        interleave->setToolTip(
            chunks ? QString()
                   : QCoreApplication::translate("platform::avi::AviSaveOptions",
                                                 "This sound is written one frame per chunk, as it comes."));
    }

    // A value that is not in the list leaves the selection where it was.
    static void selectData(QComboBox* combo, int value)
    {
        const int i = combo->findData(value);
        if (i >= 0)
            combo->setCurrentIndex(i);
    }

    // Fills the rate and channel lists for the chosen format, keeping the current choice.
    void fillChoices()
    {
        const AudioCompressor* choice = chosen();
        // Read before the lists are cleared, which drops the selection. On the first call the
        // lists are empty, and the source's own values stand in.
        const int rate = sampleRate->currentIndex() >= 0 ? sampleRate->currentData().toInt()
                                                         : static_cast<int>(m_sourceFormat.nSamplesPerSec);
        const int count = channels->currentIndex() >= 0 ? channels->currentData().toInt() : m_sourceFormat.nChannels;
        sampleRate->clear();
        channels->clear();
        // A copy can only have the source's rate and channels, so each list gets that one entry
        // and is disabled below.
        if (!choice) {
            sampleRate->addItem(QCoreApplication::translate("platform::avi::AviSaveOptions", "%1 Hz")
                                    .arg(m_sourceFormat.nSamplesPerSec),
                                static_cast<int>(m_sourceFormat.nSamplesPerSec));
            channels->addItem(QString::number(m_sourceFormat.nChannels), static_cast<int>(m_sourceFormat.nChannels));
        } else {
            std::vector<int> rates = choice->sampleRates;
            // An empty list in the format means it names no rates of its own, so common ones are
            // offered.
            if (rates.empty())
                rates = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
            for (int r : rates)
                sampleRate->addItem(QCoreApplication::translate("platform::avi::AviSaveOptions", "%1 Hz").arg(r), r);
            // At least mono is offered even when maxChannels is 0; with 6 the list runs from "1
            // (mono)" and "2 (stereo)" to plain 3, 4, 5 and 6.
            for (int c = 1; c <= std::max(choice->maxChannels, 1); ++c)
                channels->addItem(c == 1   ? QCoreApplication::translate("platform::avi::AviSaveOptions", "1 (mono)")
                                  : c == 2 ? QCoreApplication::translate("platform::avi::AviSaveOptions", "2 (stereo)")
                                           : QString::number(c),
                                  c);
        }
        // A rate chosen before survives when the new format has it too: 44100 stays 44100 in a
        // list that contains it.
        selectData(sampleRate, rate);
        if (sampleRate->currentIndex() < 0)
            sampleRate->setCurrentIndex(sampleRate->count() - 1);
        selectData(channels, count);
        if (channels->currentIndex() < 0)
            channels->setCurrentIndex(channels->count() - 1);
        sampleRate->setEnabled(choice != nullptr);
        channels->setEnabled(choice != nullptr);
        bitRate->setEnabled(choice && choice->takesBitRate);
        enableInterleave();
    }

    PSourceStream m_stream;
    // The whole format as the stream gives it, including whatever follows the header;
    // m_sourceFormat is only its leading part.
    std::string m_source;
    WaveFormatEx m_sourceFormat;
    std::vector<AudioCompressor> m_choices;
};

// What the sound track list says of a stream: its number, codec, language and channels.
QString trackText(int number, const PSourceStream& stream)
{
    const SourceStream::Facts facts = stream->facts();
    const QString channels =
        facts.channels == 1
            ? QCoreApplication::translate("platform::avi::AVISaveOptions", "1 channel")
            : QCoreApplication::translate("platform::avi::AVISaveOptions", "%1 channels").arg(facts.channels);
    // Without a language a shorter pattern is used, so no empty place is left between the commas.
    if (facts.language.empty())
        return QCoreApplication::translate("platform::avi::AVISaveOptions", "%1: %2, %3")
            .arg(number)
            .arg(QString::fromStdString(facts.codec), channels);
    // The strings go in with a single arg() call, so a percent sign followed by a digit in one
    // name is not filled with the next.
    return QCoreApplication::translate("platform::avi::AVISaveOptions", "%1: %2, %3, %4")
        .arg(number)
        .arg(QString::fromStdString(facts.codec), QString::fromStdString(facts.language), channels);
}

// The cut: start and end times, and the first N seconds in one step.
class CutSection {
public:
    CutSection(QWidget* parent, const CopyEdits& edits)
    {
        box = new QGroupBox(QCoreApplication::translate("platform::avi::AVISaveOptions", "Cut"), parent);
        box->setObjectName(QStringLiteral("cutBox"));
        auto* form = new QFormLayout(box);
        // The special text replaces the number at the minimum, 0. So 0 reads as the beginning in
        // one box and as the end in the other.
        const auto seconds = [this](const char* name, const QString& special) {
            auto* spin = new QDoubleSpinBox(box);
            spin->setObjectName(QString::fromLatin1(name));
            spin->setRange(0.0, 1e7);
            spin->setDecimals(3);
            spin->setSuffix(QCoreApplication::translate("platform::avi::AVISaveOptions", " s"));
            spin->setSpecialValueText(special);
            return spin;
        };
        start = seconds("cutStart", QCoreApplication::translate("platform::avi::AVISaveOptions", "The beginning"));
        form->addRow(QCoreApplication::translate("platform::avi::AVISaveOptions", "St&art at:"), start);
        end = seconds("cutEnd", QCoreApplication::translate("platform::avi::AVISaveOptions", "The end"));
        form->addRow(QCoreApplication::translate("platform::avi::AVISaveOptions", "E&nd at:"), end);
        auto* firstRow = new QHBoxLayout;
        firstSeconds = new QSpinBox(box);
        firstSeconds->setObjectName(QStringLiteral("firstSeconds"));
        // The limit equals that of the time boxes, so keepFirst can hand over any number without
        // its being cut down.
        firstSeconds->setRange(1, 10000000);
        firstSeconds->setValue(30);
        firstSeconds->setSuffix(QCoreApplication::translate("platform::avi::AVISaveOptions", " s"));
        keepFirst = new QPushButton(QCoreApplication::translate("platform::avi::AVISaveOptions", "&Use Only the First"),
                                    box);
        keepFirst->setObjectName(QStringLiteral("keepFirst"));
        firstRow->addWidget(firstSeconds);
        firstRow->addWidget(keepFirst);
        auto* firstLabel = new QLabel(QCoreApplication::translate("platform::avi::AVISaveOptions", "First seconds:"),
                                      box);
        firstLabel->setBuddy(firstSeconds);
        form->addRow(firstLabel, firstRow);
        note = new QLabel(
            QCoreApplication::translate("platform::avi::AVISaveOptions",
                                        "Pictures copied as they are start at the key frame at or before the start."),
            box);
        note->setObjectName(QStringLiteral("cutNote"));
        note->setWordWrap(true);
        form->addRow(QString(), note);
        start->setValue(edits.startSeconds);
        end->setValue(edits.endSeconds);
        // With 30 in the box the cut becomes 0 to 30 s; a start entered before is overwritten.
        QObject::connect(keepFirst, &QPushButton::clicked, box, [this] {
            start->setValue(0.0);
            end->setValue(firstSeconds->value());
        });
    }

    // False, with the reason, when the end does not come after the start.
    bool check(QString& why) const
    {
        // An end of 0 means the end of the source, so it is accepted with any start. Start 20 with
        // end 20 is refused, and end 20.001 passes.
        if (end->value() > 0.0 && end->value() <= start->value()) {
            why = QCoreApplication::translate("platform::avi::AVISaveOptions", "The cut must end after its start.");
            return false;
        }
        return true;
    }

    void store(CopyEdits& edits) const
    {
        edits.startSeconds = start->value();
        edits.endSeconds = end->value();
    }

    QGroupBox* box;
    QDoubleSpinBox* start;
    QDoubleSpinBox* end;
    QSpinBox* firstSeconds;
    QPushButton* keepFirst;
    QLabel* note;
};

// What is done to the pictures before they are compressed: the target size, the crop (found by
// Crop Black Borders) and deinterlacing. Pictures copied as they are are left alone, so the
// section is disabled while the video's compressor is No Recompression.
class PictureSection {
public:
    PictureSection(QWidget* parent, PSourceStream stream, const CopyEdits& edits) : m_stream(std::move(stream))
    {
        BitmapInfoHeader header;
        const std::string& format = m_stream->format();
        std::memcpy(&header, format.data(), std::min(format.size(), sizeof header));
        // The sign is dropped because a negative height in a bitmap header only says that the
        // lines run from the top down.
        m_width = std::abs(header.biWidth);
        m_height = std::abs(header.biHeight);
        try {
            // Finding the mark can fail on the source; the pictures then count as not interlaced
            // and the dialog still opens.
            m_interlaced = markedInterlaced(m_stream);
        } catch (const std::exception&) {
            m_interlaced = false;
        }
        box = new QGroupBox(QCoreApplication::translate("platform::avi::AVISaveOptions", "Picture"), parent);
        box->setObjectName(QStringLiteral("pictureBox"));
        auto* form = new QFormLayout(box);
        // A size of 0 is shown as "Keep the shape" and stored as 0.
        const auto sizeBox = [this](const char* name, const QString& accessible) {
            auto* spin = new QSpinBox(box);
            spin->setObjectName(QString::fromLatin1(name));
            spin->setRange(0, 16384);
            spin->setSuffix(QCoreApplication::translate("platform::avi::AVISaveOptions", " pixels"));
            spin->setSpecialValueText(QCoreApplication::translate("platform::avi::AVISaveOptions", "Keep the shape"));
            spin->setAccessibleName(accessible);
            return spin;
        };
        auto* sizeRow = new QHBoxLayout;
        scaleWidth = sizeBox("scaleWidth", QCoreApplication::translate("platform::avi::AVISaveOptions", "Width"));
        scaleHeight = sizeBox("scaleHeight", QCoreApplication::translate("platform::avi::AVISaveOptions", "Height"));
        sizeRow->addWidget(scaleWidth);
        sizeRow->addWidget(new QLabel(QCoreApplication::translate("platform::avi::AVISaveOptions", "by"), box));
        sizeRow->addWidget(scaleHeight);
        auto* sizeLabel = new QLabel(QCoreApplication::translate("platform::avi::AVISaveOptions", "Si&ze:"), box);
        sizeLabel->setBuddy(scaleWidth);
        form->addRow(sizeLabel, sizeRow);

        auto* cropRow = new QHBoxLayout;
        // Each call also appends its box to the row, so the order of the calls is the order on
        // screen. The four share one label, so each carries its side as tooltip and accessible
        // name.
        const auto cropBox = [this, cropRow](const char* name, const QString& side) {
            auto* spin = new QSpinBox(box);
            spin->setObjectName(QString::fromLatin1(name));
            spin->setRange(0, 16384);
            spin->setAccessibleName(side);
            spin->setToolTip(side);
            cropRow->addWidget(spin);
            return spin;
        };
        cropLeft = cropBox("cropLeft", QCoreApplication::translate("platform::avi::AVISaveOptions", "Crop left"));
        cropTop = cropBox("cropTop", QCoreApplication::translate("platform::avi::AVISaveOptions", "Crop top"));
        cropRight = cropBox("cropRight", QCoreApplication::translate("platform::avi::AVISaveOptions", "Crop right"));
        cropBottom = cropBox("cropBottom", QCoreApplication::translate("platform::avi::AVISaveOptions", "Crop bottom"));
        auto* cropLabel = new QLabel(QCoreApplication::translate("platform::avi::AVISaveOptions", "Crop &margins:"),
                                     box);
        cropLabel->setBuddy(cropLeft);
        form->addRow(cropLabel, cropRow);
        cropBlackBorders = new QPushButton(
            QCoreApplication::translate("platform::avi::AVISaveOptions", "Crop B&lack Borders"), box);
        cropBlackBorders->setObjectName(QStringLiteral("cropBlackBorders"));
        form->addRow(QString(), cropBlackBorders);

        deinterlace = new QCheckBox(QCoreApplication::translate("platform::avi::AVISaveOptions", "D&einterlace"), box);
        deinterlace->setObjectName(QStringLiteral("deinterlace"));
        deinterlace->setToolTip(
            m_interlaced
                ? QCoreApplication::translate("platform::avi::AVISaveOptions", "The source is marked interlaced.")
                : QCoreApplication::translate("platform::avi::AVISaveOptions", "The source is not marked interlaced."));
        form->addRow(QString(), deinterlace);
        note = new QLabel(box);
        note->setObjectName(QStringLiteral("pictureNote"));
        note->setWordWrap(true);
        note->hide();
        form->addRow(QString(), note);

        scaleWidth->setValue(edits.width);
        scaleHeight->setValue(edits.height);
        cropLeft->setValue(edits.crop.left);
        cropTop->setValue(edits.crop.top);
        cropRight->setValue(edits.crop.right);
        cropBottom->setValue(edits.crop.bottom);
        // The line limit has no control here; it is carried from the edits, or from a preset
        // through limitHeight(), to store().
        m_maxHeight = edits.maxHeight;
        // The three settings become one check: On is checked, Off is not, and AsMarked takes the
        // source's mark.
        deinterlace->setChecked(edits.deinterlace == Deinterlace::On ||
                                (edits.deinterlace == Deinterlace::AsMarked && m_interlaced));
        QObject::connect(cropBlackBorders, &QPushButton::clicked, box, [this] { findBorders(); });
    }

    // Pictures are only filtered when they are re-compressed.
    void followCompressor(uint32_t fccHandler)
    {
        // Handler 0 stands for No Recompression. check() and store() both go by this flag, so it
        // must be current before they run.
        m_copied = fccHandler == 0;
        // The note is left out so that the reason stays readable while the rest is greyed.
        for (QWidget* w : box->findChildren<QWidget*>())
            if (w != note)
                w->setEnabled(!m_copied);
        // An empty text also removes an earlier message, such as the result of a border search.
        showNote(m_copied ? QCoreApplication::translate("platform::avi::AVISaveOptions",
                                                        "Pictures copied as they are cannot be scaled, cropped or "
                                                        "deinterlaced; choose a compressor.")
                          : QString());
    }

    // A preset's limit of picture lines (0: none), the width following.
    void limitHeight(int lines) { m_maxHeight = lines; }

    // False, with the reason, when the crop leaves nothing of the pictures.
    bool check(QString& why) const
    {
        // With copied pictures the margins are not used, and without a known size there is nothing
        // to compare them with.
        if (m_copied || m_width <= 0 || m_height <= 0)
            return true;
        // At a width of 640, margins of 320 and 320 leave nothing and are refused; 320 and 319
        // leave one column and pass.
        if (cropLeft->value() + cropRight->value() >= m_width || cropTop->value() + cropBottom->value() >= m_height) {
            why = QCoreApplication::translate("platform::avi::AVISaveOptions",
                                              "The crop takes off more than the pictures hold (%1 x %2).")
                      .arg(m_width)
                      .arg(m_height);
            return false;
        }
        return true;
    }

    void store(CopyEdits& edits) const
    {
        // The boxes may still hold numbers from before the compressor was changed; neutral values
        // are stored in their place.
        if (m_copied) {
            edits.width = edits.height = edits.maxHeight = 0;
            edits.crop = CropBorders{};
            edits.deinterlace = Deinterlace::AsMarked;
            return;
        }
        edits.width = scaleWidth->value();
        edits.height = scaleHeight->value();
        edits.maxHeight = m_maxHeight;
        edits.crop = {cropLeft->value(), cropTop->value(), cropRight->value(), cropBottom->value()};
        const bool on = deinterlace->isChecked();
        // Agreement with the source's mark is stored as AsMarked. Checked on a source marked
        // interlaced gives AsMarked, unchecked there gives Off, and checked on an unmarked source
        // gives On.
        edits.deinterlace = on == m_interlaced ? Deinterlace::AsMarked : on ? Deinterlace::On : Deinterlace::Off;
    }

    QGroupBox* box;
    QSpinBox* scaleWidth;
    QSpinBox* scaleHeight;
    QSpinBox* cropLeft;
    QSpinBox* cropTop;
    QSpinBox* cropRight;
    QSpinBox* cropBottom;
    QPushButton* cropBlackBorders;
    QCheckBox* deinterlace;
    QLabel* note;

private:
    void showNote(const QString& text)
    {
        note->setText(text);
        note->setVisible(!text.isEmpty());
    }

    // Replaces all four margins, even with zeros when no borders are found. If the search throws,
    // the margins keep their values, because nothing is set before it returns.
    void findBorders()
    {
        try {
            const CropBorders found = detectBlackBorders(m_stream);
            cropLeft->setValue(found.left);
            cropTop->setValue(found.top);
            cropRight->setValue(found.right);
            cropBottom->setValue(found.bottom);
            showNote(found.any()
                         ? QString()
                         : QCoreApplication::translate("platform::avi::AVISaveOptions", "No black borders found."));
        } catch (const std::exception& e) {
            showNote(QCoreApplication::translate("platform::avi::AVISaveOptions", "The borders cannot be found: %1")
                         .arg(QString::fromStdString(e.what())));
        }
    }

    PSourceStream m_stream;
    // Taken from the stream's header; check() lets any crop pass while either size is zero.
    int m_width = 0;
    int m_height = 0;
    int m_maxHeight = 0;
    bool m_interlaced = false;
    bool m_copied = false;
};

// The dialog: the Output group, then one section per stream, rebuilt from what it shows whenever
// the container or the sound track changes what it can offer.
class OptionsDialog {
public:
    // Sections sit behind pointers because their signal handlers hold their address; an entry can
    // then move as the vector grows without breaking them.
    struct Entry {
        PSourceStream stream;
        CompressOptions working;  // the section's settings, kept across its rebuilding
        std::unique_ptr<VideoSection> video;
        std::unique_ptr<AudioSection> audio;
        // Valid only after build(), which sets exactly one of the two pointers; before that both
        // are null.
        QGroupBox* box() const { return video ? video->box : audio->box; }
    };

    // Without choices there is no Output group and no edits, and the container keeps its default.
    OptionsDialog(QWidget* window, uint32_t flags, SaveChoices* choices)
        : dialog(window), m_flags(flags), m_edits(choices ? choices->edits : nullptr)
    {
        dialog.setObjectName(QStringLiteral("compressionOptions"));
        dialog.setWindowTitle(QCoreApplication::translate("platform::avi::AviSaveOptions", "Compression Options"));
        dialog.setWindowModality(Qt::WindowModal);
        layout = new QVBoxLayout(&dialog);
        if (choices) {
            m_container = choices->container;
            m_tracks = choices->soundTracks;
            m_track = choices->soundTrack;
            addOutputBox();
        }
    }

    // The entry is stored first and built in place. Position -1 appends the section at the end of
    // the layout.
    void add(const PSourceStream& stream, const CompressOptions& record)
    {
        Entry entry;
        entry.stream = stream;
        entry.working = record;
        m_entries.push_back(std::move(entry));
        build(m_entries.back(), -1);
    }

    // The keyboard starts on the first stream's first choice, as in a dialog without the Output
    // group.
    void finish()
    {
        if (!m_entries.empty()) {
            const Entry& first = m_entries.front();
            if (first.video)
                first.video->compressor->setFocus();
            else
                first.audio->format->setFocus();
        }
        if (m_edits) {
            // Only the first video stream gets a Picture group; its edits are a single set for the
            // whole copy.
            for (Entry& entry : m_entries)
                if (entry.video && !m_picture) {
                    m_picture = std::make_unique<PictureSection>(&dialog, entry.stream, *m_edits);
                    layout->addWidget(m_picture->box);
                    // The video section was built in add(), before the Picture group existed, so
                    // the two are joined here. build() does it for later rebuilds.
                    followCompressor(entry);
                }
            m_cut = std::make_unique<CutSection>(&dialog, *m_edits);
            layout->addWidget(m_cut->box);
        }
        auto* problem = new QLabel(&dialog);
        problem->setObjectName(QStringLiteral("problem"));
        problem->setWordWrap(true);
        problem->hide();
        layout->addWidget(problem);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->setObjectName(QStringLiteral("buttons"));
        // OK only with edits that can be carried out; else the dialog stays and says why.
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, problem] {
            QString why;
            // The picture is checked first and the test stops at the first refusal, so `why` holds
            // one reason.
            if ((m_picture && !m_picture->check(why)) || (m_cut && !m_cut->check(why))) {
                problem->setText(why);
                problem->show();
                return;
            }
            dialog.accept();
        });
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
    }

    // The settings shown, written into `options` (in the order added), and the choices.
    void store(CompressOptions* const* options, SaveChoices* choices)
    {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            // Brings the record up to date with the controls; the caller's array must have the
            // entries in the order of the add() calls.
            keep(m_entries[i]);
            *options[i] = m_entries[i].working;
        }
        if (choices) {
            choices->container = m_container;
            choices->soundTrack = m_track;
        }
        // m_edits needs no test here: finish() creates these two sections only when it is set.
        if (m_picture)
            m_picture->store(*m_edits);
        if (m_cut)
            m_cut->store(*m_edits);
    }

    // Owns the widgets as Qt children. The section objects are declared later in the class and so
    // are destroyed before it.
    QDialog dialog;
    QVBoxLayout* layout;

private:
    // Called from the constructor, before any stream is added, which puts the group on top.
    void addOutputBox()
    {
        auto* box = new QGroupBox(QCoreApplication::translate("platform::avi::AVISaveOptions", "Output"), &dialog);
        box->setObjectName(QStringLiteral("outputBox"));
        auto* form = new QFormLayout(box);
        auto* presetRow = new QHBoxLayout;
        m_preset = new QComboBox(box);
        m_preset->setObjectName(QStringLiteral("preset"));
        fillPresets();
        auto* savePreset = new QPushButton(
            QCoreApplication::translate("platform::avi::AVISaveOptions", "Sa&ve as Preset..."), box);
        savePreset->setObjectName(QStringLiteral("savePreset"));
        presetRow->addWidget(m_preset, 1);
        presetRow->addWidget(savePreset);
        auto* presetLabel = new QLabel(QCoreApplication::translate("platform::avi::AVISaveOptions", "&Preset:"), box);
        presetLabel->setBuddy(m_preset);
        form->addRow(presetLabel, presetRow);
        // `activated` comes only from the user's own choice, so selecting a row in code does not
        // apply a preset.
        QObject::connect(m_preset, &QComboBox::activated, box, [this](int index) { choosePreset(index); });
        QObject::connect(savePreset, &QPushButton::clicked, box, [this] { saveAsPreset(); });
        auto* container = new QComboBox(box);
        m_containerBox = container;
        container->setObjectName(QStringLiteral("container"));
        for (const SaveContainer& c : saveContainers())
            container->addItem(
                QStringLiteral("%1 (.%2)").arg(QString::fromStdString(c.label), QString::fromStdString(c.extension)),
                QString::fromStdString(c.muxer));
        // A container missing from the list gets its own row, labelled with its bare name, so the
        // box and m_container agree.
        int at = container->findData(QString::fromStdString(m_container));
        if (at < 0) {
            container->addItem(QString::fromStdString(m_container), QString::fromStdString(m_container));
            at = container->count() - 1;
        }
        // Selected before the signal is connected, as there is nothing to rebuild yet.
        container->setCurrentIndex(at);
        form->addRow(QCoreApplication::translate("platform::avi::AVISaveOptions", "C&ontainer:"), container);
        QObject::connect(container, &QComboBox::currentIndexChanged, box, [this, container] {
            m_container = container->currentData().toString().toStdString();
            const QSignalBlocker quiet(m_preset);
            m_preset->setCurrentIndex(0);  // the settings are the user's own from here
            // Each section first keeps what it shows, then offers what the new container can hold.
            for (Entry& entry : m_entries)
                rebuild(entry);
        });
        if (m_tracks.size() > 1) {
            auto* track = new QComboBox(box);
            track->setObjectName(QStringLiteral("soundTrack"));
            for (size_t i = 0; i < m_tracks.size(); ++i)
                track->addItem(trackText(static_cast<int>(i) + 1, m_tracks[i]), static_cast<int>(i));
            // An index outside the list is brought inside: 5 with three tracks becomes 2. m_track
            // takes the corrected value, and store() returns it.
            track->setCurrentIndex(std::clamp(m_track, 0, track->count() - 1));
            m_track = track->currentIndex();
            form->addRow(QCoreApplication::translate("platform::avi::AVISaveOptions", "Sound &track:"), track);
            QObject::connect(track, &QComboBox::currentIndexChanged, box,
                             [this, track] { chooseTrack(track->currentIndex()); });
        }
        layout->addWidget(box);
    }

    // The presets: the settings as they stand first, then the program's and the user's.
    void fillPresets(const std::string& select = {})
    {
        const QSignalBlocker quiet(m_preset);
        m_preset->clear();
        m_presets = allPresets();
        m_preset->addItem(QCoreApplication::translate("platform::avi::AVISaveOptions", "Own settings"), -1);
        for (size_t i = 0; i < m_presets.size(); ++i) {
            // The row's data is the preset's index in m_presets; "Own settings" has -1 because it
            // applies nothing.
            m_preset->addItem(QString::fromStdString(presetTitle(m_presets[i])), static_cast<int>(i));
            // Only the user's presets are matched, since a built-in one might bear the same name.
            if (!select.empty() && !m_presets[i].builtIn && m_presets[i].name == select)
                m_preset->setCurrentIndex(m_preset->count() - 1);
        }
    }

    // A preset fills in the container and every section's settings.
    void choosePreset(int row)
    {
        const int index = m_preset->itemData(row).toInt();
        // "Own settings" ends here and changes nothing. An entry is needed because the container
        // is worked out with the first stream's path.
        if (index < 0 || static_cast<size_t>(index) >= m_presets.size() || m_entries.empty())
            return;
        const Preset& preset = m_presets[static_cast<size_t>(index)];
        m_container = presetContainer(preset, m_entries.front().stream->path());
        {
            // Left unblocked, the container's signal would rebuild the sections from their old
            // settings and put the preset list back to its first row.
            const QSignalBlocker quiet(m_containerBox);
            m_containerBox->setCurrentIndex(std::max(0, m_containerBox->findData(QString::fromStdString(m_container))));
        }
        if (m_picture)
            m_picture->limitHeight(preset.maxHeight);
        for (Entry& entry : m_entries) {
            // Takes over the controls first, so settings the preset does not touch stay as the
            // user left them.
            keep(entry);
            // A call fills either the video pair or the sound pair; the other two arguments are
            // null.
            if (entry.video)
                applyPreset(preset, entry.stream, &entry.working, nullptr, nullptr);
            else
                applyPreset(preset, nullptr, nullptr, entry.stream, &entry.working);
            // No keep() here: `working` already holds the preset, and the old controls would
            // overwrite it.
            rebuild(entry, false);
        }
    }

    // The settings shown, kept under a name the user gives as one of the user's presets.
    void saveAsPreset()
    {
        bool ok = false;
        const QString name = QInputDialog::getText(
                                 &dialog,
                                 QCoreApplication::translate("platform::avi::AVISaveOptions", "Save as Preset"),
                                 QCoreApplication::translate("platform::avi::AVISaveOptions", "Name of the preset:"),
                                 QLineEdit::Normal, QString(), &ok)
                                 .trimmed();
        // Cancelling, or a name of nothing but spaces, saves nothing.
        if (!ok || name.isEmpty())
            return;
        // These point into m_entries, which does not change during this method. A kind without a
        // stream stays null, and of several streams of a kind the last one counts.
        const CompressOptions* video = nullptr;
        const CompressOptions* audio = nullptr;
        PSourceStream sound;
        for (Entry& entry : m_entries) {
            keep(entry);
            if (entry.video)
                video = &entry.working;
            else {
                audio = &entry.working;
                sound = entry.stream;
            }
        }
        const Preset preset = presetOf(name.toStdString(), m_container, video, sound, audio);
        saveUserPreset(preset);
        // Reads the list again so that the new preset is in it and selected. The sections need no
        // rebuilding, as they already show its settings.
        fillPresets(preset.name);
    }

    // The sound section follows the track chosen: a copy copies the new track, any other setting
    // carries over.
    void chooseTrack(int index)
    {
        if (index < 0 || static_cast<size_t>(index) >= m_tracks.size())
            return;
        m_track = index;
        for (Entry& entry : m_entries) {
            if (!entry.audio)
                continue;
            keep(entry);
            // An empty format or the old track's own means a copy, so it is replaced by the new
            // track's. Otherwise the new section would take the old format for a wish to
            // recompress. The comparison must come before entry.stream changes.
            if (entry.working.lpFormat.empty() || entry.working.lpFormat == entry.stream->format())
                entry.working.lpFormat = m_tracks[static_cast<size_t>(index)]->format();
            entry.stream = m_tracks[static_cast<size_t>(index)];
            // Rebuilt without keep(), which would write the old track's format back over the new
            // one.
            rebuild(entry, false);
        }
    }

    // Writes the controls into `working`. It has to run before a section is deleted if its
    // settings are to survive.
    void keep(Entry& entry)
    {
        if (entry.video)
            entry.video->store(entry.working);
        else if (entry.audio)
            entry.audio->store(entry.working);
    }

    void build(Entry& entry, int at)
    {
        if (entry.stream->type() == streamtypeVIDEO)
            entry.video = std::make_unique<VideoSection>(&dialog, m_flags, entry.stream, entry.working, m_container);
        else
            entry.audio = std::make_unique<AudioSection>(&dialog, entry.stream, entry.working, m_container);
        // A rebuilt section goes back to its old place, and -1 appends.
        layout->insertWidget(at, entry.box());
        // A new section has a new compressor box, so the Picture group must be connected again.
        if (entry.video && m_picture)
            followCompressor(entry);
    }

    // The Picture group is enabled only while the video's compressor re-compresses it.
    void followCompressor(Entry& entry)
    {
        VideoSection& video = *entry.video;
        PictureSection& picture = *m_picture;
        // Refers to the two sections themselves and not to the entry, which may move. Because
        // video.box is the connection's context, the connection ends when that box is deleted.
        const auto follow = [&video, &picture] { picture.followCompressor(video.compressor->currentData().toUInt()); };
        // Called once directly, since the signal reports only later changes.
        follow();
        QObject::connect(video.compressor, &QComboBox::currentIndexChanged, video.box, follow);
    }

    // Pass false when `working` has just been changed and must win over the controls.
    void rebuild(Entry& entry, bool keepFirst = true)
    {
        if (keepFirst)
            keep(entry);
        // Asked before the box is deleted, as the layout forgets it then.
        const int at = layout->indexOf(entry.box());
        // The box goes before the section objects: box() needs one of them, and the box's
        // connections call into them.
        delete entry.box();
        entry.video.reset();
        entry.audio.reset();
        build(entry, at);
    }

    uint32_t m_flags;
    QComboBox* m_preset = nullptr;
    QComboBox* m_containerBox = nullptr;
    std::vector<Preset> m_presets;
    // Stays in force when the caller passes no SaveChoices.
    std::string m_container = "avi";
    std::vector<PSourceStream> m_tracks;
    int m_track = 0;
    std::vector<Entry> m_entries;
    CopyEdits* m_edits = nullptr;
    // Null when there are no edits or no video stream.
    std::unique_ptr<PictureSection> m_picture;
    std::unique_ptr<CutSection> m_cut;
};

}  // namespace

// The plain form: the stream sections only, without Output, Picture and Cut groups.
int AVISaveOptions(QWidget* window, uint32_t flags, int count, const PSourceStream* streams,
                   CompressOptions* const* options)
{
    return AVISaveOptions(window, flags, count, streams, options, nullptr);
}

int AVISaveOptions(QWidget* window, uint32_t flags, int count, const PSourceStream* streams,
                   CompressOptions* const* options, SaveChoices* choices)
{
    if (count <= 0 || !streams || !options)
        return 0;
    // Every pointer is tested before a window is made, so a bad argument returns 0 without showing
    // anything.
    for (int i = 0; i < count; ++i)
        if (!streams[i] || !options[i])
            return 0;
    OptionsDialog made(window, flags, choices);
    for (int i = 0; i < count; ++i)
        made.add(streams[i], *options[i]);
    made.finish();
    // On Cancel store() is not reached, so the caller's records, choices and edits stay as they
    // were.
    if (made.dialog.exec() != QDialog::Accepted)
        return 0;
    made.store(options, choices);
    return 1;
}

}  // namespace platform::avi
