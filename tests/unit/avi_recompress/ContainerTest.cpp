// SPDX-License-Identifier: GPL-3.0-or-later
// Copies into Matroska, MP4 and WebM files: each target holds what its container can (HEVC, Opus
// and FLAC copied into Matroska), refuses the rest with the reason, and keeps the timing of the
// source as ffmpeg's own stream copy into the same container keeps it (a sound that starts late
// included), measured by the flashes and beeps of a sync source.
#include "tests/unit/avi_recompress/SaveFixtures.h"
#include "tests/support/MovieTools.h"

#include <gtest/gtest.h>

using namespace platform::avi;
using namespace savefixtures;
using movietools::Folder;

namespace {

// Each beep's distance from the flash before it.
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

std::string codecOf(const std::string& file, const char* type)
{
    return movietools::stream(movietools::probe(file), type).value("codec_name").toString().toStdString();
}

// Each stream's packets as (stream, size, hash), in order, their times left out.
std::string packetContents(const std::string& file)
{
    const movietools::Run r = movietools::run("ffmpeg -nostdin -v error -i " + movietools::quoted(file) +
                                              " -map 0 -c copy -f framemd5 - | grep -v '^#' | "
                                              "awk -F', *' '{print $1, $5, $6}' | sort -s -k1,1");
    return r.status == 0 ? r.out : std::string();
}

std::string formatOf(const std::string& file)
{
    return movietools::probe(file).value("format").toObject().value("format_name").toString().toStdString();
}

const std::string lateSound =
    "-f lavfi -i \"color=c=black:s=64x48:r=25:d=3.02,drawbox=c=white:t=fill:enable='lt(mod(t\\,1)\\,0.04)'\" "
    "-itsoffset 0.48 -f lavfi -i \"aevalsrc='if(lt(mod(t\\,1)\\,0.04)\\,0.8*sin(2*PI*1000*t)\\,0)':s=48000:d=2.02\"";

}  // namespace

