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
