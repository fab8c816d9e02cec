// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/core/HolderSeries.h"

#include "platform/error/Error.h"
#include "platform/files/Temporaries.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using grabwell::HolderSeries;

namespace {

// The stream is a temporary, so it is closed when the statement ends and a reader on the next line
// sees the whole text. Truncation makes a second write to the same path replace the first.
void writeText(const QString& path, const std::string& text)
{
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << text;
}

// A file that cannot be opened reads as "(missing)" rather than as an empty string, so a
// comparison tells a lost file from an empty one and shows which in its failure message.
std::string readText(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return "(missing)";
    return in.readAll().toStdString();
}

bool exists(const QString& path)
{
    return fs::exists(path.toStdString());
}

// A series of `n` files whose contents are "image 1", "image 2", ...
void fill(HolderSeries& series, int n)
{
    // NewImageFile only adds a name to the series; the write is what creates the file. With `n` 0
    // the loop does nothing and the series stays empty.
    for (int i = 0; i < n; ++i)
        writeText(series.NewImageFile(), "image " + std::to_string(i + 1));
}

// The files in the series' folder besides its lock and its record of the order.
long filesBesideTheRecords(const fs::path& folder)
{
    // The iterator also yields names that begin with a dot, so a hidden temporary left by a
    // replacement would be counted. The comparison adds 0 or 1 for an entry.
    long n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        n += entry.path().filename() != ".lock" && entry.path().filename() != ".order";
    return n;
}

// Reads the files in the order of ImageFiles, so one comparison checks the order of the entries
// and what their files hold. An entry without a file shows up as "(missing)".
std::vector<std::string> contents(const HolderSeries& series)
{
    std::vector<std::string> out;
    for (const QString& f : series.ImageFiles)
        out.push_back(readText(f));
    return out;
}

}  // namespace

// The folder and the names are copied out of an inner scope, so that they can be looked up again
// once the destructor of the series has run.
TEST(HolderSeries, NewImageFileNamesAFreshFileInAPrivateFolder)
{
    fs::path folder;
    QStringList names;
    {
        HolderSeries series;
        folder = series.folder();
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries. What remains must be 0700:
        // only the owner may list, enter or write.
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        // Gives the index a known value, so that the check after the loop can show that three
        // additions left it where it was.
        series.ImageIndex = 0;
        for (int i = 0; i < 3; ++i) {
            const QString name = series.NewImageFile();
            EXPECT_FALSE(exists(name)) << "the caller creates the file";
            EXPECT_EQ(fs::path(name.toStdString()).parent_path(), folder);
            EXPECT_TRUE(QFileInfo(name).fileName().startsWith("BMP"));
            EXPECT_TRUE(name.endsWith(".TMP"));
            EXPECT_FALSE(names.contains(name));
            names.append(name);
            // The file is created only after the check that the name was free on disk. It also
            // gives the destructor a real file to delete.
            writeText(name, "x");
        }
        EXPECT_EQ(series.ImageFiles, names);
        EXPECT_EQ(series.ImageIndex, 0) << "appending does not move the current position";
    }
    for (const QString& name : names)
        EXPECT_FALSE(exists(name)) << "series files outlive the series";
    EXPECT_FALSE(fs::exists(folder));
}

// Once the first image is removed its name is free on disk, so a search for an unused file name
// could hand it out again. The test demands a different name all the same.
TEST(HolderSeries, NewNamesNeverReuseANameRemovedFromTheSeries)
{
    HolderSeries series;
    fill(series, 2);
    const QString first = series.ImageFiles.at(0);
    series.ImageIndex = 0;
    series.removeCurrentImage();
    EXPECT_NE(series.NewImageFile(), first);
}