// Copied streams keep their packets and their timing: each beep lies as far from its flash as in
// ffmpeg's `-c copy` into the same container, within 5 ms, from sources whose sound starts with
// the pictures or 0.48 s after them.
TEST(ContainerCopy, KeepsPacketsAndTimingAsFfmpegsOwnCopy)
{
    Folder folder;
    struct Case {
        const char* source;  // its name gives its container
        const char* args;
        const char* encoder;
        const char* target;  // the extension picks the container
        const char* format;  // ffprobe's name of the target's container
        bool late;
    };
    const Case cases[] = {
        {"hevc-opus.mkv", "-c:v libx265 -x265-params log-level=none -c:a libopus", "libx265", "copy.mkv", "matroska",
         false},
        {"h264-flac.mkv", "-c:v libx264 -c:a flac", "libx264", "copy.mkv", "matroska", true},
        {"h264-aac.mp4", "-c:v libx264 -c:a aac", "libx264", "copy.mkv", "matroska", true},
        {"h264-aac.mkv", "-c:v libx264 -bf 2 -c:a aac", "libx264", "copy.mp4", "mp4", true},
        {"mpeg4-mp3.avi", "-c:v mpeg4 -c:a libmp3lame", "libmp3lame", "copy.mp4", "mp4", false},
        {"vp9-opus.mkv", "-c:v libvpx-vp9 -deadline realtime -c:a libopus", "libvpx-vp9", "copy.webm", "webm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.target);
        if (!haveEncoder(c.source, c.encoder))
            continue;
        const std::string path = folder / c.source;
        ASSERT_TRUE(
            movietools::ffmpeg((c.late ? lateSound : movietools::syncInputs(3.02, 48000)) + " " + c.args, path));
        const std::string theirs = folder / (std::string("theirs-") + c.target);
        ASSERT_TRUE(movietools::ffmpeg("-i " + movietools::quoted(path) + " -c copy", theirs));
        Source source(path);
        const std::string target = folder / c.target;
        const movietools::SaveAttempt result = saveCopy(target, source);
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        EXPECT_NE(formatOf(target).find(c.format), std::string::npos) << formatOf(target);
        EXPECT_EQ(codecOf(target, "video"), codecOf(path, "video"));
        EXPECT_EQ(codecOf(target, "audio"), codecOf(path, "audio"));
        EXPECT_EQ(movietools::decodeMessages(target), "");
        EXPECT_TRUE(packetContents(target) == packetContents(path)) << "the packets differ";
        const std::vector<double> want = beepOffsets(theirs);
        ASSERT_EQ(want.size(), c.late ? 2u : 3u);
        expectSameTimes(beepOffsets(target), want, 0.005, "beeps after their flashes");
        expectSameTimes(movietools::flashOnsets(target), movietools::flashOnsets(theirs), 0.005, "flashes");
    }
}

// Each container offers what libavformat says it can hold, and nothing else: the compressors and
// sound formats in its lists, and a copy of a source's streams only where it can keep them.
TEST(ContainerChoice, OffersWhatEachContainerHoldsAndSaysWhyNot)
{
    const auto names = [](const auto& list) {
        std::vector<std::string> out;
        out.reserve(list.size());
        for (const auto& item : list)
            out.push_back(item.name);
        return out;
    };
    const auto has = [](const std::vector<std::string>& list, const std::string& start) {
        return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return n.rfind(start, 0) == 0; });
    };
    struct Case {
        const char* container;
        std::vector<std::string> video;    // compressors offered (by the start of their names)
        std::vector<std::string> noVideo;  // and not
        std::vector<std::string> sound;
        std::vector<std::string> noSound;
    };
    const Case cases[] = {
        {"avi", {"Full Frames", "Motion JPEG", "FFmpeg video codec #1"}, {"H.265"}, {"PCM 16-bit"}, {"Opus"}},
        {"matroska",
         {"Full Frames", "FFmpeg video codec #1", "Google VP9", "H.265"},
         {},
         {"PCM 16-bit", "FLAC", "Opus"},
         {}},
        {"mp4", {"Motion JPEG", "H.265"}, {"Full Frames", "FFmpeg video codec #1"}, {"AAC"}, {"PCM 16-bit"}},
        {"webm",
         {"Google VP9"},
         {"Full Frames", "Motion JPEG", "FFmpeg video codec #1", "H.265"},
         {"Opus"},
         {"PCM 16-bit", "AAC", "FLAC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container);
        const std::vector<std::string> video = names(videoCompressors(c.container));
        const std::vector<std::string> sound = names(audioCompressors(c.container));
        ASSERT_FALSE(video.empty());
        EXPECT_EQ(video.front(), "No Recompression");
        for (const std::string& n : c.video)
            EXPECT_TRUE(has(video, n)) << n;
        for (const std::string& n : c.noVideo)
            EXPECT_FALSE(has(video, n)) << n;
        for (const std::string& n : c.sound)
            EXPECT_TRUE(has(sound, n)) << n;
        for (const std::string& n : c.noSound)
            EXPECT_FALSE(has(sound, n)) << n;
    }
    struct Name {
        const char* name;
        const char* container;
    };
    for (const Name& n : {Name{"a.mkv", "matroska"}, Name{"/x.y/A.MP4", "mp4"}, Name{"a.webm", "webm"},
                          Name{"a.avi", "avi"}, Name{"a", "avi"}, Name{"a.mov", "mov"}, Name{"a.zzz", "avi"}})
        EXPECT_EQ(containerForName(n.name), n.container) << n.name;
}

TEST(ContainerChoice, ACopyIsOfferedWhereTheContainerHoldsTheStreamAndRefusedWithTheReasonElsewhere)
{
    Folder folder;
    const std::string path = folder / "hevc-opus.mkv";
    if (!haveEncoder("hevc-opus.mkv", "libx265") || !haveEncoder("hevc-opus.mkv", "libopus"))
        return;
    ASSERT_TRUE(movietools::ffmpeg(
        movietools::syncInputs(1.02, 48000) + " -c:v libx265 -x265-params log-level=none -c:a libopus", path));
    Source source(path);
    struct Case {
        const char* container;
        const char* video;  // what the refusal says, empty when the copy is offered
        const char* sound;
    };
    const Case cases[] = {
        {"matroska", "", ""},
        {"mp4", "", ""},
        {"avi", "An AVI file cannot hold the source's H.265", "An AVI file cannot hold the source's Opus"},
        {"webm", "A WebM file cannot hold the source's H.265", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container);
        const std::string video = source.video->copyRefusal(c.container);
        const std::string sound = source.audio->copyRefusal(c.container);
        EXPECT_EQ(video.rfind(c.video, 0), 0u) << video;
        EXPECT_EQ(video.empty(), !*c.video) << video;
        EXPECT_EQ(sound.rfind(c.sound, 0), 0u) << sound;
        EXPECT_EQ(sound.empty(), !*c.sound) << sound;
        EXPECT_EQ(videoCompressorsFor(source.video, c.container).front().notOffered, video);
    }
    // A copy the target cannot hold writes nothing and says why and what to do.
    const std::string target = folder / "refused.webm";
    const movietools::SaveAttempt result = saveCopy(target, source);
    EXPECT_FALSE(result.outcome.has_value());
    EXPECT_NE(result.reason.find("A WebM file cannot hold the source's H.265"), std::string::npos) << result.reason;
    EXPECT_NE(result.reason.find("another kind of file"), std::string::npos) << result.reason;
    EXPECT_FALSE(std::filesystem::exists(target));
}
