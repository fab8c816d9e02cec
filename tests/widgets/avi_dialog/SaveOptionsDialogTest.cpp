// SPDX-License-Identifier: GPL-3.0-or-later
// The compression settings dialog, driven as a user would: it offers real compressors, starts
// from the records, writes the choices back only on OK, and what it writes is what the copy gets.
#include "tests/widgets/avi_dialog/DialogControls.h"
#include "tests/widgets/avi_dialog/Modal.h"
#include "platform/media/AviOptions.h"
#include "platform/media/dialog/AviSaveOptions.h"
#include "squeezel/AviState.h"
#include "tests/support/MovieTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace platform::avi;
using dialogcontrols::child;
using dialogcontrols::choose;
using dialogcontrols::press;
using movietools::Folder;
using squeezel::AviState;

namespace {

// Encodes a two-second test movie into `folder` with ffmpeg and returns its path; the default
// arguments give Motion JPEG pictures and 16-bit PCM sound. The name is fixed, so a second call on
// the same folder produces the same path again, which the preset test uses to open a "new" source.
std::string source(const Folder& folder, const std::string& args = " -c:v mjpeg -c:a pcm_s16le")
{
    const std::string path = folder / "source.avi";
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in a
    // function returning void. After a failed encode the path is still returned, and the caller's
    // ASSERT on OpenAviFile ends the test.
    EXPECT_TRUE(movietools::ffmpeg(movietools::videoInput(2) + " " + movietools::audioInput(2) + args, path));
    return path;
}

// Reads the entry texts in list order, disabled entries included, so a caller can check both
// position and presence. A null combo gives an empty list, which then fails the caller's size or
// content check.
QStringList items(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Compares field by field, with lpFormat compared by its contents rather than by address. A field
// added to the record has to be added here too, or the tests that expect an untouched record will
// not notice a change to it.
bool sameRecord(const CompressOptions& a, const CompressOptions& b)
{
    return a.fccType == b.fccType && a.fccHandler == b.fccHandler && a.dwKeyFrameEvery == b.dwKeyFrameEvery &&
           a.dwQuality == b.dwQuality && a.dwBytesPerSecond == b.dwBytesPerSecond && a.dwFlags == b.dwFlags &&
           a.lpFormat == b.lpFormat && a.dwInterleaveEvery == b.dwInterleaveEvery;
}

}  // namespace

// Reads both lists from the open dialog, then checks them after it has closed. The fixed entries
// at the top are checked by position, the codecs by a piece of their text wherever they stand.
TEST(SettingsDialog, OffersTheCompressorsAndSoundFormatsAviHolds)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(source(folder))));
    QStringList video, audio;
    // The watcher has to be set before ChooseOptions, which does not return until its dialog is
    // closed. Capturing locals by reference works for the same reason: they outlive the modal loop
    // in which the lambda runs.
    modal::onNext([&](QWidget* dialog) {
        video = items(child<QComboBox>(dialog, "compressor"));
        audio = items(child<QComboBox>(dialog, "format"));
        press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(state.ChooseOptions(nullptr));
    // Stops the test before the two index accesses below could run past the end of a short list.
    ASSERT_GE(video.size(), 2);
    EXPECT_EQ(video[0], "No Recompression");
    EXPECT_EQ(video[1], "Full Frames (Uncompressed)");
    // Joined with line breaks so that a match cannot run from one entry into the next: "(cvid),
    // slow" is found only if both parts stand in the same entry.
    const QString all = video.join('\n');
    for (const char* fcc : {"(MJPG)", "(FMP4)", "(H264)", "(FFV1)", "(HFYU)", "(ZMBV)", "(cvid)"})
        EXPECT_TRUE(all.contains(fcc)) << fcc;
    EXPECT_TRUE(all.contains("Ut Video")) << "Ut Video";
    EXPECT_TRUE(all.contains("Microsoft Video 1")) << "MS Video 1";
    // A compressor far slower than movies play says so in the list; a fast one does not.
    EXPECT_TRUE(all.contains("(cvid), slow")) << "Cinepak";
    EXPECT_FALSE(all.contains("(MJPG), slow"));
    ASSERT_GE(audio.size(), 4);
    // The first four entries are fixed in content and order; what follows them is searched by name
    // below.
    EXPECT_EQ(audio.mid(0, 4), (QStringList{"No Recompression", "PCM 8-bit", "PCM 16-bit", "PCM 24-bit"}));
    const QString sounds = audio.join('\n');
    for (const char* name : {"ADPCM IMA WAV", "ADPCM Microsoft", "MP3", "MP2", "AC-3"})
        EXPECT_TRUE(sounds.contains(name)) << name;
}

// Follows the choices through two stages: first the records ChooseOptions fills on OK, then the
// file WriteCompressed makes from them, read back with ffprobe. A setting that reaches the record
// but not the encoder, or the other way round, fails in one of the two halves.
TEST(SettingsDialog, ChoicesGoIntoTheRecordsOnOkAndTheCopyIsMadeWithThem)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(source(folder))));
    modal::onNext([](QWidget* dialog) {
        // The beginning of an entry's text is enough for `choose`: elsewhere "Full Frames" picks
        // "Full Frames (Uncompressed)", and "22050" below picks "22050 Hz".
        choose(child<QComboBox>(dialog, "compressor"), "MPEG-4 part 2");
        // The default is switched off so that the record carries a quality of its own. The spin
        // box counts in percent and the record in hundredths of a percent, so 80 is expected as
        // 8000 below.
        child<QCheckBox>(dialog, "defaultQuality")->setChecked(false);
        child<QDoubleSpinBox>(dialog, "quality")->setValue(80);
        child<QCheckBox>(dialog, "keyFrames")->setChecked(true);
        child<QSpinBox>(dialog, "keyFrameEvery")->setValue(10);
        choose(child<QComboBox>(dialog, "format"), "ADPCM IMA WAV");
        choose(child<QComboBox>(dialog, "sampleRate"), "22050");
        choose(child<QComboBox>(dialog, "channels"), "1");
        child<QCheckBox>(dialog, "interleave")->setChecked(true);
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    // Slot 0 of SaveOptions is the picture record and slot 1 the sound record, the same order as
    // in Streams.
    const CompressOptions& v = *state.SaveOptions[0];
    EXPECT_EQ(v.fccHandler, fourCC("FMP4"));
    EXPECT_EQ(v.dwQuality, 8000u);
    EXPECT_EQ(v.dwKeyFrameEvery, 10u);
    // The flags are compared as a whole, so an extra flag fails as well as a missing one.
    // KEYFRAMES comes from the box ticked above; DATARATE was not touched in the dialog and stands
    // for the rate the record already held.
    EXPECT_EQ(v.dwFlags, AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE);
    EXPECT_EQ(v.dwBytesPerSecond, 60000u) << "an untouched data rate stays as it was";
    const CompressOptions& a = *state.SaveOptions[1];
    // lpFormat is a plain run of bytes, so its length is checked before a whole WaveFormatEx is
    // copied out of it. A format block may be longer than the structure, as ADPCM formats append
    // fields of their own, hence "at least" and not "equal".
    ASSERT_GE(a.lpFormat.size(), sizeof(WaveFormatEx));
    WaveFormatEx wfx;
    // Copied into a real WaveFormatEx instead of casting the pointer, since the bytes in the
    // string carry no promise of the alignment or type that reading through a cast would need.
    std::memcpy(&wfx, a.lpFormat.data(), sizeof wfx);
    EXPECT_EQ(wfx.wFormatTag, WAVE_FORMAT_IMA_ADPCM);
    EXPECT_EQ(wfx.nSamplesPerSec, 22050u);
    EXPECT_EQ(wfx.nChannels, 1u);
    EXPECT_EQ(a.dwFlags, AVICOMPRESSF_VALID | AVICOMPRESSF_INTERLEAVE);

    const std::string target = folder / "chosen.avi";
    ASSERT_EQ(state.WriteCompressed(QString::fromStdString(target), {}).outcome, SaveOutcome::Written);
    const QJsonObject probed = movietools::probe(target);
    EXPECT_EQ(movietools::stream(probed, "video").value("codec_name").toString(), "mpeg4");
    // nb_read_frames is what ffprobe counted while reading the stream, not a number taken from the
    // header. The two-second source has 50 frames, so a dropped or doubled frame shows up here.
    EXPECT_EQ(movietools::number(movietools::stream(probed, "video"), "nb_read_frames"), 50);
    const QJsonObject sound = movietools::stream(probed, "audio");
    EXPECT_EQ(sound.value("codec_name").toString(), "adpcm_ima_wav");
    EXPECT_EQ(sound.value("sample_rate").toString(), "22050");
    EXPECT_EQ(sound.value("channels").toInt(), 1);
}

// Checks the way in and the way back: a record written by hand must show up in the controls, and
// OK without a change must give the same record again. Quality 5000 has to appear as 50.0 and come
// back as 5000, so a rounding error in either direction fails the test.
TEST(SettingsDialog, StartsFromValidRecordsAndOkWithoutChangesKeepsThem)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(source(folder))));
    // A reference into the state, so the assignments below change the very record the dialog
    // starts from.
    CompressOptions& v = *state.SaveOptions[0];
    v.fccHandler = fourCC("MJPG");
    v.dwQuality = 5000;
    v.dwKeyFrameEvery = 9;
    // DATARATE is left out on purpose of the comparison below: the data rate box must then start
    // unticked, while KEYFRAMES makes its box start ticked.
    v.dwFlags = AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES;
    // A copy, taken after the edits above; a reference would follow later changes and compare the
    // record with itself.
    const CompressOptions videoBefore = v;
    const CompressOptions audioBefore = *state.SaveOptions[1];
    const std::string audioFormat = audioBefore.lpFormat;
    QString compressor, format;
    double quality = 0;
    // Each of these starts as the opposite of what is expected, so the checks fail if the lambda
    // never ran.
    bool keyFrames = false, dataRate = true, defaultQuality = true;
    int every = 0;
    modal::onNext([&](QWidget* dialog) {
        compressor = child<QComboBox>(dialog, "compressor")->currentText();
        quality = child<QDoubleSpinBox>(dialog, "quality")->value();
        defaultQuality = child<QCheckBox>(dialog, "defaultQuality")->isChecked();
        keyFrames = child<QCheckBox>(dialog, "keyFrames")->isChecked();
        every = child<QSpinBox>(dialog, "keyFrameEvery")->value();
        dataRate = child<QCheckBox>(dialog, "dataRate")->isChecked();
        format = child<QComboBox>(dialog, "format")->currentText();
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    EXPECT_TRUE(compressor.endsWith("(MJPG)")) << compressor.toStdString();
    EXPECT_DOUBLE_EQ(quality, 50.0);
    EXPECT_FALSE(defaultQuality);
    EXPECT_TRUE(keyFrames);
    EXPECT_EQ(every, 9);
    EXPECT_FALSE(dataRate);
    EXPECT_EQ(format, "No Recompression");
    EXPECT_TRUE(sameRecord(*state.SaveOptions[0], videoBefore));
    // For the sound record the flags, the interleave and the format block are compared, the parts
    // that the sound section could have rewritten.
    const CompressOptions& a = *state.SaveOptions[1];
    EXPECT_EQ(a.dwFlags, audioBefore.dwFlags);
    EXPECT_EQ(a.dwInterleaveEvery, audioBefore.dwInterleaveEvery);
    EXPECT_EQ(a.lpFormat, audioFormat);
}

// Both sections are changed before Cancel, so a dialog that wrote its choices straight into the
// records, instead of waiting for OK, would be caught for pictures and for sound alike.
TEST(SettingsDialog, CancelLeavesTheRecordsAsTheyWere)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(source(folder))));
    const CompressOptions videoBefore = *state.SaveOptions[0];
    const std::string audioBlock = state.SaveOptions[1]->lpFormat;
    modal::onNext([](QWidget* dialog) {
        choose(child<QComboBox>(dialog, "compressor"), "Full Frames");
        choose(child<QComboBox>(dialog, "format"), "PCM 8-bit");
        press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(state.ChooseOptions(nullptr));
    EXPECT_TRUE(sameRecord(*state.SaveOptions[0], videoBefore));
    EXPECT_EQ(state.SaveOptions[1]->lpFormat, audioBlock);
}

// Opens one movie with sound alone and one with pictures alone, and looks for the group box of
// each section by object name. The preview is checked in the picture case only, as its label
// belongs to that section.
TEST(SettingsDialog, OneSectionPerPresentStreamAndAPreviewOfTheFirstFrame)
{
    Folder folder;
    // `args` is the ffmpeg command that makes the file; `video` and `audio` say which sections the
    // dialog must then have.
    struct Case {
        const char* name;
        std::string args;
        bool video, audio;
    };
    const Case cases[] = {
        {"sound.avi", movietools::audioInput(1) + " -c:a pcm_s16le", false, true},
        {"video.avi", movietools::videoInput(1) + " -c:v mjpeg", true, false},
    };
    for (const Case& c : cases) {
        // Adds the file name to failures inside the loop, as both cases run through the same
        // checks.
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(movietools::ffmpeg(c.args, path));
        AviState state;
        ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
        bool hasVideo = false, hasAudio = false, pictured = false;
        QString info;
        modal::onNext([&](QWidget* dialog) {
            hasVideo = dialog->findChild<QGroupBox*>("videoBox") != nullptr;
            hasAudio = dialog->findChild<QGroupBox*>("audioBox") != nullptr;
            // The compressor and preview controls are looked up only when the picture section
            // exists; the sound-only movie has none to find.
            if (hasVideo) {
                // Uncompressed frames have a size that can be worked out beforehand, which the
                // check on the preview text needs.
                choose(child<QComboBox>(dialog, "compressor"), "Full Frames");
                auto* preview = child<QLabel>(dialog, "preview");
                pictured = preview && !preview->pixmap().isNull();
                info = child<QLabel>(dialog, "previewInfo")->text();
            }
            press(dialog, QDialogButtonBox::Cancel);
        });
        state.ChooseOptions(nullptr);
        EXPECT_EQ(hasVideo, c.video);
        EXPECT_EQ(hasAudio, c.audio);
        if (c.video) {
            EXPECT_TRUE(pictured);
            // Three bytes per pixel: 160 * 120 * 3 = 57600. A row takes 480 bytes, already a
            // multiple of four, so row padding would add nothing to the sum.
            EXPECT_EQ(info, QString("First frame: 160 x 120, %1 bytes").arg(160 * 120 * 3));
        }
    }
}

// A picture of 65 by 49 is odd in both directions, which splits the compressors into those that
// refuse it, those that pad it and those that take it as it is. The same pass over the list also
// reads which settings are enabled for the chosen compressor.
TEST(SettingsDialog, SaysWhichCompressorsCannotWriteThisMovieAndWhyAndWhatMeansNothingToTheChosenOne)
{
    Folder folder;
    const std::string path = folder / "odd.avi";
    // Raw bgr24 stores whole pixels without shared colour samples, so the source itself can have
    // an odd width and height.
    ASSERT_TRUE(movietools::ffmpeg("-f lavfi -i testsrc=size=65x49:rate=10:duration=1 " + movietools::audioInput(1) +
                                       " -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le",
                                   path));
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
    // What the dialog shows about one entry. An entry that is not in its list leaves this at the
    // defaults, so an empty `text` means "not found".
    struct Seen {
        QString text, tip, note;
        bool selectable = false, keyFrames = false, dataRate = false;
    };
    Seen h261, h264, mjpeg, mpeg4, vorbis;
    modal::onNext([&](QWidget* dialog) {
        auto* compressor = child<QComboBox>(dialog, "compressor");
        auto* model = qobject_cast<QStandardItemModel*>(compressor->model());
        // Finds the first entry starting with `start`, records its text, tooltip and whether it is
        // enabled, then selects it and reads the controls that depend on the choice. For the sound
        // list the note and the two boxes still belong to the picture compressor, so they are not
        // checked for Vorbis.
        auto look = [&](QComboBox* combo, QStandardItemModel* items, const QString& start, Seen& seen) {
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemText(i).startsWith(start)) {
                    seen.text = combo->itemText(i);
                    seen.tip = combo->itemData(i, Qt::ToolTipRole).toString();
                    // Whether an entry can be picked is held by the item in the model, not by the
                    // combo box, hence the cast model. Without a model of that type the entry
                    // counts as not selectable.
                    seen.selectable = items && items->item(i)->isEnabled();
                    // Selecting from code works for a disabled entry too, and it has to come
                    // before the next three reads, which describe the current compressor.
                    combo->setCurrentIndex(i);
                    seen.note = child<QLabel>(dialog, "compressorNote")->text();
                    seen.keyFrames = child<QCheckBox>(dialog, "keyFrames")->isEnabled();
                    seen.dataRate = child<QCheckBox>(dialog, "dataRate")->isEnabled();
                    return;
                }
        };
        look(compressor, model, "H.261", h261);
        look(compressor, model, "H.264", h264);
        look(compressor, model, "Motion JPEG", mjpeg);
        look(compressor, model, "MPEG-4 part 2", mpeg4);
        auto* format = child<QComboBox>(dialog, "format");
        look(format, qobject_cast<QStandardItemModel*>(format->model()), "Vorbis", vorbis);
        press(dialog, QDialogButtonBox::Cancel);
    });
    state.ChooseOptions(nullptr);
    EXPECT_FALSE(h261.selectable);
    EXPECT_TRUE(h261.text.endsWith("not offered")) << h261.text.toStdString();
    // H.261 knows two picture sizes, 176 by 144 and 352 by 288, so this movie cannot be written
    // with it.
    EXPECT_EQ(h261.tip, "It cannot write pictures of 65 \u00d7 49.");
    EXPECT_TRUE(h264.selectable);
    // Padding goes up to the next even number in each direction: 65 becomes 66 and 49 becomes 50.
    EXPECT_TRUE(h264.text.endsWith("pictures padded to 66 \u00d7 50")) << h264.text.toStdString();
    EXPECT_TRUE(h264.note.contains("padded")) << h264.note.toStdString();
    EXPECT_TRUE(mjpeg.selectable);
    EXPECT_FALSE(mjpeg.keyFrames) << "every MJPEG frame is a key frame";
    EXPECT_FALSE(mjpeg.dataRate);
    EXPECT_TRUE(mpeg4.keyFrames);
    EXPECT_TRUE(mpeg4.dataRate);
    // Checked only if the list has a Vorbis entry; without one `text` is still empty.
    if (!vorbis.text.isEmpty()) {
        EXPECT_FALSE(vorbis.selectable);
        EXPECT_EQ(vorbis.tip, "An AVI file cannot keep its sound in time.");
    }
}

