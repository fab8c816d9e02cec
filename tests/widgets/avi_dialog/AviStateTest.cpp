// SPDX-License-Identifier: GPL-3.0-or-later
// The re-compression state: which streams a source hands over, the starting settings, and the
// messages for files that cannot be used.
#include "platform/app/Application.h"
#include "tests/widgets/avi_dialog/Modal.h"
#include "platform/error/Error.h"
#include "squeezel/AviState.h"
#include "tests/support/MovieTools.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>

using namespace platform::avi;
using movietools::Folder;
using squeezel::AviState;

namespace {

// Runs ffmpeg with args and gives back the path it was told to write. A failed run is recorded
// with EXPECT_TRUE, since ASSERT_TRUE can't be used in a function that returns a value, so the
// path comes back even then and the caller goes on with it.
std::string make(const Folder& folder, const std::string& name, const std::string& args)
{
    const std::string path = folder / name;
    EXPECT_TRUE(movietools::ffmpeg(args, path));
    return path;
}

std::string bothKinds(const Folder& folder)
{
    return make(folder, "both.avi",
                movietools::videoInput(1) + " " + movietools::audioInput(1) + " -c:v mjpeg -c:a pcm_s16le");
}

// Slot 0 belongs to video and slot 1 to audio, whatever the order in the file. A kind the state
// says it lacks is skipped, so with neither kind nothing is checked here: callers check HasVideo
// and HasAudio, or the count, themselves.
void expectStartingValues(const AviState& s)
{
    if (s.HasVideo) {
        const CompressOptions& v = *s.SaveOptions[0];
        EXPECT_EQ(v.fccType, streamtypeVIDEO);
        EXPECT_EQ(v.fccHandler, 0u);
        EXPECT_EQ(v.dwKeyFrameEvery, 7u);
        EXPECT_EQ(v.dwQuality, 0xFFFFFFFFu);
        EXPECT_EQ(v.dwBytesPerSecond, 60000u);
        EXPECT_EQ(v.dwFlags, 0xEu);
        EXPECT_TRUE(v.lpFormat.empty());
        EXPECT_TRUE(v.lpParms.empty());
        EXPECT_EQ(v.dwInterleaveEvery, 0u);
    }
    if (s.HasAudio) {
        const CompressOptions& a = *s.SaveOptions[1];
        EXPECT_EQ(a.fccType, streamtypeAUDIO);
        EXPECT_EQ(a.fccHandler, 0u);
        EXPECT_EQ(a.dwKeyFrameEvery, 0u);
        EXPECT_EQ(a.dwQuality, 0u);
        EXPECT_EQ(a.dwBytesPerSecond, 0u);
        EXPECT_EQ(a.dwFlags, 0x8u);
        EXPECT_EQ(a.dwInterleaveEvery, 5u);
        EXPECT_EQ(a.lpFormat.size(), static_cast<size_t>(s.AudioFormatSize));
        // The starting audio format is the source's own, byte for byte. The sizes are compared
        // first because AudioFormatSize is held apart from both strings and has to agree with
        // each.
        const std::string& own = s.Streams[1]->format();
        ASSERT_EQ(own.size(), static_cast<size_t>(s.AudioFormatSize));
        EXPECT_EQ(a.lpFormat, own);
    }
}

}  // namespace

