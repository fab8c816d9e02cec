// SPDX-License-Identifier: GPL-3.0-or-later
// Cut, scaled, cropped and deinterlaced copies, checked with ffprobe and ffmpeg: the cut's length
// and start within a frame, the sound within 5 ms of the pictures (the flash-and-beep source),
// the pictures' size, the borders ffmpeg's cropdetect finds, the combing ffmpeg's idet finds.
#include "tests/unit/avi_recompress/SaveFixtures.h"

#include "platform/media/CopyEdits.h"

#include <cmath>
#include <regex>

using namespace savefixtures;
using movietools::Folder;

namespace {

// Saves the streams that have a record, video first, like the fixtures' save but with the edits
// passed along. Streams and records are parallel arrays, entry i of one belonging to entry i of
// the other, so a null record must leave its stream out of both.
movietools::SaveAttempt saveEdited(const std::string& target, Source& source, CompressOptions* video,
                                   CompressOptions* audio, const CopyEdits& edits)
{
    std::vector<PSourceStream> streams;
    std::vector<CompressOptions*> options;
    if (video) {
        streams.push_back(source.video);
        options.push_back(video);
    }
    if (audio) {
        streams.push_back(source.audio);
        options.push_back(audio);
    }
    return movietools::attemptSave([&] {
        return AVISaveV(target.c_str(), nullptr, {}, static_cast<int>(streams.size()), streams.data(), options.data(),
                        edits);
    });
}

// Prefers the duration ffprobe gives for the stream itself and falls back to the whole file's when
// the stream's is not above zero.
double streamDuration(const QJsonObject& probed, const QString& type)
{
    const QJsonObject s = movietools::stream(probed, type);
    const double d = movietools::real(s, "duration");
    return d > 0 ? d : movietools::real(probed.value("format").toObject(), "duration");
}

// The time of the source's last key frame at or before `seconds`, as ffprobe lists the packets.
double keyFrameAtOrBefore(const std::string& path, double seconds)
{
    // Each packet comes as one line of time and flags, such as "1.000000,K__". atof stops at the
    // comma, and ",K" appears only where the flags begin with the key frame mark.
    const movietools::Run r = movietools::run("ffprobe -v error -select_streams v -show_entries packet=pts_time,flags "
                                              "-of csv=p=0 " +
                                              movietools::quoted(path));
    // Stays -1 when no key frame qualifies; the cut test then fails on its lower bound of 0
    // instead of going on with a made-up start.
    double key = -1;
    for (size_t at = 0; at < r.out.size();) {
        const size_t end = r.out.find('\n', at);
        const std::string line = r.out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A last line without a newline ends the loop here; otherwise the next line starts just
        // past the newline.
        at = end == std::string::npos ? r.out.size() : end + 1;
        const double t = std::atof(line.c_str());
        // A later match replaces an earlier one, so the result is the last key frame listed that
        // is not past the limit. The 1e-9 lets a frame exactly at the limit count despite
        // rounding.
        if (line.find(",K") != std::string::npos && t <= seconds + 1e-9)
            key = t;
    }
    return key;
}

}  // namespace

