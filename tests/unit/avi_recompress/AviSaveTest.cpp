// SPDX-License-Identifier: GPL-3.0-or-later
// Writing compressed copies: stream copy, re-compression with real encoders, stopping, failures
// that must leave the target alone, the container chosen from the name. Every result is checked
// with ffprobe/ffmpeg.
#include "platform/media/AviOptions.h"
#include "platform/media/AviSave.h"
#include "platform/media/AviSource.h"
#include "tests/support/MovieTools.h"
#include "tests/support/SaveAttempt.h"
#include "tests/unit/avi_recompress/SaveFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

using namespace platform::avi;
using movietools::Folder;
using movietools::SaveAttempt;

namespace {

using savefixtures::Source;
using Record = CompressOptions;

// Fills compression records for pictures and sound, hands them with an opened Source to save, and
// reads the written file back. A picture handler of 0 copies the packets as they are, any other
// code asks for an encoder. A Progress supplies the callback that records the percentages and can
// ask for a stop. The later tests look at the target's folder during and after a save, at the
// container chosen, and at the preview of the first frame, which goes through the same records
// without writing a movie.
void videoRecord(Record& r, uint32_t fcc, uint32_t quality = 0xFFFFFFFFu, uint32_t flags = AVICOMPRESSF_VALID,
                 uint32_t keyEvery = 0, uint32_t bytesPerSecond = 0)
{
    r.fccType = streamtypeVIDEO;
    r.fccHandler = fcc;
    r.dwQuality = quality;
    r.dwFlags = flags;
    r.dwKeyFrameEvery = keyEvery;
    r.dwBytesPerSecond = bytesPerSecond;
}

// Finds a sound format by its tag. The bit depth decides only for PCM, where 8 and 16 bits share
// one tag; for other tags it is ignored. Gives null when the list has no such format.
const AudioCompressor* audioChoice(uint16_t tag, uint16_t bits = 0)
{
    // Built on the first call and not changed afterwards, so the pointers handed out stay valid
    // for the rest of the run.
    static const std::vector<AudioCompressor> all = audioCompressors();
    for (const AudioCompressor& c : all)
        if (c.formatTag == tag && (tag != WAVE_FORMAT_PCM || c.bitsPerSample == bits))
            return &c;
    return nullptr;
}

// Returns false and leaves the record untouched when the format is not offered, so callers must
// check the result before saving with it.
bool audioRecord(Record& r, uint16_t tag, uint16_t bits, int rate, int channels, int bitRate = 0)
{
    const AudioCompressor* choice = audioChoice(tag, bits);
    if (!choice)
        return false;
    r.fccType = streamtypeAUDIO;
    r.dwFlags = AVICOMPRESSF_VALID;
    r.lpFormat = waveFormatFor(*choice, rate, channels, bitRate);
    return true;
}

// Lets a test pass over a codec that the list lacks instead of failing on it.
bool haveVideo(uint32_t fcc)
{
    for (const VideoCompressor& c : videoCompressors())
        if (c.fccHandler == fcc)
            return true;
    return false;
}

// Calls of the progress callback, in order.
struct Progress {
    std::vector<int> seen;
    // The percentage at which the callback asks for a stop. The default lies above 100, so the
    // save then runs to its end.
    int stopAt = 1000;
    // The returned callback holds a pointer to this object, which must therefore stay in place and
    // outlive the save. A result other than 0 asks the save to stop.
    SaveCallback callback()
    {
        return [this](int16_t percent) -> int16_t {
            seen.push_back(percent);
            return percent >= stopAt ? 1 : 0;
        };
    }
    // Equal neighbours are allowed: 0, 3, 3, 10 passes and 0, 3, 2 does not. An empty list passes
    // too, so a caller has to check for that itself.
    bool rising() const
    {
        for (size_t i = 1; i < seen.size(); ++i)
            if (seen[i] < seen[i - 1])
                return false;
        return true;
    }
};

using savefixtures::folderNames;
using savefixtures::save;

// Two seconds of RGB pictures at 25 fps and stereo sound at 44100 Hz.
std::string rgbSource(const Folder& folder)
{
    const std::string path = folder / "source.avi";
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is only recorded
    // here and the path is returned all the same.
    EXPECT_TRUE(movietools::ffmpeg(movietools::videoInput(2) + " " + movietools::audioInput(2) +
                                       " -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le",
                                   path));
    return path;
}

}  // namespace

