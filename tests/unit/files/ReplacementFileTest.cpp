// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"
#include "tests/support/FreshFolder.h"

#include "bitmap/BmpFormat.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::ReplacementFile;

namespace {

// The tests count directory entries, so they rely on this folder starting out empty.
struct Folder : testsupport::FreshFolder {
    Folder() : FreshFolder("gw-replace") {}
};

// Reads at most 64 bytes, enough for the short texts used here. A file that cannot be opened gives
// an empty string, because gcount() is then 0.
std::string contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::string text(64, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

void put(const fs::path& p, const std::string& text)
{
    // The unnamed stream closes at the end of the statement, so the text is written out before the
    // caller goes on.
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ReplacementFile, TheTargetChangesOnlyOnCommitAndKeepsItsPermissionsAndLink)
{
    Folder folder;
    const fs::path real = folder.path / "real.bmp";
    const fs::path link = folder.path / "link.bmp";
    put(real, "old");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, link);
    {
        ReplacementFile file(link);
        // The link is resolved first, so the commit replaces real.bmp and link.bmp stays a link.
        EXPECT_EQ(file.target(), fs::canonical(real));
        file.writeAt("new", 3, 0);
        EXPECT_EQ(contents(real), "old");  // nothing replaced before the commit
        file.commit();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(real), "new");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Just real.bmp and link.bmp: the temporary has not stayed behind as a third entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), {}), 2);
}

TEST(ReplacementFile, WithoutCommitNothingIsLeftAndTheOldFileStays)
{
    Folder folder;
    const fs::path target = folder.path / "movie.avi";
    put(target, "old");
    fs::path temporary;
    {
        ReplacementFile file(target, ReplacementFile::Extension::Kept);
        temporary = file.temporaryPath();
        if (!temporary.empty()) {  // a hidden name, where the file system has no unnamed files
            EXPECT_EQ(temporary.extension(), ".avi");
            EXPECT_EQ(temporary.parent_path(), fs::canonical(folder.path));
        }
        // A writer of its own (a muxer) opens the temporary under the name it is given.
        std::ofstream(file.writerPath(), std::ios::binary) << "partial";
        char written[8] = {};
        EXPECT_EQ(::pread(file.fd(), written, sizeof written, 0), 7);
        EXPECT_STREQ(written, "partial");
    }
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"movie.avi"});
    EXPECT_EQ(contents(target), "old");
}

TEST(ReplacementFile, RefusesWhatItCannotReplaceNamingTheTarget)
{
    Folder folder;
    // A folder, a device, a file in a missing folder and an empty path.
    for (const fs::path& target : {folder.path, fs::path("/dev/null"), folder.path / "no" / "such.bmp", fs::path()}) {
        try {
            ReplacementFile file(target);
            ADD_FAILURE() << "accepted " << target;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.kind(), platform::ErrorKind::File);
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
    }
    // A refused target leaves no temporary, and the missing folder "no" is not created.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), {}), 0);
}

TEST(ReplacementFile, AKilledWriterLeavesNoFileWithAName)
{
    // A save killed outright (SIGKILL: no handler runs) while its file is half written, onto an
    // existing file, onto a new name, and a file whose name is chosen when it is whole.
    struct Case {
        const char* name;
        bool existing;
        bool newName;
    };
    if (const int probe = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); probe >= 0)
        ::close(probe);
    else
        GTEST_SKIP() << "the file system here has no unnamed files";
    for (const Case& c : {Case{"replacing a file", true, false}, Case{"a new file", false, false},
                          Case{"a name chosen later", false, true}}) {
        Folder folder;
        const fs::path target = folder.path / "picture.bmp";
        if (c.existing)
            put(target, "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            std::unique_ptr<ReplacementFile> file = c.newName ? std::make_unique<ReplacementFile>(
                                                                    ReplacementFile::NewName{folder.path, "1.bmp"})
                                                              : std::make_unique<ReplacementFile>(target);
            file->writeAt("half a pict", 11, 0);
            (void)!::write(ready[1], "w", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1) << c.name;
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.name;
        EXPECT_EQ(namesIn(folder.path),
                  c.existing ? std::vector<std::string>{"picture.bmp"} : std::vector<std::string>{})
            << c.name;
        if (c.existing) {
            EXPECT_EQ(contents(target), "old") << c.name;
        }
    }
}

namespace {

// The calls of one save of a bitmap onto `target`, made by this test program under strace.
std::string tracedSave(const fs::path& target)
{
    const fs::path log = target.parent_path() / "trace.txt";
    // The leak checker of a sanitizer build cannot run under strace (ptrace): off for the traced run.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 GW_TRACED_SAVE='" + target.string() +
                                "' strace -f -qq -o '" + log.string() +
                                "' -e trace=fsync,fdatasync,rename,renameat,renameat2,link,linkat,unlink "
                                "/proc/" +
                                std::to_string(::getpid()) +
                                "/exe --gtest_also_run_disabled_tests "
                                "--gtest_filter=ReplacementFile.DISABLED_SavesTheBitmapNamedInTheEnvironment "
                                ">/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ostringstream read;
    read << std::ifstream(log).rdbuf();
    const std::string text = read.str();
    fs::remove(log);
    // Only the calls on the folder of the save, in order, one a line, without their results.
    std::string calls;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto call = line.find_first_of("abcdefghijklmnopqrstuvwxyz");
        if (call == std::string::npos)
            continue;
        line = line.substr(call);
        const bool sync = line.rfind("fsync(", 0) == 0 || line.rfind("fdatasync(", 0) == 0;
        if (!sync && line.find(target.parent_path().string()) == std::string::npos)
            continue;
        calls += line.substr(0, line.find('(')) + "\n";
    }
    return calls;
}

}  // namespace

TEST(ReplacementFile, DISABLED_SavesTheBitmapNamedInTheEnvironment)
{
    const char* target = std::getenv("GW_TRACED_SAVE");
    ASSERT_NE(target, nullptr);
    std::vector<std::uint8_t> pixels(16 * 8 * 4, 0x5a);
    bitmap::writeBitmapFile(target, {16, 8, 24, bitmap::PixelLayout::Bgrx32, pixels.data(), 16 * 4, {}});
}

TEST(ReplacementFile, AFileIsFlushedBeforeItReplacesAnOlderOneAndANewOneIsNot)
{
    Folder folder;
    const fs::path target = folder.path / "shot.bmp";
    // A new name: linked in place, nothing flushed.
    EXPECT_EQ(tracedSave(target), "linkat\n");
    ASSERT_TRUE(fs::exists(target));
    const auto firstSize = fs::file_size(target);
    // Over that file: its data reach the disk before the name changes hands.
    // (It takes a hidden name for the rename over the older file, which a link cannot do.)
    EXPECT_EQ(tracedSave(target), "fdatasync\nlinkat\nrename\n");
    EXPECT_EQ(fs::file_size(target), firstSize);
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"shot.bmp"});
}
