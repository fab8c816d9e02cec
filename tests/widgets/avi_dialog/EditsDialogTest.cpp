// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's Picture and Cut groups, driven as a user would: they start from the
// window's edits, go back only on OK, are disabled (and say why) for pictures copied as they are,
// find black borders with Crop Black Borders, and what they hold is what the copy gets.
#include "tests/widgets/avi_dialog/DialogControls.h"
#include "tests/widgets/avi_dialog/Modal.h"
#include "platform/media/AviOptions.h"
#include "squeezel/AviState.h"
#include "tests/support/MovieTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace platform::avi;
using dialogcontrols::child;
using dialogcontrols::choose;
using dialogcontrols::press;
using movietools::Folder;
using squeezel::AviState;

namespace {

// A grey 128 x 96 picture in black borders of 16 and 12 pixels, 2 s, with sound.
std::string boxedSource(const Folder& folder)
{
    const std::string path = folder / "boxed.avi";
    // The borders follow from the padding: 160 - 128 leaves 32, 16 on each side, and 120 - 96
    // leaves 24, 12 above and below. The low -q:v value means fine quality, which keeps the edge
    // between grey and black sharp enough to find.
    EXPECT_TRUE(movietools::ffmpeg("-f lavfi -i color=c=gray:s=128x96:r=25:d=2 " + movietools::audioInput(2) +
                                       " -vf pad=160:120:16:12:black -c:v mjpeg -q:v 2 -c:a pcm_s16le",
                                   path));
    return path;
}

}  // namespace

TEST(EditsDialog, TheGroupsGoIntoTheEditsOnOkAndTheCopyIsCutCroppedAndScaledAsTheySay)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(boxedSource(folder))));
    bool deinterlaceOffered = true;
    // Set up before ChooseOptions, which shows the dialog and returns only once it is closed. What
    // the controls show is therefore stored in captured variables and checked afterwards.
    modal::onNext([&](QWidget* dialog) {
        // The compressor comes first: with No Recompression the picture controls are disabled, and
        // a click on a disabled button does nothing.
        choose(child<QComboBox>(dialog, "compressor"), "Motion JPEG");
        child<QPushButton>(dialog, "cropBlackBorders")->click();
        child<QSpinBox>(dialog, "scaleHeight")->setValue(48);
        child<QSpinBox>(dialog, "firstSeconds")->setValue(1);
        child<QPushButton>(dialog, "keepFirst")->click();
        deinterlaceOffered = child<QCheckBox>(dialog, "deinterlace")->isChecked();
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    EXPECT_FALSE(deinterlaceOffered) << "a progressive source starts with deinterlacing off";
    EXPECT_EQ(state.Edits.crop, (CropBorders{16, 12, 16, 12}));
    EXPECT_EQ(state.Edits.height, 48);
    // The width stays 0 because only the height was set; the copy works it out from the cropped
    // shape. 128 x 96 at a height of 48 gives 128 * 48 / 96 = 64, the width probed below.
    EXPECT_EQ(state.Edits.width, 0);
    EXPECT_EQ(state.Edits.startSeconds, 0.0);
    EXPECT_EQ(state.Edits.endSeconds, 1.0);
    // A box left alone gives AsMarked, not Off, even though it was shown unchecked.
    EXPECT_EQ(state.Edits.deinterlace, Deinterlace::AsMarked);

    const std::string target = folder / "edited.avi";
    ASSERT_EQ(state.WriteCompressed(QString::fromStdString(target), {}).outcome, SaveOutcome::Written);
    const QJsonObject probed = movietools::probe(target);
    const QJsonObject video = movietools::stream(probed, "video");
    EXPECT_EQ(video.value("width").toInt(), 64);
    EXPECT_EQ(video.value("height").toInt(), 48);
    // One second at 25 pictures a second, out of the 50 in the source. The sound is cut with it
    // and may be off by one picture's length, 44100 / 25 = 1764 samples.
    EXPECT_EQ(movietools::number(video, "nb_read_frames"), 25);
    EXPECT_NEAR(static_cast<double>(movietools::decodedSamples(target)), 44100.0, 44100.0 / 25);
}

TEST(EditsDialog, PicturesCopiedAsTheyAreDisableThePictureGroupWithTheReason)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(boxedSource(folder))));
    state.Edits.width = 80;  // left from an earlier choice
    bool enabledWhenCopied = true, enabledWhenCompressed = false, noteShown = false;
    QString note;
    modal::onNext([&](QWidget* dialog) {
        auto* compressor = child<QComboBox>(dialog, "compressor");
        // Both choices are made in one dialog, so the controls have to follow each change of the
        // compressor and not just the state the dialog opened with.
        choose(compressor, "Motion JPEG");
        enabledWhenCompressed = child<QSpinBox>(dialog, "scaleWidth")->isEnabled();
        choose(compressor, "No Recompression");
        // Joined with or, so a single control left enabled is enough to fail the test.
        enabledWhenCopied = child<QSpinBox>(dialog, "scaleWidth")->isEnabled() ||
                            child<QPushButton>(dialog, "cropBlackBorders")->isEnabled() ||
                            child<QCheckBox>(dialog, "deinterlace")->isEnabled();
        auto* label = child<QLabel>(dialog, "pictureNote");
        // Read while the dialog is open, since a label inside a closed dialog is never visible.
        noteShown = label->isVisible();
        note = label->text();
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    EXPECT_TRUE(enabledWhenCompressed);
    EXPECT_FALSE(enabledWhenCopied);
    EXPECT_TRUE(noteShown);
    EXPECT_TRUE(note.contains("cannot be scaled, cropped or deinterlaced")) << note.toStdString();
    // OK clears the width of 80 set above, although its control was disabled and nobody touched
    // it.
    EXPECT_EQ(state.Edits.width, 0) << "a copy of the pictures keeps their size";
    const std::string target = folder / "copied.avi";
    EXPECT_EQ(state.WriteCompressed(QString::fromStdString(target), {}).outcome, SaveOutcome::Written);
}

TEST(EditsDialog, ACutEndingBeforeItsStartOrACropTakingAllKeepsTheDialogOpenAndCancelKeepsTheEdits)
{
    Folder folder;
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(boxedSource(folder))));
    state.Edits.startSeconds = 0.5;
    const CopyEdits before = state.Edits;
    QStringList problems;
    double startShown = -1;
    bool stillOpen = false;
    modal::onNext([&](QWidget* dialog) {
        startShown = child<QDoubleSpinBox>(dialog, "cutStart")->value();
        choose(child<QComboBox>(dialog, "compressor"), "Motion JPEG");
        auto* problem = child<QLabel>(dialog, "problem");
        // The start is still 0.5 from the edits, so an end of 0.25 lies before it and OK must be
        // refused.
        child<QDoubleSpinBox>(dialog, "cutEnd")->setValue(0.25);
        press(dialog, QDialogButtonBox::Ok);
        problems << problem->text();
        // An end of 0 is no conflict with the start of 0.5, which leaves the crop as the only
        // problem for the second OK.
        child<QDoubleSpinBox>(dialog, "cutEnd")->setValue(0);
        child<QSpinBox>(dialog, "cropLeft")->setValue(100);
        // 100 + 60 takes all 160 columns, so no picture would be left.
        child<QSpinBox>(dialog, "cropRight")->setValue(60);
        press(dialog, QDialogButtonBox::Ok);
        problems << problem->text();
        // Asked before Cancel, which closes the dialog: two refused OKs must have left it open.
        stillOpen = dialog->isVisible();
        press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(state.ChooseOptions(nullptr));
    EXPECT_EQ(startShown, 0.5);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains("end after its start")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains("160 x 120")) << problems[1].toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(state.Edits.startSeconds, before.startSeconds);
    EXPECT_EQ(state.Edits.endSeconds, before.endSeconds);
    EXPECT_EQ(state.Edits.crop, before.crop);
}

