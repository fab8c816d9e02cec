// Opening sources made by the ffmpeg command line: stream counts, the first stream of each
// kind, and the formats as BITMAPINFOHEADER and WAVEFORMATEX.
#include "platform/avi/AviSource.h"
#include "tests/support/MovieTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

using namespace platform::avi;
using movietools::Folder;

namespace {

struct SourceCase {
    const char* name;
    std::string args;
    uint32_t streams;
    bool video;
    bool audio;
    uint32_t videoTag;  // biCompression expected
    uint16_t audioTag;  // wFormatTag expected
};

class ReadSources : public ::testing::TestWithParam<int> {};

std::vector<SourceCase> sourceCases()
{
    using namespace movietools;
    return {
        {"both", videoInput(1) + " " + audioInput(1) + " -c:v mjpeg -c:a pcm_s16le", 2, true, true, fourCC('M', 'J', 'P', 'G'), WAVE_FORMAT_PCM},
        {"sound_only", audioInput(1, 22050, 1) + " -c:a adpcm_ima_wav", 1, false, true, 0, WAVE_FORMAT_IMA_ADPCM},
        {"video_only", videoInput(1) + " -c:v mpeg4", 1, true, false, fourCC('F', 'M', 'P', '4'), 0},
        {"four", videoInput(1) + " " + videoInput(1, 10, "64x48") + " " + audioInput(1) + " " + audioInput(1, 8000, 1) +
                     " -map 0 -map 1 -map 2 -map 3 -c:v ffv1 -c:a:0 libmp3lame -c:a:1 pcm_u8",
         4, true, true, fourCC('F', 'F', 'V', '1'), WAVE_FORMAT_MPEGLAYER3},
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

    AVIFileInit();
    PSourceFile file;
    ASSERT_EQ(AVIFileOpen(&file, path.c_str(), OF_READ, nullptr), AVIERR_OK);
    ASSERT_TRUE(file);
    AviFileInfo info;
    ASSERT_EQ(AVIFileInfo(file, &info, sizeof info), AVIERR_OK);
    EXPECT_EQ(info.dwStreams, c.streams);

    PSourceStream video, audio;
    EXPECT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0) == AVIERR_OK, c.video);
    EXPECT_EQ(AVIFileGetStream(file, &audio, streamtypeAUDIO, 0) == AVIERR_OK, c.audio);
    EXPECT_EQ(static_cast<bool>(video), c.video);
    EXPECT_EQ(static_cast<bool>(audio), c.audio);
    // The file may be given up before its streams.
    AVIFileRelease(file);

    if (video) {
        AviStreamInfo si;
        ASSERT_EQ(AVIStreamInfo(video, &si, sizeof si), AVIERR_OK);
        EXPECT_EQ(si.fccType, streamtypeVIDEO);
        EXPECT_EQ(si.dwRate / si.dwScale, 25u);
        EXPECT_NEAR(si.dwLength, 25u, 1);  // ffmpeg may repeat a frame to line up four inputs
        int32_t size = 0;
        ASSERT_EQ(AVIStreamReadFormat(video, AVIStreamStart(video), nullptr, &size), AVIERR_OK);
        ASSERT_GE(size, 40);
        std::vector<char> block(static_cast<size_t>(size));
        ASSERT_EQ(AVIStreamReadFormat(video, 0, block.data(), &size), AVIERR_OK);
        BitmapInfoHeader bih;
        std::memcpy(&bih, block.data(), sizeof bih);
        EXPECT_EQ(bih.biSize, 40u);
        EXPECT_EQ(bih.biWidth, 160);
        EXPECT_EQ(bih.biHeight, 120);
        EXPECT_EQ(bih.biCompression, c.videoTag);
    }
    if (audio) {
        AviStreamInfo si;
        ASSERT_EQ(AVIStreamInfo(audio, &si, sizeof si), AVIERR_OK);
        EXPECT_EQ(si.fccType, streamtypeAUDIO);
        int32_t size = 0;
        ASSERT_EQ(AVIStreamReadFormat(audio, AVIStreamStart(audio), nullptr, &size), AVIERR_OK);
        ASSERT_GE(size, 18);
        std::vector<char> block(static_cast<size_t>(size));
        ASSERT_EQ(AVIStreamReadFormat(audio, 0, block.data(), &size), AVIERR_OK);
        EXPECT_EQ(size, static_cast<int32_t>(block.size()));
        WaveFormatEx wfx;
        std::memcpy(&wfx, block.data(), sizeof wfx);
        EXPECT_EQ(wfx.wFormatTag, c.audioTag);
        EXPECT_EQ(static_cast<int32_t>(sizeof wfx + wfx.cbSize), size);
        EXPECT_GT(wfx.nSamplesPerSec, 0u);
        EXPECT_GT(wfx.nChannels, 0u);
        // A short buffer gets only what fits.
        int32_t small = 4;
        char four[4];
        ASSERT_EQ(AVIStreamReadFormat(audio, 0, four, &small), AVIERR_OK);
        EXPECT_EQ(small, 4);
        EXPECT_EQ(std::memcmp(four, block.data(), 4), 0);
    }
    AVIStreamRelease(video);
    AVIStreamRelease(audio);
    AVIFileExit();
}

INSTANTIATE_TEST_SUITE_P(Sources, ReadSources, ::testing::Range(0, 4));

TEST(ReadSource, FileWithNeitherVideoNorSoundOpensButHasNoStreamOfEitherKind)
{
    Folder folder;
    const std::string path = folder / "text.avi";
    std::ofstream(path, std::ios::binary) << movietools::textOnlyAvi();
    PSourceFile file;
    ASSERT_EQ(AVIFileOpen(&file, path.c_str(), OF_READ, nullptr), AVIERR_OK);
    AviFileInfo info;
    AVIFileInfo(file, &info, sizeof info);
    EXPECT_EQ(info.dwStreams, 1u);
    PSourceStream stream;
    EXPECT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_NODATA);
    EXPECT_EQ(AVIFileGetStream(file, &stream, streamtypeAUDIO, 0), AVIERR_NODATA);
    EXPECT_FALSE(stream);
}

TEST(ReadSource, UnreadableMissingAndMisusedOpensFailAndSetNothing)
{
    Folder folder;
    const std::string junk = folder / "junk.avi";
    std::ofstream(junk, std::ios::binary) << std::string(3000, '\x5a');
    const std::string folderItself = folder.path().string();
    for (const std::string& path : {junk, folder / "missing.avi", folderItself}) {
        SCOPED_TRACE(path);
        PSourceFile file;
        EXPECT_EQ(AVIFileOpen(&file, path.c_str(), OF_READ, nullptr), AVIERR_FILEOPEN);
        EXPECT_FALSE(file);
    }
    PSourceFile file;
    EXPECT_EQ(AVIFileOpen(&file, nullptr, OF_READ, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIFileOpen(&file, junk.c_str(), 0x1001, nullptr), AVIERR_BADPARAM);
}
