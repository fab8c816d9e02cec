// SPDX-License-Identifier: GPL-3.0-or-later
// Opening sources made by the ffmpeg command line: stream counts, the first stream of each
// kind, and the formats as BITMAPINFOHEADER and WAVEFORMATEX.
#include "platform/error/Error.h"
#include "platform/media/AviSource.h"
#include "tests/support/MovieTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

using namespace platform::avi;
using movietools::Folder;

namespace {

// Makes small AVI files with the ffmpeg command line, opens them through openSource and compares
// what the streams report with what was asked of ffmpeg. The table from sourceCases drives the
// parameterised test, which checks the stream count and the raw format blocks. Two plain tests
// cover a file with neither pictures nor sound and paths that cannot be opened as a movie.
struct SourceCase {
    const char* name;
    std::string args;
    uint32_t streams;
    bool video;
    bool audio;
    uint32_t videoTag;  // biCompression expected
    uint16_t audioTag;  // wFormatTag expected
};

// The parameter is an index into sourceCases(), so the table is built while a test runs and not
// when the suite is registered.
class ReadSources : public ::testing::TestWithParam<int> {};

std::vector<SourceCase> sourceCases()
{
    using namespace movietools;
    return {
        {"both", videoInput(1) + " " + audioInput(1) + " -c:v mjpeg -c:a pcm_s16le", 2, true, true, fourCC("MJPG"),
         WAVE_FORMAT_PCM},
        {"sound_only", audioInput(1, 22050, 1) + " -c:a adpcm_ima_wav", 1, false, true, 0, WAVE_FORMAT_IMA_ADPCM},
        {"video_only", videoInput(1) + " -c:v mpeg4", 1, true, false, fourCC("FMP4"), 0},
        {"four",
         videoInput(1) + " " + videoInput(1, 10, "64x48") + " " + audioInput(1) + " " + audioInput(1, 8000, 1) +
             " -map 0 -map 1 -map 2 -map 3 -c:v ffv1 -c:a:0 libmp3lame -c:a:1 pcm_u8",
         4, true, true, fourCC("FFV1"), WAVE_FORMAT_MPEGLAYER3},
    };
}

}  // namespace

TEST_P(ReadSources, FirstStreamOfEachKindAndItsFormat)
{
    const SourceCase c = sourceCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    Folder folder;
    const std::string path = folder / (std::string(c.name) + ".avi");
    ASSERT_TRUE(movietools::ffmpeg(c.args, path));

    PSourceStream video, audio;
    {
        // The inner block ends the life of file while both stream pointers live on, so every check
        // after it reads from streams whose file object is gone.
        const SourceFile file = openSource(path);
        const AviFileInfo info = file.info();
        EXPECT_EQ(info.dwStreams, c.streams);
        video = file.stream(streamtypeVIDEO);
        audio = file.stream(streamtypeAUDIO);
        EXPECT_EQ(static_cast<bool>(video), c.video);
        EXPECT_EQ(static_cast<bool>(audio), c.audio);
    }  // the file may be given up before its streams

    if (video) {
        const AviStreamInfo si = video->info();
        EXPECT_EQ(si.fccType, streamtypeVIDEO);
        // Rate over scale is frames per second, so 25/1 and 25000/1000 both pass.
        EXPECT_EQ(si.dwRate / si.dwScale, 25u);
        EXPECT_NEAR(si.dwLength, 25u, 1);  // ffmpeg may repeat a frame to line up four inputs
        const std::string& block = video->format();
        ASSERT_GE(block.size(), 40u);
        BitmapInfoHeader bih;
        // Copying out of the string avoids any demand on its alignment; the size check above must
        // come first.
        std::memcpy(&bih, block.data(), sizeof bih);
        EXPECT_EQ(bih.biSize, 40u);
        EXPECT_EQ(bih.biWidth, 160);
        EXPECT_EQ(bih.biHeight, 120);
        EXPECT_EQ(bih.biCompression, c.videoTag);
    }
    if (audio) {
        const AviStreamInfo si = audio->info();
        EXPECT_EQ(si.fccType, streamtypeAUDIO);
        const std::string& block = audio->format();
        ASSERT_GE(block.size(), 18u);
        WaveFormatEx wfx;
        std::memcpy(&wfx, block.data(), sizeof wfx);
        EXPECT_EQ(wfx.wFormatTag, c.audioTag);
        // cbSize counts the bytes after the 18-byte header, so the two together must make up the
        // whole block: 18 + 0 for a PCM block without extra bytes.
        EXPECT_EQ(sizeof wfx + wfx.cbSize, block.size());
        EXPECT_GT(wfx.nSamplesPerSec, 0u);
        EXPECT_GT(wfx.nChannels, 0u);
    }
}

// The end of Range is exclusive, giving 0 to 3. It must match the number of rows, as the test
// indexes the table unchecked.
INSTANTIATE_TEST_SUITE_P(Sources, ReadSources, ::testing::Range(0, 4));

TEST(ReadSource, FileWithNeitherVideoNorSoundOpensButHasNoStreamOfEitherKind)
{
    Folder folder;
    const std::string path = folder / "text.avi";
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // openSource reads them.
    std::ofstream(path, std::ios::binary) << movietools::textOnlyAvi();
    const SourceFile file = openSource(path);
    EXPECT_EQ(file.info().dwStreams, 1u);
    EXPECT_FALSE(file.stream(streamtypeVIDEO));
    EXPECT_FALSE(file.stream(streamtypeAUDIO));
}

TEST(ReadSource, UnreadableAndMissingOpensFailNamingTheFile)
{
    Folder folder;
    const std::string junk = folder / "junk.avi";
    std::ofstream(junk, std::ios::binary) << std::string(3000, '\x5a');
    const std::string folderItself = folder.path().string();
    // Wrong content, no file and a folder must all end in the same kind of error.
    for (const std::string& path : {junk, folder / "missing.avi", folderItself}) {
        SCOPED_TRACE(path);
        try {
            openSource(path);
            ADD_FAILURE() << "opened";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.kind(), platform::ErrorKind::File);
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}
