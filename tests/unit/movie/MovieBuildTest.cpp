// SPDX-License-Identifier: GPL-3.0-or-later
// Movies built from series of real bitmap files, checked with ffprobe and ffmpeg.
#include "tests/support/FaultyDisks.h"
#include "tests/support/MovieSamples.h"
#include "grabwell/core/MovieBuild.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>


using faults::FileSizeLimit;
using grabwell::MovieBuild;
using grabwell::MovieOrder;
using samples::bitmapFile;
using samples::framesRgb;
using samples::Series;
using samples::writeBytes;

namespace {

// Surroundings that record what a build shows instead of showing it.
class Recording : public grabwell::MovieSurroundings {
public:
    std::vector<std::string> progress;
    std::vector<std::string> messages;
    int beeps = 0;

    void showProgress(const QString& text) override { progress.push_back(text.toStdString()); }
    void showMessage(const QString& text) override { messages.push_back(text.toStdString()); }
    void warningBeep() override { ++beeps; }
};

// Copies of everything a build returned or showed, so a test can look at them after the MovieBuild
// and its surroundings are gone.
struct Outcome {
    bool created = false;
    bool written = false;
    bool completed = false;
    std::vector<std::string> progress;
    std::vector<std::string> messages;
    int beeps = 0;
};

// The menu handler's steps, without the windows.
Outcome build(const QStringList& files, const std::filesystem::path& movie, std::int32_t fps, MovieOrder order,
              const std::function<void()>& afterCreate = {})
{
    // The surroundings are declared before the build that uses them, so they are destroyed after
    // it.
    Recording r;
    MovieBuild b(files, r);
    Outcome o;
    o.created = b.start();
    // Runs between start and the writing, so a test can change the files on disk once the first
    // image has been accepted.
    if (afterCreate)
        afterCreate();
    // The frame rate and the file name are set after start has succeeded and before the writing
    // begins. A failed start skips the writing, and `written` stays false.
    if (o.created) {
        b.FramesPerSecond = fps;
        b.MovieFile = QString::fromStdString(movie.string());
        o.written = order == MovieOrder::Forward ? grabwell::WriteMovie(b) : grabwell::WriteMovieBackwards(b);
    }
    // finish is called whatever happened before, and its result alone decides whether there is a
    // movie: writing can succeed and finish can still return false.
    o.completed = b.finish();
    o.progress = r.progress;
    o.messages = r.messages;
    o.beeps = r.beeps;
    return o;
}

// Images and movie share one scratch folder, so a test can count or list its entries to find
// partial files.
class MovieBuildTest : public ::testing::Test {
protected:
    // Writes frame `i` of `s` as the series file `name` and returns its path.
    QString addImage(QStringList& files, const Series& s, std::size_t i, const std::string& name)
    {
        const auto p = folder / name;
        writeBytes(p, bitmapFile(s, i));
        files << QString::fromStdString(p.string());
        return files.back();
    }
    QStringList seriesOf(const Series& s)
    {
        QStringList files;
        // The names start from BMP1, so frame 0 is in BMP1.TMP. The order of the movie comes from
        // the returned list.
        for (std::size_t i = 0; i < s.frames.size(); ++i)
            addImage(files, s, i, "BMP" + std::to_string(i + 1) + ".TMP");
        return files;
    }
    std::filesystem::path moviePath() const { return folder / "movie.avi"; }
    samples::ScratchFolder folder;
};

// `frames` lists indices into the series in the order in which the movie must show them, and
// `progress` lists the texts that go with that order.
struct OrderCase {
    const char* name;
    int width, height, bits, images;
    MovieOrder order;
    std::vector<std::size_t> frames;
    std::vector<std::string> progress;
};

// GoogleTest finds this overload through the namespace of OrderCase and prints the name of a
// failed case instead of its raw bytes.
void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

}  // namespace

