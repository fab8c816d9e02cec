// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TempFolder.h"

#include "platform/error/Error.h"
#include "platform/files/Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Why `folder` cannot hold temporary folders of ours; empty when it can.
std::string unusableBecause(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return systemReason(errno);
    if (!S_ISDIR(info.st_mode))
        return systemReason(ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return systemReason(errno);
    return {};
}

// A process is told apart from a later one with the same id by its start time (in clock ticks
// since boot, the 22nd field of /proc/<pid>/stat); empty when the process does not run.
std::string startTimeOf(long pid)
{
    const std::string where = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(where.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0)
        return {};
    const std::string text(buffer, static_cast<std::size_t>(got));
    // The command name (field 2) is in parentheses and may hold spaces: count after its end.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int k = 3; k <= 22 && fields >> field; ++k)
        if (k == 22)
            return field;
    return {};
}

// This process as an owner: "pid.starttime".
std::string ownerTag()
{
    const long pid = ::getpid();
    const std::string start = startTimeOf(pid);
    return std::to_string(pid) + "." + (start.empty() ? std::string("0") : start);
}

// Whether the process an owner tag ("pid.starttime") names still runs. A tag that cannot be
// read counts as running: only a folder whose owner is known to be gone is ever touched.
bool ownerRuns(const std::string& tag)
{
    const auto dot = tag.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= tag.size() || tag.size() > 40 ||
        tag.find_first_not_of("0123456789.") != std::string::npos)
        return true;
    const long pid = std::stol(tag.substr(0, dot));
    const std::string start = tag.substr(dot + 1);
    if (pid <= 0 || start == "0")
        return true;
    if (pid == ::getpid())
        return true;
    const std::string now = startTimeOf(pid);
    if (!now.empty())
        return now == start;
    // No /proc entry: the process is gone, unless /proc cannot be read at all.
    if (::access("/proc/self/stat", R_OK) == 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The claim a process records in a left folder it handles.
constexpr const char* kClaimRecord = ".claim";

bool writeClaim(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string line = ownerTag() + "\n";
    const bool whole = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return whole;
}

// Whether the process that wrote the claim `path` still runs; a claim that cannot be read counts
// as running.
bool claimerRuns(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string tag;
    return !(in >> tag) || ownerRuns(tag);
}

}  // namespace

TemporaryBase temporaryBase()
{
    TemporaryBase base;
    const char* set = std::getenv("TMPDIR");
    if (set && *set) {
        const std::string reason = unusableBecause(set);
        if (reason.empty()) {
            base.path = set;
            return base;
        }
        base.problem = "The temporary folder " + std::string(set) + " (TMPDIR) cannot be used: " + reason + ".";
    }
    const std::string reason = unusableBecause("/tmp");
    if (reason.empty()) {
        base.path = "/tmp";
        if (!base.problem.empty())
            base.problem += " Temporary files are kept in /tmp instead.";
        return base;
    }
    base.problem += (base.problem.empty() ? "" : " ") +
                    std::string("The temporary folder /tmp cannot be used either: ") + reason + ".";
    return base;
}

TempFolder::TempFolder(const std::string& tag)
{
    const TemporaryBase base = temporaryBase();
    if (base.path.empty())
        throw Error(ErrorKind::File, base.problem);
    // The owner's process id and start time are part of the name.
    std::string pattern = base.path + "/" + tag + "-" + ownerTag() + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // Made and registered with termination signals held back, so none leaves it unregistered.
    sigset_t termination, before;
    sigemptyset(&termination);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&termination, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &termination, &before);
    const bool made = ::mkdtemp(buffer.data()) != nullptr;  // mkdtemp creates the folder with mode 0700
    const int err = errno;
    if (made)
        m_registration = std::make_unique<RegisteredTemporary>(buffer.data(), TemporaryKind::Folder);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!made)
        throwFileError("Cannot create a temporary folder", pattern, err);
    m_path = buffer.data();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempFolder::createFile(const std::string& prefix, const std::string& suffix)
{
    for (;; ++m_next) {
        std::string leaf = prefix;
        leaf += std::to_string(m_next);
        leaf += suffix;
        const std::filesystem::path candidate = m_path / leaf;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ++m_next;
            return candidate;
        }
        if (errno != EEXIST)
            throwFileError("Cannot create a temporary file in", m_path.string(), errno);
    }
}

std::vector<std::filesystem::path> findLeftFolders(const std::string& tag)
{
    std::vector<std::filesystem::path> left;
    const TemporaryBase base = temporaryBase();
    if (base.path.empty())
        return left;
    std::error_code ec;
    const std::string prefix = tag + "-";
    for (const auto& entry : std::filesystem::directory_iterator(base.path, ec)) {
        // tag-pid.starttime-XXXXXX
        const std::string name = entry.path().filename().string();
        if (name.size() < prefix.size() + 11 || name.compare(0, prefix.size(), prefix) != 0 ||
            name[name.size() - 7] != '-')
            continue;
        const std::string owner = name.substr(prefix.size(), name.size() - 7 - prefix.size());
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
            (info.st_mode & 077) != 0)
            continue;
        if (ownerRuns(owner))
            continue;
        // A claim by a process still running means that process is handling the folder.
        const std::filesystem::path claim = entry.path() / kClaimRecord;
        if (std::filesystem::exists(claim, ec) && claimerRuns(claim))
            continue;
        left.push_back(entry.path());
    }
    std::sort(left.begin(), left.end());
    return left;
}

bool claimLeftFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path claim = folder / kClaimRecord;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (writeClaim(claim))
            return true;
        if (errno != EEXIST || claimerRuns(claim))
            return false;
        // The claim of a process that ended meanwhile: take it over.
        ::unlink(claim.c_str());
    }
    return false;
}

void removeLeftFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace platform
