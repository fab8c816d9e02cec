// SPDX-License-Identifier: GPL-3.0-or-later
// Copies on several threads: the same file as a copy on one thread, whatever the source and the
// intra-only compressor at a fixed quality, and a stop that still ends the copy soon with a
// finished file. Every result is checked with ffprobe/ffmpeg.
#include "tests/support/MovieTools.h"
#include "tests/unit/avi_recompress/SaveFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace savefixtures;
using movietools::Folder;

namespace {

// Restores the default thread count however a test ends.
struct Threads {
    explicit Threads(int count) { setSaveThreads(count); }
    ~Threads() { setSaveThreads(0); }
};

constexpr int manyThreads = 8;  // more than a small machine's cores, so the window fills and waits

const VideoCompressor* compressorNamed(const std::string& part)
{
    static const std::vector<VideoCompressor> all = videoCompressors();
    for (const VideoCompressor& c : all)
        if (c.fccHandler && c.name.find(part) != std::string::npos)
            return &c;
    return nullptr;
}

// The IMA ADPCM format at 44.1 kHz in stereo; empty when it is not offered.
std::string imaAdpcmStereo()
{
    const AudioCompressor* ima = imaAdpcm();
    return ima ? waveFormatFor(*ima, 44100, 2, 0) : std::string();
}

// A copy of `from` with the data of the given video packets zeroed: pictures that do not decode.
void damagePictures(const std::string& from, const std::string& to, const std::vector<size_t>& packets)
{
    std::ifstream in(from, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    std::string bytes = read.str();
    std::istringstream listed(movietools::run("ffprobe -v error -select_streams v -show_entries packet=pos,size "
                                              "-of csv=p=0 " +
                                              movietools::quoted(from))
                                  .out);
    std::vector<std::pair<size_t, size_t>> where;  // size, position of each packet's data
    for (std::string line; std::getline(listed, line);)
        if (const size_t comma = line.find(','); comma != std::string::npos)
            where.emplace_back(std::stoul(line.substr(0, comma)), std::stoul(line.substr(comma + 1)));
    for (const size_t p : packets) {
        ASSERT_LT(p, where.size());
        ASSERT_LE(where[p].second + where[p].first, bytes.size());
        bytes.replace(where[p].second, where[p].first, where[p].first, '\0');
    }
    std::ofstream(to, std::ios::binary) << bytes;
}

struct Copy {
    movietools::SaveAttempt saved;
    std::string hashes;
};

Copy copyWith(int threads, const std::string& source, const std::string& target, uint32_t fcc, uint32_t quality,
              const std::string& sound)
{
    Threads use(threads);
    Source opened(source);
    Record video, audio;
    videoRecord(video, fcc, quality);
    audioRecord(audio, sound);
    Copy copy;
    copy.saved = save(target, opened, &video, opened.audio ? &audio : nullptr);
    copy.hashes = movietools::packetHashes(target);
    return copy;
}

}  // namespace

TEST(SaveThreads, ACopyOnManyThreadsHasTheSamePacketsAsOnOne)
{
    Folder folder;
    const std::string sound = " " + movietools::audioInput(3) + " -c:a pcm_s16le";
    const std::string mjpeg = folder / "mjpeg.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(3, 25, "320x240") + sound + " -c:v mjpeg -q:v 3", mjpeg));
    const std::string raw = folder / "raw.avi";  // the kind Grabwell writes, at an odd size
    ASSERT_TRUE(
        movietools::ffmpeg(movietools::videoInput(3, 25, "161x121") + sound + " -c:v rawvideo -pix_fmt bgr24", raw));
    const std::string damaged = folder / "damaged.avi";  // two pictures that do not decode, one at the start
    damagePictures(mjpeg, damaged, {1, 30});
    // Every other picture of the second second left out: the copy repeats the one before each gap.
    const std::string gaps = folder / "gaps.mkv";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(3, 25, "320x240") + sound +
                                       " -vf \"select='not(between(n,25,49)*mod(n,2))'\" -fps_mode passthrough"
                                       " -c:v mjpeg -q:v 3",
                                   gaps));

    struct SourceCase {
        const char* name;
        std::string path;
        int64_t skipped;
    } sources[] = {{"MJPEG", mjpeg, 0},
                   {"raw BGR", raw, 0},
                   {"MJPEG with damaged pictures", damaged, 2},
                   {"MJPEG with gaps", gaps, 0}};
    const std::string ima = imaAdpcmStereo();
    ASSERT_FALSE(ima.empty());
    const std::vector<std::pair<std::string, uint32_t>> targets = {
        {"Motion JPEG", 8667}, {"HuffYUV", 0xFFFFFFFFu}, {"FFV1", 0xFFFFFFFFu}, {"Ut Video", 0xFFFFFFFFu}};
    for (const SourceCase& s : sources) {
        for (const auto& [name, quality] : targets) {
            const VideoCompressor* compressor = compressorNamed(name);
            if (!compressor)
                continue;  // not in this FFmpeg
            SCOPED_TRACE(std::string(s.name) + " to " + compressor->name);
            const std::string one = folder / "one.avi";
            const std::string many = folder / "many.avi";
            const Copy serial = copyWith(1, s.path, one, compressor->fccHandler, quality, ima);
            const Copy parallel = copyWith(manyThreads, s.path, many, compressor->fccHandler, quality, ima);
            ASSERT_EQ(serial.saved.outcome, SaveOutcome::Written) << serial.saved.reason;
            ASSERT_EQ(parallel.saved.outcome, SaveOutcome::Written) << parallel.saved.reason;
            EXPECT_EQ(serial.saved.skippedPackets, s.skipped);
            EXPECT_EQ(parallel.saved.skippedPackets, s.skipped);
            ASSERT_FALSE(serial.hashes.empty());
            EXPECT_EQ(serial.hashes, parallel.hashes);
            EXPECT_EQ(movietools::decodeMessages(many), "");
            const QJsonObject out = movietools::probe(many);
            const long long frames = movietools::number(movietools::stream(out, "video"), "nb_read_frames");
            EXPECT_EQ(frames, 75) << "three seconds at 25 fps: a picture that does not decode leaves the one before "
                                     "it in its place";
            EXPECT_NEAR(movietools::real(out.value("format").toObject(), "duration"), 3.0, 0.05);
        }
    }
}

