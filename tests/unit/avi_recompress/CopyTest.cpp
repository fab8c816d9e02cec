// SPDX-License-Identifier: GPL-3.0-or-later
// "No Recompression" copies of sources made by the ffmpeg command line: the sound keeps its timing
// and its header's meaning, video from other containers gets the bitstream filters an AVI file
// needs, and our own block-based sound copies again. A sync source (a flash and a beep on every
// whole second) shows the timing; ffmpeg decodes every copy and must say nothing.
#include "tests/unit/avi_recompress/SaveFixtures.h"
#include "tests/support/MovieTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::avi;
using namespace savefixtures;
using movietools::Folder;

namespace {

// One sound encoder to copy from. The framed flag picks which header rule the copy is held to: a
// sample size of 0, or an average byte rate worked out from the block size and duration.
struct SoundCopyCase {
    const char* name;
    const char* soundArgs;
    bool framed;  // counted one packet per frame (dwSampleSize 0); else in blocks
};

const SoundCopyCase soundCopyCases[] = {
    {"ac3", "-c:a ac3", true},
    {"mp3", "-c:a libmp3lame", true},
    {"aac", "-c:a aac", true},
    // ffmpeg writes these with a wrong average byte rate in the format.
    {"ima_adpcm", "-c:a adpcm_ima_wav", false},
    {"ms_adpcm", "-c:a adpcm_ms", false},
};

}  // namespace

// Encodes the sync source with each sound format, copies it and compares the copy with that
// encoded file, not with whole seconds, so a delay the encoder put in does not count against the
// copy.
TEST(CopySound, KeepsItsTimingAndTheMeaningOfItsHeader)
{
    Folder folder;
    for (const SoundCopyCase& c : soundCopyCases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string(c.name) + "-source.avi");
        ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(3.02, 44100, 2) + " -c:v mpeg4 " + c.soundArgs, path));
        Source source(path);
        ASSERT_TRUE(source.video && source.audio);
        const std::string target = folder / (std::string(c.name) + ".avi");
        const movietools::SaveAttempt result = saveCopy(target, source);
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;

        EXPECT_EQ(movietools::decodeMessages(target), "");
        const std::vector<double> beeps = movietools::beepOnsets(path);
        ASSERT_EQ(beeps.size(), 3u);
        expectSameTimes(movietools::beepOnsets(target), beeps, 0.002, "beeps");
        expectSameTimes(movietools::flashOnsets(target), movietools::flashOnsets(path), 0.002, "flashes");
        EXPECT_EQ(movietools::packetHashes(target), movietools::packetHashes(path));

        const SoundHeader was = soundHeader(path);
        const SoundHeader now = soundHeader(target);
        EXPECT_EQ(now.sampleSize, was.sampleSize);
        EXPECT_EQ(now.length, was.length);
        // Compares rate / scale of both headers by cross-multiplying, which avoids rounding and a
        // division by zero. The 64-bit factors keep the products from overflowing. A scale of 1152
        // with a rate of 44100 equals 576 with 22050, as 1152 * 22050 = 576 * 44100.
        EXPECT_EQ(now.scale * uint64_t{was.rate}, was.scale * uint64_t{now.rate}) << "units per second changed";
        if (c.framed) {
            EXPECT_EQ(now.sampleSize, 0u);
        } else {
            // The true rate of blocks of blockAlign bytes lasting scale/rate seconds each.
            ASSERT_NE(now.scale, 0u);
            EXPECT_EQ(now.avgBytesPerSec, uint64_t{now.blockAlign} * now.rate / now.scale);
            // If the source's rate were already right, the check above would pass on a header
            // copied as it was; this one makes sure the case still tests something.
            EXPECT_NE(now.avgBytesPerSec, was.avgBytesPerSec) << "the source's header was expected to be wrong";
        }
    }
}

