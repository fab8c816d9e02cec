// SPDX-License-Identifier: GPL-3.0-or-later
// AVI files made at test time (by ffmpeg and by our own writer) and broken copies of them:
// empty, truncated at every eighth, with bits flipped, with a broken index, with lying headers.
// Each goes through the tests' RIFF walker and through the re-compressor's open sequence; what
// opens is copied and re-compressed. Every copy either is written and readable by ffprobe, or
// fails with a reason and leaves the existing target as it was and no temporary file behind.
#include "platform/avi/AviFile.h"
#include "platform/media/AviOptions.h"
#include "platform/media/AviSave.h"
#include "platform/media/AviSource.h"
#include "tests/support/MovieTools.h"
#include "tests/support/RiffWalker.h"
#include "tests/support/SaveAttempt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

using namespace platform::avi;
using movietools::Folder;
using movietools::SaveAttempt;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector, not an error. The test relies on this: it
// asserts that the source movies are not empty, and a target that had vanished would not equal the
// bytes "old".
Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterators take raw bytes, so no whitespace is skipped. The braces stand
    // for the end iterator.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// ASSERT_TRUE leaves this helper only; the test that called it runs on. The stream closes on
// return, so the next step opens a finished file.
void writeAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Writes v in the machine's byte order, which has to be little-endian to match RIFF fields. A
// field that would reach past the end is skipped, so the copy then stays equal to the movie.
void put32(Bytes& b, std::uint64_t at, std::uint32_t v)
{
    if (at + 4 <= b.size())
        std::memcpy(b.data() + at, &v, 4);
}

// A movie of our own writer: three 24-bit frames of 8 x 6.
Bytes ownMovie(const Folder& folder)
{
    const std::string path = folder / "own.avi";
    AviFile file(path);
    StreamInfo info;
    info.fccType = streamtypeVIDEO;
    // Rate over scale gives frames per second: 5 / 1 = 5.
    info.dwScale = 1;
    info.dwRate = 5;
    info.rcFrame = {0, 0, 8, 6};
    AviStream& stream = file.createStream(info);
    // A 40-byte bitmap header: size, width and height come first, then planes at 12 and bits at
    // 14. The bytes left at zero include the compression field, which means plain RGB.
    std::vector<std::byte> format(40);
    const std::uint32_t header[] = {40, 8, 6};
    std::memcpy(format.data(), header, sizeof header);
    const std::uint16_t planesBits[] = {1, 24};
    std::memcpy(format.data() + 12, planesBits, sizeof planesBits);
    stream.setFormat(0, format);
    for (int k = 0; k < 3; ++k) {
        // A row of 8 pixels takes 24 bytes, already a multiple of four, so it needs no padding and
        // a frame has 144 bytes. The three frames are filled with 1, 41 and 81.
        std::vector<std::byte> frame(static_cast<std::size_t>(8 * 3 * 6), std::byte(40 * k + 1));
        stream.write(k, frame, AVIIF_KEYFRAME);
    }
    // The commit has to come before the reading, because file is still alive when readAll runs and
    // its destructor cannot finish the movie in time.
    file.commit();
    return readAll(path);
}

// One input of the test; the name goes into the trace, so a failure tells which damage caused it.
struct Odd {
    std::string name;
    Bytes bytes;
};