// Each case: how the source's pictures are made, whether they are copied or re-compressed, the
// sound copied or re-compressed, the cut, and where the copy must start in the source (the key
// frame before the start for copied pictures, the first frame at or after it otherwise).
TEST(CutCopy, KeepsThePieceAsAskedWithTheSoundInSync)
{
    const AudioCompressor* ima = imaAdpcm();
    ASSERT_NE(ima, nullptr);
    struct Case {
        const char* name;
        std::string pictures;  // ffmpeg's video codec arguments
        uint32_t fcc;          // 0: copied
        bool soundRecompressed;
        // In seconds of the source; an end of 0 means no end, so the copy runs to the end of the
        // movie.
        double start, end;
        // Pictures are 0.04 s apart. A start of 1.48 is picture 37 exactly, while 1.53 lies
        // between 1.52 and 1.56 and so begins at 1.56. For copied pictures the key frame is looked
        // up, because -g 25 only caps the distance between key frames.
        double begins;  // where the copy begins in the source; -1: at the key frame at or before the start
    } cases[] = {
        {"mjpeg re-compressed, sound copied", "-c:v mjpeg", fourCC("MJPG"), false, 1.48, 3.48, 1.48},
        {"start between frames goes to the next", "-c:v mjpeg", fourCC("MJPG"), true, 1.53, 3.3, 1.56},
        {"mpeg4 copied from the key frame before", "-c:v mpeg4 -g 25", 0, false, 1.5, 3.5, -1},
        {"mpeg4 copied, sound re-compressed", "-c:v mpeg4 -g 25", 0, true, 2.2, 0, -1},
        {"mpeg4 re-compressed between key frames", "-c:v mpeg4 -g 25", fourCC("MJPG"), true, 1.48, 3.0, 1.48},
        {"the first seconds", "-c:v mjpeg", fourCC("MJPG"), false, 0, 2.0, 0},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "sync.avi";
        ASSERT_TRUE(
            movietools::ffmpeg(movietools::syncInputs(4.02, 44100, 1) + " " + c.pictures + " -c:a pcm_s16le", path));
        Source source(path);
        const double begins = c.begins >= 0 ? c.begins : keyFrameAtOrBefore(path, c.start);
        // Copied pictures begin at or before the start, re-compressed ones within a frame after it.
        ASSERT_GE(begins, c.fcc ? c.start : 0.0);
        // Together with the lower bound this checks the case's own expectation before any save is
        // judged by it: 1.56 must lie between 1.53 and 1.57.
        ASSERT_LE(begins, c.fcc ? c.start + 1.0 / 25 : c.start);
        Record video, audio;
        videoRecord(video, c.fcc);
        if (c.soundRecompressed)
            audioRecord(audio, waveFormatFor(*ima, 44100, 1, 0));
        else
            audioRecord(audio, source.audio->format());
        CopyEdits edits;
        edits.startSeconds = c.start;
        edits.endSeconds = c.end;
        const std::string target = folder / "cut.avi";
        // On stage threads, and on the calling thread alone (the last save is the one checked).
        setSaveThreads(1);
        const movietools::SaveAttempt serial = saveEdited(target, source, &video, &audio, edits);
        // Put back before the first assertion on the serial save, since a failed ASSERT leaves the
        // test at once and would leave the single-thread setting to the tests that follow.
        setSaveThreads(0);
        ASSERT_EQ(serial.reason, "");
        // Taken now because the next save writes to the same target.
        const std::string serialPackets = movietools::packetHashes(target);
        ASSERT_EQ(saveEdited(target, source, &video, &audio, edits).reason, "");
        EXPECT_EQ(movietools::packetHashes(target), serialPackets) << "the same copy whatever the threads";
        const QJsonObject probed = movietools::probe(target);
        // Measured from where the copy really begins, not from the start asked for. With copied
        // pictures, a key frame at 1.0 and a cut from 1.5 to 3.5, the copy would last 2.5 s, not
        // 2.
        const double length = (c.end > 0 ? c.end : 4.02) - begins;
        const double frames = static_cast<double>(
            movietools::number(movietools::stream(probed, "video"), "nb_read_frames"));
        // One picture of leeway, since a cut need not hold a whole number of them: 3.3 - 1.56 =
        // 1.74 s is 43.5 pictures. The 1e-9 absorbs rounding at exactly one picture's difference.
        EXPECT_NEAR(frames / 25, length, 1.0 / 25 + 1e-9);
        EXPECT_NEAR(streamDuration(probed, "audio"), length, 1.0 / 25);
        // The flashes fall where the source's whole seconds fall after the copy's start.
        const std::vector<double> flashes = movietools::flashOnsets(target);
        ASSERT_FALSE(flashes.empty());
        // A copy that begins at 1.48 has its first flash for second 2, at 0.52 s. Without the
        // 1e-9, a start a hair above a whole second would be rounded up to the next one.
        const double firstSecond = std::ceil(begins - 1e-9);
        EXPECT_NEAR(flashes.front(), firstSecond - begins, 1.0 / 25 / 2);
        // Every beep with silence before it is within 5 ms of its flash.
        const std::vector<double> beeps = movietools::beepOnsets(target);
        // A beep at the very start has no silence before it, so beepOnsets cannot report it and
        // the beeps run one behind the flashes.
        const bool beepAtStart = firstSecond == begins;
        ASSERT_FALSE(beeps.empty());
        // (silencedetect also ends a silence at the end of the file.)
        const size_t skipped = beepAtStart ? 1 : 0;
        // At least as many, not equally many, because the end of the file may add an onset that
        // belongs to no beep.
        ASSERT_GE(beeps.size() + skipped, flashes.size());
        // Runs over the flashes, so that extra onset is never compared. For the cut from 0 to 2.0,
        // with flashes at 0 and 1, the first beep counted is paired with the second flash.
        for (size_t i = 0; i + skipped < flashes.size(); ++i)
            EXPECT_NEAR(beeps[i], flashes[i + skipped], 0.005) << "beep " << i;
    }
}

