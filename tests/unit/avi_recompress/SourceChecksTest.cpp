// SPDX-License-Identifier: GPL-3.0-or-later
// Sources that are damaged, that change after they were opened, or that are not movie files at
// all: what is opened, what is refused with which message, and what a copy of a damaged source
// holds. Sources are made by the ffmpeg command line and results checked with ffprobe/ffmpeg.
#include "tests/unit/avi_recompress/SaveFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/MovieTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/stat.h>

using namespace savefixtures;
using movietools::Folder;
namespace fs = std::filesystem;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// A 31-instrument tracker module: a title, empty instruments, a one-entry song and one empty
// pattern. Players turn such a file into minutes of sound.
std::string trackerModule()
{
    // 1084 bytes of header plus one pattern: 64 rows of 4 channels at 4 bytes each make 1024. All
    // of it starts as zeros, so what is not set below stays empty, including the order table,
    // whose first entry then names pattern 0.
    std::string mod(1084 + 1024, '\0');
    // Five characters replace five bytes. Each replace here keeps the length, as a longer or
    // shorter text would shift the fields behind it.
    mod.replace(0, 5, "tune!");
    // A title of 20 bytes and 31 instrument records of 30 bytes come first: 20 + 930 = 950.
    mod[950] = 1;    // song length
    mod[951] = 127;  // restart position
    // The order table fills bytes 952 to 1079, so the tag stands at 1080 and the pattern data
    // begins right behind it at 1084.
    mod.replace(1080, 4, "M.K.");
    return mod;
}

// What opening `path` came to: opened, refused (with the message) or failed otherwise.
struct Opened {
    // At most one flag is set. With both false, the open failed in some other way and `text` says
    // how.
    bool opened = false;
    bool refused = false;
    std::string text;
};

// Turns the exception into a value, so that a table of cases can check the outcome, also when the
// open ran on another thread. Exceptions of other types pass through.
Opened tryOpen(const std::string& path)
{
    Opened o;
    try {
        // The opened source is dropped at once; what counts is whether the call throws.
        openSource(path);
        o.opened = true;
    } catch (const SourceRefused& e) {
        // The refusal has its own handler, placed first, so that it is told apart from other
        // platform errors.
        o.refused = true;
        o.text = e.what();
    } catch (const platform::Error& e) {
        o.text = e.what();
    }
    return o;
}

}  // namespace

