// SPDX-License-Identifier: GPL-3.0-or-later
// Movies written by our AVI writer, read back by ffprobe/ffmpeg and walked chunk by chunk.
#include "tests/support/FaultyDisks.h"
#include "tests/support/FileBytes.h"
#include "tests/support/MovieSamples.h"
#include "tests/support/RiffWalker.h"
#include "platform/error/Error.h"
#include "platform/avi/AviFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <sys/stat.h>

namespace avi = platform::avi;
using faults::FileSizeLimit;
using riff::fcc;
using samples::Series;

namespace {

// GoogleTest builds a new fixture for every test, so each one starts with its own folder and can
// check the complete list of names left in it.
class AviLibrary : public ::testing::Test {
protected:
    samples::ScratchFolder folder;
};

// Describes a stream of one frame per tick: dwRate / dwScale is fps / 1. The values set here are
// the ones checkMovie() expects to read back from strh, so the two must change together. The
// picture size is narrowed to 16 bits, which the small test pictures fit.
avi::StreamInfo movieStreamInfo(const Series& s, std::uint32_t fps)
{
    avi::StreamInfo info;
    info.fccType = avi::streamtypeVIDEO;
    info.fccHandler = 0;
    info.dwFlags = 0x22710;
    info.dwScale = 1;
    info.dwRate = fps;
    info.rcFrame = {0, 0, std::int16_t(s.width), std::int16_t(s.height)};
    return info;
}

// What writing a series came to: nothing failed, or the kind and text of the failure.
struct Written {
    // Empty means success; `text` is then empty too.
    std::optional<platform::ErrorKind> failure;
    std::string text;
    bool ok() const { return !failure; }
};

// Writes the series the way the movie builder does: the file, its stream, the format, every
// frame, then the commit that puts the movie in place.
Written writeSeries(const std::filesystem::path& path, const Series& s, std::uint32_t fps, avi::Limits limits = {})
{
    // The file object lives inside the try block, so on an error it is destroyed before the
    // handler runs. By the time a caller sees the failure, the unfinished movie has been given up
    // and the folder can be checked.
    try {
        avi::AviFile file(path, limits);
        // The order is fixed: stream, format, frames counted from 0 without a gap, commit.
        // CallsOutOfOrderAreRefusedAndNeverMakeAMovie shows what happens otherwise.
        avi::AviStream& stream = file.createStream(movieStreamInfo(s, fps));
        stream.setFormat(0, std::as_bytes(std::span(s.format)));
        for (std::size_t i = 0; i < s.frames.size(); ++i)
            stream.write(std::int32_t(i), std::as_bytes(std::span(s.frames[i])), avi::AVIIF_KEYFRAME);
        // Until this call the target keeps its old contents; leaving the block without it abandons
        // the movie.
        file.commit();
        return {};
    } catch (const platform::Error& e) {
        return {e.kind(), e.what()};
    }
}

// The failure `body` throws, or none.
template <typename Body>
Written failureOf(Body&& body)
{
    // Catches platform errors alone, so an exception of any other type still fails the test by
    // itself.
    try {
        body();
        return {};
    } catch (const platform::Error& e) {
        return {e.kind(), e.what()};
    }
}

// Joins the frames in order without separators, the same form in which decodeRgb() returns a whole
// movie.
std::vector<std::uint8_t> allRgb(const Series& s)
{
    std::vector<std::uint8_t> all;
    for (std::size_t i = 0; i < s.frames.size(); ++i) {
        const auto f = s.rgb(i);
        all.insert(all.end(), f.begin(), f.end());
    }
    return all;
}

// The pointers lead into the riff::File given to checkMovie(), so a Layout must not outlive it.
// After an early return it holds just what had been found by then.
struct Layout {
    std::vector<const riff::Chunk*> frames;  // every 00db chunk in file order
    std::vector<std::size_t> framesPerRiff;
};

// Checks every header and index field of a movie we wrote of `s` at `fps`, and that its frames
// are the series' frames byte for byte. Returns where the frames are.
Layout checkMovie(const riff::File& f, const Series& s, std::uint32_t fps, const avi::Limits& limits)
{
    // The function returns a value, and GoogleTest's ASSERT macros work only in functions
    // returning void. Hence EXPECT throughout, and an explicit return wherever going on would read
    // through a missing chunk.
    Layout layout;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(f.faults().empty()) << f.faults().front();
    const auto& top = f.top();
    if (top.empty()) {
        ADD_FAILURE() << "no RIFF chunk";
        return layout;
    }
    // Where the next RIFF chunk must begin. A size field leaves out its own 8 bytes of id and
    // size: a chunk at 0 with size 4000 puts the next one at 4008.
    std::uint64_t end = 0;
    for (std::size_t r = 0; r < top.size(); ++r) {
        EXPECT_EQ(top[r].id, fcc("RIFF"));
        EXPECT_EQ(top[r].type, r == 0 ? fcc("AVI ") : fcc("AVIX")) << "RIFF " << r;
        EXPECT_EQ(top[r].offset, end) << "RIFF chunks follow one another";
        // The limit covers the chunk with its 8-byte header. The size is widened first, so adding
        // 8 cannot wrap around in 32 bits.
        EXPECT_LE(std::uint64_t(top[r].size) + 8, limits.riffBytes) << "RIFF " << r << " within the limit";
        end = top[r].offset + 8 + top[r].size;
    }
    EXPECT_EQ(end, f.bytes().size()) << "nothing behind the last RIFF chunk";
    // Decided by what is in the file, not by the limits. From here on it selects which indexes
    // must be present and which must be absent.
    const bool openDml = top.size() > 1;

    // Frames, in order over all RIFF chunks.
    for (const auto& r : top) {
        // Counted separately, because findList() gives one list and would not reveal a second.
        const auto movis = std::count_if(r.children.begin(), r.children.end(), [](const riff::Chunk& c) {
            return c.id == fcc("LIST") && c.type == fcc("movi");
        });
        EXPECT_EQ(movis, 1) << "one movi list per RIFF chunk";
        const riff::Chunk* movi = r.findList(fcc("movi"));
        if (!movi)
            return layout;
        const auto chunks = movi->all(fcc("00db"));
        layout.frames.insert(layout.frames.end(), chunks.begin(), chunks.end());
        layout.framesPerRiff.push_back(chunks.size());
        EXPECT_EQ(movi->all(fcc("ix00")).size(), openDml ? 1u : 0u) << "a standard index in OpenDML form only";
        // 20 frames make 20 children, or 21 with the standard index. Any other chunk among them,
        // padding included, shows up as a difference.
        EXPECT_EQ(movi->children.size(), chunks.size() + (openDml ? 1 : 0)) << "nothing else in movi";
    }
    EXPECT_EQ(layout.frames.size(), s.frames.size());
    // Taken from the stored frames and compared below with the suggested buffer size in both avih
    // and strh.
    std::uint32_t largest = 0;
    // Bounded by both lists, so a wrong frame count is reported above without reading past the end
    // of either one.
    for (std::size_t i = 0; i < std::min(layout.frames.size(), s.frames.size()); ++i) {
        const riff::Chunk& c = *layout.frames[i];
        EXPECT_EQ(c.size, s.frames[i].size());
        EXPECT_EQ(f.slice(c.dataOffset(), c.size), s.frames[i]) << "frame " << i << " stored as written";
        largest = std::max(largest, c.size);
    }

    // Headers.
    const riff::Chunk& first = top[0];
    const riff::Chunk* hdrl = first.findList(fcc("hdrl"));
    if (!hdrl || hdrl->children.empty()) {
        ADD_FAILURE() << "no hdrl list first";
        return layout;
    }
    // Compares addresses: the list found must be the very first child, not just present somewhere.
    EXPECT_EQ(&first.children.front(), hdrl);
    const riff::Chunk& avih = hdrl->children.front();
    EXPECT_EQ(avih.id, fcc("avih"));
    EXPECT_EQ(avih.size, 56u);
    const std::uint64_t a = avih.dataOffset();
    // Rounded to the nearest whole number: 15 fps gives 66666.67, stored as 66667, and 30000 fps
    // gives 33.
    EXPECT_EQ(f.u32(a + 0), std::uint32_t(std::llround(1e6 / fps))) << "microseconds per frame";
    EXPECT_NE(f.u32(a + 12) & 0x10, 0u) << "AVIF_HASINDEX";
    // In a movie of several RIFF chunks this is less than the whole; the total is then checked in
    // dmlh.
    EXPECT_EQ(f.u32(a + 16), layout.framesPerRiff.front()) << "total frames (of the first RIFF)";
    EXPECT_EQ(f.u32(a + 24), 1u) << "streams";
    EXPECT_EQ(f.u32(a + 28), largest) << "suggested buffer size";
    EXPECT_EQ(f.u32(a + 32), std::uint32_t(s.width));
    EXPECT_EQ(f.u32(a + 36), std::uint32_t(s.height));

    const riff::Chunk* strl = hdrl->findList(fcc("strl"));
    if (!strl) {
        ADD_FAILURE() << "no strl list";
        return layout;
    }
    const riff::Chunk* strh = strl->find(fcc("strh"));
    const riff::Chunk* strf = strl->find(fcc("strf"));
    if (!strh || !strf) {
        ADD_FAILURE() << "no strh or strf";
        return layout;
    }
    // 48 bytes of fields and a frame rectangle of four 16-bit numbers: 48 + 8 = 56.
    EXPECT_EQ(strh->size, 56u);
    const std::uint64_t h = strh->dataOffset();
    struct Field {
        const char* name;
        std::uint64_t offset;
        std::uint32_t expected;
    };
    // Offsets count from the start of the strh data. The two 16-bit fields at 12 and 14 do not fit
    // this table of 32-bit values and are read separately below.
    const Field fields[] = {
        {"fccType", 0, fcc("vids")},
        {"fccHandler", 4, 0},
        {"dwFlags", 8, 0x22710},
        {"dwInitialFrames", 16, 0},
        {"dwScale", 20, 1},
        {"dwRate", 24, fps},
        {"dwStart", 28, 0},
        {"dwLength", 32, std::uint32_t(s.frames.size())},
        {"dwSuggestedBufferSize", 36, largest},
        {"dwQuality", 40, 0},
        {"dwSampleSize", 44, 0},
    };
    for (const Field& field : fields)
        EXPECT_EQ(f.u32(h + field.offset), field.expected) << field.name;
    EXPECT_EQ(f.u16(h + 12), 0u) << "wPriority";
    EXPECT_EQ(f.u16(h + 14), 0u) << "wLanguage";
    // The rectangle is signed and 16 bits wide per side, unlike the 32-bit sizes in avih; left and
    // top are 0.
    EXPECT_EQ(f.i16(h + 48), 0);
    EXPECT_EQ(f.i16(h + 50), 0);
    EXPECT_EQ(f.i16(h + 52), s.width) << "rcFrame right";
    EXPECT_EQ(f.i16(h + 54), s.height) << "rcFrame bottom";
    EXPECT_EQ(f.slice(strf->dataOffset(), strf->size), s.format) << "format block exactly as given";

    // idx1 behind the first movi list, covering the first RIFF's frames.
    const riff::Chunk* idx1 = first.find(fcc("idx1"));
    const riff::Chunk* movi = first.findList(fcc("movi"));
    if (!idx1 || !movi) {
        ADD_FAILURE() << "no idx1";
        return layout;
    }
    EXPECT_GT(idx1->offset, movi->offset);
    // An entry has four 32-bit fields: id, flags, offset and size. Five frames take 80 bytes.
    EXPECT_EQ(idx1->size, 16 * layout.framesPerRiff.front());
    // The index covers the first RIFF chunk, whose frames come first in layout.frames, so the
    // entry number is also the frame number.
    for (std::uint32_t i = 0; i < idx1->size / 16 && i < layout.frames.size(); ++i) {
        const std::uint64_t e = idx1->dataOffset() + 16 * i;
        EXPECT_EQ(f.u32(e), fcc("00db"));
        EXPECT_EQ(f.u32(e + 4), 0x10u) << "AVIIF_KEYFRAME";
        // These offsets count from the movi list's data and lead to a frame's chunk header. The
        // entries of ix00 further down lead to the data behind that header.
        EXPECT_EQ(movi->dataOffset() + f.u32(e + 8), layout.frames[i]->offset) << "idx1 entry " << i;
        EXPECT_EQ(f.u32(e + 12), layout.frames[i]->size);
    }

    // OpenDML: super index, standard indexes and the total frame count; JUNK in their place else.
    const riff::Chunk* indx = strl->find(fcc("indx"));
    const riff::Chunk* odml = hdrl->findList(fcc("odml"));
    EXPECT_EQ(indx != nullptr, openDml);
    EXPECT_EQ(odml != nullptr, openDml);
    if (!openDml) {
        EXPECT_NE(strl->find(fcc("JUNK")), nullptr) << "space kept for the super index";
        return layout;
    }
    // A missing chunk has already been recorded by the two comparisons above.
    if (!indx || !odml)
        return layout;
    const riff::Chunk* dmlh = odml->find(fcc("dmlh"));
    EXPECT_NE(dmlh, nullptr);
    if (dmlh) {
        EXPECT_EQ(f.u32(dmlh->dataOffset()), s.frames.size()) << "dmlh total frames";
    }
    // The super index has a 24-byte head and 16-byte entries: a 64-bit position, a size and a
    // duration. Entry 2 therefore starts at 24 + 32 = 56.
    const std::uint64_t x = indx->dataOffset();
    EXPECT_EQ(f.u16(x), 4u) << "wLongsPerEntry";
    EXPECT_EQ(f.u8(x + 2), 0u);
    EXPECT_EQ(f.u8(x + 3), 0u) << "AVI_INDEX_OF_INDEXES";
    EXPECT_EQ(f.u32(x + 4), top.size()) << "one entry per RIFF chunk";
    EXPECT_EQ(f.u32(x + 8), fcc("00db"));
    // At least, not exactly: room for more entries than are used may remain in the chunk.
    EXPECT_GE(indx->size, 24 + 16 * f.u32(x + 4));
    // Runs on across the RIFF chunks and is not reset, since layout.frames is one list for the
    // whole movie.
    std::size_t frame = 0;
    for (std::uint32_t r = 0; r < f.u32(x + 4) && r < top.size(); ++r) {
        const std::uint64_t e = x + 24 + 16 * r;
        // The movi list is there for every RIFF chunk: the loop over the frames returned early if
        // one was missing.
        const riff::Chunk* ix = top[r].findList(fcc("movi"))->find(fcc("ix00"));
        if (!ix)
            continue;
        EXPECT_EQ(f.u64(e), ix->offset) << "super index entry " << r;
        // The super index counts the 8 header bytes of the ix00 chunk, which the chunk's own size
        // leaves out.
        EXPECT_EQ(f.u32(e + 8), ix->size + 8);
        EXPECT_EQ(f.u32(e + 12), layout.framesPerRiff[r]) << "duration of RIFF " << r;
        const std::uint64_t i0 = ix->dataOffset();
        EXPECT_EQ(f.u16(i0), 2u);
        EXPECT_EQ(f.u8(i0 + 3), 1u) << "AVI_INDEX_OF_CHUNKS";
        EXPECT_EQ(f.u32(i0 + 4), layout.framesPerRiff[r]);
        EXPECT_EQ(f.u32(i0 + 8), fcc("00db"));
        // A 24-byte head and 8 bytes per frame: 20 frames give 184.
        EXPECT_EQ(ix->size, 24 + 8 * layout.framesPerRiff[r]);
        // Entries hold 32-bit offsets from this 64-bit base, which is how frames beyond 4 GiB can
        // be addressed.
        const std::uint64_t base = f.u64(i0 + 12);
        for (std::uint32_t k = 0; k < f.u32(i0 + 4) && frame < layout.frames.size(); ++k, ++frame) {
            const std::uint64_t entry = i0 + 24 + 8 * k;
            EXPECT_EQ(base + f.u32(entry), layout.frames[frame]->dataOffset()) << "ix00 entry of frame " << frame;
            // In a standard index the top bit of the size marks a frame that is not a key frame,
            // so plain equality also proves that the bit is clear.
            EXPECT_EQ(f.u32(entry + 4), layout.frames[frame]->size) << "key frame, its size";
        }
    }
    EXPECT_EQ(frame, s.frames.size()) << "the standard indexes cover every frame";
    return layout;
}

// `name` becomes part of the test's name, so it may hold letters and digits but no spaces.
struct MovieCase {
    const char* name;
    int width, height, bits, frames;
    std::uint32_t fps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// MovieCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const MovieCase& c, std::ostream* out)
{
    *out << c.name << " " << c.width << "x" << c.height << "x" << c.bits << ", " << c.frames << " frames at " << c.fps;
}

}  // namespace

class MovieRoundTrip : public AviLibrary, public ::testing::WithParamInterface<MovieCase> {};

TEST_P(MovieRoundTrip, OtherToolsReadEveryFrameAndOurWalkerEveryField)
{
    const MovieCase c = GetParam();
    const Series s = samples::makeSeries(c.width, c.height, c.bits, c.frames, 7);
    const auto path = folder / "movie.avi";
    ASSERT_TRUE(writeSeries(path, s, c.fps).ok());

    const riff::File f(path);
    // Default limits, as in the write above; these short movies are expected to fit one RIFF
    // chunk.
    checkMovie(f, s, c.fps, {});

    const auto p = samples::probe(path);
    EXPECT_EQ(p.at("codec_name"), "rawvideo");
    EXPECT_EQ(p.at("width"), std::to_string(c.width));
    EXPECT_EQ(p.at("height"), std::to_string(c.height));
    EXPECT_EQ(p.at("r_frame_rate"), std::to_string(c.fps) + "/1");
    EXPECT_EQ(p.at("nb_frames"), std::to_string(c.frames));
    EXPECT_EQ(samples::decodeRgb(path), allRgb(s)) << "every frame decodes to its source pixels";
    EXPECT_EQ(folder.names(), std::vector<std::string>{"movie.avi"}) << "no temporary file left";
}

// Bitmap rows are padded to 4 bytes, and the odd widths exercise that: 13 pixels of 3 bytes are
// 39, stored as 40, and 9 pixels of one byte are stored as 12. The other cases cover a single
// frame and a rate at which a frame lasts 33 microseconds.
INSTANTIATE_TEST_SUITE_P(Formats, MovieRoundTrip,
                         ::testing::Values(MovieCase{"rgb24", 16, 8, 24, 5, 15},
                                           MovieCase{"rgb24OddWidth", 13, 7, 24, 4, 15},
                                           MovieCase{"pal8OddWidth", 9, 5, 8, 6, 15},
                                           MovieCase{"oneFrame", 32, 16, 24, 1, 1},
                                           MovieCase{"highRate", 10, 10, 8, 3, 30000}),
                         [](const auto& test) { return std::string(test.param.name); });

class OpenDml : public AviLibrary, public ::testing::WithParamInterface<MovieCase> {};

TEST_P(OpenDml, PastTheRiffLimitEveryFrameStaysReachable)
{
    const MovieCase c = GetParam();
    // RIFF chunks of at most 4096 bytes and up to 16 of them, so a few small frames already reach
    // the OpenDML form. An 8x6 picture of 24 bits takes 144 bytes plus an 8-byte header, so fewer
    // than 27 fit and 100 frames need at least four chunks.
    const avi::Limits limits{4096, 16};
    const Series s = samples::makeSeries(c.width, c.height, c.bits, c.frames, 11);
    const auto path = folder / "long.avi";
    ASSERT_TRUE(writeSeries(path, s, c.fps, limits).ok());

    const riff::File f(path);
    const Layout layout = checkMovie(f, s, c.fps, limits);
    // The seek below proves something only if the movie is really split and frame 60 is outside
    // the first chunk, so both are asserted first.
    ASSERT_GE(layout.framesPerRiff.size(), 4u) << "several AVIX chunks";
    ASSERT_LT(layout.framesPerRiff.front(), 60u) << "frame 60 lies in a later RIFF chunk";

    const auto p = samples::probe(path);
    EXPECT_EQ(p.at("nb_frames"), std::to_string(c.frames));
    // nb_frames comes from the headers, while nb_read_packets is counted by reading the file, so
    // the two together tie the header to the data.
    EXPECT_EQ(p.at("nb_read_packets"), std::to_string(c.frames));
    EXPECT_EQ(samples::decodeRgb(path), allRgb(s)) << "every frame, in order";
    // A seek to 4 s at 15 fps lands on frame 60, in a later RIFF chunk. (ffmpeg hands the palette
    // on with the first packet only, so after a seek an 8-bit movie is compared by its indexes.)
    if (c.bits == 24) {
        EXPECT_EQ(samples::decodeRgb(path, 60.0 / c.fps, 1), s.rgb(60));
    } else {
        auto seeked = samples::decode(path, "pal8", 60.0 / c.fps, 1);
        // Only the picture's own bytes are compared, 11 x 9 = 99 of them; whatever the decoder
        // puts out behind them is cut off.
        ASSERT_GE(seeked.size(), std::size_t(c.width * c.height));
        seeked.resize(std::size_t(c.width * c.height));
        EXPECT_EQ(seeked, s.indexes(60));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OpenDml,
                         ::testing::Values(MovieCase{"rgb24", 8, 6, 24, 100, 15},
                                           MovieCase{"pal8OddWidth", 11, 9, 8, 90, 15}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AviLibrary, MovieTooLongForTheSuperIndexFailsAndLeavesNothing)
{
    // 200 frames of 152 bytes with their headers are 30400 bytes, far more than the three RIFF
    // chunks of 4096 bytes allowed below.
    const Series s = samples::makeSeries(8, 6, 24, 200, 3);
    const auto path = folder / "long.avi";
    const Written r = writeSeries(path, s, 15, {4096, 3});
    EXPECT_EQ(r.failure, platform::ErrorKind::File);
    EXPECT_NE(r.text.find("too long"), std::string::npos) << r.text;
    // The movie failed after many frames had been written, and still neither the target nor a
    // temporary file remains.
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(AviLibrary, TargetThatCannotBeCreatedIsNamedWithTheReason)
{
    std::filesystem::create_directory(folder / "adir");
    struct Case {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {folder / "missing" / "movie.avi", "No such file or directory"},
        {folder / "adir", "Is a directory"},
        {"/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        // Constructing the file is enough to fail: a bad target is reported before a stream exists
        // or a frame is written.
        const Written r = failureOf([&] { avi::AviFile file(c.path); });
        EXPECT_EQ(r.failure, platform::ErrorKind::File);
        const std::string& text = r.text;
        EXPECT_NE(text.find(c.path.string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    // The directory made above is still there and no attempt left a file beside it.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"adir"});
}

namespace {

using testsupport::readFile;
using testsupport::writeFile;

}  // namespace

TEST_F(AviLibrary, FailedWriteLeavesTheOldFileAsItWasAndNoPartialFile)
{
    const auto path = folder / "movie.avi";
    writeFile(path, "an older movie");
    // 128 x 3 x 64 = 24576 bytes. Twelve frames are 288 KiB, while no more than four fit the limit
    // of 100 KiB, so the failure comes in the middle of the frames.
    const Series s = samples::makeSeries(128, 64, 24, 12, 5);  // 24 KiB per frame
    // Declared outside the block, so that the result outlives the limit and the checks run without
    // it.
    Written r;
    {
        const FileSizeLimit limit(100 * 1024);
        r = writeSeries(path, s, 15);
    }
    EXPECT_EQ(r.failure, platform::ErrorKind::File);
    EXPECT_NE(r.text.find(path.string()), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("File too large"), std::string::npos) << r.text;
    EXPECT_EQ(readFile(path), "an older movie");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"movie.avi"});

    // Failing while finishing (the index behind the last frame) is reported the same way.
    const Series small = samples::makeSeries(8, 8, 24, 40, 5);
    // A first run without a limit measures how large this series becomes. It is removed again, so
    // that the final list of names shows leftovers of the failed write alone.
    const auto probeMovie = folder / "probe.avi";
    ASSERT_TRUE(writeSeries(probeMovie, small, 15).ok());
    const auto wholeSize = std::filesystem::file_size(probeMovie);
    std::filesystem::remove(probeMovie);
    {
        // The idx1 entries of 40 frames take 640 bytes at the end of the file; taking away 320
        // makes the write fail halfway through them.
        const FileSizeLimit limit(wholeSize - 16 * 20);  // the frames fit, the idx1 index does not
        r = writeSeries(path, small, 15);
    }
    EXPECT_EQ(r.failure, platform::ErrorKind::File);
    EXPECT_NE(r.text.find("File too large"), std::string::npos) << r.text;
    EXPECT_EQ(readFile(path), "an older movie");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"movie.avi"});
}

TEST_F(AviLibrary, CompletedMovieReplacesTheFileKeepingItsPermissions)
{
    const auto path = folder / "movie.avi";
    writeFile(path, "an older movie");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const Series s = samples::makeSeries(4, 4, 24, 2, 9);
    ASSERT_TRUE(writeSeries(path, s, 15).ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type, which st_mode holds as well.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(samples::probe(path).at("nb_frames"), "2");

    // A symbolic link is followed: the file it names gets the movie.
    const auto link = folder / "link.avi";
    std::filesystem::create_symlink(path, link);
    // Puts the old contents back, so that the two frames found at the end must come from the write
    // through the link.
    writeFile(path, "an older movie");
    ASSERT_TRUE(writeSeries(link, s, 15).ok());
    // Replacing the link itself would have left a regular file here and the old contents in the
    // file it names.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(samples::probe(path).at("nb_frames"), "2");
}

TEST_F(AviLibrary, AbandonedOrDestroyedMovieLeavesTheTargetAlone)
{
    const auto path = folder / "movie.avi";
    writeFile(path, "an older movie");
    const Series s = samples::makeSeries(4, 4, 24, 3, 1);
    {
        // Leaves the block with a frame written but no commit, so the destructor has to give the
        // movie up.
        avi::AviFile file(path);
        avi::AviStream& stream = file.createStream(movieStreamInfo(s, 15));
        stream.setFormat(0, std::as_bytes(std::span(s.format)));
        stream.write(0, std::as_bytes(std::span(s.frames[0])), avi::AVIIF_KEYFRAME);
        // The movie being written has no name beside the target (a hidden one where the file
        // system has no unnamed files).
        EXPECT_EQ(folder.names().size(), file.temporaryPath().empty() ? 1u : 2u);
    }
    {
        // The same by an explicit call, here before any stream was created.
        avi::AviFile file(path);
        file.discard();
        file.discard();  // once more is harmless
    }
    EXPECT_EQ(readFile(path), "an older movie");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"movie.avi"});
}

// One file goes through all the refusals and is then completed, which shows that a refused call
// leaves the state as it was. A second file is never given a format, and its commit must fail.
TEST_F(AviLibrary, CallsOutOfOrderAreRefusedAndNeverMakeAMovie)
{
    const Series s = samples::makeSeries(4, 4, 24, 2, 1);
    const auto path = folder / "movie.avi";
    const avi::StreamInfo info = movieStreamInfo(s, 15);
    // Both are views into `s`, which therefore has to stay alive and unchanged through both
    // blocks.
    const auto format = std::as_bytes(std::span(s.format));
    const auto frame = std::as_bytes(std::span(s.frames[0]));
    {
        avi::AviFile file(path);
        avi::StreamInfo noRate = info;
        noRate.dwRate = 0;
        EXPECT_EQ(failureOf([&] { file.createStream(noRate); }).failure, platform::ErrorKind::Avi) << "a rate of 0";
        avi::AviStream& stream = file.createStream(info);
        EXPECT_EQ(failureOf([&] { file.createStream(info); }).failure, platform::ErrorKind::Avi)
            << "one stream per movie";
        EXPECT_EQ(failureOf([&] { stream.write(0, frame, avi::AVIIF_KEYFRAME); }).failure, platform::ErrorKind::Avi)
            << "a frame before the format";
        stream.setFormat(0, format);
        // Frame 0 is due, so 1 is refused, and the length below must still be 0.
        EXPECT_EQ(failureOf([&] { stream.write(1, frame, avi::AVIIF_KEYFRAME); }).failure, platform::ErrorKind::Avi)
            << "a gap";
        EXPECT_EQ(stream.length(), 0u);
        stream.write(0, frame, avi::AVIIF_KEYFRAME);
        EXPECT_EQ(stream.length(), 1u);
        // Frames already written were made for the format they followed, so a second one is
        // refused from then on.
        EXPECT_EQ(failureOf([&] { stream.setFormat(0, format); }).failure, platform::ErrorKind::Avi)
            << "the format is fixed by the first frame";
        EXPECT_TRUE(failureOf([&] { file.commit(); }).ok()) << "the refusals spoil nothing";
    }
    // One frame: the two refused writes left nothing in the movie.
    EXPECT_EQ(samples::probe(path).at("nb_frames"), "1");

    // A file whose stream never got a format is not completed.
    std::filesystem::remove(path);
    {
        avi::AviFile file(path);
        file.createStream(info);
        EXPECT_FALSE(failureOf([&] { file.commit(); }).ok());
    }
    // The earlier movie was removed first, so an empty folder means that the failed commit created
    // neither a target nor a leftover.
    EXPECT_TRUE(folder.names().empty());
}