// A sound that starts 0.48 s after the pictures (the flashes stay on the whole seconds, the beeps
// come 0.48 s after them, the sound ending on a beep) keeps that delay in the copy, copied as it is beside pictures copied or
// re-compressed. Framed sound starts on a whole frame of its own (AAC: 21.3 ms), so its delay is
// kept to within half a frame; sound in blocks and the pictures to within a millisecond or two.
TEST(CopySound, ASoundThatStartsLateKeepsItsDelay)
{
    Folder folder;
    struct Case {
        const char* name;
        const char* args;
        const char* encoder;
        double tolerance;  // seconds
    };
    const Case cases[] = {
        {"aac.mkv", "-c:v libx264 -bf 0 -c:a aac", "libx264", 0.5 * 1024 / 44100 + 0.002},
        {"mp3.mkv", "-c:v mjpeg -c:a libmp3lame", "libmp3lame", 0.5 * 1152 / 44100 + 0.002},
        {"ac3.mp4", "-c:v mpeg4 -c:a ac3", "ac3", 0.5 * 1536 / 44100 + 0.002},
        {"pcm.mkv", "-c:v mjpeg -c:a pcm_s16le", "mjpeg", 0.002},
    };
    const std::string beep = "if(lt(mod(t\\,1)\\,0.04)\\,0.8*sin(2*PI*1000*t)\\,0)";
    const std::string inputs =
        "-f lavfi -i \"color=c=black:s=64x48:r=25:d=3.02,drawbox=c=white:t=fill:enable='lt(mod(t\\,1)"
        "\\,0.04)'\" -itsoffset 0.48 -f lavfi -i \"aevalsrc='" +
        beep + "':s=44100:d=2.02\"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!haveEncoder(c.name, c.encoder))
            continue;
        const std::string path = folder / c.name;
        ASSERT_TRUE(movietools::ffmpeg(inputs + " " + c.args, path));
        const std::vector<double> beeps = movietools::beepOnsets(path);
        const std::vector<double> flashes = movietools::flashOnsets(path);
        ASSERT_EQ(beeps.size(), 2u);
        ASSERT_NEAR(beeps[0] - flashes[1], 0.48, 0.025) << "the source's sound does not start late";
        for (const bool recompress : {false, true}) {
            SCOPED_TRACE(recompress ? "pictures re-compressed" : "pictures copied");
            Source source(path);
            Record video, audio;
            videoRecord(video, recompress ? fourCC("MJPG") : 0);
            audioRecord(audio, source.audio->format());
            const std::string target = folder / "late.avi";
            const movietools::SaveAttempt result = save(target, source, &video, &audio);
            ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
            EXPECT_EQ(movietools::decodeMessages(target), "");
            expectSameTimes(movietools::beepOnsets(target), beeps, c.tolerance, "beeps");
            expectSameTimes(movietools::flashOnsets(target), flashes, 0.002, "flashes");
        }
    }
}

// Saves PCM as IMA ADPCM, then opens that file and copies it. The second half shows that what the
// first half wrote can be read back as a source and goes through with its packets unchanged.
TEST(CopySound, OurOwnImaAdpcmStatesItsTrueRateAndCopiesAgain)
{
    Folder folder;
    const std::string path = folder / "pcm.avi";
    // The map argument keeps only the second input, the sound, so the file has no video stream and
    // the saves below pass null for the video record.
    ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(3.02, 44100, 1) + " -map 1 -c:a pcm_s16le", path));
    const AudioCompressor* ima = imaAdpcm();
    ASSERT_TRUE(ima);
    // A mono block holds one sample in its 4-byte header and two in each of the other 1020 bytes:
    // 1 + 2 * 1020 = 2041 samples, or 46 ms.
    const double block = 2041.0 / 44100;  // one IMA block of 1024 bytes, mono

    Source source(path);
    Record toIma;
    audioRecord(toIma, waveFormatFor(*ima, 44100, 1, 0));
    const std::string first = folder / "ima.avi";
    movietools::SaveAttempt result = save(first, source, nullptr, &toIma);
    ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
    EXPECT_EQ(soundHeader(first).avgBytesPerSec, 22125u);  // 44100 * 1024 / 2041
    // A sound-only AVI file's length is estimated from its size and that rate: within its few
    // kilobytes of headers of the truth (the rate ffmpeg's own encoder states makes it 4.3 s).
    const QJsonObject probed = movietools::probe(first);
    // At 22125 bytes per second, 0.25 s stands for about 5.5 kilobytes of headers, and it still
    // shuts out the 4.3 s of the other rate.
    EXPECT_NEAR(movietools::real(probed.value("format").toObject(), "duration"), 3.02, 0.25);
    const std::vector<double> beeps = movietools::beepOnsets(path);
    expectSameTimes(movietools::beepOnsets(first), beeps, block, "beeps of the compressed copy");

    Source again(first);
    Record copy;
    audioRecord(copy, again.audio->format());
    const std::string second = folder / "ima-copy.avi";
    result = save(second, again, nullptr, &copy);
    ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
    EXPECT_EQ(movietools::decodeMessages(second), "");
    EXPECT_EQ(movietools::packetHashes(second), movietools::packetHashes(first));
    expectSameTimes(movietools::beepOnsets(second), movietools::beepOnsets(first), 0.002, "beeps of the copy");
    EXPECT_EQ(soundHeader(second).avgBytesPerSec, 22125u);
}