TEST(CutCopy, ACutThatEndsBeforeItStartsOrStartsAfterTheEndIsRefusedAndWritesNothing)
{
    Folder folder;
    const std::string path = folder / "source.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(2) + " -c:v mjpeg", path));
    Source source(path);
    // An empty cut, with start and end equal, is refused like a reversed one. In the last case the
    // end of 0 means no end, so the reason must name the movie's length and not a reversed cut.
    struct Case {
        double start, end;
        const char* reason;
    } cases[] = {
        {1.5, 1.0, "ends before it starts"},
        {1.0, 1.0, "ends before it starts"},
        {2.5, 0, "starts after the movie's end; the movie lasts 2.000 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Both ways of writing the pictures are tried, copied as they are (0) and re-compressed,
        // since each must refuse the cut.
        for (const uint32_t fcc : {0u, fourCC("MJPG")}) {
            Record video;
            videoRecord(video, fcc);
            CopyEdits edits;
            edits.startSeconds = c.start;
            edits.endSeconds = c.end;
            const movietools::SaveAttempt saved = saveEdited(folder / "cut.avi", source, &video, nullptr, edits);
            EXPECT_FALSE(saved.outcome);
            EXPECT_NE(saved.reason.find(c.reason), std::string::npos) << saved.reason;
            // Looked for after every attempt, so a file left by any one of them is caught in its
            // own case.
            EXPECT_FALSE(std::filesystem::exists(folder / "cut.avi"));
        }
    }
}

// A grey 128 x 96 picture inside black borders of 16 and 12 pixels.
TEST(PictureEdits, CropBlackBordersFindsThePaddingFfmpegAdded)
{
    Folder folder;
    const std::string path = folder / "boxed.avi";
    ASSERT_TRUE(movietools::ffmpeg(
        "-f lavfi -i color=c=gray:s=128x96:r=25:d=1 -vf pad=160:120:16:12:black -c:v mjpeg -q:v 2", path));
    const CropBorders found = detectBlackBorders(Source(path).video);
    // The right and bottom borders are what the padding leaves over: 160 - 16 - 128 = 16 and 120 -
    // 12 - 96 = 12.
    EXPECT_EQ(found, (CropBorders{16, 12, 16, 12}));
    const std::string plain = folder / "plain.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1) + " -c:v mjpeg -q:v 2", plain));
    // A picture without borders must give none, or cropping would eat into the movie.
    EXPECT_FALSE(detectBlackBorders(Source(plain).video).any());
}

TEST(PictureEdits, TheCopyHasTheAskedSizeWithItsShapeKeptAndEvenSidesWhereTheCompressorNeedsThem)
{
    // A size of 0 means not asked for. The source is 160 x 120, so a height of 50 gives a width of
    // 66.7, wanted as 66 where sides must be even. A box of 100 x 100 gives 100 x 75, wanted as
    // 76. A width of 81 gives 82 x 60 with even sides and 81 x 61 without. The crop leaves 128 x
    // 96, and the limit of 48 lines then halves that; scaling first would give a smaller picture.
    struct Case {
        const char* name = nullptr;
        int width = 0, height = 0, maxHeight = 0;
        CropBorders crop;
        uint32_t fcc = 0;
        int wantWidth = 0, wantHeight = 0;
    } cases[] = {
        {"width alone", 80, 0, 0, {}, fourCC("MJPG"), 80, 60},
        {"height alone, even", 0, 50, 0, {}, fourCC("FMP4"), 66, 50},
        {"both: fits inside", 100, 100, 0, {}, fourCC("FMP4"), 100, 76},
        {"odd width made even", 81, 0, 0, {}, fourCC("FMP4"), 82, 60},
        {"odd sides kept where the compressor takes them", 81, 0, 0, {}, fccFullFrames, 81, 61},
        {"crop alone", 0, 0, 0, {16, 12, 16, 12}, fourCC("MJPG"), 128, 96},
        {"crop, then at most 48 lines", 0, 0, 48, {16, 12, 16, 12}, fourCC("MJPG"), 64, 48},
    };
    Folder folder;
    const std::string path = folder / "boxed.avi";
    ASSERT_TRUE(movietools::ffmpeg(
        "-f lavfi -i color=c=gray:s=128x96:r=25:d=1 -vf pad=160:120:16:12:black -c:v mjpeg -q:v 2", path));
    Source source(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record video;
        videoRecord(video, c.fcc);
        CopyEdits edits;
        edits.width = c.width;
        edits.height = c.height;
        edits.maxHeight = c.maxHeight;
        edits.crop = c.crop;
        const std::string target = folder / "sized.avi";
        ASSERT_EQ(saveEdited(target, source, &video, nullptr, edits).reason, "");
        const QJsonObject v = movietools::stream(movietools::probe(target), "video");
        EXPECT_EQ(v.value("width").toInt(), c.wantWidth);
        EXPECT_EQ(v.value("height").toInt(), c.wantHeight);
        // Resizing and cropping must not drop or repeat pictures: one second at 25 a second stays
        // 25.
        EXPECT_EQ(movietools::number(v, "nb_read_frames"), 25);
        EXPECT_EQ(movietools::decodeMessages(target), "");
        if (c.crop.any()) {
            // No black border is left for ffmpeg's own cropdetect to find.
            const movietools::Run detected = movietools::run("ffmpeg -nostdin -hide_banner -i " +
                                                             movietools::quoted(target) +
                                                             " -vf cropdetect=limit=24:round=1:reset=0 -f null - 2>&1");
            std::smatch last;
            const std::regex crop("crop=(\\d+):(\\d+):(\\d+):(\\d+)");
            std::string found;
            // cropdetect reports again and again as it reads, and with reset=0 the area it has
            // found is never started afresh, so the last report covers the whole clip and is the
            // one kept.
            for (std::sregex_iterator it(detected.out.begin(), detected.out.end(), crop), end; it != end; ++it)
                found = (*it).str();
            // The fields are width, height, left and top, so the full size at 0:0 means nothing is
            // left to cut away.
            EXPECT_EQ(found, "crop=" + std::to_string(c.wantWidth) + ":" + std::to_string(c.wantHeight) + ":0:0");
        }
    }
}

TEST(PictureEdits, PicturesCopiedAsTheyAreCannotBeEditedAndTheReasonSaysSo)
{
    Folder folder;
    const std::string path = folder / "source.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1) + " -c:v mjpeg", path));
    Source source(path);
    Record video;
    videoRecord(video, 0);
    // Each record carries a single edit, so each kind of edit must be refused on its own account.
    CopyEdits scaled, cropped, deinterlaced;
    scaled.width = 80;
    cropped.crop.left = 2;
    deinterlaced.deinterlace = Deinterlace::On;
    for (const CopyEdits& edits : {scaled, cropped, deinterlaced}) {
        const movietools::SaveAttempt saved = saveEdited(folder / "copy.avi", source, &video, nullptr, edits);
        EXPECT_FALSE(saved.outcome);
        EXPECT_NE(saved.reason.find("choose a compressor"), std::string::npos) << saved.reason;
        EXPECT_FALSE(std::filesystem::exists(folder / "copy.avi"));
    }
}

// Fields of a 50 pictures-a-second source moving sideways woven into 25 interlaced pictures,
// marked top field first: combed until deinterlaced.
TEST(PictureEdits, InterlacedSourcesAreDeinterlacedUnlessTheUserSaysOtherwise)
{
    Folder folder;
    const std::string interlaced = folder / "interlaced.mkv";
    // A 320-pixel window moves 7 pixels with every picture, so the two fields woven together show
    // different positions and comb. The weaving turns 100 pictures into 50 of the same height.
    // setfield sets the mark that markedInterlaced is checked against, and the encoder flags have
    // the pictures coded as interlaced.
    ASSERT_TRUE(movietools::ffmpeg("-f lavfi -i testsrc=size=640x240:rate=50:duration=2 -vf "
                                   "\"crop=w=320:h=240:x='mod(n*7\\,320)':y=0,tinterlace=interleave_top,setfield=tff\" "
                                   "-flags +ilme+ildct -c:v mpeg2video -q:v 2",
                                   interlaced));
    const std::string progressive = folder / "progressive.mkv";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(2, 25, "320x240") + " -c:v mpeg2video -q:v 2", progressive));
    EXPECT_TRUE(markedInterlaced(Source(interlaced).video));
    EXPECT_FALSE(markedInterlaced(Source(progressive).video));
    // idet's count of combed (top or bottom field first) and progressive pictures.
    const auto combing = [](const std::string& path) {
        const movietools::Run r = movietools::run("ffmpeg -nostdin -hide_banner -i " + movietools::quoted(path) +
                                                  " -vf idet -f null - 2>&1 | grep 'Multi frame detection'");
        std::smatch m;
        const std::regex counts("TFF: *(\\d+) *BFF: *(\\d+) *Progressive: *(\\d+)");
        // No summary line from idet gives -1, which the caller's assertion on the count turns into
        // a failure.
        if (!std::regex_search(r.out, m, counts))
            return std::pair<int, int>{-1, -1};
        // Pictures idet could not decide on are in neither number, so the two need not add up to
        // the movie's length.
        return std::pair<int, int>{std::stoi(m[1]) + std::stoi(m[2]), std::stoi(m[3])};
    };
    struct Case {
        const char* name;
        Deinterlace deinterlace;
        bool combed;
    } cases[] = {
        {"as marked", Deinterlace::AsMarked, false},
        {"on", Deinterlace::On, false},
        {"off", Deinterlace::Off, true},
    };
    Source source(interlaced);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record video;
        videoRecord(video, fourCC("MJPG"), 9000);
        CopyEdits edits;
        edits.deinterlace = c.deinterlace;
        const std::string target = folder / "out.avi";
        ASSERT_EQ(saveEdited(target, source, &video, nullptr, edits).reason, "");
        // One picture for each interlaced one, whatever the setting: deinterlacing must not make a
        // picture of every field, which would give 100.
        EXPECT_EQ(movietools::number(movietools::stream(movietools::probe(target), "video"), "nb_read_frames"), 50);
        const auto [fields, whole] = combing(target);
        ASSERT_GE(fields, 0);
        // Left alone, combed pictures must outnumber whole ones. Deinterlaced, there must be ten
        // whole ones for each combed, so 3 combed need at least 30 whole. Counting at least one
        // combed keeps a result of 0 and 0 from passing.
        if (c.combed)
            EXPECT_GT(fields, whole);
        else
            EXPECT_GE(whole, 10 * std::max(fields, 1)) << fields << " combed, " << whole << " whole";
    }
}
