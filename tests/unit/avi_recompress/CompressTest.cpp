// SPDX-License-Identifier: GPL-3.0-or-later
// Re-compression with the settings a user can choose: a variable-rate source written at a constant
// rate, checked with ffprobe and by the flashes of a sync source.
#include "tests/unit/avi_recompress/SaveFixtures.h"
#include "tests/support/MovieTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::avi;
using namespace savefixtures;
using movietools::Folder;

// Writes copies of generated movies and measures them: flashes and beeps tell whether pictures and
// sound are on time, while packet sizes and chunk order tell how the bytes are spent and laid out.
// Several tests walk the lists of offered compressors, so their reach depends on the FFmpeg build;
// those over the picture compressors count what they tried, so that an emptied list cannot pass.
// Within a test the saves usually reuse one target name, so each result must be measured before
// the next save replaces it.
TEST(CompressRate, AVariableRateSourceIsWrittenAtAConstantRateWithItsPicturesOnTime)
{
    Folder folder;
    // 30 pictures a second for 1.5 s, then 10 a second: the flash frames at whole seconds stay.
    const std::string vfr = " -vf \"select='lt(t\\,1.5)+not(mod(n\\,3))'\" -fps_mode vfr -c:v libx264 -c:a aac";
    struct Case {
        // Also the file name, from whose ending ffmpeg picks the container of the source.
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
        for (const uint32_t fcc : {fourCC("FMP4"), fourCC("MJPG")}) {
            SCOPED_TRACE(fourCCText(fcc));
            Record video, audio;
            videoRecord(video, fcc);
            // The record repeats the source's own format, so the sound is not converted to another
            // one.
            audioRecord(audio, source.audio->format());
            const std::string target = folder / "constant.avi";
            const movietools::SaveAttempt result = save(target, source, &video, &audio);
            ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
            EXPECT_EQ(movietools::decodeMessages(target), "");
            const QJsonObject v = movietools::stream(movietools::probe(target), "video");
            EXPECT_EQ(v.value("r_frame_rate").toString(), "30/1");
            // The source holds about 45 pictures from the first 1.5 s and 15 from the rest, some
            // 60 together. A constant 30 a second needs 3.02 * 30, about 90, so the slow part has
            // to be filled with repeats.
            EXPECT_NEAR(movietools::number(v, "nb_read_frames"), 3.02 * 30, 2);
            const std::vector<double> flashes = movietools::flashOnsets(target);
            // The length of 3.02 s reaches just past the last whole second, which gives flashes at
            // 0, 1, 2 and 3 s.
            ASSERT_EQ(flashes.size(), 4u);
            for (size_t i = 0; i < flashes.size(); ++i)
                EXPECT_NEAR(flashes[i], static_cast<double>(i), 1.0 / 30) << "flash " << i;
            const std::vector<double> beeps = movietools::beepOnsets(target);
            ASSERT_EQ(beeps.size(), 3u);
            // One picture at 30 a second plus one AAC frame of 1024 samples: 0.033 + 0.023, about
            // 0.056 s.
            expectBeepsOnFlashes(beeps, flashes, 1.0 / 30 + 1024.0 / 44100);
        }
    }
}

namespace {

// The rate a sound format is tried at: the source's when the format takes it, else the nearest
// it offers.
int rateFor(const AudioCompressor& choice, int wanted)
{
    // An empty list means that the format sets no limit on the rate.
    if (choice.sampleRates.empty())
        return wanted;
    int best = choice.sampleRates.front();
    // With 32000 and 48000 on offer and 44100 wanted, the distances are 12100 and 3900, so 48000
    // wins. On a tie the earlier entry stays.
    for (int r : choice.sampleRates)
        if (std::abs(r - wanted) < std::abs(best - wanted))
            best = r;
    return best;
}

}  // namespace

