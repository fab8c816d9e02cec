// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TempFolder.h"
#include "tests/support/FreshFolder.h"

#include <fcntl.h>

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

namespace {

// A process that makes a folder of `tag` and then, told through a pipe, ends: its folder is left
// for the parent to look at while the process runs, after it ended (a zombie until reaped) and
// after it was reaped.
class FolderOwner {
public:
    explicit FolderOwner(const std::string& tag)
    {
        int made[2], end[2];
        EXPECT_EQ(::pipe(made), 0);
        EXPECT_EQ(::pipe(end), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(made[0]);
            ::close(end[1]);
            auto* folder = new platform::TempFolder(tag);
            folder->keep();  // the parent looks at it after this process is gone
            const std::string path = folder->path().string();
            [[maybe_unused]] const ssize_t put = ::write(made[1], path.data(), path.size());
            ::close(made[1]);
            char byte;
            [[maybe_unused]] const ssize_t got = ::read(end[0], &byte, 1);
            ::_exit(0);
        }
        ::close(made[1]);
        ::close(end[0]);
        m_end = end[1];
        char buffer[4096];
        const ssize_t got = ::read(made[0], buffer, sizeof buffer);
        ::close(made[0]);
        m_folder = std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ~FolderOwner()
    {
        end();
        reap();
    }
    const fs::path& folder() const { return m_folder; }
    // Lets the process end, and waits until it has (it stays a zombie until reaped).
    void end()
    {
        if (m_end >= 0)
            ::close(m_end);
        m_end = -1;
        if (m_pid > 0)
            ::waitid(P_PID, static_cast<id_t>(m_pid), nullptr, WEXITED | WNOWAIT);
    }
    void reap()
    {
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_end = -1;
    fs::path m_folder;
};

// findLeftFolders in another process, as a second program starting now sees them.
std::vector<fs::path> leftFoldersSeenByAnotherProcess(const std::string& tag)
{
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        std::string text;
        for (const fs::path& folder : platform::findLeftFolders(tag))
            text += folder.string() + "\n";
        [[maybe_unused]] const ssize_t put = ::write(channel[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    ::waitpid(pid, nullptr, 0);
    std::vector<fs::path> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        found.emplace_back(line);
    return found;
}

}  // namespace

TEST(TempFolder, AFolderIsLeftOnceNoProcessHoldsItsLock)
{
    Scratch scratch;
    TmpdirAs tmpdir(scratch.path.c_str());
    const platform::TempFolder own("gw-test");  // this process's own: it runs
    FolderOwner running("gw-test");
    FolderOwner zombie("gw-test");
    zombie.end();  // ended, not yet reaped: its process id and start time still show in /proc
    FolderOwner reaped("gw-test");
    reaped.end();
    reaped.reap();
    ASSERT_TRUE(fs::exists(running.folder() / ".lock")) << running.folder();

    std::vector<fs::path> expected{zombie.folder(), reaped.folder()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(platform::findLeftFolders("gw-test"), expected);

    // A claim holds the folder: no other claim takes it and no other process sees it as left,
    // until the claim goes (its process ended before it handled the folder).
    {
        const platform::LeftFolderClaim claim = platform::claimLeftFolder(zombie.folder());
        ASSERT_TRUE(claim);
        EXPECT_FALSE(platform::claimLeftFolder(zombie.folder()));
        EXPECT_FALSE(platform::claimLeftFolder(running.folder())) << "a running owner's folder was taken";
        EXPECT_EQ(leftFoldersSeenByAnotherProcess("gw-test"), std::vector<fs::path>{reaped.folder()});
    }
    EXPECT_EQ(leftFoldersSeenByAnotherProcess("gw-test"), expected);

    // A claimer that removed the folder before this one got its lock: nothing is claimed.
    const fs::path removed = reaped.folder();
    const platform::UniqueFd stale(::open((removed / ".lock").c_str(), O_RDWR | O_CLOEXEC));
    {
        const platform::LeftFolderClaim first = platform::claimLeftFolder(removed);
        ASSERT_TRUE(first);
        platform::removeLeftFolder(removed);
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    EXPECT_EQ(::fcntl(stale.get(), F_OFD_SETLK, &lock), 0) << "the removed folder's lock is free";
    EXPECT_FALSE(platform::claimLeftFolder(removed));
    EXPECT_FALSE(fs::exists(removed));

    // The running owner's folder stays as it is until its owner ends.
    running.end();
    running.reap();
    std::vector<fs::path> afterwards{running.folder(), zombie.folder()};
    std::sort(afterwards.begin(), afterwards.end());
    EXPECT_EQ(platform::findLeftFolders("gw-test"), afterwards);
}

TEST(TempFolder, AFolderOfAnEarlierVersionGoesByTheOwnerItsNameRecords)
{
    // Folders made before the lock named their owner (pid.starttime); they have no lock.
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
    make("gw-test-uvwxyz");                      // no owner in the name, no lock: it may still run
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

    std::vector<fs::path> expected{left, reused};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(platform::findLeftFolders("gw-test"), expected);

    // The claim gives such a folder a lock and holds it.
    {
        const platform::LeftFolderClaim claim = platform::claimLeftFolder(left);
        ASSERT_TRUE(claim);
        EXPECT_TRUE(fs::exists(left / ".lock"));
        EXPECT_FALSE(platform::claimLeftFolder(left));
        EXPECT_EQ(leftFoldersSeenByAnotherProcess("gw-test"), std::vector<fs::path>{reused})
            << "another process saw a claimed folder as left";
        platform::removeLeftFolder(left);
    }
    EXPECT_FALSE(fs::exists(left));
}