// Three files are text or music that FFmpeg can play, three paths are no regular files. Each must
// be refused with its own path and the reason in the message, and without blocking.
TEST(SourceChecks, OnlyRegularFilesInMovieContainersAreOpenedAndTheRestIsRefusedSayingWhy)
{
    Folder folder;
    // The playlist and the concat list both name this file relatively, so it must exist beside
    // them or ffprobe could not read them.
    const std::string other = folder / "other.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1, 5, "64x48") + " -c:v mjpeg", other));
    const std::string playlist = folder / "movie.avi";
    writeFile(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nother.avi\n#EXT-X-ENDLIST\n");
    const std::string concat = folder / "list.avi";
    writeFile(concat, "ffconcat version 1.0\nfile other.avi\n");
    const std::string module = folder / "tune.mod";
    writeFile(module, trackerModule());
    // FFmpeg itself reads all three, and so would a reader that takes whatever it can probe.
    for (const std::string& path : {playlist, concat, module})
        ASSERT_EQ(movietools::run("ffprobe -v error " + movietools::quoted(path)).status, 0) << path;
    const std::string fifo = folder / "pipe.avi";
    // With no process ever opening the other end, a plain blocking open for reading would wait
    // here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {playlist, "not a movie container"},
        {concat, "not a movie container"},
        {module, "not a movie container"},
        {fifo, "not a regular file"},
        {folder.path().string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A FIFO without a writer would block an ordinary open for ever.
        auto pending = std::async(std::launch::async, [&] { return tryOpen(c.path); });
        // An open that hangs is recorded as a failure after a minute, with the path in the trace.
        ASSERT_EQ(pending.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the open blocks";
        // get() also rethrows what tryOpen did not catch.
        const Opened o = pending.get();
        EXPECT_TRUE(o.refused) << o.text;
        EXPECT_NE(o.text.find(c.path), std::string::npos) << o.text;
        EXPECT_NE(o.text.find(c.says), std::string::npos) << o.text;
    }
}

// Each name carries an extension that does not fit its contents, so an open that went by the name
// would take the wrong container or refuse the file.
TEST(SourceChecks, EveryFileContainerOpensWhateverItsNameSays)
{
    Folder folder;
    struct Case {
        const char* name;
        const char* args;
        // Passed with -f, because ffmpeg would otherwise choose the container from the misleading
        // extension.
        const char* muxer;
        bool video;
        bool audio;
    } cases[] = {
        {"avi.mkv", "-c:v mjpeg -c:a pcm_s16le", "avi", true, true},
        {"mkv.avi", "-c:v mpeg4 -c:a libvorbis", "matroska", true, true},
        {"webm.avi", "-c:v libvpx -c:a libopus", "webm", true, true},
        {"mp4.avi", "-c:v mpeg4 -c:a aac", "mp4", true, true},
        {"mov.avi", "-c:v mjpeg -c:a pcm_s16le", "mov", true, true},
        {"ts.avi", "-c:v mpeg2video -c:a mp2", "mpegts", true, true},
        {"ps.avi", "-c:v mpeg2video -c:a mp2", "vob", true, true},
        {"flv.avi", "-c:v flv -c:a mp3", "flv", true, true},
        {"ogg.avi", "-vn -c:a libvorbis", "ogg", false, true},
        {"wav.avi", "-vn -c:a pcm_s16le", "wav", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(movietools::ffmpeg(
            movietools::videoInput(1) + " " + movietools::audioInput(1) + " -f " + c.muxer + " " + c.args, path));
        const SourceFile file = openSource(path);
        // The last two cases hold sound alone: asking for their video stream must give an empty
        // result, not a failure.
        EXPECT_EQ(static_cast<bool>(file.stream(streamtypeVIDEO)), c.video);
        EXPECT_EQ(static_cast<bool>(file.stream(streamtypeAUDIO)), c.audio);
    }
}

namespace {

// A source replaced between its open and its use: the same name, other contents.
struct Replacement {
    // Shown in the trace of a failing round.
    const char* name;
    std::string opened;  // empty: video and sound
    // The ffmpeg arguments for the file that takes the opened one's place.
    std::string args;
};

}  // namespace

// Each round opens a source, overwrites its file with a different movie and then uses the stale
// handle. Save and preview must both notice, and the save must do so without touching the target.
TEST(SourceChecks, ASourceChangedSinceItWasOpenedIsRefusedBySaveAndPreviewAndTheTargetStays)
{
    Folder folder;
    const std::string path = folder / "source.avi";
    const std::string opened = movietools::videoInput(1) + " " + movietools::audioInput(1) +
                               " -c:v mjpeg -c:a pcm_s16le";
    // The two -map options keep the input order, sound as stream 0 and video as stream 1; ffmpeg's
    // own choice would put the video first.
    const std::string soundFirst = movietools::audioInput(1) + " " + movietools::videoInput(1) +
                                   " -map 0 -map 1 -c:v mjpeg -c:a pcm_s16le";
    // Each row changes something about the streams: how many there are, their order, the picture
    // size or the codecs. In the third row the video was opened as stream 1, while the new file
    // has stream 0 alone.
    const Replacement replacements[] = {
        {"video only", "", movietools::videoInput(1) + " -c:v mjpeg"},
        {"sound first", "", soundFirst},
        // The video stream's index lies past the streams the new file has.
        {"sound first, then sound only", soundFirst, movietools::audioInput(1) + " -c:a pcm_s16le"},
        {"two more streams", "",
         movietools::videoInput(1) + " " + movietools::audioInput(1) + " " + movietools::audioInput(1) + " " +
             movietools::videoInput(1) + " -map 0 -map 1 -map 2 -map 3 -c:v mjpeg -c:a pcm_s16le"},
        {"larger picture", "",
         movietools::videoInput(1, 25, "640x480") + " " + movietools::audioInput(1) + " -c:v mjpeg -c:a pcm_s16le"},
        {"other codec", "", movietools::videoInput(1) + " " + movietools::audioInput(1) + " -c:v rawvideo -c:a pcm_u8"},
    };
    const std::string target = folder / "old.avi";
    // Not a movie, just bytes that can be compared after each refused save.
    writeFile(target, "old");
    for (const Replacement& r : replacements) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(movietools::ffmpeg(r.opened.empty() ? opened : r.opened, path));
        // The source has to be opened before the second ffmpeg run, otherwise it would describe
        // the new file and nothing would have changed.
        Source source(path);
        ASSERT_TRUE(source.video && source.audio);
        ASSERT_TRUE(movietools::ffmpeg(r.args, path));

        Record video, audio;
        videoRecord(video, fourCC("MJPG"));
        audioRecord(audio, source.audio->format());
        const movietools::SaveAttempt saved = save(target, source, &video, &audio);
        EXPECT_FALSE(saved.outcome);
        EXPECT_EQ(saved.reason, path + " has changed since it was opened; open it again.");
        try {
            // Expected to throw; the line behind it is reached only when the preview wrongly
            // succeeds.
            previewFirstFrame(source.video, video);
            ADD_FAILURE() << "a preview of the changed source";
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), path + " has changed since it was opened; open it again.");
        }
        EXPECT_EQ(readFile(target), "old");
    }
    // Counted after all rounds. Every round reuses the same two names, so a third entry would be a
    // leftover of some refused save.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2)
        << "the source and the old target, no temporary";
}