TEST(CompressSound, EveryOfferedFormatWritesSoundThatDecodesCleanStaysInSyncAndCopiesAgain)
{
    Folder folder;
    const std::string path = folder / "sync.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(3.02, 44100, 2) + " -c:v mjpeg -c:a pcm_s16le", path));
    Source source(path);
    // The pictures are copied in every save below, so the flashes need measuring only once, in the
    // source.
    const std::vector<double> flashes = movietools::flashOnsets(path);
    ASSERT_EQ(flashes.size(), 4u);
    for (const AudioCompressor& choice : audioCompressors()) {
        SCOPED_TRACE(choice.name);
        const int rate = rateFor(choice, 44100);
        // A format that takes a single channel gets mono, the others stereo at most.
        const int channels = std::min(choice.maxChannels, 2);
        Record video, audio;
        videoRecord(video, 0);
        audioRecord(audio, waveFormatFor(choice, rate, channels, 128000));
        const std::string target = folder / "sound.avi";
        const movietools::SaveAttempt result = save(target, source, &video, &audio);
        // A failure is noted and the loop goes on, so one broken format does not hide the state of
        // those after it.
        if (result.outcome != SaveOutcome::Written) {
            ADD_FAILURE() << "not written: " << result.reason;
            continue;
        }
        EXPECT_EQ(movietools::decodeMessages(target), "");
        // One packet of sound, as ffprobe times the file's first one.
        const movietools::Run first = movietools::run(
            "ffprobe -v error -select_streams a -show_entries packet=duration_time -of csv=p=0 " +
            movietools::quoted(target) + " | head -1");
        // Text that is no number makes atof return 0, so the unit is held at 1 ms or more.
        const double unit = std::max(0.001, std::atof(first.out.c_str()));
        const std::vector<double> beeps = movietools::beepOnsets(target);
        EXPECT_EQ(beeps.size(), 3u);
        // A beep may be off by one sound packet and one picture. With packets of 1152 samples at
        // 44100 Hz that is 0.026 + 0.04 = 0.066 s.
        expectBeepsOnFlashes(beeps, flashes, unit + 1.0 / 25);

        // Our own file copied again keeps every packet, its timing and its header.
        Source ours(target);
        const std::string again = folder / "again.avi";
        const movietools::SaveAttempt copied = saveCopy(again, ours);
        if (copied.outcome != SaveOutcome::Written) {
            ADD_FAILURE() << "not copied again: " << copied.reason;
            continue;
        }
        EXPECT_EQ(movietools::decodeMessages(again), "");
        EXPECT_EQ(movietools::packetHashes(again), movietools::packetHashes(target));
        // The copy is held against the file it was made from, and much more tightly than before,
        // because copying gives no cause for a shift.
        expectSameTimes(movietools::beepOnsets(again), beeps, 0.002, "beeps of the copy");
        // AVI sound packets carry no times of their own; their timing follows from the header.
        // Equal packets alone would therefore not prove that the copy plays alike.
        const SoundHeader was = soundHeader(target);
        const SoundHeader now = soundHeader(again);
        EXPECT_EQ(now.sampleSize, was.sampleSize);
        EXPECT_EQ(now.length, was.length);
        EXPECT_EQ(now.avgBytesPerSec, was.avgBytesPerSec);
    }
    // A format that is left out has to give its reason.
    for (const NotOffered& left : audioFormatsNotOffered())
        EXPECT_FALSE(left.why.empty()) << left.name;
}