TEST(SaveCopy, NoRecompressionCopiesEveryPacketAsItIs)
{
    Folder folder;
    for (const std::string& args :
         {std::string(" -c:v mjpeg -c:a pcm_s16le"), std::string(" -c:v mpeg4 -c:a libmp3lame")}) {
        SCOPED_TRACE(args);
        const std::string path = folder / "copy-source.avi";
        ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(2) + " " + movietools::audioInput(2) + args, path));
        Source source(path);
        Record video, audio;
        videoRecord(video, 0);
        audio.fccType = streamtypeAUDIO;
        audio.dwFlags = AVICOMPRESSF_VALID;
        // The source's own format, as the settings dialog leaves it for "No Recompression".
        audio.lpFormat = source.audio->format();
        Progress progress;
        const std::string target = folder / "copy.avi";
        const SaveAttempt result = save(target, source, &video, &audio, progress.callback());
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        // The source's hashes must not be empty, or two unreadable files would compare as equal.
        const std::string before = movietools::packetHashes(path);
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(movietools::packetHashes(target), before);
        ASSERT_FALSE(progress.seen.empty());
        EXPECT_EQ(progress.seen.front(), 0);
        EXPECT_EQ(progress.seen.back(), 100);
        EXPECT_TRUE(progress.rising());
        EXPECT_GE(progress.seen.size(), 10u) << "too few reports for a smooth gauge";
    }
}

namespace {

// The fields up to bitRate go into the two records; those after it are what the written file must
// show.
struct TranscodeCase {
    const char* name;
    uint32_t fcc;
    uint32_t quality;
    uint32_t flags;
    // Checked only when flags holds AVICOMPRESSF_KEYFRAMES. It is a divisor then, so such a row
    // must not leave it at 0.
    uint32_t keyEvery;
    uint16_t audioTag;
    uint16_t bits;
    int rate;
    int channels;
    int bitRate;
    const char* videoCodec;  // as ffprobe names them
    const char* pixFmt;      // expected, or "" for any
    const char* audioCodec;
    int audioFrame;  // samples per encoded sound frame, for the tolerance
};

// The 1017 of the first row comes from a 1024-byte stereo IMA block: 512 bytes per channel less a
// 4-byte header leave 508, at two samples a byte 1016, and the header itself holds one more.
const TranscodeCase transcodeCases[] = {
    {"mjpeg_ima", fourCC("MJPG"), 8667, AVICOMPRESSF_VALID, 0, WAVE_FORMAT_IMA_ADPCM, 4, 44100, 2, 0, "mjpeg",
     "yuvj420p", "adpcm_ima_wav", 1017},
    {"mpeg4_pcm8", fourCC("FMP4"), 0xFFFFFFFFu, AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE, 7,
     WAVE_FORMAT_PCM, 8, 22050, 1, 0, "mpeg4", "yuv420p", "pcm_u8", 1},
    {"h264_mp3", fourCC("H264"), 5490, AVICOMPRESSF_VALID, 0, WAVE_FORMAT_MPEGLAYER3, 0, 44100, 2, 128000, "h264",
     "yuv420p", "mp3", 1152},
    {"full_msadpcm", fccFullFrames, 0xFFFFFFFFu, AVICOMPRESSF_VALID, 0, WAVE_FORMAT_ADPCM, 4, 22050, 2, 0, "rawvideo",
     "bgr24", "adpcm_ms", 1024},
    {"ffv1_ac3", fourCC("FFV1"), 0xFFFFFFFFu, AVICOMPRESSF_VALID, 0, WAVE_FORMAT_DOLBY_AC3, 0, 48000, 2, 192000, "ffv1",
     "", "ac3", 1536},
};

}  // namespace