class MovieOrderTest : public MovieBuildTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(MovieOrderTest, FramesFollowTheSeriesAndDecodeToTheirBitmaps)
{
    const OrderCase c = GetParam();
    const Series s = samples::makeSeries(c.width, c.height, c.bits, c.images, 21);
    const Outcome o = build(seriesOf(s), moviePath(), 15, c.order);
    EXPECT_TRUE(o.created);
    EXPECT_TRUE(o.written);
    EXPECT_TRUE(o.completed);
    EXPECT_TRUE(o.messages.empty()) << o.messages.front();
    EXPECT_EQ(o.beeps, 0);
    EXPECT_EQ(o.progress, c.progress);

    const auto p = samples::probe(moviePath());
    // ffprobe gives the rate as a fraction, so 15 frames per second reads "15/1".
    EXPECT_EQ(p.at("r_frame_rate"), "15/1");
    EXPECT_EQ(p.at("nb_frames"), std::to_string(c.frames.size()));
    EXPECT_EQ(p.at("width"), std::to_string(c.width));
    EXPECT_EQ(p.at("height"), std::to_string(c.height));
    // The decoded frames are compared as one run of bytes, which checks their order and demands
    // that the pixels come through without loss.
    EXPECT_EQ(samples::decodeRgb(moviePath()), framesRgb(s, c.frames));
}

