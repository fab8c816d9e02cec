// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TempFolder.h"
#include "tests/support/FreshFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

TEST(TempFolder, IsPrivateAndRemovedWithItsFiles)
{
    fs::path where;
    {
        platform::TempFolder folder("gw-test");
        where = folder.path();
        struct stat st {};
        ASSERT_EQ(::stat(where.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        const fs::path a = folder.createFile();
        const fs::path b = folder.createFile();
        EXPECT_EQ(a.filename(), "BMP1.TMP");
        EXPECT_EQ(b.filename(), "BMP2.TMP");
        EXPECT_TRUE(fs::exists(a));
    }
    EXPECT_FALSE(fs::exists(where));
}

TEST(TempFolder, SkipsNamesTakenBehindItsBack)
{
    platform::TempFolder folder("gw-test");
    {
        std::FILE* f = std::fopen((folder.path() / "BMP1.TMP").c_str(), "w");
        std::fclose(f);
    }
    EXPECT_EQ(folder.createFile().filename(), "BMP2.TMP");
}

namespace {

// Sets TMPDIR for one scope and puts the earlier value back.
class TmpdirAs {
public:
    explicit TmpdirAs(const char* value)
    {
        if (const char* was = std::getenv("TMPDIR"))
            m_was = was;
        if (value)
            ::setenv("TMPDIR", value, 1);
        else
            ::unsetenv("TMPDIR");
    }
    ~TmpdirAs()
    {
        if (m_was)
            ::setenv("TMPDIR", m_was->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> m_was;
};

struct Scratch : testsupport::FreshFolder {
    Scratch() : FreshFolder("gw-base") {}
};

// The start time /proc gives a process (the 22nd field of its stat line).
std::string startTimeOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int k = 3; k <= 22; ++k)
        fields >> field;
    return field;
}

// A folder named as a process that ran and has ended would have named its own.
std::string endedOwner()
{
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        char byte;
        ::close(ready[1]);
        [[maybe_unused]] const ssize_t got = ::read(ready[0], &byte, 1);
        ::_exit(0);
    }
    const std::string tag = std::to_string(pid) + "." + startTimeOf(pid);
    ::close(ready[0]);
    ::close(ready[1]);
    ::waitpid(pid, nullptr, 0);
    return tag;
}

}  // namespace

TEST(TempFolder, AnUnusableTmpdirFallsBackToTmpAndSaysWhy)
{
    Scratch scratch;
    const std::string plainFile = (scratch.path / "a-file").string();
    std::ofstream(plainFile) << "x";
    struct Case {
        std::optional<std::string> tmpdir;
        std::string base;
        std::string reason;  // empty: no problem to tell
    };
    const std::vector<Case> cases = {
        {std::nullopt, "/tmp", ""},
        {std::string(""), "/tmp", ""},
        {scratch.path.string(), scratch.path.string(), ""},
        {(scratch.path / "missing").string(), "/tmp", "No such file or directory"},
        {plainFile, "/tmp", "Not a directory"},
    };
    for (const Case& c : cases) {
        TmpdirAs tmpdir(c.tmpdir ? c.tmpdir->c_str() : nullptr);
        const platform::TemporaryBase base = platform::temporaryBase();
        const std::string shown = c.tmpdir.value_or("(unset)");
        EXPECT_EQ(base.path, c.base) << shown;
        if (c.reason.empty()) {
            EXPECT_EQ(base.problem, "") << shown;
            continue;
        }
        EXPECT_NE(base.problem.find(*c.tmpdir), std::string::npos) << base.problem;
        EXPECT_NE(base.problem.find(c.reason), std::string::npos) << base.problem;
        EXPECT_NE(base.problem.find("kept in /tmp instead"), std::string::npos) << base.problem;
        // The folder is made where the program falls back to.
        platform::TempFolder folder("gw-test");
        EXPECT_EQ(folder.path().parent_path(), "/tmp") << shown;
    }
}

TEST(TempFolder, OnlyFoldersOfThisUserWhoseOwnerEndedAreLeftFolders)
{
    Scratch scratch;
    TmpdirAs tmpdir(scratch.path.c_str());
    const std::string ended = endedOwner();
    const std::string running = std::to_string(::getppid()) + "." + startTimeOf(::getppid());
    // Same id as a running process, another start time: the id was used again after the owner ended.
    const std::string idUsedAgain = std::to_string(::getppid()) + ".1";
    auto make = [&](const std::string& name, mode_t mode = 0700) {
        fs::create_directory(scratch.path / name);
        ::chmod((scratch.path / name).c_str(), mode);
        return scratch.path / name;
    };
    const fs::path left = make("gw-test-" + ended + "-abcdef");
    const fs::path reused = make("gw-test-" + idUsedAgain + "-ghijkl");
    make("gw-test-" + running + "-mnopqr");      // its owner runs
    make("gw-test-uvwxyz");                      // no owner in the name: it may still run
    make("gw-test-" + ended + "-open00", 0755);  // not private
    make("other-" + ended + "-abcdef");          // another tag
    // Another user's folder: giving one away needs root, so a plain user (a package build) runs
    // the other cases without it.
    const fs::path foreign = make("gw-test-" + ended + "-nobody");
    if (::chown(foreign.c_str(), 65534, 65534) != 0) {
        ASSERT_TRUE(errno == EPERM && ::geteuid() != 0) << "chown failed: " << std::strerror(errno);
        fs::remove(foreign);
    }
    fs::create_directory_symlink(left, scratch.path / ("gw-test-" + ended + "-link00"));

    const platform::TempFolder own("gw-test");  // this process's own: it runs
    std::vector<fs::path> expected{left, reused};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(platform::findLeftFolders("gw-test"), expected);

    // One process claims a left folder; while it runs no other takes it, nor sees it as left.
    EXPECT_TRUE(platform::claimLeftFolder(left));
    EXPECT_FALSE(platform::claimLeftFolder(left));
    const pid_t other = ::fork();
    if (other == 0)
        ::_exit(platform::findLeftFolders("gw-test") == std::vector<fs::path>{reused} ? 0 : 1);
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process saw a claimed folder as left";
    platform::removeLeftFolder(left);
    EXPECT_FALSE(fs::exists(left));
}