// MP4, Matroska and MOV store H.264 units behind length prefixes, where an AVI file usually holds
// start codes. The packet bytes may therefore change in the copy, so the test compares picture
// counts and times, not packet hashes.
TEST(CopyVideo, H264FromOtherContainersIsWrittenTheWayAviFilesHoldIt)
{
    Folder folder;
    struct Case {
        const char* name;
        const char* encoder;
        const char* container;
    };
    const Case cases[] = {
        {"h264-mp4", "libx264", "mp4"},
        {"h264-mkv", "libx264", "mkv"},
        {"h264-mov", "libx264", "mov"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!haveEncoder(c.name, c.encoder))
            continue;
        const std::string path = folder / (std::string(c.name) + "." + c.container);
        ASSERT_TRUE(movietools::ffmpeg(
            movietools::syncInputs(2.02, 44100, 2) + " -c:v " + c.encoder + " -bf 2 -c:a aac", path));
        Source source(path);
        const std::string target = folder / (std::string(c.name) + ".avi");
        const movietools::SaveAttempt result = saveCopy(target, source);
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        EXPECT_EQ(movietools::decodeMessages(target), "");
        const QJsonObject v = movietools::stream(movietools::probe(target), "video");
        EXPECT_EQ(movietools::number(v, "nb_read_frames"),
                  movietools::number(movietools::stream(movietools::probe(path), "video"), "nb_read_frames"));
        // An AVI file, which has no presentation times, shows H.264 with B-frames later by its
        // reordering depth (two frames here) and plays the 1024 samples of AAC's start-up that MP4
        // and Matroska skip; sound and pictures stay within a frame and a sound packet of each other.
        const std::vector<double> flashes = movietools::flashOnsets(target);
        const std::vector<double> beeps = movietools::beepOnsets(target);
        // Two pictures of delay at 25 a second are 0.08 s; the limit of 0.1 s leaves half a
        // picture to spare.
        expectSameTimes(flashes, movietools::flashOnsets(path), 2.5 / 25, "flashes");
        // expectBeepsOnFlashes checks nothing when a list is too short, so the counts are asserted
        // before it is called. In 2.02 s there are flashes at 0, 1 and 2 s, and the beep at 0 is
        // not counted.
        ASSERT_EQ(beeps.size(), 2u);
        ASSERT_EQ(flashes.size(), 3u);
        expectBeepsOnFlashes(beeps, flashes, 1.0 / 25 + 1024.0 / 44100);
    }
}

TEST(CopyPreview, CountsTheFirstFramesOwnPacketWhenTheDecoderNeedsMoreToShowIt)
{
    Folder folder;
    struct Case {
        const char* name;
        const char* args;
    };
    const Case cases[] = {
        {"h264.mp4", "-c:v libx264 -bf 2"},
        {"h264.avi", "-c:v libx264 -bf 2"},
        {"mpeg4.avi", "-c:v mpeg4 -bf 2"},
        {"mjpeg.avi", "-c:v mjpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(
            movietools::ffmpeg("-f lavfi -i testsrc2=size=96x64:rate=25:duration=1 " + std::string(c.args), path));
        const std::vector<long long> sizes = videoPacketSizes(path);
        ASSERT_FALSE(sizes.empty());
        Source source(path);
        Record copy;
        videoRecord(copy, 0);
        const PreviewFrame preview = previewFirstFrame(source.video, copy);
        EXPECT_EQ(static_cast<long long>(preview.compressedBytes), sizes.front());
    }
}