// Starts at a given position, takes one step and compares the index before anything clamps it.
// Clamping comes afterwards because it may change the index itself.
TEST(HolderSeries, StepsWrapAroundBothWays)
{
    struct Case {
        int count, start;
        bool up;
        int expected;
    };
    // With five images, a step up from 4 comes to 0 and a step down from 0 comes to 4. With a
    // single image both directions end at 0 again.
    const Case cases[] = {
        {5, 4, true, 0},
        {5, 0, false, 4},
        {5, 2, true, 3},
        {5, 2, false, 1},
        {1, 0, true, 0},
        {1, 0, false, 0},
        // An empty series: the index moves, but nothing is shown until images come and the index
        // is clamped.
        {0, 0, true, 0},
        {0, 0, false, -1},
    };
    for (const Case& c : cases) {
        HolderSeries series;
        fill(series, c.count);
        series.ImageIndex = c.start;
        c.up ? series.stepUp() : series.stepDown();
        EXPECT_EQ(series.ImageIndex, c.expected) << c.count << " images from " << c.start << (c.up ? " up" : " down");
        // The return value of clampImageIndex says whether there is an image to show, so it must
        // be false for the two cases without images.
        EXPECT_EQ(series.clampImageIndex(), c.count > 0);
    }
}

// Positions count from 0 and captions from 1: index 9 in a series of three is brought down to 2,
// which reads "Image 3 of 3", and -1 is brought up to 0, which reads "Image 1 of 3".
TEST(HolderSeries, ClampAndCaption)
{
    struct Case {
        int count, index, clamped;
        const char* caption;
    };
    const Case cases[] = {
        {7, 2, 2, "Image 3 of 7"},
        {3, 9, 2, "Image 3 of 3"},
        {3, -1, 0, "Image 1 of 3"},
        {12, 11, 11, "Image 12 of 12"},
    };
    for (const Case& c : cases) {
        HolderSeries series;
        fill(series, c.count);
        series.ImageIndex = c.index;
        ASSERT_TRUE(series.clampImageIndex());
        EXPECT_EQ(series.ImageIndex, c.clamped);
        EXPECT_EQ(series.imageCaption(), c.caption);
        // currentFile has to name the entry at the clamped position, so that the caption and the
        // picture agree.
        EXPECT_EQ(series.currentFile(), series.ImageFiles.at(c.clamped));
    }
    HolderSeries empty;
    // There is no valid position to clamp to here. The index keeps its 4, the call returns false,
    // and currentFile gives an empty name instead of reaching past the end of the list.
    empty.ImageIndex = 4;
    EXPECT_FALSE(empty.clampImageIndex());
    EXPECT_EQ(empty.ImageIndex, 4) << "an empty series keeps the index as it is";
    EXPECT_TRUE(empty.currentFile().isEmpty());
}