// Cuts a movie off inside a packet, copies it and compares the copy with what the ffmpeg command
// line makes of the same cut file. The expected amounts thus come from another program rather than
// from constants.
TEST(SourceChecks, PacketsThatDoNotDecodeAreLeftOutCountedAndTheRestIsWritten)
{
    Folder folder;
    struct Case {
        const char* name;
        std::string args;
        double keep;  // the share of the file kept, cutting it within a frame
        bool video;
    } cases[] = {
        {"raw video cut mid-frame", movietools::videoInput(2, 25, "320x240") + " -c:v rawvideo -pix_fmt bgr24", 0.71,
         true},
        {"PCM sound cut mid-block", movietools::audioInput(2, 44100, 2) + " -c:a pcm_s24le -block_size 3000", 0.63,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = folder / "whole.avi";
        ASSERT_TRUE(movietools::ffmpeg(c.args, whole));
        std::string bytes = readFile(whole);
        const std::string cut = folder / "cut.avi";
        // The share is taken of the whole file. For the raw video, 50 frames times 0.71 is about
        // 35.5, so some 35 frames stay whole and the next one ends about halfway.
        writeFile(cut, bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * c.keep)));

        // The command line writes every whole frame of the cut file.
        const std::string reference = folder / "reference.avi";
        ASSERT_TRUE(movietools::ffmpeg("-i " + movietools::quoted(cut) + (c.video ? " -c:v mjpeg" : " -c:a pcm_s16le"),
                                       reference));

        Source source(cut);
        Record video, audio;
        const std::string target = folder / "copy.avi";
        movietools::SaveAttempt saved;
        // One kind of stream is copied per case; the other record is passed as null and its
        // variable stays unused.
        if (c.video) {
            videoRecord(video, fourCC("MJPG"));
            saved = save(target, source, &video, nullptr);
        } else {
            // Points into `choices`, which is therefore a named local that lives until the format
            // has been derived from it. The loop does not break, so the last match would win.
            const AudioCompressor* pcm16 = nullptr;
            const std::vector<AudioCompressor> choices = audioCompressors();
            for (const AudioCompressor& a : choices)
                if (a.formatTag == WAVE_FORMAT_PCM && a.bitsPerSample == 16)
                    pcm16 = &a;
            ASSERT_TRUE(pcm16);
            audioRecord(audio, waveFormatFor(*pcm16, 44100, 2, 0));
            saved = save(target, source, nullptr, &audio);
        }
        ASSERT_EQ(saved.outcome, SaveOutcome::Written) << saved.reason;
        // The cut goes through a single packet and everything behind it is gone, so exactly one is
        // left out.
        EXPECT_EQ(saved.skippedPackets, 1) << "the one packet cut short";
        if (c.video) {
            const long long frames = movietools::number(movietools::stream(movietools::probe(target), "video"),
                                                        "nb_read_frames");
            EXPECT_EQ(frames,
                      movietools::number(movietools::stream(movietools::probe(reference), "video"), "nb_read_frames"));
            // Keeps the equality above from passing on two files that are both nearly empty.
            EXPECT_GT(frames, 30);
        } else {
            // Sound is compared with a tolerance of 1000 samples, not exactly as the frames are.
            EXPECT_NEAR(static_cast<double>(movietools::decodedSamples(target)),
                        static_cast<double>(movietools::decodedSamples(reference)), 1000);
        }
        // No decoder message at all: the damaged data was not carried into the copy.
        EXPECT_EQ(movietools::decodeMessages(target), "");
    }
}

