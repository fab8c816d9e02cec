// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/core/HolderSeries.h"

#include "platform/error/Error.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using grabwell::HolderSeries;

namespace {

void writeText(const QString& path, const std::string& text)
{
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << text;
}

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
    for (int i = 0; i < n; ++i)
        writeText(series.NewImageFile(), "image " + std::to_string(i + 1));
}

std::vector<std::string> contents(const HolderSeries& series)
{
    std::vector<std::string> out;
    for (const QString& f : series.ImageFiles)
        out.push_back(readText(f));
    return out;
}

}  // namespace

TEST(HolderSeries, NewImageFileNamesAFreshFileInAPrivateFolder)
{
    fs::path folder;
    QStringList names;
    {
        HolderSeries series;
        folder = series.folder();
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        series.ImageIndex = 0;
        for (int i = 0; i < 3; ++i) {
            const QString name = series.NewImageFile();
            EXPECT_FALSE(exists(name)) << "the caller creates the file";
            EXPECT_EQ(fs::path(name.toStdString()).parent_path(), folder);
            EXPECT_TRUE(QFileInfo(name).fileName().startsWith("BMP"));
            EXPECT_TRUE(name.endsWith(".TMP"));
            EXPECT_FALSE(names.contains(name));
            names.append(name);
            writeText(name, "x");
        }
        EXPECT_EQ(series.ImageFiles, names);
        EXPECT_EQ(series.ImageIndex, 0) << "appending does not move the current position";
    }
    for (const QString& name : names)
        EXPECT_FALSE(exists(name)) << "series files outlive the series";
    EXPECT_FALSE(fs::exists(folder));
}

TEST(HolderSeries, NewNamesNeverReuseANameRemovedFromTheSeries)
{
    HolderSeries series;
    fill(series, 2);
    const QString first = series.ImageFiles.at(0);
    series.ImageIndex = 0;
    series.removeCurrentImage();
    EXPECT_NE(series.NewImageFile(), first);
}

TEST(HolderSeries, StepsWrapAroundBothWays)
{
    struct Case {
        int count, start;
        bool up;
        int expected;
    };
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
        EXPECT_EQ(series.clampImageIndex(), c.count > 0);
    }
}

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
        EXPECT_EQ(series.currentFile(), series.ImageFiles.at(c.clamped));
    }
    HolderSeries empty;
    empty.ImageIndex = 4;
    EXPECT_FALSE(empty.clampImageIndex());
    EXPECT_EQ(empty.ImageIndex, 4) << "an empty series keeps the index as it is";
    EXPECT_TRUE(empty.currentFile().isEmpty());
}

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
    HolderSeries series;
    const grabwell::EditCaptions empty = series.editCaptions();
    EXPECT_EQ(empty.cut, "Cut");
    EXPECT_EQ(empty.copy, "Copy");
    EXPECT_EQ(empty.paste, "Paste New Image");
    EXPECT_EQ(empty.replace, "Replace");
    EXPECT_EQ(empty.remove, "Remove Image");

    fill(series, 5);
    series.ImageIndex = 2;
    const grabwell::EditCaptions third = series.editCaptions();
    EXPECT_EQ(third.cut, "Cut #3");
    EXPECT_EQ(third.copy, "Copy #3");
    EXPECT_EQ(third.paste, "Paste New Image at 3");
    EXPECT_EQ(third.replace, "Replace #3");
    EXPECT_EQ(third.remove, "Remove Image #3");
}

TEST(HolderSeries, RemoveDeletesTheFileAndTheEntry)
{
    struct Case {
        int count, index;
        std::vector<std::string> left;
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
    series.removeAllImages();
    EXPECT_TRUE(series.isEmpty());
    fill(series, 3);
    const QStringList files = series.ImageFiles;
    series.ImageIndex = 1;
    series.removeAllImages();
    EXPECT_TRUE(series.isEmpty());
    EXPECT_EQ(series.ImageIndex, 1) << "the index is clamped again when images come";
    for (const QString& f : files)
        EXPECT_FALSE(exists(f));
}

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
    empty.ImageIndex = 5;
    empty.pasteImage([](const QString& path) { writeText(path, "pasted"); });
    EXPECT_EQ(contents(empty), std::vector<std::string>{"pasted"});
    ASSERT_TRUE(empty.clampImageIndex());
    EXPECT_EQ(empty.imageCaption(), "Image 1 of 1");
}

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
    for (const Add add : {&HolderSeries::pasteImage, &HolderSeries::appendImage}) {
        HolderSeries series;
        fill(series, 2);
        series.ImageIndex = 1;
        const QStringList before = series.ImageFiles;
        QString written;
        EXPECT_THROW((series.*add)([&](const QString& path) {
                         written = path;
                         writeText(path, "half");
                         throw platform::Error(platform::ErrorKind::File, "No space left on device");
                     }),
                     platform::Error);
        EXPECT_EQ(series.ImageFiles, before);
        EXPECT_FALSE(exists(written));
    }
}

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
    EXPECT_EQ(std::distance(fs::directory_iterator(series.folder()), fs::directory_iterator{}), 3)
        << "no file is left beside the series";
}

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
    EXPECT_EQ(std::distance(fs::directory_iterator(series.folder()), fs::directory_iterator{}), 2);

    HolderSeries empty;
    bool called = false;
    empty.replaceCurrentImage([&](const QString&) { called = true; });
    EXPECT_FALSE(called);
}

namespace {

// TMPDIR for one scope.
class PrivateTmpdir {
public:
    PrivateTmpdir()
    {
        char name[] = "/tmp/gw-left-XXXXXX";
        m_path = ::mkdtemp(name);
        if (const char* was = std::getenv("TMPDIR"))
            m_was = was;
        ::setenv("TMPDIR", m_path.c_str(), 1);
    }
    ~PrivateTmpdir()
    {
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
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        auto* series = new HolderSeries;
        for (int i = 0; i < n; ++i)
            writeText(series->NewImageFile(), "left " + std::to_string(i + 1));
        writeText(QString::fromStdString((series->folder() / ".BMP99.TMP.a1b2c3").string()), "half");
        const std::string folder = series->folder().string();
        [[maybe_unused]] const ssize_t put = ::write(channel[1], folder.data(), folder.size());
        ::close(channel[1]);
        ::kill(::getpid(), SIGKILL);
    }
    ::close(channel[1]);
    char buffer[4096];
    const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    return got > 0 ? fs::path(std::string(buffer, static_cast<std::size_t>(got))) : fs::path();
}

}  // namespace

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
    for (const QString& file : series.ImageFiles)
        EXPECT_EQ(fs::path(file.toStdString()).parent_path(), series.folder());
    EXPECT_FALSE(fs::exists(left)) << "the half-written file goes with the left folder";
}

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
    EXPECT_EQ(std::distance(fs::directory_iterator(tmpdir.path()), fs::directory_iterator{}), 0);
}