// Collects the letter after '&' from labels and buttons, then tries one mnemonic for real. Qt does
// not pick one target when two controls in a window share a letter, so both kinds go into one map
// and each letter may have a single text.
TEST(SettingsDialog, EveryLabelLeadsToItsControlAndEveryMnemonicIsTheDialogsOnly)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(source(folder))));
    QStringList withoutBuddy;
    QMap<QChar, QStringList> mnemonics;
    QWidget* focusedByAltQ = nullptr;
    QWidget* qualityBox = nullptr;
    modal::onNext([&](QWidget* dialog) {
        // A text without '&', or with '&' as its last character, has no letter to collect and is
        // skipped; "&Name" would be filed under 'n'.
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            const QString text = label->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= text.size())
                continue;
            if (!label->buddy())
                withoutBuddy << text;  // a label without a buddy shows its '&' as it is
            // Lower case, because Alt with a letter makes no difference between "&Q" and "&q";
            // kept apart, such a clash would go unnoticed.
            mnemonics[text[amp + 1].toLower()] << text;
        }
        // QAbstractButton is the base of check boxes as well as push buttons, so one search covers
        // both.
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            const QString text = button->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < text.size())
                mnemonics[text[amp + 1].toLower()] << text;
        }
        // The quality box, enabled for a compressor that takes a quality, is reached by its label.
        choose(child<QComboBox>(dialog, "compressor"), "Motion JPEG");
        // With the default quality in force the box would not be a fair target, since a disabled
        // widget does not take the focus.
        child<QCheckBox>(dialog, "defaultQuality")->setChecked(false);
        qualityBox = child<QDoubleSpinBox>(dialog, "quality");
        // A mnemonic reaches only the active window.
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog, Qt::Key_Q, Qt::AltModifier);
        // Read before Cancel, as closing the dialog moves the focus elsewhere.
        focusedByAltQ = QApplication::focusWidget();
        press(dialog, QDialogButtonBox::Cancel);
    });
    state.ChooseOptions(nullptr);
    EXPECT_TRUE(withoutBuddy.isEmpty()) << withoutBuddy.join(", ").toStdString();
    for (auto it = mnemonics.cbegin(); it != mnemonics.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << "Alt+" << QString(it.key()).toStdString() << " is shared by "
                                        << it.value().join(", ").toStdString();
    // Shows that letters were really collected; an empty map would pass the loop above without a
    // single check.
    EXPECT_TRUE(mnemonics.contains(QLatin1Char('q')));
    ASSERT_NE(qualityBox, nullptr);
    // The focus may be reported on the spin box itself or on the line edit inside it, whose parent
    // is the spin box; either means that the label led to the right place.
    EXPECT_TRUE(focusedByAltQ == qualityBox || (focusedByAltQ && focusedByAltQ->parentWidget() == qualityBox))
        << "Alt+Q leads to the quality box, not "
        << (focusedByAltQ ? focusedByAltQ->metaObject()->className() : "nowhere");
}