// Bitmap rows are padded to a multiple of four bytes, so the odd widths test the padding: 13
// pixels of 24 bits take 39 bytes and are stored as 40, and 7 pixels of 8 bits are stored as 8.
// Going backwards, the progress text gives the number of the image in the series, so it counts
// down from 3.
INSTANTIATE_TEST_SUITE_P(
    Series, MovieOrderTest,
    ::testing::Values(OrderCase{"forwardRgb24OddWidth",
                                13,
                                5,
                                24,
                                3,
                                MovieOrder::Forward,
                                {0, 1, 2},
                                {"Working On 1 of 3", "Working On 2 of 3", "Working On 3 of 3"}},
                      OrderCase{"backwardRgb24OddWidth",
                                13,
                                5,
                                24,
                                3,
                                MovieOrder::Backward,
                                {2, 1, 0},
                                {"Working On 3 of 3", "Working On 2 of 3", "Working On 1 of 3"}},
                      OrderCase{"forwardPal8OddWidth",
                                7,
                                6,
                                8,
                                3,
                                MovieOrder::Forward,
                                {0, 1, 2},
                                {"Working On 1 of 3", "Working On 2 of 3", "Working On 3 of 3"}},
                      OrderCase{"backwardPal8OddWidth",
                                7,
                                6,
                                8,
                                3,
                                MovieOrder::Backward,
                                {2, 1, 0},
                                {"Working On 3 of 3", "Working On 2 of 3", "Working On 1 of 3"}},
                      OrderCase{"oneImage", 16, 16, 24, 1, MovieOrder::Forward, {0}, {"Working On 1 of 1"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MovieBuildTest, MissingImageIsLeftOutWithOneBeepAndOneMessage)
{
    const Series s = samples::makeSeries(8, 4, 24, 3, 5);
    const QStringList files = seriesOf(s);
    // The middle image is removed, so the first one can still give the movie its format and the
    // later one shows that the build goes on after the gap.
    std::filesystem::remove(files[1].toStdString());
    // Both directions write to the same path, so the second movie also has to replace the first.
    for (MovieOrder order : {MovieOrder::Forward, MovieOrder::Backward}) {
        const Outcome o = build(files, moviePath(), 15, order);
        EXPECT_TRUE(o.completed);
        EXPECT_EQ(o.beeps, 1);
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_EQ(o.messages[0], files[1].toStdString() + " does not exists\nThis image will not be added to the AVI.");
        EXPECT_EQ(samples::probe(moviePath()).at("nb_frames"), "2");
        EXPECT_EQ(samples::decodeRgb(moviePath()),
                  framesRgb(s, order == MovieOrder::Forward ? std::vector<std::size_t>{0, 2}
                                                            : std::vector<std::size_t>{2, 0}));
    }
}

// The file is there but its header is not accepted. The build reports it once, leaves the frame
// out and still completes with frames 0 and 2.
TEST_F(MovieBuildTest, RefusedImageIsLeftOutAfterItsMessage)
{
    const Series s = samples::makeSeries(8, 4, 24, 3, 5);
    const QStringList files = seriesOf(s);
    auto bytes = bitmapFile(s, 1);
    bytes[26] = 0;  // biPlanes 0: refused by the bitmap reader
    writeBytes(files[1].toStdString(), bytes);
    const Outcome o = build(files, moviePath(), 15, MovieOrder::Forward);
    EXPECT_TRUE(o.completed);
    EXPECT_EQ(o.messages, std::vector<std::string>{"Invalid Windows Bitmap"});
    EXPECT_EQ(samples::decodeRgb(moviePath()), framesRgb(s, {0, 2}));
}

// The first image gives the movie its format, so the build cannot skip it as it does a later one.
// Start must fail with a single message, and no movie file may appear.
TEST_F(MovieBuildTest, UnusableFirstImageMakesNoMovie)
{
    const Series s = samples::makeSeries(8, 4, 24, 2, 5);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
        std::string cause;
    } cases[] = {
        {"missing", [](const auto& p) { std::filesystem::remove(p); }, " does not exists"},
        {"refused",
         [&](const auto& p) {
             auto bytes = bitmapFile(s, 0);
             bytes[26] = 0;
             writeBytes(p, bytes);
         },
         " is an Invalid Windows Bitmap"},
        {"noPixels",
         [&](const auto& p) {
             auto bytes = bitmapFile(s, 0);
             // Keeps the 14 bytes of the file header and the 40 of the info header, 54 together,
             // and drops the pixels. The size field is set to match, so the file contradicts
             // itself nowhere and is refused only because it has no picture data.
             bytes.resize(14 + 40);
             bytes[2] = 54;  // bfSize = bfOffBits: no pixel data
             bytes[3] = 0;
             writeBytes(p, bytes);
         },
         " is an Invalid Windows Bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The series is written anew for each case, which repairs the file that the case before
        // had spoiled.
        const QStringList files = seriesOf(s);
        c.spoil(files[0].toStdString());
        const Outcome o = build(files, moviePath(), 15, MovieOrder::Forward);
        EXPECT_FALSE(o.created);
        EXPECT_FALSE(o.completed);
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_EQ(o.messages[0],
                  files[0].toStdString() + c.cause + "\nThe movie cannot be made without its first image.");
        EXPECT_FALSE(std::filesystem::exists(moviePath()));
    }
}

TEST_F(MovieBuildTest, MovieFileThatCannotBeCreatedIsNamedWithTheReason)
{
    const Series s = samples::makeSeries(8, 4, 24, 2, 5);
    // Start knows nothing of the path yet, so it succeeds. The failure comes when the writing
    // opens the movie, before progress is shown for a first frame.
    const auto movie = folder / "no-such-folder" / "movie.avi";
    const Outcome o = build(seriesOf(s), movie, 15, MovieOrder::Forward);
    EXPECT_TRUE(o.created);
    EXPECT_FALSE(o.written);
    EXPECT_FALSE(o.completed);
    EXPECT_TRUE(o.progress.empty()) << "the build stops";
    ASSERT_EQ(o.messages.size(), 1u);
    // The message must hold both the path and the reason given by the system, so the user can tell
    // which file failed and why.
    EXPECT_NE(o.messages[0].find(movie.string()), std::string::npos) << o.messages[0];
    EXPECT_NE(o.messages[0].find("No such file or directory"), std::string::npos) << o.messages[0];
}

TEST_F(MovieBuildTest, FailedWriteStopsTheBuildAndKeepsTheOldMovie)
{
    // A frame has 128 × 64 × 3 = 24576 bytes. Two of them fit under the limit of 64 KiB set below,
    // and the third brings the pixels alone to 72 KiB.
    const Series s = samples::makeSeries(128, 64, 24, 8, 5);  // 24 KiB per frame
    const QStringList files = seriesOf(s);
    writeBytes(moviePath(), {'o', 'l', 'd'});
    Outcome o;
    {
        // The inner scope confines the limit to the build. The bitmaps and the old movie are
        // written before it.
        const FileSizeLimit limit(64 * 1024);  // the bitmaps are smaller, the movie grows past it
        o = build(files, moviePath(), 15, MovieOrder::Forward);
    }
    EXPECT_FALSE(o.written);
    EXPECT_FALSE(o.completed);
    ASSERT_EQ(o.messages.size(), 1u) << "one message, then the build stops";
    // rfind with position 0 looks only at the start of the text, so this checks how the message
    // begins.
    EXPECT_EQ(o.messages[0].rfind("Error writing Image.\n", 0), 0u) << o.messages[0];
    EXPECT_NE(o.messages[0].find("File too large"), std::string::npos) << o.messages[0];
    EXPECT_LT(o.progress.size(), 8u);
    // The old movie still has its three bytes, so the new one may not be written into the existing
    // file while it is being built.
    EXPECT_EQ(std::filesystem::file_size(moviePath()), 3u) << "the old file is left as it was";
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 9u) << "the eight bitmaps and the old movie, no partial file";
}

TEST_F(MovieBuildTest, NoFrameAtAllMakesNoMovie)
{
    const Series s = samples::makeSeries(8, 4, 24, 2, 5);
    const QStringList files = seriesOf(s);
    // The files go only after start has accepted the first image, so the build begins normally and
    // then finds none of its frames.
    const Outcome o = build(files, moviePath(), 15, MovieOrder::Forward, [&] {
        for (const QString& f : files)
            std::filesystem::remove(f.toStdString());
    });
    // Missing images are passed over and do not count as write errors, so the writing succeeds. It
    // is finish that refuses a movie without frames.
    EXPECT_TRUE(o.written);
    EXPECT_FALSE(o.completed);
    EXPECT_EQ(o.beeps, 2);
    // One message for each of the two missing images, then the one from finish.
    ASSERT_EQ(o.messages.size(), 3u);
    EXPECT_EQ(o.messages.back(), "No image could be added to the AVI.");
    EXPECT_FALSE(std::filesystem::exists(moviePath()));
}

TEST_F(MovieBuildTest, FrameRateIsBroughtIntoItsLimits)
{
    // The limits are 1 and 30000. The typed value has 64 bits, so a number such as 2 to the power
    // of 40 arrives whole and is cut to 30000 instead of wrapping to something small.
    struct Case {
        std::int64_t typed;
        std::int32_t used;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {15, 15}, {30000, 30000}, {30001, 30000}, {1LL << 40, 30000}};
    for (const Case& c : cases)
        EXPECT_EQ(grabwell::clampFramesPerSecond(c.typed), c.used) << c.typed;

    const Series s = samples::makeSeries(4, 4, 24, 2, 5);
    // The 0 is given to the build directly, without clampFramesPerSecond being called here, so the
    // library itself has to bring the rate into its limits.
    const Outcome o = build(seriesOf(s), moviePath(), 0, MovieOrder::Forward);
    EXPECT_TRUE(o.completed);
    EXPECT_EQ(samples::probe(moviePath()).at("r_frame_rate"), "1/1") << "never a rate of 0";
}

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// The palette of an 8-bit series as RGB.
std::vector<Rgb> paletteOf(const Series& s)
{
    // The palette follows the 40 bytes of the info header, four bytes to an entry in the order
    // blue, green, red, unused. Entry 2 starts at 48, so its red is at 50, its green at 49 and its
    // blue at 48.
    std::vector<Rgb> p;
    for (std::size_t i = 0; i < 256; ++i)
        p.push_back({s.format[40 + 4 * i + 2], s.format[40 + 4 * i + 1], s.format[40 + 4 * i]});
    return p;
}

// Frame `i` of `s` as the movie must show it in a `width` × `height` stream: at the top left on
// black, cut where larger, and for a palettised stream each colour replaced by the nearest
// colour of `palette` (the first nearest on a tie).
std::vector<std::uint8_t> placed(const Series& s, std::size_t i, int width, int height, const std::vector<Rgb>* palette)
{
    // The source has three bytes per pixel with the rows one after another and no padding, and the
    // result is built in the same layout, so it can be compared with the decoded movie.
    const auto source = s.rgb(i);
    std::vector<std::uint8_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c{0, 0, 0};
            // A pixel outside the source keeps the black set above. Source pixels beyond `width`
            // or `height` are not visited by the loops, which is how a larger image is cut.
            if (x < s.width && y < s.height) {
                const std::uint8_t* p = source.data() + 3 * (std::size_t(y) * std::size_t(s.width) + std::size_t(x));
                c = {p[0], p[1], p[2]};
            }
            // The black around a small image goes through the palette as well, since a palettised
            // stream can show only colours that its palette holds.
            if (palette) {
                // The largest possible distance is 3 × 255 × 255 = 195075, far below the starting
                // value, so the first entry is taken at once and `best` is a real match.
                int best = 0, bestDistance = 1 << 30;
                for (int k = 0; k < 256; ++k) {
                    const Rgb& e = (*palette)[std::size_t(k)];
                    const int d = (e.r - c.r) * (e.r - c.r) + (e.g - c.g) * (e.g - c.g) + (e.b - c.b) * (e.b - c.b);
                    // The strict comparison keeps the earlier entry on a tie, for example when the
                    // palette holds the same colour twice.
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = k;
                    }
                }
                c = (*palette)[std::size_t(best)];
            }
            out.insert(out.end(), {c.r, c.g, c.b});
        }
    return out;
}