TEST(EditsDialog, AnInterlacedSourceStartsWithDeinterlacingOnAndTurningItOffIsKept)
{
    Folder folder;
    const std::string path = folder / "interlaced.mkv";
    // The test picture itself isn't interlaced; setfield marks its frames as top field first and
    // the flags make the encoder code them as interlaced. The starting state of the box thus comes
    // from the marking.
    ASSERT_TRUE(movietools::ffmpeg("-f lavfi -i testsrc=size=160x120:rate=25:duration=1 -vf setfield=tff "
                                   "-flags +ilme+ildct -c:v mpeg2video",
                                   path));
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
    bool offered = false;
    modal::onNext([&](QWidget* dialog) {
        choose(child<QComboBox>(dialog, "compressor"), "Motion JPEG");
        auto* box = child<QCheckBox>(dialog, "deinterlace");
        offered = box->isChecked();
        box->setChecked(false);
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    EXPECT_TRUE(offered);
    // Clearing a box that started checked is a choice of its own and is stored as Off, where an
    // untouched box gives AsMarked.
    EXPECT_EQ(state.Edits.deinterlace, Deinterlace::Off);
}

TEST(EditsDialog, TheSmallPresetLimitsTheCopyTo720LinesKeepingTheShape)
{
    Folder folder;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    // Points the configuration at the test's own folder before the state and dialog are made, so
    // settings stored on this machine play no part.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder / "config"));
    const std::string path = folder / "tall.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(0.2, 25, "1440x1080") + " -c:v mjpeg", path));
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
    modal::onNext([&](QWidget* dialog) {
        auto* preset = child<QComboBox>(dialog, "preset");
        // A missing box and a missing entry both give -1, so the check below covers the two before
        // preset is used.
        const int small = preset ? preset->findText("Small") : -1;
        ASSERT_GE(small, 0);
        preset->setCurrentIndex(small);
        // Setting the index from code doesn't send activated, which Qt keeps for a choice made by
        // the user, so the test sends it itself.
        emit preset->activated(small);
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(state.ChooseOptions(nullptr));
    // The preset sets a limit, not a height of its own.
    EXPECT_EQ(state.Edits.maxHeight, 720);
    // The name's ending follows the container the state holds after the dialog.
    const std::string target = folder / (std::string("small.") + (state.Container == "mp4" ? "mp4" : "avi"));
    const platform::avi::SaveSummary written = state.WriteCompressed(QString::fromStdString(target), {});
    EXPECT_EQ(written.outcome, SaveOutcome::Written);
    const QJsonObject video = movietools::stream(movietools::probe(target), "video");
    EXPECT_EQ(video.value("height").toInt(), 720);
    // 1440 x 1080 brought down to 720 lines keeps its shape at 1440 * 720 / 1080 = 960.
    EXPECT_EQ(video.value("width").toInt(), 960);
    qputenv("XDG_CONFIG_HOME", before);
}