// Starts from MP3 sound and reads the interleave box after each change of format. PCM and IMA
// ADPCM come in blocks of a fixed size and enable it; MP3 and AC-3 come in frames and do not.
TEST(SettingsDialog, InterleaveIsOfferedForSoundInBlocksOnly)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(source(folder, " -c:v mjpeg -c:a libmp3lame"))));
    // Start values are the opposite of the expected ones, so a dialog that was never reached fails
    // all four checks.
    bool framedCopy = true, pcm = false, ima = false, ac3 = true;
    modal::onNext([&](QWidget* dialog) {
        auto* format = child<QComboBox>(dialog, "format");
        auto* interleave = child<QCheckBox>(dialog, "interleave");
        framedCopy = interleave->isEnabled();  // No Recompression of MP3
        choose(format, "PCM 16-bit");
        pcm = interleave->isEnabled();
        choose(format, "ADPCM IMA WAV");
        ima = interleave->isEnabled();
        choose(format, "ATSC A/52A (AC-3)");
        ac3 = interleave->isEnabled();
        press(dialog, QDialogButtonBox::Cancel);
    });
    state.ChooseOptions(nullptr);
    EXPECT_FALSE(framedCopy);
    EXPECT_TRUE(pcm);
    EXPECT_TRUE(ima);
    EXPECT_FALSE(ac3);
}

