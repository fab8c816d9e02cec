// SPDX-License-Identifier: GPL-3.0-or-later
// Every end of a process that the process can see removes the temporaries it registered, and the
// targets stay as they were. Each end is the real one, in a child process: exit() as a library
// calls it, abort(), a real invalid memory access, a real file-size limit.
#include "bitmap/BmpFormat.h"
#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"
#include "platform/files/Temporaries.h"
#include "tests/support/FreshFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Folder : testsupport::FreshFolder {
    Folder() : FreshFolder("gw-ends") {}
};

std::string contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::string text(256, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process and returns its wait status.
int inChild(const std::function<void()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};  // the crashes here are meant: no core files
        ::setrlimit(RLIMIT_CORE, &noCore);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// A registered private folder with two files in it, as the Holder keeps its series.
fs::path registeredFolderWithFiles(const fs::path& under, platform::RegisteredTemporary& registration)
{
    const fs::path folder = under / "series";
    fs::create_directory(folder);
    std::ofstream(folder / "BMP1.TMP") << "one";
    std::ofstream(folder / "BMP2.TMP") << "two";
    registration = platform::RegisteredTemporary(folder, platform::TemporaryKind::Folder);
    return folder;
}

}  // namespace

TEST(ExitCleanup, EveryEndLeavesNoTemporaryAndTheTargetAsItWas)
{
    struct End {
        const char* name;
        std::function<void()> end;
        std::function<bool(int)> statusIsRight;
    };
    const std::vector<End> ends = {
        // Xlib and Qt end the process so when the X connection breaks.
        {"exit() inside a library", [] { std::exit(1); }, [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 1; }},
        {"abort()", [] { std::abort(); },
         [](int s) { return (WIFSIGNALED(s) && WTERMSIG(s) == SIGABRT) || (WIFEXITED(s) && WEXITSTATUS(s) != 0); }},
        {"an invalid memory access",
         [] {
             // A page that may not be touched: the processor faults (a null pointer would be
             // caught before by the undefined-behaviour sanitizer, which ends the process itself).
             void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             *static_cast<volatile int*>(page) = 1;
         },
         // A sanitizer's handler, when one runs, reports and exits instead.
         [](int s) { return (WIFSIGNALED(s) && WTERMSIG(s) == SIGSEGV) || (WIFEXITED(s) && WEXITSTATUS(s) != 0); }},
    };
    for (const End& end : ends) {
        Folder dir;
        const fs::path target = dir.path / "picture.BMP";
        std::ofstream(target) << "earlier";
        const int status = inChild([&] {
            platform::installExitCleanup();
            platform::RegisteredTemporary series;
            registeredFolderWithFiles(dir.path, series);
            platform::ReplacementFile file(target);
            file.writeAt("half a pict", 11, 0);
            end.end();
        });
        EXPECT_TRUE(end.statusIsRight(status)) << end.name << ": status " << status;
        EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"picture.BMP"}) << end.name;
        EXPECT_EQ(contents(target), "earlier") << end.name;
    }
}

TEST(ExitCleanup, ATerminationRequestDiscardsTheSaveInProgressButKeepsFolders)
{
    // The files being written go at once; the save then cannot put its file in place and says
    // so, and a folder stays until the process really ends.
    Folder dir;
    const fs::path target = dir.path / "picture.BMP";
    std::ofstream(target) << "earlier";
    platform::RegisteredTemporary series;
    const fs::path folder = registeredFolderWithFiles(dir.path, series);
    {
        platform::ReplacementFile file(target);
        file.writeAt("new", 3, 0);
        platform::removeRegisteredTemporaries(platform::RemovalScope::FilesOnly);
        EXPECT_FALSE(fs::exists(file.temporaryPath()));
        try {
            file.commit();
            ADD_FAILURE() << "a discarded save claimed success";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find("the program is ending"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(contents(target), "earlier");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"BMP1.TMP", "BMP2.TMP"}));
    series.release();
}

TEST(ExitCleanup, AWritePastTheFileSizeLimitFailsWithAMessageInsteadOfKillingTheProcess)
{
    Folder dir;
    const fs::path target = dir.path / "big.BMP";
    std::ofstream(target) << "earlier";
    const std::vector<std::uint8_t> pixels(100 * 100 * 4, 0x7f);
    bitmap::ImageView view;
    view.width = 100;
    view.height = 100;
    view.topRow = pixels.data();
    view.strideBytes = 400;
    const int status = inChild([&] {
        platform::installExitCleanup();
        const rlimit limit{8192, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            bitmap::writeBitmapFile(target.string(), view);
        } catch (const platform::Error& e) {
            const std::string text = e.what();
            ::_exit(text.find("File too large") != std::string::npos && text.find("big.BMP") != std::string::npos ? 0
                                                                                                                  : 3);
        }
        ::_exit(4);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the message does not say why, 4: no error";
    EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"big.BMP"});
    EXPECT_EQ(contents(target), "earlier");
}

TEST(BitmapSize, AFileLargerThanItsSizeFieldsIsRefusedBeforeAnythingIsWritten)
{
    // 24-bit rows of 65536 pixels take 196,608 bytes: 21,845 of them still fit the 32-bit size
    // fields with the 54 header bytes, 21,846 do not. 40000 x 36000 is the capture that once
    // wrote a wrapped size.
    struct Case {
        int width;
        int height;
        bool fits;
    };
    for (const Case c : {Case{65536, 21845, true}, Case{65536, 21846, false}, Case{40000, 36000, false}}) {
        bitmap::ImageView view;
        view.width = c.width;
        view.height = c.height;
        if (c.fits) {
            EXPECT_NO_THROW(bitmap::checkBitmapFileSize(view)) << c.width << " x " << c.height;
            continue;
        }
        Folder dir;
        const fs::path target = dir.path / "huge.BMP";
        std::ofstream(target) << "earlier";
        try {
            // The pixels are never read: the refusal comes first.
            bitmap::writeBitmapFile(target.string(), view);
            ADD_FAILURE() << c.width << " x " << c.height << " was written";
        } catch (const platform::Error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("huge.BMP"), std::string::npos) << text;
            EXPECT_NE(text.find("4 GiB"), std::string::npos) << text;
        }
        EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"huge.BMP"});
        EXPECT_EQ(contents(target), "earlier");
    }
}

TEST(Registry, RegistrationsComeAndGoBesideARemovalOnAnotherThread)
{
    // As a termination signal's removal of the files being written runs beside a save on a
    // worker thread. Under the thread sanitizer (scripts/tsan.sh) a race on a slot fails it.
    std::atomic<bool> done{false};
    // Paths that do not exist: every removal runs through but unlinks nothing.
    std::thread remover([&] {
        while (!done.load())
            platform::removeRegisteredTemporaries(platform::RemovalScope::FilesOnly);
    });
    int foldersRemoved = 0;
    for (int i = 0; i < 20000; ++i) {
        const bool file = i % 2 == 0;
        const platform::RegisteredTemporary registration(file ? "/nonexistent/gw-file" : "/nonexistent/gw-folder",
                                                         file ? platform::TemporaryKind::File
                                                              : platform::TemporaryKind::Folder);
        foldersRemoved += !file && registration.removed();
    }
    done.store(true);
    remover.join();
    EXPECT_EQ(foldersRemoved, 0) << "a removal of the files being written took folders";
}