TEST(SaveThreads, AStopOnManyThreadsEndsTheCopySoonWithAFinishedFile)
{
    Folder folder;
    const std::string source = folder / "mjpeg.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(4, 25, "320x240") + " " + movietools::audioInput(4) +
                                       " -c:v mjpeg -q:v 3 -c:a pcm_s16le",
                                   source));
    Threads use(manyThreads);
    Source opened(source);
    Record video, audio;
    videoRecord(video, fourCC("MJPG"), 8667);
    audioRecord(audio, imaAdpcmStereo());
    std::vector<int> seen;
    const auto stopAtHalf = [&](int16_t percent) -> int16_t {
        seen.push_back(percent);
        return percent >= 50 ? saveStop : saveGoOn;
    };
    const std::string target = folder / "half.avi";
    const movietools::SaveAttempt saved = save(target, opened, &video, &audio, stopAtHalf);
    ASSERT_EQ(saved.outcome, SaveOutcome::Stopped) << saved.reason;
    EXPECT_EQ(seen.back(), 50);
    // Every packet read before the stop is written, and none after it.
    const long long frames = movietools::number(movietools::stream(movietools::probe(target), "video"),
                                                "nb_read_frames");
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 55);
    EXPECT_GT(movietools::decodedSamples(target), 0);
    EXPECT_EQ(movietools::decodeMessages(target), "");
}

TEST(SaveThreads, AFailureInAStageEndsTheCopyWithItsReasonAndLeavesNothing)
{
    // The pictures jump two minutes ahead after the first second: the converter refuses to fill
    // that at a constant rate, on whichever thread it runs, while the reader and the encoder go on.
    Folder folder;
    const std::string source = folder / "jump.mkv";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(3, 25, "320x240") + " " + movietools::audioInput(3) +
                                       " -vf \"setpts='if(gte(N,25),PTS+120/TB,PTS)'\" -fps_mode passthrough"
                                       " -c:v mjpeg -q:v 3 -c:a pcm_s16le",
                                   source));
    for (const int threads : {1, manyThreads}) {
        SCOPED_TRACE(std::to_string(threads) + " thread(s)");
        Threads use(threads);
        Source opened(source);
        Record video, audio;
        videoRecord(video, fourCC("MJPG"), 8667);
        audioRecord(audio, imaAdpcmStereo());
        const std::string target = folder / "out.avi";
        const movietools::SaveAttempt saved = save(target, opened, &video, &audio);
        EXPECT_FALSE(saved.outcome.has_value());
        EXPECT_NE(saved.reason.find("jump ahead by more than a minute"), std::string::npos) << saved.reason;
        EXPECT_EQ(folderNames(folder), std::vector<std::string>{"jump.mkv"});
    }
}