// Sound whose first samples its decoder drops (Opus's pre-skip of 312 samples, AAC's priming
// samples) is placed where those samples end, as ffmpeg's own conversion of the same source
// places it: the offset of each beep from its flash matches ffmpeg's within 2 ms.
TEST(CompressSound, SamplesTheDecoderSkipsAtTheStartTakeNoTime)
{
    Folder folder;
    struct Case {
        const char* name;
        const char* args;
        const char* encoder;
    };
    const Case cases[] = {
        {"opus.mkv", "-c:v mjpeg -c:a libopus", "libopus"},
        {"opus.webm", "-c:v libvpx -deadline realtime -c:a libopus", "libopus"},
        {"aac.mp4", "-c:v mpeg4 -c:a aac", "aac"},
        {"aac.mkv", "-c:v mjpeg -c:a aac", "aac"},
    };
    // ffmpeg's reference file gets the same sound codec, so a difference between the two files
    // comes from where the sound is placed.
    const AudioCompressor* ima = imaAdpcm();
    ASSERT_NE(ima, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case whose encoder is not available is passed over and does not fail.
        if (!haveEncoder(c.name, c.encoder))
            continue;
        const std::string path = folder / c.name;
        ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(3.02, 48000) + " " + c.args, path));
        const std::string theirs = folder / "theirs.avi";
        ASSERT_TRUE(movietools::ffmpeg("-i " + movietools::quoted(path) + " -c:v mjpeg -c:a adpcm_ima_wav", theirs));
        Source source(path);
        Record video, audio;
        videoRecord(video, fourCC("MJPG"));
        audioRecord(audio, waveFormatFor(*ima, 48000, 1, 0));
        const std::string target = folder / "ours.avi";
        const movietools::SaveAttempt result = save(target, source, &video, &audio);
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        // Beep i belongs to flash i + 1, as the flash at 0 s has no beep in the list: a beep at
        // 1.005 s after a flash at 1 s gives 0.005. Measuring from the flash cancels any shift
        // that pictures and sound share. The loop ends with the shorter list, so a missing flash
        // or beep shortens the result.
        const auto offsets = [](const std::string& file) {
            const std::vector<double> beeps = movietools::beepOnsets(file);
            const std::vector<double> flashes = movietools::flashOnsets(file);
            std::vector<double> out;
            for (size_t i = 0; i < beeps.size() && i + 1 < flashes.size(); ++i)
                out.push_back(beeps[i] - flashes[i + 1]);
            return out;
        };
        const std::vector<double> want = offsets(theirs);
        // The reference itself has to be complete, or there would be too little to compare with.
        ASSERT_EQ(want.size(), 3u);
        expectSameTimes(offsets(target), want, 0.002, "beeps after their flashes");
    }
}