TEST(SaveRecompressed, EachStreamIsWrittenWithTheChosenCodecAndKeepsItsLength)
{
    Folder folder;
    const std::string path = rgbSource(folder);
    for (const TranscodeCase& c : transcodeCases) {
        SCOPED_TRACE(c.name);
        // Only this row is passed over, so a build without one encoder still checks the others.
        if (!haveVideo(c.fcc) || !audioChoice(c.audioTag, c.bits)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": encoder not in this FFmpeg build\n";
            continue;
        }
        Source source(path);
        Record video, audio;
        // Every record carries 60000 bytes per second, but only the mpeg4_pcm8 row sets the flag
        // that asks for a data rate.
        videoRecord(video, c.fcc, c.quality, c.flags, c.keyEvery, 60000);
        ASSERT_TRUE(audioRecord(audio, c.audioTag, c.bits, c.rate, c.channels, c.bitRate));
        const std::string target = folder / (std::string(c.name) + ".avi");
        const SaveAttempt result = save(target, source, &video, &audio);
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;

        const QJsonObject probed = movietools::probe(target);
        EXPECT_EQ(probed.value("format").toObject().value("format_name").toString(), "avi");
        ASSERT_EQ(movietools::streams(probed).size(), 2);
        const QJsonObject v = movietools::stream(probed, "video");
        const QJsonObject a = movietools::stream(probed, "audio");
        EXPECT_EQ(v.value("codec_name").toString(), c.videoCodec);
        if (*c.pixFmt) {
            EXPECT_EQ(v.value("pix_fmt").toString(), c.pixFmt);
        }
        EXPECT_EQ(v.value("width").toInt(), 160);
        EXPECT_EQ(v.value("r_frame_rate").toString(), "25/1");
        // Two seconds at 25 frames a second; a dropped or repeated frame shows here even when the
        // duration below still fits.
        EXPECT_EQ(movietools::number(v, "nb_read_frames"), 50);
        EXPECT_NEAR(movietools::real(v, "duration"), 2.0, 1.0 / 25);
        EXPECT_EQ(a.value("codec_name").toString(), c.audioCodec);
        EXPECT_EQ(a.value("sample_rate").toString().toInt(), c.rate);
        EXPECT_EQ(a.value("channels").toInt(), c.channels);
        const long long samples = movietools::decodedSamples(target);
        // Encoders pad and delay sound by whole frames, so the count may be off by two of them and
        // a fixed margin. For h264_mp3 that is 88200 samples give or take 2 * 1152 + 1105 = 3409,
        // about 77 ms.
        EXPECT_NEAR(static_cast<double>(samples), 2.0 * c.rate, 2.0 * c.audioFrame + 1105) << "samples " << samples;
        if (c.flags & AVICOMPRESSF_KEYFRAMES) {
            const auto flags = movietools::run(
                "ffprobe -v error -select_streams v -show_entries packet=flags -of csv=p=0 " +
                movietools::quoted(target));
            // The flags are printed packet by packet, with a K for a key frame. The division
            // rounds up because frame 0 is a key frame too: with 7, the frames 0, 7 and so on to
            // 49 make (50 + 6) / 7 = 8.
            EXPECT_EQ(std::count(flags.out.begin(), flags.out.end(), 'K'), (50 + c.keyEvery - 1) / c.keyEvery);
        }
    }
}

TEST(SaveRecompressed, QualityAndDataRateChangeTheSize)
{
    Folder folder;
    const std::string path = folder / "detailed.avi";
    ASSERT_TRUE(
        movietools::ffmpeg("-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -c:v rawvideo -pix_fmt bgr24", path));
    Source source(path);
    // Each call overwrites the same target, which works because the size is read before the next
    // call starts. Only the settings differ between calls, so they alone explain a difference in
    // size.
    auto sizeWith = [&](uint32_t fcc, uint32_t quality, uint32_t flags, uint32_t bytesPerSecond) {
        Record video;
        videoRecord(video, fcc, quality, flags, 0, bytesPerSecond);
        const std::string target = folder / "sized.avi";
        const SaveAttempt result = save(target, source, &video, nullptr);
        EXPECT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        return std::filesystem::file_size(target);
    };
    const uint32_t mjpg = fourCC("MJPG");
    EXPECT_GT(sizeWith(mjpg, 10000, AVICOMPRESSF_VALID, 0), 2 * sizeWith(mjpg, 0, AVICOMPRESSF_VALID, 0));
    const uint32_t fmp4 = fourCC("FMP4");
    const uint32_t rate = AVICOMPRESSF_VALID | AVICOMPRESSF_DATARATE;
    // The quality is the same in both calls, so the tenfold data rate has to make the difference.
    EXPECT_GT(sizeWith(fmp4, 0xFFFFFFFFu, rate, 200000), 2 * sizeWith(fmp4, 0xFFFFFFFFu, rate, 20000));
}