// A source truncated or replaced under its name while a copy reads it: the copy fails saying so,
// on one thread and on several, and the older target is left byte for byte as it was (ffprobe
// still reads all of it), with no file left beside it.
TEST(SourceChecks, ASourceThatChangesDuringTheCopyFailsItAndTheOldTargetStays)
{
    Folder folder;
    const std::string path = folder / "source.avi";
    const std::string args = movietools::videoInput(4, 25, "160x120") + " " + movietools::audioInput(4) +
                             " -c:v mjpeg -c:a pcm_s16le";
    const std::string target = folder / "old.avi";
    // A real movie this time, so that its packets can be read again after the failed copy as well
    // as its bytes.
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1, 25, "64x48") + " -c:v mjpeg", target));
    const std::string oldBytes = readFile(target);
    const std::string oldPackets = movietools::packetHashes(target);
    // Two empty hash lists would compare equal below and prove nothing.
    ASSERT_FALSE(oldPackets.empty());
    const std::string other = folder / "other.avi";

    enum class Change { Truncated, Replaced };
    struct Case {
        const char* name;
        Change change;
        // 1 copies on one thread; 0 asks for the default count, which is the staged copy.
        int threads;
    } cases[] = {
        {"truncated, one thread", Change::Truncated, 1},
        {"truncated, staged", Change::Truncated, 0},
        {"replaced by a rename, one thread", Change::Replaced, 1},
        {"replaced by a rename, staged", Change::Replaced, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew each round, because the round before truncated or replaced it and then removed
        // it.
        ASSERT_TRUE(movietools::ffmpeg(args, path));
        if (c.change == Change::Replaced) {
            // The same streams, codecs and picture size at a coarser quality, so the layout does
            // not give the swap away. It lies in the same folder, so the rename puts it in place
            // in one step.
            ASSERT_TRUE(movietools::ffmpeg(args + " -q:v 20", other));
        }
        Source source(path);
        ASSERT_TRUE(source.video && source.audio);
        Record video, audio;
        videoRecord(video, fourCC("MJPG"));
        audioRecord(audio, source.audio->format());
        bool changed = false;
        const SaveCallback changeAtAThird = [&](int16_t percent) -> int16_t {
            // The flag lets the change happen once, though progress is reported repeatedly: a
            // second rename would find no other.avi. Truncating to 15 percent at a progress of 30
            // or more leaves the end of the file well behind that point. Multiplying before
            // dividing matters, as 15 / 100 alone is 0 in integers.
            if (!changed && percent >= 30) {
                changed = true;
                if (c.change == Change::Truncated)
                    fs::resize_file(path, fs::file_size(path) * 15 / 100);
                else
                    fs::rename(other, path);
            }
            return saveGoOn;
        };
        setSaveThreads(c.threads);
        const movietools::SaveAttempt saved = save(target, source, &video, &audio, changeAtAThird);
        // The thread count outlives this copy, so the default is put back for the next round and
        // later tests.
        setSaveThreads(0);
        // Without this a copy that failed early for another reason could look like a detected
        // change.
        EXPECT_TRUE(changed) << "the copy never reached a third";
        EXPECT_FALSE(saved.outcome) << "a copy of a changed source was reported as written";
        // A different message from the one for a source that had already changed before the save
        // began.
        EXPECT_EQ(saved.reason, "The source changed while it was being copied.");
        // Compared inside EXPECT_TRUE, so a failure does not print the bytes of both movies.
        EXPECT_TRUE(readFile(target) == oldBytes) << "the old target was replaced";
        EXPECT_EQ(movietools::packetHashes(target), oldPackets);
        EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"old.avi", "source.avi"}))
            << "a file was left beside the target";
        fs::remove(path);
    }
}