// The broken copies of one movie.
std::vector<Odd> oddCopies(const std::string& source, const Bytes& movie)
{
    // Each copy starts again from the whole movie, so one kind of damage does not hide another.
    std::vector<Odd> all;
    for (int k = 1; k < 8; ++k)
        all.push_back({source + " cut at " + std::to_string(k) + "/8",
                       Bytes(movie.begin(), movie.begin() + static_cast<std::ptrdiff_t>(
                                                                movie.size() * static_cast<std::size_t>(k) / 8))});
    // Single bits flipped across the file, and a burst over the headers.
    for (std::size_t i = 0; i < 10; ++i) {
        Bytes b = movie;
        // The positions are computed, not random, so every run damages the same bytes: a movie of
        // 1000 bytes is hit at 13, 932, 851 and so on. The remainder needs a movie that is not
        // empty, which the caller asserts.
        const std::size_t at = (i * 7919 + 13) % b.size();
        b[at] ^= static_cast<std::uint8_t>(1u << (i % 8));
        all.push_back({source + " bit flipped at " + std::to_string(at), b});
    }
    {
        Bytes b = movie;
        // Starting at 12 leaves the RIFF id, its size and the form type whole, so the damage lies
        // behind a believable start. The step of 13 moves through the four bytes of a field: 12,
        // 25, 38 and 51 are bytes 0, 1, 2 and 3 of theirs.
        for (std::size_t at = 12; at < std::min<std::size_t>(b.size(), 400); at += 13)
            b[at] ^= 0xA5;
        all.push_back({source + " headers scrambled", b});
    }

    // The offsets used below come from the unbroken movie. They fit each copy because the edits
    // overwrite bytes in place and do not move any.
    const riff::File walked{Bytes(movie)};
    EXPECT_TRUE(walked.faults().empty()) << source;
    if (walked.top().empty())
        return all;
    const riff::Chunk& top = walked.top().front();
    if (const riff::Chunk* idx = top.find(riff::fcc("idx1"))) {
        Bytes b = movie;
        // An index entry has 16 bytes: id, flags, offset at 8 and size at 12. The loop condition
        // leaves out an incomplete last entry. Adding the entry's own position gives each one a
        // different offset beyond 256 MiB.
        for (std::uint64_t at = idx->dataOffset(); at + 16 <= idx->dataOffset() + idx->size; at += 16)
            put32(b, at + 8, 0x10000000u + static_cast<std::uint32_t>(at));
        all.push_back({source + " index offsets past the end", b});
        b = movie;
        for (std::uint64_t at = idx->dataOffset(); at + 16 <= idx->dataOffset() + idx->size; at += 16)
            put32(b, at + 12, 0xFFFFFFF0u);
        all.push_back({source + " index sizes of 4 GiB", b});
        b = movie;
        // The size field follows the four-byte id, hence offset + 4, while dataOffset() is where
        // the contents start. 0xFFFFFFF0 is 16 short of 2^32, so adding 16 to it in 32 bits gives
        // 0, which would pass a careless bounds check.
        put32(b, idx->offset + 4, 0xFFFFFFF0u);
        all.push_back({source + " index chunk of 4 GiB", b});
        b = movie;
        // Only the id changes. The size stays right, so a reader can step over the chunk and must
        // manage without an index.
        std::memcpy(b.data() + idx->offset, "JUNK", 4);
        all.push_back({source + " index gone", b});
    }
    if (const riff::Chunk* movi = top.findList(riff::fcc("movi"))) {
        Bytes b = movie;
        put32(b, movi->offset + 4, 0xFFFFFFF0u);
        all.push_back({source + " movi list of 4 GiB", b});
    }
    if (const riff::Chunk* hdrl = top.findList(riff::fcc("hdrl"))) {
        if (const riff::Chunk* avih = hdrl->find(riff::fcc("avih"))) {
            Bytes b = movie;
            // The stream lists stay as they are, so the count no longer agrees with them.
            put32(b, avih->dataOffset() + 24, 1000);  // dwStreams
            all.push_back({source + " a thousand streams stated", b});
        }
        if (const riff::Chunk* strl = hdrl->findList(riff::fcc("strl"))) {
            if (const riff::Chunk* strh = strl->find(riff::fcc("strh"))) {
                Bytes b = movie;
                // The frame rate is dwRate / dwScale, so a reader that divides without looking
                // meets 0 / 0.
                put32(b, strh->dataOffset() + 20, 0);  // dwScale
                put32(b, strh->dataOffset() + 24, 0);  // dwRate
                all.push_back({source + " rate and scale 0", b});
                b = movie;
                put32(b, strh->dataOffset() + 32, 0xFFFFFFFFu);  // dwLength
                all.push_back({source + " length of 4 G frames", b});
            }
            if (const riff::Chunk* strf = strl->find(riff::fcc("strf"))) {
                Bytes b = movie;
                // Both values are the largest signed 32-bit number. At three bytes a pixel the
                // frame comes to about 1.4e19 bytes, too many even for a signed 64-bit count.
                put32(b, strf->dataOffset() + 4, 0x7FFFFFFF);
                put32(b, strf->dataOffset() + 8, 0x7FFFFFFF);
                all.push_back({source + " frame of 2^31 x 2^31", b});
                b = movie;
                // Here the chunk claims far more than the list around it holds.
                put32(b, strf->offset + 4, 0xFFFFFFF0u);
                all.push_back({source + " format of 4 GiB", b});
            }
        }
    }
    Bytes b = movie;
    put32(b, 4, 0);
    all.push_back({source + " RIFF size 0", b});
    return all;
}

using Record = CompressOptions;

// The re-compressor's open sequence; the number of streams found (video first).
int openLikeTheRecompressor(const std::string& path, PSourceStream streams[2], Record records[2])
{
    // The optional lets the file be opened inside the try and used after it. It is destroyed on
    // return while the caller keeps the streams, so the streams have to work without it.
    std::optional<SourceFile> file;
    try {
        // Only the opening may refuse. An Error from the stream calls further down is not caught
        // here and fails the test.
        file = openSource(path);
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()), "") << "a refusal says why";
        return 0;
    }
    (void)file->info();
    // Slots fill without gaps: a movie with sound alone has its audio in slot 0. The caller
    // therefore looks at fccType before it treats slot 0 as video.
    int n = 0;
    if (const PSourceStream video = file->stream(streamtypeVIDEO)) {
        (void)video->info();
        records[n].fccType = streamtypeVIDEO;
        records[n].dwFlags = AVICOMPRESSF_VALID;
        streams[n++] = video;
    }
    if (const PSourceStream audio = file->stream(streamtypeAUDIO)) {
        (void)audio->info();
        (void)audio->start();
        records[n].fccType = streamtypeAUDIO;
        records[n].dwFlags = AVICOMPRESSF_VALID;
        // The source's own format is asked for, so the sound is not to be converted.
        records[n].lpFormat = audio->format();
        streams[n++] = audio;
    }
    return n;
}