// The origin is half of the free space, rounded down: a picture of 1 on a panel of 264 leaves 263,
// half is 131.5, and the result is 131. A picture larger than the panel starts at 0 and not at a
// negative origin, so its beginning stays visible.
TEST(HolderSeries, CentredOrigin)
{
    struct Case {
        int panel, picture, origin;
    };
    const Case cases[] = {
        {264, 101, 81},  // 132 − 50.5 = 81.5
        {264, 1, 131},  {264, 264, 0}, {264, 265, 0}, {264, 1024, 0}, {174, 100, 37}, {0, 0, 0}, {1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grabwell::centredOrigin(c.panel, c.picture), c.origin) << c.picture << " on " << c.panel;
}

TEST(HolderSeries, EditCaptionsNameTheCurrentPosition)
{
    // Without images there is no position to name, so the captions carry no number, and pasting is
    // offered without a place.
    HolderSeries series;
    const grabwell::EditCaptions empty = series.editCaptions();
    EXPECT_EQ(empty.cut, "Cut");
    EXPECT_EQ(empty.copy, "Copy");
    EXPECT_EQ(empty.paste, "Paste New Image");
    EXPECT_EQ(empty.replace, "Replace");
    EXPECT_EQ(empty.remove, "Remove Image");

    fill(series, 5);
    // Index 2 is the third image, and the captions show it as 3, the same counting from 1 as
    // imageCaption uses.
    series.ImageIndex = 2;
    const grabwell::EditCaptions third = series.editCaptions();
    EXPECT_EQ(third.cut, "Cut #3");
    EXPECT_EQ(third.copy, "Copy #3");
    EXPECT_EQ(third.paste, "Paste New Image at 3");
    EXPECT_EQ(third.replace, "Replace #3");
    EXPECT_EQ(third.remove, "Remove Image #3");
}

// Removes one image, then looks at the file, at the remaining entries and at the position after
// clamping. The index is read only after the clamp, so the expected value is what the Holder would
// show, not what the removal alone leaves.
TEST(HolderSeries, RemoveDeletesTheFileAndTheEntry)
{
    struct Case {
        int count, index;
        std::vector<std::string> left;
        // A value of -1 marks the case that leaves no image, where there is no position to check
        // and the series must be empty instead.
        int shownAfterClamp;
    };
    const Case cases[] = {
        {4, 3, {"image 1", "image 2", "image 3"}, 2},  // the last of 4: image 3 of 3 shows
        {4, 1, {"image 1", "image 3", "image 4"}, 1},  // the next image moves into the position
        {1, 0, {}, -1},
    };
    for (const Case& c : cases) {
        HolderSeries series;
        fill(series, c.count);
        series.ImageIndex = c.index;
        // The path is copied first, because the removal takes the entry out of ImageFiles and the
        // test still has to look for the file.
        const QString removed = series.ImageFiles.at(c.index);
        series.removeCurrentImage();
        EXPECT_FALSE(exists(removed));
        EXPECT_EQ(contents(series), c.left);
        if (c.shownAfterClamp >= 0) {
            ASSERT_TRUE(series.clampImageIndex());
            EXPECT_EQ(series.ImageIndex, c.shownAfterClamp);
        } else {
            EXPECT_TRUE(series.isEmpty());
        }
    }
}

// The file is deleted behind the back of the series. Its absence must not stop the removal, or the
// list would keep an entry that can no longer be shown.
TEST(HolderSeries, RemoveOfAFileAlreadyGoneStillRemovesTheEntry)
{
    HolderSeries series;
    fill(series, 2);
    fs::remove(series.ImageFiles.at(0).toStdString());
    series.ImageIndex = 0;
    series.removeCurrentImage();
    EXPECT_EQ(contents(series), std::vector<std::string>{"image 2"});
}

TEST(HolderSeries, RemoveAllDeletesEveryFileAndWorksWhenEmpty)
{
    HolderSeries series;
    // The first call runs on a series that has no images yet, and has to leave it empty without
    // failing.
    series.removeAllImages();
    EXPECT_TRUE(series.isEmpty());
    fill(series, 3);
    // A copy of the list, since ImageFiles is empty after the call and the files could no longer
    // be looked up through it.
    const QStringList files = series.ImageFiles;
    series.ImageIndex = 1;
    series.removeAllImages();
    EXPECT_TRUE(series.isEmpty());
    EXPECT_EQ(series.ImageIndex, 1) << "the index is clamped again when images come";
    for (const QString& f : files)
        EXPECT_FALSE(exists(f));
}

// The new image takes the current position and pushes the old one back: pasted at index 1 of
// three, it stands between "image 1" and "image 2". The caption "Image 2 of 4" shows that the
// index now points to the pasted image.
TEST(HolderSeries, PasteInsertsAtTheCurrentPosition)
{
    HolderSeries series;
    fill(series, 3);
    series.ImageIndex = 1;
    series.pasteImage([](const QString& path) { writeText(path, "pasted"); });
    EXPECT_EQ(contents(series), (std::vector<std::string>{"image 1", "pasted", "image 2", "image 3"}));
    ASSERT_TRUE(series.clampImageIndex());
    EXPECT_EQ(series.imageCaption(), "Image 2 of 4");

    HolderSeries empty;
    // Index 5 lies beyond the end of an empty list. The paste must still insert a first entry, and
    // the clamp then brings the position to "Image 1 of 1".
    empty.ImageIndex = 5;
    empty.pasteImage([](const QString& path) { writeText(path, "pasted"); });
    EXPECT_EQ(contents(empty), std::vector<std::string>{"pasted"});
    ASSERT_TRUE(empty.clampImageIndex());
    EXPECT_EQ(empty.imageCaption(), "Image 1 of 1");
}

// Unlike a paste, an append ignores the position: with the index at 0 the new image still goes to
// the end, and the index stays at 0.
TEST(HolderSeries, AppendAddsAtTheEndWhereverTheCurrentImageIs)
{
    HolderSeries series;
    fill(series, 2);
    series.ImageIndex = 0;
    series.appendImage([](const QString& path) { writeText(path, "captured"); });
    EXPECT_EQ(contents(series), (std::vector<std::string>{"image 1", "image 2", "captured"}));
    EXPECT_EQ(series.ImageIndex, 0);
}

TEST(HolderSeries, AFailedPasteOrAppendLeavesNoEntryAndNoFile)
{
    using Add = void (HolderSeries::*)(const std::function<void(const QString&)>&);
    // Both methods take a writer of the same type, so a pointer to member lets one body check the
    // same rule for the two of them.
    for (const Add add : {&HolderSeries::pasteImage, &HolderSeries::appendImage}) {
        HolderSeries series;
        fill(series, 2);
        series.ImageIndex = 1;
        const QStringList before = series.ImageFiles;
        // Keeps the path that the series gave to the writer, the only way to know which file has
        // to be gone afterwards.
        QString written;
        EXPECT_THROW((series.*add)([&](const QString& path) {
                         written = path;
                         // Half of the content is written before the throw, so there is a real
                         // partial file to clean up and not just a name.
                         writeText(path, "half");
                         throw platform::Error(platform::ErrorKind::File, "No space left on device");
                     }),
                     platform::Error);
        // The whole list is compared, so an entry left behind or put in the wrong place would both
        // show. The exception itself must still reach the caller.
        EXPECT_EQ(series.ImageFiles, before);
        EXPECT_FALSE(exists(written));
    }
}

// A replacement changes only the content. The entry keeps its path, so lists and positions that
// refer to it stay valid.
TEST(HolderSeries, ReplaceKeepsNameAndPosition)
{
    HolderSeries series;
    fill(series, 3);
    series.ImageIndex = 1;
    const QStringList before = series.ImageFiles;
    series.replaceCurrentImage([](const QString& path) { writeText(path, "replaced"); });
    EXPECT_EQ(series.ImageFiles, before);
    EXPECT_EQ(series.ImageIndex, 1);
    EXPECT_EQ(contents(series), (std::vector<std::string>{"image 1", "replaced", "image 3"}));
    EXPECT_EQ(filesBesideTheRecords(series.folder()), 3) << "no file is left beside the series";
}

// The writer fails after it has written something. The first image must still read "image 1", so
// the new content may not take the place of the old before the writer has returned. The count of
// two files shows that the partial one is gone.
TEST(HolderSeries, AFailedReplaceKeepsTheImage)
{
    HolderSeries series;
    fill(series, 2);
    series.ImageIndex = 0;
    EXPECT_THROW(series.replaceCurrentImage([](const QString& path) {
        writeText(path, "half a pic");
        throw platform::Error(platform::ErrorKind::File, "No space left on device");
    }),
                 platform::Error);
    EXPECT_EQ(contents(series), (std::vector<std::string>{"image 1", "image 2"}));
    EXPECT_EQ(filesBesideTheRecords(series.folder()), 2);

    // With no current image there is nothing to replace, so the writer must not be called at all.
    HolderSeries empty;
    bool called = false;
    empty.replaceCurrentImage([&](const QString&) { called = true; });
    EXPECT_FALSE(called);
}

namespace {

// TMPDIR for one scope.
class PrivateTmpdir {
public:
    // Has to be constructed before the series of a test, since they create their folders under
    // TMPDIR. Declared first in a scope, it is also destroyed last, after those series have
    // cleaned up.
    PrivateTmpdir()
    {
        // mkdtemp writes the chosen name over the X characters, so it needs a writable array and
        // not a string literal.
        char name[] = "/tmp/gw-left-XXXXXX";
        m_path = ::mkdtemp(name);
        // The old value is copied at once, because the pointer from getenv may no longer hold it
        // after setenv.
        if (const char* was = std::getenv("TMPDIR"))
            m_was = was;
        ::setenv("TMPDIR", m_path.c_str(), 1);
    }
    ~PrivateTmpdir()
    {
        // An empty m_was stands for no earlier TMPDIR, so the variable is taken out again rather
        // than set to an empty string.
        if (m_was.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_was.c_str(), 1);
        fs::remove_all(m_path);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
    std::string m_was;
};

// A Grabwell that holds `n` images ("left 1", ...) and a half-written one, then is killed
// outright (a real SIGKILL): its folder stays. Returns that folder.
fs::path seriesOfAKilledProcess(int n)
{
    // The child's series lives in the child's own memory after the fork, so its folder name has to
    // come back to the parent through a pipe.
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        // Allocated on the heap and not deleted, so no destructor removes the folder before the
        // kill.
        auto* series = new HolderSeries;
        for (int i = 0; i < n; ++i)
            writeText(series->NewImageFile(), "left " + std::to_string(i + 1));
        // Stands for a file whose writing was cut short. It lies in the folder but is not an entry
        // of the series, so it must not be counted or restored as an image.
        writeText(QString::fromStdString((series->folder() / ".BMP99.TMP.a1b2c3").string()), "half");
        const std::string folder = series->folder().string();
        [[maybe_unused]] const ssize_t put = ::write(channel[1], folder.data(), folder.size());
        ::close(channel[1]);
        ::kill(::getpid(), SIGKILL);
    }
    ::close(channel[1]);
    char buffer[4096];
    // The parent has closed its own writing end, so a child that dies before it writes makes this
    // read return 0 instead of waiting for ever. The bytes stay in the pipe after their writer is
    // gone.
    const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Waiting until the child has ended matters for what follows: a series counts as left only
    // when its process is gone. The check makes sure that it was the kill that ended it.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Nothing read gives an empty path, which makes the caller's check for the folder fail.
    return got > 0 ? fs::path(std::string(buffer, static_cast<std::size_t>(got))) : fs::path();
}

}  // namespace

// Goes through the whole recovery: a killed process leaves three images, a second series claims
// them, asks about them and takes them in behind its own image.
TEST(HolderSeries, ASeriesLeftByAKilledGrabwellIsOfferedAndRestoredInOrder)
{
    PrivateTmpdir tmpdir;
    const fs::path left = seriesOfAKilledProcess(3);
    ASSERT_TRUE(fs::exists(left));
    HolderSeries series;
    writeText(series.NewImageFile(), "own");

    auto found = grabwell::claimLeftSeries();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].folder, left);
    EXPECT_EQ(grabwell::leftSeriesQuestion(found[0]),
              "The Holder of an earlier Grabwell that ended unexpectedly held 3 images. Restore them?");
    // Claimed: no other process starting now offers it too; this one's own folder is never left.
    EXPECT_TRUE(grabwell::claimLeftSeries().empty());

    series.adoptLeftSeries(found[0]);
    EXPECT_EQ(contents(series), (std::vector<std::string>{"own", "left 1", "left 2", "left 3"}));
    // The restored files must lie in the folder of the new series. Had they stayed where they
    // were, they would be lost with the left folder.
    for (const QString& file : series.ImageFiles)
        EXPECT_EQ(fs::path(file.toStdString()).parent_path(), series.folder());
    EXPECT_FALSE(fs::exists(left)) << "the half-written file goes with the left folder";
}