struct FrameShape {
    int width, height, bits;
};

// `first` sets the size and the depth of the movie, and the images in `others` have to be fitted
// to it.
struct MixedCase {
    const char* name;
    FrameShape first;
    std::vector<FrameShape> others;
};

void PrintTo(const MixedCase& c, std::ostream* out)
{
    *out << c.name;
}

}  // namespace

class MixedSeriesTest : public MovieBuildTest, public ::testing::WithParamInterface<MixedCase> {};

TEST_P(MixedSeriesTest, FramesOfOtherFormatsAreConvertedToTheFirstImages)
{
    const MixedCase c = GetParam();
    std::vector<Series> images{samples::makeSeries(c.first.width, c.first.height, c.first.bits, 1, 1)};
    for (std::size_t k = 0; k < c.others.size(); ++k)
        images.push_back(
            samples::makeSeries(c.others[k].width, c.others[k].height, c.others[k].bits, 1, std::uint32_t(k + 2)));
    QStringList files;
    for (std::size_t k = 0; k < images.size(); ++k)
        addImage(files, images[k], 0, "BMP" + std::to_string(k + 1) + ".TMP");

    // The first image of the series gives the format in both directions, even going backwards,
    // where it is the last one written.
    for (MovieOrder order : {MovieOrder::Forward, MovieOrder::Backward}) {
        const Outcome o = build(files, moviePath(), 15, order);
        EXPECT_TRUE(o.completed);
        EXPECT_TRUE(o.messages.empty()) << o.messages.front();
        const auto p = samples::probe(moviePath());
        EXPECT_EQ(p.at("width"), std::to_string(c.first.width)) << "the first image gives the format";
        EXPECT_EQ(p.at("height"), std::to_string(c.first.height));

        const std::vector<Rgb> palette = c.first.bits == 8 ? paletteOf(images[0]) : std::vector<Rgb>{};
        std::vector<std::uint8_t> expected;
        for (std::size_t n = 0; n < images.size(); ++n) {
            // Going backwards through four images, `n` from 0 to 3 gives `k` 3, 2, 1, 0.
            const std::size_t k = order == MovieOrder::Forward ? n : images.size() - 1 - n;
            // Only the images after the first are matched to the palette. The first one brought
            // that palette with it, so its colours are expected unchanged.
            const auto f = placed(images[k], 0, c.first.width, c.first.height,
                                  c.first.bits == 8 && k > 0 ? &palette : nullptr);
            expected.insert(expected.end(), f.begin(), f.end());
        }
        EXPECT_EQ(samples::decodeRgb(moviePath()), expected);
    }
}