TEST(SaveStopped, StopAtHalfGivesAShorterPlayableFile)
{
    Folder folder;
    const std::string path = rgbSource(folder);
    // The plain copy and the encoder are both stopped, since each must finish its file properly.
    for (const uint32_t fcc : {0u, fourCC("FMP4")}) {
        SCOPED_TRACE(fcc);
        Source source(path);
        Record video, audio;
        videoRecord(video, fcc);
        ASSERT_TRUE(audioRecord(audio, WAVE_FORMAT_PCM, 16, 44100, 2));
        Progress progress;
        progress.stopAt = 50;
        const std::string target = folder / "half.avi";
        const SaveAttempt result = save(target, source, &video, &audio, progress.callback());
        ASSERT_EQ(result.outcome, SaveOutcome::Stopped) << result.reason;
        // The last report has to be 50 itself: the percentages may not jump over it, and none may
        // follow once the callback has asked for the stop.
        EXPECT_EQ(progress.seen.back(), 50);
        const QJsonObject probed = movietools::probe(target);
        const long long frames = movietools::number(movietools::stream(probed, "video"), "nb_read_frames");
        // Half of the source's 50 frames is 25; the bounds leave some room on either side.
        EXPECT_GE(frames, 20);
        EXPECT_LE(frames, 32);
        EXPECT_GT(movietools::decodedSamples(target), 0);
        // With -xerror ffmpeg gives up with a failing status at an error, so 0 means the shortened
        // file was read to its end without one.
        EXPECT_EQ(
            movietools::run("ffmpeg -nostdin -v error -xerror -i " + movietools::quoted(target) + " -f null -").status,
            0);
    }
}

TEST(SaveFailed, AFailedWriteLeavesAnExistingTargetAsItWasAndNoTemporaryBehind)
{
    Folder folder;
    const std::string path = rgbSource(folder);
    const std::string target = folder / "precious.avi";
    std::ofstream(target) << "precious";
    Source source(path);
    Record video;
    // No encoder goes by this code, so the save has to fail, and its reason has to name the code.
    videoRecord(video, fourCC("NONE"));
    const SaveAttempt result = save(target, source, &video, nullptr);
    EXPECT_FALSE(result.outcome);
    EXPECT_NE(result.reason.find("NONE"), std::string::npos) << result.reason;
    std::ifstream in(target);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "precious");
    // The whole listing is compared, so a temporary file left under any name would show up.
    EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"precious.avi", "source.avi"}));

    Record copy;
    videoRecord(copy, 0);
    // A plain copy is asked for, which leaves the missing folder as the cause of the failure and
    // keeps codecs out of it.
    const SaveAttempt nowhere = save(folder / "no/such/folder/out.avi", source, &copy, nullptr);
    EXPECT_FALSE(nowhere.outcome);
    EXPECT_NE(nowhere.reason.find("No such file or directory"), std::string::npos) << nowhere.reason;
}

// The files this process has open in `folder` that have no name there.
std::vector<std::string> unnamedOpenIn(const std::filesystem::path& folder)
{
    std::vector<std::string> found;
    // Linux shows an open file made without a name as the folder, then /# with a number, then "
    // (deleted)". The links in /proc hold resolved paths, so a folder reached through a symbolic
    // link would not match without canonical.
    const std::string prefix = std::filesystem::canonical(folder).string() + "/#";
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error_code a descriptor that cannot be read is skipped; the other form would
        // throw and end the listing.
        std::error_code ec;
        const std::string link = std::filesystem::read_symlink(fd.path(), ec).string();
        if (!ec && link.rfind(prefix, 0) == 0 && link.ends_with(" (deleted)"))
            found.push_back(link);
    }
    return found;
}

TEST(SaveFailed, WhileWritingTheCopyIsAFileWithoutANameInTheTargetsFolder)
{
    // A copy killed outright then leaves nothing behind.
    Folder folder;
    const std::string path = rgbSource(folder);
    Source source(path);
    Record video;
    videoRecord(video, 0);
    std::vector<std::string> during;
    std::size_t unnamed = 0;
    const SaveAttempt result = save(folder / "new.avi", source, &video, nullptr, [&](int16_t) -> int16_t {
        // Only the first report takes the snapshot, as the source's own name makes the list
        // non-empty from then on. If no report came at all, the list would stay empty and fail the
        // comparison below.
        if (during.empty()) {
            during = folderNames(folder);
            unnamed = unnamedOpenIn(folder.path()).size();
        }
        return 0;
    });
    ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
    // Neither a temporary name nor the target's own name may be visible while the copy is being
    // written.
    EXPECT_EQ(during, std::vector<std::string>{"source.avi"});
    EXPECT_GE(unnamed, 1u);
    EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"new.avi", "source.avi"}));
    // Once saved, the copy has its name, and no nameless file may still be held open.
    EXPECT_EQ(unnamedOpenIn(folder.path()).size(), 0u);
}