// The folder holds exactly these names.
void expectOnly(const Folder& folder, const std::set<std::string>& names)
{
    // Comparing whole sets catches both a leftover file and a missing one.
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, names);
}

}  // namespace

TEST(OddMovies, EveryBrokenMovieOpensWithItsStreamsOrIsRefusedAndCopiesSoundlyOrFailsWithAReason)
{
    Folder sources;
    std::vector<std::pair<std::string, Bytes>> movies;
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1, 5, "16x12") + " " + movietools::audioInput(1, 8000, 1) +
                                       " -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le -shortest",
                                   sources / "raw.avi"));
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1, 5, "16x16") + " " + movietools::audioInput(1, 8000, 1) +
                                       " -c:v mjpeg -c:a pcm_s16le -shortest",
                                   sources / "mjpeg.avi"));
    movies.emplace_back("ffmpeg raw", readAll(sources / "raw.avi"));
    movies.emplace_back("ffmpeg mjpeg", readAll(sources / "mjpeg.avi"));
    movies.emplace_back("our writer", ownMovie(sources));

    // The third entry is a well-formed RIFF: its size of 4 covers just the form type, and no chunk
    // follows.
    std::vector<Odd> odd = {{"empty", {}},
                            {"RIFF alone", {'R', 'I', 'F', 'F'}},
                            {"RIFF AVI with nothing in it", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}}};
    for (const auto& [name, bytes] : movies) {
        ASSERT_FALSE(bytes.empty()) << name;
        for (Odd& o : oddCopies(name, bytes))
            odd.push_back(std::move(o));
    }

    Folder work;
    int opened = 0;
    int written = 0;
    for (const Odd& o : odd) {
        SCOPED_TRACE(o.name);
        // The walker reads any bytes and reports what does not add up.
        const riff::File walked{Bytes(o.bytes)};
        (void)walked.faults();

        writeAll(work / "in.avi", o.bytes);
        PSourceStream streams[2];
        Record records[2];
        const int n = openLikeTheRecompressor(work / "in.avi", streams, records);
        // Zero means refused, or opened with neither video nor audio. There is nothing to save in
        // either case, and the movie does not count as opened.
        if (n == 0)
            continue;
        ++opened;
        // A copy as it is, then uncompressed frames (video) and the source's sound format.
        for (const std::uint32_t video : {0u, fccFullFrames}) {
            SCOPED_TRACE(video == 0 ? "no recompression" : "full frames");
            // The records are shared by both passes, so the handler is set anew each time. For a
            // movie with sound alone both passes ask for the same copy.
            if (records[0].fccType == streamtypeVIDEO)
                records[0].fccHandler = video;
            // The old target is put back before each pass, since the pass before may have replaced
            // it.
            writeAll(work / "out.avi", Bytes{'o', 'l', 'd'});
            CompressOptions* options[2] = {&records[0], &records[1]};
            int calls = 0;
            const SaveAttempt result = movietools::attemptSave([&] {
                return AVISaveV((work / "out.avi").c_str(), nullptr,
                                [&](int16_t percent) -> int16_t {
                                    EXPECT_GE(percent, 0);
                                    EXPECT_LE(percent, 100);
                                    ++calls;
                                    return 0;
                                },
                                n, streams, options);
            });
            // The callback returns 0 every time and so does not ask for a stop; this outcome would
            // have no cause.
            EXPECT_NE(result.outcome, SaveOutcome::Stopped);
            if (result.outcome == SaveOutcome::Written) {
                ++written;
                EXPECT_EQ(movietools::run("ffprobe -v error " + movietools::quoted(work / "out.avi")).status, 0);
            } else {
                EXPECT_FALSE(result.reason.empty());
                EXPECT_EQ(readAll(work / "out.avi"), (Bytes{'o', 'l', 'd'}));
            }
            // This holds after success and failure alike: a temporary file left by the save would
            // appear as a third name.
            expectOnly(work, {"in.avi", "out.avi"});
        }
    }
    // The corpus reaches the copying, not only the refusals.
    EXPECT_GT(opened, static_cast<int>(odd.size()) / 2);
    EXPECT_GT(written, 10);
}