// The second process leaves no images, only its half-written file, and that is not enough to be
// offered. Its folder is already gone after the claim, while the other stays until
// removeLeftSeries is called.
TEST(HolderSeries, ALeftSeriesRefusedOrEmptyIsRemoved)
{
    PrivateTmpdir tmpdir;
    const fs::path refused = seriesOfAKilledProcess(2);
    const fs::path empty = seriesOfAKilledProcess(0);
    auto found = grabwell::claimLeftSeries();
    ASSERT_EQ(found.size(), 1u) << "a left folder without images is not offered";
    EXPECT_EQ(found[0].folder, refused);
    EXPECT_FALSE(fs::exists(empty));
    grabwell::removeLeftSeries(found[0]);
    EXPECT_FALSE(fs::exists(refused));
    // Counts the entries of the private TMPDIR: 0 means that neither folder left anything behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmpdir.path()), fs::directory_iterator{}), 0);
}

namespace {

// Runs `body` in a child process with the clean-up of every end that the program sets up, and
// returns its wait status.
int inChild(const std::function<void()>& body)
{
    // The clean-up is installed after the fork, so only the child gets it and the process that
    // runs the tests keeps its own handling. A body that returns ends in _exit, which skips the
    // exit handlers and static destructors copied from the parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};  // the crashes here are meant: no core files
        ::setrlimit(RLIMIT_CORE, &noCore);
        platform::installExitCleanup();
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The raw wait status is returned, so a caller must take it apart with WIFSIGNALED and
    // WTERMSIG.
    return status;
}

// Takes a plain list of paths, so the files of a left series can be read before a series has
// adopted them.
std::vector<std::string> contents(const QStringList& files)
{
    std::vector<std::string> out;
    for (const QString& f : files)
        out.push_back(readText(f));
    return out;
}

// Hidden names are included. The order is whatever the file system gives, so callers compare at
// most one entry or look at the names one by one.
std::vector<fs::path> entriesOf(const fs::path& folder)
{
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path());
    return names;
}

}  // namespace