TEST(SaveContainer, TheTargetsNamePicksTheContainerAndAviWhenItSaysNothingKnown)
{
    Folder folder;
    const std::string path = rgbSource(folder);
    Source source(path);
    // ffprobe uses one name, "matroska,webm", for both of those containers.
    const std::pair<const char*, const char*> cases[] = {
        {"out.mkv", "matroska,webm"}, {"out.AVI", "avi"}, {"out.xyz", "avi"}, {"noextension", "avi"}};
    for (const auto& [name, format] : cases) {
        SCOPED_TRACE(name);
        Record video;
        videoRecord(video, fourCC("FMP4"));
        const SaveAttempt result = save(folder / name, source, &video, nullptr);
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        const QJsonObject probed = movietools::probe(folder / name);
        EXPECT_EQ(probed.value("format").toObject().value("format_name").toString(), format);
        EXPECT_EQ(movietools::number(movietools::stream(probed, "video"), "nb_read_frames"), 50);
    }
}

TEST(SaveContainer, AVideoRateAboveWhatAviHoldsIsRefusedRatherThanSlowedDown)
{
    Folder folder;
    const std::string path = folder / "fast.mov";
    ASSERT_TRUE(movietools::ffmpeg("-f lavfi -i testsrc=size=64x48:rate=2000:duration=0.05 -c:v mpeg4", path));
    Source source(path);
    Record video;
    videoRecord(video, 0);
    // The pictures are copied, so no encoder is involved and the refusal must come from the
    // container's limit.
    const SaveAttempt refused = save(folder / "fast.avi", source, &video, nullptr);
    EXPECT_FALSE(refused.outcome);
    EXPECT_NE(refused.reason.find("2000 frames per second"), std::string::npos) << refused.reason;
    EXPECT_FALSE(std::filesystem::exists(folder / "fast.avi"));

    // The same source and record under a .mov name must succeed and keep all of 2000 * 0.05 = 100
    // frames, which shows that the limit is tied to AVI and not to copying.
    const SaveAttempt kept = save(folder / "fast-copy.mov", source, &video, nullptr);
    ASSERT_EQ(kept.outcome, SaveOutcome::Written) << kept.reason;
    const QJsonObject v = movietools::stream(movietools::probe(folder / "fast-copy.mov"), "video");
    EXPECT_EQ(v.value("r_frame_rate").toString(), "2000/1");
    EXPECT_EQ(movietools::number(v, "nb_read_frames"), 100);
}

TEST(SavePreview, FirstFrameAsTheSettingsCompressIt)
{
    Folder folder;
    const std::string path = rgbSource(folder);
    Source source(path);
    Record copy, mjpegLow, mjpegHigh;
    videoRecord(copy, 0);
    videoRecord(mjpegLow, fourCC("MJPG"), 0);
    videoRecord(mjpegHigh, fourCC("MJPG"), 10000);
    PreviewFrame raw, low, high;
    // previewFirstFrame returns the picture itself, so a failure can only reach the test as an
    // exception.
    ASSERT_NO_THROW(raw = previewFirstFrame(source.video, copy));
    ASSERT_NO_THROW(low = previewFirstFrame(source.video, mjpegLow));
    ASSERT_NO_THROW(high = previewFirstFrame(source.video, mjpegHigh));
    for (const PreviewFrame* p : {&raw, &low, &high}) {
        EXPECT_EQ(p->width, 160);
        EXPECT_EQ(p->height, 120);
        // Three bytes a pixel with no padding between rows, 57600 in all, whatever the compressor.
        EXPECT_EQ(p->rgb.size(), 160u * 120 * 3);
    }
    // The source holds raw 24-bit pictures, and a row of 160 * 3 = 480 bytes already is a multiple
    // of 4, so the copied frame is as large as the decoded one.
    EXPECT_EQ(raw.compressedBytes, 160u * 120 * 3);
    EXPECT_LT(low.compressedBytes, high.compressedBytes);
    // JPEG at the lowest quality alters the pixels. Equal pictures would mean that the preview
    // shows the source and not the compressed result.
    EXPECT_NE(low.rgb, raw.rgb);
}