// The container chosen limits the lists to what it holds, keeps a choice it still holds, and
// goes back to the window's state on OK; a copy it cannot hold says so.
TEST(SettingsDialog, TheContainerChosenOffersWhatItHoldsAndKeepsTheChoicesItCan)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(source(folder))));
    QStringList aviVideo, webmVideo, webmSound, mkvSound;
    QString soundNote, compressorInMkv;
    modal::onNext([&](QWidget* dialog) {
        auto* container = child<QComboBox>(dialog, "container");
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(items(container), (QStringList{"AVI (.avi)", "Matroska (.mkv)", "MP4 (.mp4)", "WebM (.webm)"}));
        EXPECT_EQ(container->currentText(), "AVI (.avi)");
        // hasFocus is true only while the window is active, which a test run cannot count on;
        // focusWidget names the child that would have the focus either way.
        EXPECT_TRUE(child<QComboBox>(dialog, "compressor")->hasFocus() ||
                    dialog->focusWidget() == child<QComboBox>(dialog, "compressor"));
        aviVideo = items(child<QComboBox>(dialog, "compressor"));
        // Chosen before the switch to WebM, which cannot hold it. Going on to Matroska, which can,
        // shows whether the choice was remembered or replaced for good.
        choose(child<QComboBox>(dialog, "compressor"), "MPEG-4 part 2");
        choose(container, "WebM");
        // Lists are copied out before the next switch, because choosing another container changes
        // what they offer.
        webmVideo = items(child<QComboBox>(dialog, "compressor"));
        webmSound = items(child<QComboBox>(dialog, "format"));
        // Entry 0 is "No Recompression"; its tooltip gives the reason why the PCM sound of the
        // source cannot be copied into WebM.
        soundNote = child<QComboBox>(dialog, "format")->itemData(0, Qt::ToolTipRole).toString();
        choose(container, "Matroska");
        compressorInMkv = child<QComboBox>(dialog, "compressor")->currentText();
        mkvSound = items(child<QComboBox>(dialog, "format"));
        choose(child<QComboBox>(dialog, "format"), "FLAC");
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    EXPECT_EQ(state.Container, "matroska");
    // `filter` keeps the entries containing the text, so the counts ask for exactly one VP9 entry
    // and no H.265 entry for AVI.
    EXPECT_TRUE(aviVideo.filter("VP9").size() == 1 && aviVideo.filter("H.265").isEmpty())
        << aviVideo.join("; ").toStdString();
    EXPECT_TRUE(webmVideo.filter("Motion JPEG").isEmpty()) << webmVideo.join("; ").toStdString();
    EXPECT_EQ(webmVideo.filter("VP9").size(), 1);
    EXPECT_TRUE(webmSound.first().startsWith("No Recompression \u2014 not offered"));
    EXPECT_TRUE(soundNote.startsWith("A WebM file cannot hold the source's PCM")) << soundNote.toStdString();
    EXPECT_TRUE(webmSound.filter("Opus").size() == 1 && webmSound.filter("PCM").size() == 0)
        << webmSound.join("; ").toStdString();
    EXPECT_TRUE(compressorInMkv.startsWith("MPEG-4 part 2")) << "a choice Matroska holds stays through WebM";
    EXPECT_EQ(mkvSound.filter("FLAC").size(), 1);

    const std::string target = folder / "chosen.mkv";
    ASSERT_EQ(state.WriteCompressed(QString::fromStdString(target), {}).outcome, SaveOutcome::Written);
    const QJsonObject probed = movietools::probe(target);
    // ffprobe gives this same name for Matroska and WebM files, so it proves the family; MPEG-4
    // and FLAC, which WebM does not hold, settle which of the two it is.
    EXPECT_EQ(probed.value("format").toObject().value("format_name").toString(), "matroska,webm");
    EXPECT_EQ(movietools::stream(probed, "video").value("codec_name").toString(), "mpeg4");
    EXPECT_EQ(movietools::stream(probed, "audio").value("codec_name").toString(), "flac");
}

// A source with several sound streams offers each with its codec, language and channels, the
// first chosen; the one chosen is what the copy copies or compresses, and stays for the next run.
TEST(SettingsDialog, TheSoundTrackChosenIsTheOneWritten)
{
    Folder folder;
    const std::string path = folder / "three.mkv";
    // Gives stream 0 as pictures, stream 1 as AAC in stereo marked "eng", and stream 2 as MP3 in
    // mono marked "deu". The differing sample rates, 44100 and 22050, let the test tell the tracks
    // apart by the rate shown.
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1) +
                                       " -f lavfi -i sine=sample_rate=44100:duration=1"
                                       " -f lavfi -i sine=sample_rate=22050:duration=1"
                                       " -map 0 -map 1 -map 2 -c:v mjpeg -c:a:0 aac -ac:a:0 2 -c:a:1 libmp3lame"
                                       " -metadata:s:a:0 language=eng -metadata:s:a:1 language=deu",
                                   path));
    AviState state;
    // Opening this source brings up a message box, so its watcher is set before OpenAviFile, which
    // would otherwise wait for an answer.
    auto warned = modal::closeMessages(1);
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
    // One box seen also means the watcher is used up. Still waiting, it would spend itself on the
    // settings dialog that comes next.
    EXPECT_EQ(warned->count, 1);
    QStringList tracks;
    QString shownFirst, rateAfter;
    modal::onNext([&](QWidget* dialog) {
        auto* track = child<QComboBox>(dialog, "soundTrack");
        ASSERT_NE(track, nullptr);
        tracks = items(track);
        shownFirst = track->currentText();
        // Indexes count from 0 while the texts count from 1, so this picks "2: MP3".
        track->setCurrentIndex(1);
        rateAfter = child<QComboBox>(dialog, "sampleRate")->currentText();
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    EXPECT_EQ(tracks, (QStringList{"1: AAC (Advanced Audio Coding), eng, 2 channels",
                                   "2: MP3 (MPEG audio layer 3), deu, 1 channel"}))
        << tracks.join("; ").toStdString();
    EXPECT_EQ(shownFirst, tracks.value(0));
    EXPECT_EQ(rateAfter, "22050 Hz") << "the sound section shows the track chosen";
    EXPECT_EQ(state.SoundTrack, 1);
    // Streams[1] is the sound slot, while index() is the stream's number in the file: 0 is the
    // picture, 1 the AAC track and 2 the MP3 track just chosen.
    EXPECT_EQ(state.Streams[1]->index(), 2);

    const std::string target = folder / "second.mkv";
    ASSERT_EQ(state.WriteCompressed(QString::fromStdString(target), {}).outcome, SaveOutcome::Written);
    const QJsonObject probed = movietools::probe(target);
    ASSERT_EQ(movietools::streams(probed).size(), 2);
    EXPECT_EQ(movietools::stream(probed, "audio").value("codec_name").toString(), "mp3");
    EXPECT_EQ(movietools::stream(probed, "audio").value("channels").toInt(), 1);
    // Equal packet hashes prove that the sound was copied and not encoded again. The maps differ
    // because the track is the sole sound stream of the copy but the second one of the source.
    EXPECT_EQ(movietools::packetHashes(target, "-map 0:a"), movietools::packetHashes(path, "-map 0:a:1"));

    // The next run starts on the track chosen; a new source on the first again.
    modal::onNext([&](QWidget* dialog) {
        shownFirst = child<QComboBox>(dialog, "soundTrack")->currentText();
        press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(state.ChooseOptions(nullptr));
    EXPECT_EQ(shownFirst, tracks.value(1));
    // A watcher serves one box here, so opening the source again needs a fresh one.
    warned = modal::closeMessages(1);
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
    EXPECT_EQ(state.SoundTrack, 0);
    EXPECT_EQ(state.Streams[1]->index(), 1);
}

// A preset fills in the container and the settings; the settings shown can be kept as the user's
// own preset, which the next dialog offers and fills in again.
TEST(SettingsDialog, APresetFillsInTheSettingsAndTheUsersOwnIsKept)
{
    Folder folder;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    // Set before the dialog is opened, so that the preset kept below goes into the test folder and
    // not into the settings of whoever runs the tests.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder / "config"));
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(source(folder))));
    QStringList presets;
    QString container, compressor, format, bitRate;
    double quality = 0;
    bool ownQuality = false;
    modal::onNext([&](QWidget* dialog) {
        auto* preset = child<QComboBox>(dialog, "preset");
        ASSERT_NE(preset, nullptr);
        presets = items(preset);
        // findText looks for the whole text by default and gives -1 when there is none, hence the
        // check before the index is used.
        const int web = preset->findText("Share on the web");
        ASSERT_GE(web, 0);
        preset->setCurrentIndex(web);
        // setCurrentIndex does not emit `activated`, which Qt sends only when a user picks an
        // entry, so the test sends it itself.
        emit preset->activated(web);
        container = child<QComboBox>(dialog, "container")->currentText();
        compressor = child<QComboBox>(dialog, "compressor")->currentText();
        quality = child<QDoubleSpinBox>(dialog, "quality")->value();
        ownQuality = !child<QCheckBox>(dialog, "defaultQuality")->isChecked();
        format = child<QComboBox>(dialog, "format")->currentText();
        bitRate = child<QComboBox>(dialog, "bitRate")->currentText();
        // The user's own: a lower quality, kept under a name.
        child<QDoubleSpinBox>(dialog, "quality")->setValue(40);
        // Set before the click, which blocks while the name is being asked for. No events run
        // between here and the click, so the watcher cannot take the settings dialog, itself
        // modal, for the one it waits for. The outer watcher stopped its timer before calling this
        // lambda and does not fire again in the nested loop.
        modal::onNext([](QWidget* asked) {
            auto* input = qobject_cast<QInputDialog*>(asked);
            ASSERT_NE(input, nullptr);
            input->setTextValue("Mine");
            input->accept();
        });
        child<QPushButton>(dialog, "savePreset")->click();
        // Runs after the name dialog has closed, as click returns only then; the new preset must
        // already be the current one.
        EXPECT_EQ(preset->currentText(), "Mine");
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    EXPECT_EQ(presets.mid(0, 6), (QStringList{"Own settings", "Share on the web", "Archive without loss", "Edit",
                                              "Small", "As the source"}))
        << presets.join("; ").toStdString();
    EXPECT_EQ(container, "MP4 (.mp4)");
    EXPECT_TRUE(compressor.contains("H.264")) << compressor.toStdString();
    EXPECT_TRUE(ownQuality);
    // Percent to hundredths, as in the records. Rounded, since a product such as 57.3 * 100 can
    // land just below the whole number and a plain cast would cut it down by one.
    EXPECT_EQ(crfForQuality(static_cast<uint32_t>(std::lround(quality * 100))), 23);
    EXPECT_TRUE(format.startsWith("AAC")) << format.toStdString();
    EXPECT_EQ(bitRate, "160 kbit/s");
    EXPECT_EQ(state.Container, "mp4") << "the Save dialog offers the preset's container";
    // The 40 set by hand after the preset was applied, times 100: a later change wins over what
    // the preset filled in.
    EXPECT_EQ(state.SaveOptions[0]->dwQuality, 4000u);

    // A new source: the user's preset is offered and fills in what was kept.
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(source(folder))));
    // A second dialog on a reopened source: the quality of 40 and the AAC sound must now come from
    // the kept preset, not from controls left over from the first dialog.
    modal::onNext([&](QWidget* dialog) {
        auto* preset = child<QComboBox>(dialog, "preset");
        presets = items(preset);
        const int mine = preset->findText("Mine");
        ASSERT_GE(mine, 0);
        preset->setCurrentIndex(mine);
        emit preset->activated(mine);
        quality = child<QDoubleSpinBox>(dialog, "quality")->value();
        format = child<QComboBox>(dialog, "format")->currentText();
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    // The user's own preset stands after the built-in ones.
    EXPECT_EQ(presets.last(), "Mine");
    EXPECT_DOUBLE_EQ(quality, 40.0);
    EXPECT_TRUE(format.startsWith("AAC")) << format.toStdString();
    const std::string target = folder / "mine.mp4";
    ASSERT_EQ(state.WriteCompressed(QString::fromStdString(target), {}).outcome, SaveOutcome::Written);
    const QJsonObject probed = movietools::probe(target);
    EXPECT_EQ(movietools::stream(probed, "video").value("codec_name").toString(), "h264");
    EXPECT_EQ(movietools::stream(probed, "audio").value("codec_name").toString(), "aac");
    // The environment belongs to the whole process, so the value is put back for the tests that
    // run after this one.
    qputenv("XDG_CONFIG_HOME", before);
}