TEST(HolderSeries, EveryEndTheUserDidNotChooseKeepsTheImagesAndTheReplacementInProgressGoes)
{
    struct End {
        const char* name;
        std::function<void(HolderSeries*)> end;
        // Whether the next start must be offered the images after this end.
        bool kept;
    };
    const std::vector<End> ends = {
        // Xlib and Qt end the process so when the X connection breaks.
        {"exit() inside a library", [](HolderSeries*) { std::exit(1); }, true},
        {"abort()", [](HolderSeries*) { std::abort(); }, true},
        {"an invalid memory access",
         [](HolderSeries*) {
             // A page mapped with PROT_NONE is an address that certainly may not be written, and
             // volatile keeps the store from being dropped, so the write raises SIGSEGV reliably.
             void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             *static_cast<volatile int*>(page) = 1;
         },
         true},
        // The program after a termination signal, or an error it could not go on after.
        {"kept for the next start, then destroyed",
         [](HolderSeries* series) {
             // The destructor would normally delete the folder, as in the last case. This call has
             // to come first for the images to outlast it.
             series->keepForNextStart();
             delete series;
         },
         true},
        // The user closes the program.
        {"destroyed", [](HolderSeries* series) { delete series; }, false},
    };
    for (const End& end : ends) {
        PrivateTmpdir tmpdir;
        inChild([&] {
            new HolderSeries;  // an empty series: nothing of it is worth keeping
            auto* series = new HolderSeries;
            fill(*series, 2);
            // These two ends delete the series, which must not happen while one of its own methods
            // is running. They are therefore run directly and not from inside a replacement.
            if (end.name == std::string("destroyed") ||
                end.name == std::string("kept for the next start, then destroyed")) {
                end.end(series);
                return;
            }
            // The end comes while a replacement of the first image is written whole.
            series->replaceCurrentImage([&](const QString& path) {
                // The replacement is complete on disk but its writer has not returned, so the
                // first image must still be the old one, and the new file counts as unfinished.
                writeText(path, "replacement");
                end.end(series);
            });
        });
        // The claim comes before the folder is listed because it also removes left folders without
        // images, such as one from the empty series.
        const auto found = grabwell::claimLeftSeries();
        if (!end.kept) {
            EXPECT_TRUE(found.empty()) << end.name;
            EXPECT_TRUE(entriesOf(tmpdir.path()).empty()) << end.name;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << end.name;
        EXPECT_EQ(contents(found[0].files), (std::vector<std::string>{"image 1", "image 2"})) << end.name;
        EXPECT_EQ(entriesOf(tmpdir.path()), std::vector<fs::path>{found[0].folder}) << "the empty series stayed";
        // Only the two records and the two images may be there. A leftover file of the interrupted
        // replacement would have another name and be reported with it.
        for (const fs::path& entry : entriesOf(found[0].folder)) {
            const std::string name = entry.filename().string();
            EXPECT_TRUE(name == ".lock" || name == ".order" || name == "BMP1.TMP" || name == "BMP2.TMP")
                << end.name << " left " << name;
        }
    }
}

TEST(HolderSeries, TheRestoredSeriesHasTheOrderAndTheCurrentImageTheHolderShowed)
{
    PrivateTmpdir tmpdir;
    // Cut and paste put the series out of the order of its files' numbers; a capture whose file
    // was never written ends it. The process is killed outright.
    const int status = inChild([] {
        auto* series = new HolderSeries;
        for (const char* text : {"A", "B", "C"})
            series->appendImage([&](const QString& path) { writeText(path, text); });
        // The index runs 0, 1, 1, 2 from here: after the cut it is at B, the step goes to C, the
        // paste puts A in C's place, and the last step reaches C again.
        series->ImageIndex = 0;
        series->removeCurrentImage();                                           // cut A: B C
        series->stepUp();                                                       // at C
        series->pasteImage([](const QString& path) { writeText(path, "A"); });  // B A C, at A
        series->stepUp();                                                       // at C
        // Adds a fourth name for which no file is written. The claimed series must leave it out,
        // so three images are expected below and not four.
        series->NewImageFile();
        ::kill(::getpid(), SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const auto killed = grabwell::claimLeftSeries();
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(contents(killed[0].files), (std::vector<std::string>{"B", "A", "C"}));
    // Position 2 is C, the image shown at the moment of the kill, so the position was recorded and
    // not just the order.
    EXPECT_EQ(killed[0].current, 2);

    HolderSeries series;
    series.adoptLeftSeries(killed[0]);
    EXPECT_EQ(contents(series), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(series.ImageIndex, 2) << "an empty series takes the left one's position";
    grabwell::removeLeftSeries(killed[0]);

    // Folders made by hand as other runs leave them: one of an earlier version without a lock or
    // a record (its owner's process has ended), one whose record does not name every file.
    const auto make = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path folder = tmpdir.path() / name;
        fs::create_directory(folder);
        // The umask can narrow the mode that create_directory gives, so it is set outright to
        // owner only, the same mode as the folder of a real series.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        for (const auto& [file, text] : files)
            writeText(QString::fromStdString((folder / file).string()), text);
        return folder;
    };
    // Without a record the files are ordered by their number: 1, 2, 10. Sorted as text, BMP10
    // would come before BMP2.
    const fs::path earlier = make("grabwell-holder-999999999.1-abcdef",
                                  {{"BMP10.TMP", "ten"}, {"BMP2.TMP", "two"}, {"BMP1.TMP", "one"}});
    // The record names BMP3 and BMP1 in that order, and BMP2, which it lacks, has to follow at the
    // end rather than be dropped. Position 1 is then the image "one".
    const fs::path partly = make("grabwell-holder-ghijkl", {{"BMP1.TMP", "one"},
                                                            {"BMP2.TMP", "two"},
                                                            {"BMP3.TMP", "three"},
                                                            {".lock", ""},
                                                            {".order", "current 1\nBMP3.TMP\nBMP1.TMP\n"}});
    auto found = grabwell::claimLeftSeries();
    ASSERT_EQ(found.size(), 2u);
    // The test does not rely on the order in which folders are found. Sorted by path, the one that
    // goes on with "9" comes before the one that goes on with "g".
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.folder < b.folder; });
    EXPECT_EQ(found[0].folder, earlier);
    EXPECT_EQ(contents(found[0].files), (std::vector<std::string>{"one", "two", "ten"}));
    // With no record there is no saved position either, so the first image is the current one.
    EXPECT_EQ(found[0].current, 0);
    EXPECT_EQ(found[1].folder, partly);
    EXPECT_EQ(contents(found[1].files), (std::vector<std::string>{"three", "one", "two"}));
    EXPECT_EQ(found[1].current, 1);
}