// In the 24-bit movie of 6 × 4, the 9 × 3 image is cut on the right and leaves a black row below,
// and the 5 × 7 one leaves a black column and is cut at the bottom. The 6 × 4 one fits and differs
// only in depth. The 8-bit movie mixes depths and sizes in the same way.
INSTANTIATE_TEST_SUITE_P(Series, MixedSeriesTest,
                         ::testing::Values(MixedCase{"rgb24Movie", {6, 4, 24}, {{9, 3, 24}, {5, 7, 8}, {6, 4, 8}}},
                                           MixedCase{
                                               "pal8Movie", {7, 6, 8}, {{7, 6, 24}, {5, 8, 8}, {7, 6, 8}, {9, 2, 24}}}),
                         [](const auto& test) { return std::string(test.param.name); });

namespace {

// A 3 × 2 picture, red, green and blue columns, as a 16-bit 5-6-5 bit-field file whose masks
// follow the info header (`headerSize` 40) or stand inside a later header (108, 124).
std::vector<std::uint8_t> bitFieldFile(std::uint32_t headerSize)
{
    // The pixels start at 14 + 40 + 12 = 66 with the short header, where the three masks stand
    // between header and pixels, and at 122 or 138 with the longer ones, which contain them.
    const std::uint32_t offBits = 14 + headerSize + (headerSize == 40 ? 12 : 0);
    // A row of three 16-bit pixels takes 6 bytes and is padded to 8, so two rows need 16. Starting
    // from zeros, the padding and the header fields not set below are 0.
    std::vector<std::uint8_t> f(offBits + 2 * 8, 0);
    std::uint8_t* const bytes = f.data();
    if (bytes == nullptr)
        return f;
    // Writes the low byte first, as bitmap files require: 0xF800 in two bytes becomes 00 F8.
    auto put = [bytes](std::size_t at, std::uint32_t v, int count) {
        for (int k = 0; k < count; ++k)
            bytes[at + std::size_t(k)] = std::uint8_t(v >> (8 * k));
    };
    put(0, 'B' | 'M' << 8, 2);
    put(2, std::uint32_t(f.size()), 4);
    put(10, offBits, 4);
    put(14, headerSize, 4);
    put(18, 3, 4);
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, 16, 2);
    put(30, 3, 4);  // bit fields
    // The masks are at 54, right after the first 40 bytes of the header, for all three sizes. Only
    // the start of the pixels moves.
    put(54, 0xF800, 4);
    put(58, 0x07E0, 4);
    put(62, 0x001F, 4);
    // Each pixel equals one of the masks, so its channel is at full strength and the other two are
    // 0. Both rows are alike, so the result does not depend on which row is stored first.
    for (std::size_t row = 0; row < 2; ++row) {
        put(offBits + 8 * row, 0xF800, 2);
        put(offBits + 8 * row + 2, 0x07E0, 2);
        put(offBits + 8 * row + 4, 0x001F, 2);
    }
    return f;
}

}  // namespace

