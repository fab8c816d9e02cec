// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TempFolder.h"

#include "platform/error/Error.h"
#include "platform/files/Temporaries.h"

#include <QCoreApplication>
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

// Whether the process an owner tag ("pid.starttime") names still runs. A tag that cannot be
// read counts as running: only a folder whose owner is known to be gone is ever touched. Used
// only for folders of an earlier version, which have no lock.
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

// The file whose lock the owner of a folder holds, and the name it has while it is being made
// (so no process ever finds it unlocked under its real name).
constexpr const char* kLockName = ".lock";
constexpr const char* kLockBeingMade = ".lock-being-made";

// The whole file, locked for writing through its open file description: the lock belongs to
// the description, not to a process, so a process id namespace makes no difference, and it goes
// when the last descriptor of it closes (at any end of its process).
struct flock wholeFileLock()
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

bool takeLock(int fd)
{
    struct flock lock = wholeFileLock();
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

enum class LockState { Missing, Held, Free };

// Whether a process holds the lock of `lockFile`; a lock that cannot be tested counts as held.
LockState lockStateOf(const std::filesystem::path& lockFile)
{
    const UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!fd)
        return errno == ENOENT ? LockState::Missing : LockState::Held;
    struct flock lock = wholeFileLock();
    if (::fcntl(fd.get(), F_OFD_GETLK, &lock) != 0)
        return LockState::Held;
    return lock.l_type == F_UNLCK ? LockState::Free : LockState::Held;
}

// The name of a folder of `tag` after "tag-": "XXXXXX" as this version makes them (the owner
// holds the lock), or "pid.starttime-XXXXXX" as an earlier version made them.
bool isLockedForm(const std::string& rest)
{
    return rest.size() == 6 && rest.find_first_of("-.") == std::string::npos;
}

// The owner tag of a folder of an earlier version; empty for any other name.
std::string earlierOwner(const std::string& rest)
{
    if (rest.size() < 11 || rest[rest.size() - 7] != '-')
        return {};
    return rest.substr(0, rest.size() - 7);
}

// What follows "tag-" in the name of the folder `folder`, or nothing when it is not of `tag`.
std::string restOfName(const std::filesystem::path& folder, const std::string& tag)
{
    const std::string name = folder.filename().string();
    const std::string prefix = tag + "-";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return {};
    return name.substr(prefix.size());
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
        base.problem = QCoreApplication::translate("platform::TempFolder",
                                                   "The temporary folder %1 (TMPDIR) cannot be used: %2.")
                           .arg(QString::fromLocal8Bit(set), QString::fromStdString(reason))
                           .toStdString();
    }
    const std::string reason = unusableBecause("/tmp");
    if (reason.empty()) {
        base.path = "/tmp";
        if (!base.problem.empty())
            base.problem += " " + QCoreApplication::translate("platform::TempFolder",
                                                              "Temporary files are kept in /tmp instead.")
                                      .toStdString();
        return base;
    }
    base.problem += (base.problem.empty() ? "" : " ") +
                    QCoreApplication::translate("platform::TempFolder",
                                                "The temporary folder /tmp cannot be used either: %1.")
                        .arg(QString::fromStdString(reason))
                        .toStdString();
    return base;
}

TempFolder::TempFolder(const std::string& tag)
{
    const TemporaryBase base = temporaryBase();
    if (base.path.empty())
        throw Error(ErrorKind::File, base.problem);
    std::string pattern = base.path + "/" + tag + "-XXXXXX";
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
        throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot create a temporary folder %1: %2"), pattern, err);
    m_path = buffer.data();

    // The lock is taken before its file gets its name: a folder without ".lock" is one whose
    // owner cannot be told, and is never touched.
    const std::filesystem::path beingMade = m_path / kLockBeingMade;
    UniqueFd lock(::open(beingMade.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) {
        const int reason = errno;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot create a file in %1: %2"), m_path.string(), reason);
    }
    if (takeLock(lock.get()) && ::rename(beingMade.c_str(), (m_path / kLockName).c_str()) == 0) {
        m_lock = std::move(lock);
    } else {
        // A file system without such locks: the folder goes at every end, since no later process
        // could tell that it was left.
        ::unlink(beingMade.c_str());
    }
}

TempFolder::~TempFolder()
{
    if (m_kept)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void TempFolder::setUnseenEnds(UnseenEnds ends)
{
    if (ends == UnseenEnds::Keep && m_lock)
        m_registration.reset();
    else if (ends == UnseenEnds::Remove && !m_registration)
        m_registration = std::make_unique<RegisteredTemporary>(m_path, TemporaryKind::Folder);
}

void TempFolder::keep()
{
    if (!m_lock)
        return;  // no later process could find it: it goes as usual
    m_kept = true;
    m_registration.reset();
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
            throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot create a temporary file in %1: %2"),
                           m_path.string(), errno);
    }
}

std::vector<std::filesystem::path> findLeftFolders(const std::string& tag)
{
    std::vector<std::filesystem::path> left;
    const TemporaryBase base = temporaryBase();
    if (base.path.empty())
        return left;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base.path, ec)) {
        const std::string rest = restOfName(entry.path(), tag);
        const bool locked = isLockedForm(rest);
        const std::string owner = locked ? std::string() : earlierOwner(rest);
        if (!locked && owner.empty())
            continue;
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
            (info.st_mode & 077) != 0)
            continue;
        switch (lockStateOf(entry.path() / kLockName)) {
        case LockState::Held:
            continue;
        case LockState::Free:
            left.push_back(entry.path());
            continue;
        case LockState::Missing:
            // Being made, or made where locks cannot be had: its owner cannot be told. A folder
            // of an earlier version goes by the owner its name records.
            if (!locked && !ownerRuns(owner))
                left.push_back(entry.path());
            continue;
        }
    }
    std::sort(left.begin(), left.end());
    return left;
}

LeftFolderClaim claimLeftFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path lockFile = folder / kLockName;
    UniqueFd lock(::open(lockFile.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!lock && errno == ENOENT) {
        // A folder of an earlier version whose owner is gone gets a lock now.
        // Its name ends in "-pid.starttime-XXXXXX".
        const std::string name = folder.filename().string();
        std::string owner;
        if (name.size() > 8 && name[name.size() - 7] == '-') {
            const auto start = name.rfind('-', name.size() - 8);
            if (start != std::string::npos)
                owner = name.substr(start + 1, name.size() - 7 - start - 1);
        }
        if (owner.empty() || ownerRuns(owner))
            return {};
        lock.reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    }
    if (!lock || !takeLock(lock.get()))
        return {};
    // The lock must be the one the folder still has: a claimer that removed the folder before
    // this process got the lock leaves the lock of a file without a name.
    struct stat held {
    }, named{};
    if (::fstat(lock.get(), &held) != 0 || ::lstat(lockFile.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return {};
    return {folder, std::move(lock)};
}

void removeLeftFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace platform