TEST(OpenAviFile, EachSourceHandsOverItsPresentStreamsVideoFirstWithStartingValues)
{
    Folder folder;
    struct Case {
        const char* name;
        std::string args;
        bool video, audio;
    };
    // One row for each mix of kinds. In sound.avi the audio is the file's only stream, yet it must
    // land in slot 1 and leave slot 0 empty.
    const Case cases[] = {
        {"both.avi", movietools::videoInput(1) + " " + movietools::audioInput(1) + " -c:v mjpeg -c:a pcm_s16le", true,
         true},
        {"sound.avi", movietools::audioInput(1, 22050, 1) + " -c:a adpcm_ima_wav", false, true},
        {"video.avi", movietools::videoInput(1) + " -c:v mpeg4", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = make(folder, c.name, c.args);
        // A fresh state for each row, so no stream or setting of the row before can make this one
        // pass.
        AviState state;
        ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
        EXPECT_EQ(state.HasVideo, c.video);
        EXPECT_EQ(state.HasAudio, c.audio);
        EXPECT_EQ(static_cast<bool>(state.Streams[0]), c.video);
        EXPECT_EQ(static_cast<bool>(state.Streams[1]), c.audio);
        EXPECT_EQ(state.PresentCount(), int(c.video) + int(c.audio));
        // The info record of a kind the file lacks keeps a type of 0.
        EXPECT_EQ(state.VideoInfo.fccType, c.video ? streamtypeVIDEO : 0u);
        EXPECT_EQ(state.AudioInfo.fccType, c.audio ? streamtypeAUDIO : 0u);
        expectStartingValues(state);

        // presentStreams fills both arrays from the front without gaps and returns how many it
        // filled, so i moves on only past a kind that is present. For sound.avi the audio is at
        // slot 1 of the state but at position 0 here. The option pointers must be the state's own
        // records, not copies: the state keeps ownership, and a change made through them reaches
        // its settings.
        PSourceStream streams[2];
        CompressOptions* options[2] = {};
        ASSERT_EQ(state.presentStreams(streams, options), state.PresentCount());
        int i = 0;
        if (c.video) {
            EXPECT_EQ(streams[i], state.Streams[0]);
            EXPECT_EQ(options[i++], state.SaveOptions[0].get());
        }
        if (c.audio) {
            EXPECT_EQ(streams[i], state.Streams[1]);
            EXPECT_EQ(options[i++], state.SaveOptions[1].get());
        }
    }
}

TEST(OpenAviFile, MoreThanTwoStreamsWarnsOnceAndUsesTheFirstOfEachKind)
{
    Folder folder;
    // The maps fix the order of the streams: video at 0 and 1, audio at 2 and 3, so the first of
    // each kind are 0 and 2. The second of each kind differs in size or rate, which lets the
    // written file show which one was used.
    const std::string path = make(folder, "four.avi",
                                  movietools::videoInput(1) + " " + movietools::videoInput(1, 10, "64x48") + " " +
                                      movietools::audioInput(1) + " " + movietools::audioInput(1, 8000, 1) +
                                      " -map 0 -map 1 -map 2 -map 3 -c:v mjpeg -c:a pcm_s16le");
    AviState state;
    // Set up before the open, because the warning comes up inside that call; seen then holds how
    // many came and what the message said.
    auto seen = modal::closeMessages(1);
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
    EXPECT_EQ(seen->count, 1);
    EXPECT_EQ(seen->text, "This File contains more than 2 wave or audio streams.\n"
                          "This version doesn't support more than 2 AVI streams.\n"
                          "Only The First Video and Wave Stream will be loaded.");
    EXPECT_EQ(seen->caption, platform::title());
    // dwStreams counts what the file holds, PresentCount what the state took from it.
    EXPECT_EQ(state.FileInfo.dwStreams, 4u);
    ASSERT_EQ(state.PresentCount(), 2);
    EXPECT_EQ(state.Streams[0]->index(), 0);
    EXPECT_EQ(state.Streams[1]->index(), 2);
    expectStartingValues(state);

    // Only those two are written.
    const std::string target = folder / "two.avi";
    ASSERT_EQ(state.WriteCompressed(QString::fromStdString(target), {}).outcome, SaveOutcome::Written);
    const QJsonObject probed = movietools::probe(target);
    ASSERT_EQ(movietools::streams(probed).size(), 2);
    // A width of 160 and a rate of 44100 belong to the first of each kind; the streams left out
    // would have given 64 and 8000.
    EXPECT_EQ(movietools::stream(probed, "video").value("width").toInt(), 160);
    EXPECT_EQ(movietools::stream(probed, "audio").value("sample_rate").toString(), "44100");
}

TEST(OpenAviFile, AFileWithNeitherKindSaysSoAndIsHeldUntilClosed)
{
    Folder folder;
    const std::string path = folder / "text.avi";
    std::ofstream(path, std::ios::binary) << movietools::textOnlyAvi();
    AviState state;
    auto seen = modal::closeMessages(1);
    EXPECT_FALSE(state.OpenAviFile(QString::fromStdString(path)));
    EXPECT_EQ(seen->text, QString::fromStdString(path) + " Is an AVI File\nBut...  it doesn't have sound or video.");
    // The open returns false although the file was opened, so the result alone doesn't tell
    // whether a source is held. Only CloseAviFile lets go of it here, unlike a file that can't be
    // read, which leaves no source behind.
    EXPECT_TRUE(state.SourceFile);
    EXPECT_EQ(state.PresentCount(), 0);
    state.CloseAviFile();
    EXPECT_FALSE(state.SourceFile);
}

TEST(OpenAviFile, AnUnreadableFileSaysUnableToOpenWhyAndThePreviousSourceIsGone)
{
    Folder folder;
    const std::string good = bothKinds(folder);
    const std::string junk = folder / "junk.avi";
    std::ofstream(junk, std::ios::binary) << std::string(2000, 'j');
    const std::string text = folder / "notes.avi";
    std::ofstream(text) << "not a movie\n";
    const std::string readme = folder / "readme.txt";
    std::ofstream(readme) << "Read me first.\n";
    const std::string locked = folder / "locked.avi";
    // A copy of the good movie, so that its mode is the only thing that can keep it from opening.
    std::filesystem::copy_file(good, locked);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const bool rootReads = std::ifstream(locked).good();  // root reads a file of mode 0
    const QString notRead = " is not a movie or a format Squeezel reads: Invalid data found when processing input.\n"
                            "Squeezel reads AVI, Matroska/WebM, MP4/MOV, MPEG-PS/TS, FLV, Ogg, WAV and a few more.";
    std::vector<std::pair<std::string, QString>> cases = {
        {junk, QString::fromStdString(junk) + notRead},
        {text, QString::fromStdString(text) + notRead},
        {readme, QString::fromStdString(readme) + notRead},
        {folder / "missing.avi",
         "Cannot open " + QString::fromStdString(folder / "missing.avi") + ": No such file or directory"},
    };
    if (!rootReads)
        cases.emplace_back(locked, "Cannot open " + QString::fromStdString(locked) + ": Permission denied");
    // One state serves all rows: the first bad file has to drop the good source, and the later
    // ones must leave the state just as empty.
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(good)));
    for (const auto& [bad, why] : cases) {
        SCOPED_TRACE(bad);
        auto seen = modal::closeMessages(1);
        EXPECT_FALSE(state.OpenAviFile(QString::fromStdString(bad)));
        // The message names the file twice, once in the state's own first line and once in the
        // reason below it.
        EXPECT_EQ(seen->text, " Unable to Open " + QString::fromStdString(bad) + "\n" + why);
        EXPECT_FALSE(state.SourceFile);
        EXPECT_FALSE(state.Streams[0]);
        EXPECT_FALSE(state.Streams[1]);
        EXPECT_EQ(state.PresentCount(), 0);
        // A failed open leaves blank records, with flags of 0 and no format, where CloseAviFile
        // leaves none at all. The assertion keeps the next lines from reading through a null
        // pointer.
        ASSERT_TRUE(state.SaveOptions[0] && state.SaveOptions[1]);
        EXPECT_EQ(state.SaveOptions[0]->dwFlags, 0u);
        EXPECT_TRUE(state.SaveOptions[1]->lpFormat.empty());
    }
}