TEST(CopyRefused, WhatAnAviFileCannotHoldAsItIsIsRefusedWithWhatToDoAndNoFile)
{
    Folder folder;
    struct Case {
        const char* name = nullptr;
        const char* args = nullptr;
        const char* encoder = nullptr;
        bool video = false;  // the stream refused is the video
        const char* says = nullptr;
        // The settings dialog knows the sound by its format tag alone: E-AC-3 has none of its
        // own (it shares AC-3's), so only the save says why.
        bool dialogKnows = true;
    };
    const Case cases[] = {
        {"flac.mkv", "-c:v mjpeg -c:a flac", "flac", false, "Choose a sound format."},
        // As ffmpeg writes it into an AVI file (format tag 0) and from another container.
        {"eac3.avi", "-c:v mjpeg -c:a eac3", "eac3", false, "readers would time its frames by their bytes", false},
        {"eac3.mkv", "-c:v mjpeg -c:a eac3", "eac3", false, "Choose a sound format.", false},
        {"opus.webm", "-c:v libvpx-vp9 -c:a libopus", "libopus", false, "choose a compressor"},
        {"hevc.mkv", "-c:v libx265 -x265-params log-level=error -c:a aac", "libx265", true, "choose a compressor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!haveEncoder(c.name, c.encoder))
            continue;
        const std::string path = folder / c.name;
        ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(1.02) + " " + c.args, path));
        Source source(path);
        ASSERT_TRUE(source.audio);
        const std::string target = folder / "refused.avi";
        const movietools::SaveAttempt result = saveCopy(target, source);
        EXPECT_FALSE(result.outcome.has_value());
        EXPECT_NE(result.reason.find(c.says), std::string::npos) << result.reason;
        EXPECT_FALSE(std::filesystem::exists(target));
        const std::vector<VideoCompressor> list = videoCompressorsFor(source.video);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front().notOffered.empty(), !c.video) << list.front().notOffered;
        WaveFormatEx wfx;
        std::memcpy(&wfx, source.audio->format().data(), sizeof wfx);
        if (c.dialogKnows) {
            EXPECT_EQ(soundCopyRefusal(wfx.wFormatTag, wfx.wBitsPerSample).empty(), c.video);
        }
    }
}

TEST(CopyVideo, CopiesFromEveryKindOfSourceDecodeWithoutAMessage)
{
    Folder folder;
    struct Case {
        const char* name;
        const char* args;
        const char* encoder;
    };
    const Case cases[] = {
        {"mpeg2.ts", "-c:v mpeg2video -c:a mp2", "mpeg2video"},
        {"h264-ac3.ts", "-c:v libx264 -c:a ac3", "libx264"},
        {"mpeg4-aac.mp4", "-c:v mpeg4 -c:a aac", "mpeg4"},
        {"mjpeg-pcm.mov", "-c:v mjpeg -c:a pcm_s16le", "mjpeg"},
        {"flv-mp3.flv", "-c:v flv -c:a libmp3lame", "libmp3lame"},
        {"vp9.webm", "-an -c:v libvpx-vp9 -deadline realtime", "libvpx-vp9"},
        {"ffv1-pcm.mkv", "-c:v ffv1 -c:a pcm_s16le", "ffv1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!haveEncoder(c.name, c.encoder))
            continue;
        const std::string path = folder / c.name;
        ASSERT_TRUE(movietools::ffmpeg(movietools::syncInputs(1.02) + " " + c.args, path));
        Source source(path);
        const std::string target = folder / "copy.avi";
        const movietools::SaveAttempt result = saveCopy(target, source);
        ASSERT_EQ(result.outcome, SaveOutcome::Written) << result.reason;
        EXPECT_EQ(movietools::decodeMessages(target), "");
        EXPECT_EQ(movietools::number(movietools::stream(movietools::probe(target), "video"), "nb_read_frames"),
                  movietools::number(movietools::stream(movietools::probe(path), "video"), "nb_read_frames"));
        // The VP9 source is made with -an and has no sound. The others are allowed one MP2 or MP3
        // packet of 1152 samples plus 2 ms, about 0.028 s.
        if (source.audio) {
            expectSameTimes(movietools::beepOnsets(target), movietools::beepOnsets(path), 1152.0 / 44100 + 0.002,
                            "beeps");
        }
    }
}