// A bit-field image in a series of plain bitmaps reaches the movie with its own colours, the
// masks read wherever its header form keeps them.
TEST_F(MovieBuildTest, BitFieldImagesKeepTheirColoursInTheMovie)
{
    // A plain 24-bit image of the same size comes first and sets the format, so the bit-field
    // image has to be converted but not cut or filled.
    const Series plain = samples::makeSeries(3, 2, 24, 1, 1);
    for (const std::uint32_t headerSize : {40u, 108u, 124u}) {
        SCOPED_TRACE(headerSize);
        QStringList files;
        addImage(files, plain, 0, "BMP1.TMP");
        const auto fields = folder / "BMP2.TMP";
        writeBytes(fields, bitFieldFile(headerSize));
        files << QString::fromStdString(fields.string());
        const Outcome o = build(files, moviePath(), 15, MovieOrder::Forward);
        EXPECT_TRUE(o.completed);
        EXPECT_TRUE(o.messages.empty()) << o.messages.front();
        const std::vector<std::uint8_t> rgb = samples::decodeRgb(moviePath());
        // Two frames of 3 × 2 pixels with three bytes each make 36 bytes. This must hold before
        // the second frame is taken from byte 18 on.
        ASSERT_EQ(rgb.size(), std::size_t(2 * 3 * 2 * 3));
        const std::vector<std::uint8_t> second(rgb.begin() + 18, rgb.end());
        const std::vector<std::uint8_t> columns = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
        EXPECT_EQ(second, columns);
    }
}

