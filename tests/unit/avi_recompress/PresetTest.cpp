// SPDX-License-Identifier: GPL-3.0-or-later
// The program's presets write what they promise: each one's container, compressors, quality and
// sound bit rate as ffprobe reads them from a copy of a sync source, with the sound as far from
// the pictures as in ffmpeg's own conversion with the same settings; the user's presets are kept
// in the settings file and read back.
#include "platform/media/Presets.h"
#include "tests/unit/avi_recompress/SaveFixtures.h"
#include "tests/support/MovieTools.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace platform::avi;
using namespace savefixtures;
using movietools::Folder;

namespace {

std::vector<double> beepOffsets(const std::string& file)
{
    const std::vector<double> beeps = movietools::beepOnsets(file);
    const std::vector<double> flashes = movietools::flashOnsets(file);
    std::vector<double> out;
    for (double beep : beeps) {
        double flash = -1;
        for (double f : flashes)
            if (f <= beep + 0.02)
                flash = f;
        out.push_back(beep - flash);
    }
    return out;
}

const Preset& builtIn(const std::string& name)
{
    for (const Preset& p : builtInPresets())
        if (p.name == name)
            return p;
    ADD_FAILURE() << "no preset " << name;
    return builtInPresets().front();
}

}  // namespace

TEST(Presets, EachWritesItsContainerCodecsAndQualityInSyncAsFfmpegDoes)
{
    Folder folder;
    const std::string path = folder / "source.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(3.02, 48000, 2) + " -c:v mjpeg -q:v 2 -c:a pcm_s16le", path));
    struct Case {
        const char* preset;
        const char* extension;
        const char* format;  // ffprobe's container name
        const char* video;
        const char* audio;
        long long bitRate;       // the sound's, 0: not checked
        const char* ffmpegArgs;  // ffmpeg's command line for the same
        const char* encoder;
    };
    const Case cases[] = {
        {"Share on the web", "mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 160000,
         "-c:v libx264 -crf 23 -c:a aac -b:a 160k", "libx264"},
        {"Archive without loss", "mkv", "matroska,webm", "ffv1", "flac", 0, "-c:v ffv1 -c:a flac", "ffv1"},
        {"Edit", "avi", "avi", "mjpeg", "pcm_s16le", 0, "-c:v mjpeg -q:v 3 -c:a pcm_s16le", "mjpeg"},
        {"Small", "mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 96000, "-c:v libx264 -crf 28 -c:a aac -b:a 96k",
         "libx264"},
        {"As the source", "avi", "avi", "mjpeg", "pcm_s16le", 0, "-c copy", "mjpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        if (!haveEncoder(c.preset, c.encoder))
            continue;
        const Preset& preset = builtIn(c.preset);
        const std::string container = presetContainer(preset, path);
        Source source(path);
        Record video, audio;
        videoRecord(video, 0);
        audioRecord(audio, source.audio->format());
        applyPreset(preset, source.video, &video, source.audio, &audio);
        const std::string target = folder / (std::string("ours.") + c.extension);
        ASSERT_EQ(containerForName(target), container);
        const movietools::SaveAttempt result = save(target, source, &video, &audio);
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        const QJsonObject probed = movietools::probe(target);
        EXPECT_EQ(probed.value("format").toObject().value("format_name").toString().toStdString(), c.format);
        EXPECT_EQ(movietools::stream(probed, "video").value("codec_name").toString().toStdString(), c.video);
        const QJsonObject sound = movietools::stream(probed, "audio");
        EXPECT_EQ(sound.value("codec_name").toString().toStdString(), c.audio);
        EXPECT_EQ(sound.value("channels").toInt(), 2);
        EXPECT_EQ(movietools::decodeMessages(target), "");

        const std::string theirs = folder / (std::string("theirs.") + c.extension);
        ASSERT_TRUE(movietools::ffmpeg("-i " + movietools::quoted(path) + " " + c.ffmpegArgs, theirs));
        const std::vector<double> want = beepOffsets(theirs);
        ASSERT_EQ(want.size(), 3u);
        expectSameTimes(beepOffsets(target), want, 0.005, "beeps after their flashes");
        // The sound's size follows the bit rate asked for, as ffmpeg's does at that rate (the
        // source is mostly silence, so neither comes near the rate itself).
        if (c.bitRate) {
            const double ours = sound.value("bit_rate").toString().toDouble();
            const double ffmpegs =
                movietools::stream(movietools::probe(theirs), "audio").value("bit_rate").toString().toDouble();
            EXPECT_NEAR(ours, ffmpegs, 0.02 * ffmpegs);
        }
        EXPECT_EQ(movietools::number(movietools::stream(probed, "video"), "nb_read_frames"),
                  movietools::number(movietools::stream(movietools::probe(theirs), "video"), "nb_read_frames"));
    }
    // The qualities stand for the promised rate factors and quantiser.
    EXPECT_EQ(crfForQuality(builtIn("Share on the web").quality), 23);
    EXPECT_EQ(crfForQuality(builtIn("Small").quality), 28);
    EXPECT_EQ(qscaleForQuality(builtIn("Edit").quality), 3);
    EXPECT_EQ(builtIn("Small").maxHeight, 720);
}

// "As the source" keeps the source's own container where it is one a copy can be written in.
TEST(Presets, AsTheSourceKeepsTheSourcesContainer)
{
    const Preset& same = builtIn("As the source");
    for (const auto& [source, container] : std::vector<std::pair<std::string, std::string>>{{"a.avi", "avi"},
                                                                                            {"a.MKV", "matroska"},
                                                                                            {"a.mp4", "mp4"},
                                                                                            {"a.webm", "webm"},
                                                                                            {"a.mov", "mp4"},
                                                                                            {"a.ts", "matroska"},
                                                                                            {"a.ogv", "matroska"}})
        EXPECT_EQ(presetContainer(same, source), container) << source;
}

TEST(Presets, TheUsersOwnAreKeptInTheSettingsFileAndFoundByName)
{
    Folder folder;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder / "config"));
    EXPECT_TRUE(userPresets().empty());
    Preset mine;
    mine.name = "Mine";
    mine.container = "matroska";
    mine.fccHandler = fourCC("FMP4");
    mine.quality = 8000;
    mine.soundTag = WAVE_FORMAT_PCM;
    mine.soundBits = 24;
    saveUserPreset(mine);
    mine.quality = 9000;  // saved again under its name: replaced
    saveUserPreset(mine);
    Preset other;
    other.name = "Edit";  // a user's preset may take a built-in one's name, and wins
    other.container = "webm";
    saveUserPreset(other);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder / "config/squeezel/squeezel.conf")));

    const std::vector<Preset> kept = userPresets();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "Mine");
    EXPECT_EQ(kept[0].container, "matroska");
    EXPECT_EQ(kept[0].fccHandler, fourCC("FMP4"));
    EXPECT_EQ(kept[0].quality, 9000u);
    EXPECT_EQ(kept[0].soundTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(kept[0].soundBits, 24);
    EXPECT_FALSE(kept[0].builtIn);
    EXPECT_EQ(allPresets().size(), builtInPresets().size() + 2);
    ASSERT_TRUE(findPreset("mine"));
    EXPECT_EQ(findPreset("mine")->quality, 9000u);
    ASSERT_TRUE(findPreset("EDIT"));
    EXPECT_EQ(findPreset("EDIT")->container, "webm");
    ASSERT_TRUE(findPreset("share on the web"));
    EXPECT_TRUE(findPreset("share on the web")->builtIn);
    EXPECT_FALSE(findPreset("nothing of the kind"));
    qputenv("XDG_CONFIG_HOME", before);
}