TEST(CompressList, EveryOfferedCompressorWritesAnOddSizedMovieThatDecodesClean)
{
    Folder folder;
    const std::string path = folder / "odd.avi";
    // Both sides are odd on purpose: codecs that store colour at half the size in each direction
    // need even ones.
    ASSERT_TRUE(
        movietools::ffmpeg("-f lavfi -i testsrc=size=65x49:rate=10:duration=1 -c:v rawvideo -pix_fmt bgr24", path));
    Source source(path);
    const std::vector<VideoCompressor> list = videoCompressorsFor(source.video);
    size_t offered = 0, padded = 0;
    for (const VideoCompressor& choice : list) {
        SCOPED_TRACE(choice.name);
        // Passes over entries that state a reason for not being offered, and handler 0, which
        // copies and compresses nothing.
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
        // For this source a note can only announce padding. An entry without one must keep 65 by
        // 49 exactly, one with a note must write the next even size, 66 by 50.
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
    // H.261 knows only 176 by 144 and 352 by 288, so where it is listed it must say that this size
    // is out of reach. A build without it has nothing to check here.
    for (const VideoCompressor& choice : list)
        if (choice.fccHandler == fourCC("H261")) {
            EXPECT_EQ(choice.notOffered, "It cannot write pictures of 65 \u00d7 49.");
        }
}

TEST(CompressRate, AQualityWithADataRateKeepsToTheRateAndIntraOnlyCompressorsIgnoreIt)
{
    Folder folder;
    const std::string path = folder / "detailed.avi";
    ASSERT_TRUE(
        movietools::ffmpeg("-f lavfi -i testsrc2=size=160x120:rate=25:duration=4 -c:v rawvideo -pix_fmt bgr24", path));
    Source source(path);
    const uint32_t cap = 8192;  // bytes per second
    // The cap is written into the record on every call and only the flag varies, so a compressor
    // that took the cap without being asked would be noticed.
    auto bytesSaved = [&](uint32_t fcc, uint32_t flags) {
        Record video;
        videoRecord(video, fcc, 9000, AVICOMPRESSF_VALID | flags);
        video.dwBytesPerSecond = cap;
        const std::string target = folder / "rated.avi";
        const movietools::SaveAttempt result = save(target, source, &video, nullptr);
        EXPECT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        return videoBytes(target);
    };
    for (const uint32_t fcc : {fourCC("FMP4"), fourCC("H264")}) {
        SCOPED_TRACE(fourCCText(fcc));
        const long long capped = bytesSaved(fcc, AVICOMPRESSF_DATARATE);
        // Four seconds at the rate, and a second's worth the rate control may hold in its buffer.
        EXPECT_LE(capped, 5LL * cap);
        // The same quality without the flag has to spend over three times as much. Otherwise the
        // limit above could have been met without any rate control at work.
        EXPECT_GT(bytesSaved(fcc, 0), 3 * capped) << "the quality alone spends far more";
    }
    const uint32_t mjpg = fourCC("MJPG");
    // MJPEG codes each picture by itself, and the same input with the same quality gives the same
    // bytes, so the two sizes must agree exactly.
    EXPECT_EQ(bytesSaved(mjpg, AVICOMPRESSF_DATARATE), bytesSaved(mjpg, 0));
}

namespace {

// The movie chunks of an AVI file in order: 'v' for a picture, 'a' for sound, with the sizes of
// the sound chunks.
struct Layout {
    std::string order;
    std::vector<uint32_t> soundSizes;
};

// Returns an empty Layout when the file has no top chunk or no movi list, so a caller should check
// the sizes before relying on them.
Layout layout(const std::string& path)
{
    Layout out;
    const riff::File file{std::filesystem::path(path)};
    // Only the first top-level chunk is searched, which is where a movie of a few seconds has its
    // data.
    const riff::Chunk* movi = file.top().empty() ? nullptr : file.top().front().findList(riff::fcc("movi"));
    if (!movi)
        return out;
    for (const riff::Chunk& c : movi->children) {
        const std::string id = riff::fccText(c.id);
        // An id is two digits for the stream and two letters for the kind, as in 00dc for a
        // picture and 01wb for sound. Chunks of other kinds, such as indexes, are left out of the
        // order.
        if (id.size() == 4 && id.substr(2) == "dc") {
            out.order += 'v';
        } else if (id.size() == 4 && id.substr(2) == "wb") {
            out.order += 'a';
            out.soundSizes.push_back(c.size);
        }
    }
    return out;
}

}  // namespace

TEST(CompressInterleave, SoundInBlocksIsWrittenInChunksOfTheChosenFramesAndStaysInSync)
{
    Folder folder;
    const std::string path = folder / "sync.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(3.02, 44100, 2) + " -c:v mjpeg -c:a pcm_s16le", path));
    Source source(path);
    const std::vector<double> beeps = movietools::beepOnsets(path);
    ASSERT_EQ(beeps.size(), 3u);
    const AudioCompressor* ima = imaAdpcm();
    ASSERT_TRUE(ima);
    struct Case {
        const char* name;
        std::string format;
        uint32_t frameBytes;  // sound bytes per video frame (1764 samples)
        double tolerance;
    };
    // A frame at 25 a second lasts 44100 / 25 = 1764 samples. In 16-bit stereo these take 1764 * 4
    // = 7056 bytes. IMA puts 1017 samples into a block of 1024 bytes, which gives 1776 bytes a
    // frame, and its tolerance is one such block, 23 ms.
    const Case cases[] = {
        {"pcm copy", source.audio->format(), 1764 * 4, 0.002},
        {"ima", waveFormatFor(*ima, 44100, 2, 0), 1764 * 1024 / 1017, 1017.0 / 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool on : {false, true}) {
            SCOPED_TRACE(on ? "interleaved every 5 frames" : "not interleaved");
            Record video, audio;
            videoRecord(video, 0);
            audioRecord(audio, c.format, AVICOMPRESSF_VALID | (on ? AVICOMPRESSF_INTERLEAVE : 0));
            // Set in both rounds, so that without the flag the number alone must have no effect.
            audio.dwInterleaveEvery = 5;
            const std::string target = folder / "interleaved.avi";
            const movietools::SaveAttempt result = save(target, source, &video, &audio);
            ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
            EXPECT_EQ(movietools::decodeMessages(target), "");
            expectSameTimes(movietools::beepOnsets(target), beeps, c.tolerance, "beeps");
            const Layout chunks = layout(target);
            // The loop for the interleaved case leaves out the last chunk, so fewer than three
            // would prove little.
            ASSERT_GT(chunks.soundSizes.size(), 2u);
            if (on) {
                // One sound chunk of five frames' sound before each run of five pictures.
                for (size_t i = 0; i + 1 < chunks.soundSizes.size(); ++i) {
                    // The last chunk takes whatever sound remains and is not checked. The room up
                    // to six frames is for rounding up to whole blocks: five frames of IMA sound
                    // need 8820 samples, so nine blocks or 9216 bytes, which lies between 8880 and
                    // 10656.
                    EXPECT_GE(chunks.soundSizes[i], 5 * c.frameBytes) << "chunk " << i;
                    EXPECT_LT(chunks.soundSizes[i], 6 * c.frameBytes) << "chunk " << i;
                }
                // The sound comes ahead of the five pictures it belongs to, and two sound chunks
                // never follow each other directly.
                EXPECT_NE(chunks.order.find("avvvvva"), std::string::npos) << chunks.order;
                EXPECT_EQ(chunks.order.find("aa"), std::string::npos) << chunks.order;
            } else {
                // Without interleaving in blocks the sound must stay spread out, with less than
                // two frames' worth in any chunk.
                for (const uint32_t size : chunks.soundSizes)
                    EXPECT_LT(size, 2 * c.frameBytes);
            }
        }
    }
}

// The settings dialog's preview says how many bytes the first picture takes: what the copy itself
// writes for it, for every offered compressor.
TEST(CompressPreview, TheFirstFramesByteCountIsTheCopysOwn)
{
    Folder folder;
    const std::string path = folder / "source.avi";
    ASSERT_TRUE(
        movietools::ffmpeg("-f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -c:v rawvideo -pix_fmt bgr24", path));
    Source source(path);
    size_t compared = 0;
    for (const VideoCompressor& choice : videoCompressorsFor(source.video)) {
        if (!choice.notOffered.empty() || choice.fccHandler == 0)
            continue;
        SCOPED_TRACE(choice.name);
        Record video;
        videoRecord(video, choice.fccHandler);
        const std::string target = folder / "copy.avi";
        const movietools::SaveAttempt result = save(target, source, &video, nullptr);
        if (result.outcome != SaveOutcome::Written) {
            ADD_FAILURE() << "offered but not written: " << result.reason;
            continue;
        }
        const std::vector<long long> sizes = videoPacketSizes(target);
        // Must hold before front() is used below.
        ASSERT_FALSE(sizes.empty());
        PreviewFrame preview;
        // The preview gets the very record that the save used, so the two differ only in the path
        // taken.
        ASSERT_NO_THROW(preview = previewFirstFrame(source.video, video));
        // The sizes agree to the byte only if the preview sets up its encoder just as the save
        // does; a change to one of the two has to be made in the other.
        EXPECT_EQ(static_cast<long long>(preview.compressedBytes), sizes.front());
        ++compared;
    }
    // Entries may be skipped or fail above, so this makes sure that enough of them were really
    // compared.
    EXPECT_GT(compared, 10u);
}

// Every compressor that offers the data rate keeps to it: asked 102.4 kbit/s over 10 s, the pictures
// take within 10 % of that.
TEST(CompressRate, EveryCompressorOfferingADataRateKeepsToIt)
{
    Folder folder;
    const std::string path = folder / "moving.avi";
    ASSERT_TRUE(
        movietools::ffmpeg("-f lavfi -i testsrc2=size=160x120:rate=25:duration=10 -c:v rawvideo -pix_fmt bgr24", path));
    Source source(path);
    const uint32_t bytesPerSecond = 12800;  // 102.4 kbit/s
    size_t checked = 0;
    for (const VideoCompressor& choice : videoCompressorsFor(source.video)) {
        // Compressors that ignore a data rate, such as those that code each picture alone, have no
        // promise to keep here.
        if (!choice.notOffered.empty() || !choice.dataRate)
            continue;
        SCOPED_TRACE(choice.name);
        Record video;
        videoRecord(video, choice.fccHandler, 0xFFFFFFFFu, AVICOMPRESSF_VALID | AVICOMPRESSF_DATARATE);
        video.dwBytesPerSecond = bytesPerSecond;
        const std::string target = folder / "rated.avi";
        const movietools::SaveAttempt result = save(target, source, &video, nullptr);
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        // The clip lasts 10 s, so this is the mean rate in bytes per second. It may lie between
        // 11520 and 14080.
        const double got = static_cast<double>(videoBytes(target)) / 10.0;
        // Printed for passing compressors as well, so a slow drift can be seen before it breaks
        // the limit: 13440 bytes per second shows as 5 %.
        std::cout << choice.name << ": " << 100.0 * (got - bytesPerSecond) / bytesPerSecond << " %\n";
        EXPECT_NEAR(got, bytesPerSecond, 0.1 * bytesPerSecond);
        ++checked;
    }
    EXPECT_GT(checked, 5u);
}