TEST(OpenAviFile, AFileThatIsNoMovieFileIsRefusedSayingWhyWithoutWaiting)
{
    Folder folder;
    const std::string fifo = folder / "pipe.avi";
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here, so a plain open would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string playlist = folder / "list.avi";
    // Well-formed playlist text, so the refusal has to name the kind of file and not call it
    // invalid data.
    std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nother.avi\n#EXT-X-ENDLIST\n";
    const std::pair<std::string, const char*> cases[] = {
        {fifo, " is not a regular file, so it is not opened as a movie."},
        {playlist, " holds Apple HTTP Live Streaming, which is not a movie container that can be opened."},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        AviState state;
        auto seen = modal::closeMessages(1);
        EXPECT_FALSE(state.OpenAviFile(QString::fromStdString(path)));
        std::string expected = " Unable to Open ";
        expected.append(path).append("\n").append(path).append(why);
        EXPECT_EQ(seen->text.toStdString(), expected);
        EXPECT_FALSE(state.SourceFile);
        EXPECT_EQ(state.PresentCount(), 0);
    }
}

TEST(OpenAviFile, OpeningAgainDiscardsTheSettingsChosenBefore)
{
    Folder folder;
    const std::string path = bothKinds(folder);
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
    // Changes in both records, so that a reopen which renews only one of them is caught.
    state.SaveOptions[0]->fccHandler = fourCC("MJPG");
    state.SaveOptions[0]->dwQuality = 1234;
    state.SaveOptions[1]->dwFlags |= AVICOMPRESSF_INTERLEAVE;
    // The same file again: the starting values can't come back through a different source, only
    // through the open itself.
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
    expectStartingValues(state);
}

TEST(CloseAviFile, ReleasesTheSourceAndTheRecords)
{
    Folder folder;
    const std::string path = bothKinds(folder);
    AviState state;
    ASSERT_TRUE(state.OpenAviFile(QString::fromStdString(path)));
    // A weak pointer doesn't keep the stream alive, so once it has expired no owner is left. It
    // must be taken before the close, which empties the slot.
    std::weak_ptr<const SourceStream> audio = state.Streams[1];
    state.CloseAviFile();
    EXPECT_FALSE(state.SourceFile);
    EXPECT_TRUE(audio.expired()) << "nothing holds the source open";
    EXPECT_FALSE(state.SaveOptions[0]);
    EXPECT_FALSE(state.SaveOptions[1]);
    EXPECT_EQ(state.PresentCount(), 0);
    // Nothing to choose and nothing to write without a source.
    EXPECT_FALSE(state.ChooseOptions(nullptr));
    // A missing source is reported by throwing, not through the outcome that a write returns.
    EXPECT_THROW(state.WriteCompressed(QString::fromStdString(folder / "x.avi"), {}), platform::Error);
}