namespace {

// A build that, when it is about to write frame `pauseAt`, says so on `ready` and waits there.
class Pausing : public grabwell::MovieSurroundings {
public:
    Pausing(int pauseAt, int ready) : m_pauseAt(pauseAt), m_ready(ready) {}

    void showProgress(const QString&) override
    {
        // The build announces a frame before it writes it. With m_pauseAt 3 the first two calls
        // return and the third stops, so two frames have been written by then.
        if (++m_shown < m_pauseAt)
            return;
        (void)!::write(m_ready, "w", 1);
        // pause returns when a signal handler has run, so the loop keeps the build at this point
        // until the process is killed.
        for (;;)
            ::pause();
    }
    void showMessage(const QString&) override {}
    void warningBeep() override {}

private:
    int m_pauseAt;
    int m_ready;
    int m_shown = 0;
};

}  // namespace

TEST_F(MovieBuildTest, AKilledBuildLeavesNoFileWithANameBesideTheMovie)
{
    // Killed outright (SIGKILL: no handler of the process runs) with two frames written, onto an
    // older movie: the folder holds what it held before, and the older movie as it was.
    if (const int probe = ::open(folder.path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); probe >= 0)
        ::close(probe);
    else
        GTEST_SKIP() << "the file system here has no unnamed files";
    // The probe above asks for an unnamed file in the same folder, because the test depends on a
    // partial movie having no name that a killed process could leave behind.
    const Series s = samples::makeSeries(16, 16, 24, 5, 7);
    const QStringList files = seriesOf(s);
    writeBytes(moviePath(), {'o', 'l', 'd'});
    // Taken after the bitmaps and the old movie are written and before the fork, so a later
    // difference can only come from the build.
    const std::vector<std::string> before = folder.names();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // The child stops at its third frame and reports through the pipe, so the kill lands in
        // the middle of the writing and not at a time left to chance.
        Pausing pausing(3, ready[1]);
        MovieBuild b(files, pausing);
        if (b.start()) {
            b.MovieFile = QString::fromStdString(moviePath().string());
            grabwell::WriteMovie(b);
        }
        ::_exit(1);  // the build never got to its third frame
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child has reached the pause. The parent has closed its writing end, so a
    // child that exits early makes the read return 0, and the test fails instead of hanging.
    EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the build did not reach its third frame";
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    // The folder is looked at only once the child is gone, since the system closes the child's
    // open files when it ends.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(folder.names(), before);
    std::ostringstream movie;
    // The old movie is read back whole. Its name alone would not show whether the build had
    // written into it.
    movie << std::ifstream(moviePath(), std::ios::binary).rdbuf();
    EXPECT_EQ(movie.str(), "old");
}
