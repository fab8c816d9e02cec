// Re-compression with the settings a user can choose: a variable-rate source written at a constant
// rate, checked with ffprobe and by the flashes of a sync source.
#include "SaveFixtures.h"
#include "tests/support/MovieTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::avi;
using namespace savefixtures;
using movietools::Folder;

TEST(CompressRate, AVariableRateSourceIsWrittenAtAConstantRateWithItsPicturesOnTime)
{
    Folder folder;
    // 30 pictures a second for 1.5 s, then 10 a second: the flash frames at whole seconds stay.
    const std::string vfr = " -vf \"select='lt(t\\,1.5)+not(mod(n\\,3))'\" -fps_mode vfr -c:v libx264 -c:a aac";
    struct Case {
        const char* name;
        const char* extra;  // more arguments for the source
    };
    const Case cases[] = {
        {"vfr.mp4", ""},
        {"vfr.mkv", ""},
        // Times in a fine unit with no rate stated for the stream.
        {"fine.mp4", " -video_track_timescale 90000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(3.02, 44100, 1, 30) + vfr + c.extra, path));
        Source source(path);
        for (const uint32_t fcc : {fourCC('F', 'M', 'P', '4'), fourCC('M', 'J', 'P', 'G')}) {
            SCOPED_TRACE(fourCCText(fcc));
            Record video, audio;
            videoRecord(video, fcc);
            audioRecord(audio, source.audio->format());
            const std::string target = folder / "constant.avi";
            const movietools::SaveAttempt result = save(target, source, &video, &audio);
            ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
            EXPECT_EQ(movietools::decodeMessages(target), "");
            const QJsonObject v = movietools::stream(movietools::probe(target), "video");
            EXPECT_EQ(v.value("r_frame_rate").toString(), "30/1");
            EXPECT_NEAR(movietools::number(v, "nb_read_frames"), 3.02 * 30, 2);
            const std::vector<double> flashes = movietools::flashOnsets(target);
            ASSERT_EQ(flashes.size(), 4u);
            for (size_t i = 0; i < flashes.size(); ++i)
                EXPECT_NEAR(flashes[i], static_cast<double>(i), 1.0 / 30) << "flash " << i;
            const std::vector<double> beeps = movietools::beepOnsets(target);
            ASSERT_EQ(beeps.size(), 3u);
            for (size_t i = 0; i < beeps.size(); ++i)
                EXPECT_NEAR(beeps[i], flashes[i + 1], 1.0 / 30 + 1024.0 / 44100) << "beep " << i << " out of sync";
        }
    }
}

namespace {

// The rate a sound format is tried at: the source's when the format takes it, else the nearest
// it offers.
int rateFor(const AudioCompressor& choice, int wanted)
{
    if (choice.sampleRates.empty())
        return wanted;
    int best = choice.sampleRates.front();
    for (int r : choice.sampleRates)
        if (std::abs(r - wanted) < std::abs(best - wanted))
            best = r;
    return best;
}

}  // namespace

TEST(CompressSound, EveryOfferedFormatWritesSoundThatDecodesCleanAndStaysInSync)
{
    Folder folder;
    const std::string path = folder / "sync.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(3.02, 44100, 2) + " -c:v mjpeg -c:a pcm_s16le", path));
    Source source(path);
    const std::vector<double> flashes = movietools::flashOnsets(path);
    ASSERT_EQ(flashes.size(), 4u);
    for (const AudioCompressor& choice : audioCompressors()) {
        SCOPED_TRACE(choice.name);
        const int rate = rateFor(choice, 44100);
        const int channels = std::min(choice.maxChannels, 2);
        Record video, audio;
        videoRecord(video, 0);
        audioRecord(audio, waveFormatFor(choice, rate, channels, 128000));
        const std::string target = folder / "sound.avi";
        const movietools::SaveAttempt result = save(target, source, &video, &audio);
        if (result.outcome != SaveOutcome::Written) {
            ADD_FAILURE() << "not written: " << result.reason;
            continue;
        }
        EXPECT_EQ(movietools::decodeMessages(target), "");
        // One packet of sound, as ffprobe times the file's first one.
        const movietools::Run first = movietools::run(
            "ffprobe -v error -select_streams a -show_entries packet=duration_time -of csv=p=0 " +
            movietools::quoted(target) + " | head -1");
        const double unit = std::max(0.001, std::atof(first.out.c_str()));
        const std::vector<double> beeps = movietools::beepOnsets(target);
        EXPECT_EQ(beeps.size(), 3u);
        for (size_t i = 0; i < std::min<size_t>(beeps.size(), 3); ++i)
            EXPECT_NEAR(beeps[i], flashes[i + 1], unit + 1.0 / 25) << "beep " << i << " out of sync";
    }
    for (const NotOffered& left : audioFormatsNotOffered())
        EXPECT_FALSE(left.why.empty()) << left.name;
}

TEST(CompressList, EveryOfferedCompressorWritesAnOddSizedMovieThatDecodesClean)
{
    Folder folder;
    const std::string path = folder / "odd.avi";
    ASSERT_TRUE(movietools::ffmpeg("-f lavfi -i testsrc=size=65x49:rate=10:duration=1 -c:v rawvideo -pix_fmt bgr24", path));
    Source source(path);
    const std::vector<VideoCompressor> list = videoCompressorsFor(source.video);
    size_t offered = 0, padded = 0;
    for (const VideoCompressor& choice : list) {
        SCOPED_TRACE(choice.name);
        if (!choice.notOffered.empty() || choice.fccHandler == 0)
            continue;
        ++offered;
        Record video;
        videoRecord(video, choice.fccHandler);
        const std::string target = folder / "odd-copy.avi";
        const movietools::SaveAttempt result = save(target, source, &video, nullptr);
        if (result.outcome != SaveOutcome::Written) {
            ADD_FAILURE() << "offered but not written: " << result.reason;
            continue;
        }
        EXPECT_EQ(movietools::decodeMessages(target), "");
        const QJsonObject v = movietools::stream(movietools::probe(target), "video");
        EXPECT_EQ(movietools::number(v, "nb_read_frames"), 10);
        const bool pad = !choice.note.empty();
        padded += pad;
        EXPECT_EQ(v.value("width").toInt(), pad ? 66 : 65);
        EXPECT_EQ(v.value("height").toInt(), pad ? 50 : 49);
        if (pad) {
            EXPECT_EQ(choice.note, "pictures padded to 66 \u00d7 50");
        }
    }
    EXPECT_GT(offered, 10u);
    EXPECT_GT(padded, 0u) << "H.264 and others need an even size";
    for (const VideoCompressor& choice : list)
        if (choice.fccHandler == fourCC('H', '2', '6', '1')) {
            EXPECT_EQ(choice.notOffered, "It cannot write pictures of 65 \u00d7 49.");
        }
}
