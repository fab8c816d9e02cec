// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/ReplacementFile.h"

#include "platform/error/Error.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// The name in /proc under which the process reaches its descriptor `fd`.
std::string descriptorName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The process's file creation mask, read without changing it where the kernel tells it.
mode_t currentUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                found = true;
                break;
            }
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& target, Extension extension) : m_target(target)
{
    const std::string shown = target.string();
    if (target.empty())
        throw Error(ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "Cannot create a file without a name"));

    struct stat existing {};
    bool exists = false;
    if (::stat(target.c_str(), &existing) == 0) {
        exists = true;
        m_replacing = true;
        if (S_ISDIR(existing.st_mode))
            throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot create %1: %2"), shown, EISDIR);
        if (!S_ISREG(existing.st_mode))
            throw Error(ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "Cannot create %1: not a regular file"),
                        {shown});
        if (::access(target.c_str(), W_OK) != 0)
            throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot create %1: %2"), shown, errno);
        std::error_code ec;
        const auto resolved = std::filesystem::canonical(target, ec);
        if (!ec)
            m_target = resolved;
    } else if (errno != ENOENT) {
        throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot create %1: %2"), shown, errno);
    }

    const std::filesystem::path folder = m_target.has_parent_path() ? m_target.parent_path() : ".";
    const std::string suffix = extension == Extension::Kept ? m_target.extension().string() : std::string();
    const std::string base = extension == Extension::Kept ? m_target.stem().string() : m_target.filename().string();
    // The replacement gets the target's permissions or, for a new file, those any new file of
    // the user gets.
    create(folder, base, suffix, shown, exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask()));
}

ReplacementFile::ReplacementFile(const NewName& name) : m_target(name.folder / name.nameHint)
{
    create(name.folder.empty() ? std::filesystem::path(".") : name.folder, name.nameHint, std::string(),
           m_target.string(), 0666 & ~currentUmask());
}

void ReplacementFile::create(const std::filesystem::path& folder, const std::string& base, const std::string& suffix,
                             const std::string& shown, mode_t mode)
{
    // Names stay well below the file system's limit of 255 bytes a name.
    m_hiddenBase = base.substr(0, 200);
    const std::string kept = suffix.substr(0, 32);
    // A termination signal between the creation and the registration would leave the file
    // behind: it waits until the file is registered.
    sigset_t termination, before;
    sigemptyset(&termination);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&termination, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &termination, &before);
    // An unnamed file in the folder, which a killed process cannot leave behind. It is named at
    // commit by a link from its descriptor's name in /proc, so it is used only where that name
    // exists.
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        if (::access(descriptorName(unnamed).c_str(), F_OK) == 0) {
            m_fd = unnamed;
            m_unnamed = true;
            // Registered under its descriptor's name, which no removal unlinks: a termination
            // request still marks it removed, and the save then does not put it in place.
            m_registration = RegisteredTemporary(descriptorName(unnamed), TemporaryKind::File);
        } else {
            ::close(unnamed);
        }
    }
    // Elsewhere (file systems without unnamed files, no /proc) a hidden name beside the target.
    int err = 0;
    if (m_fd < 0) {
        std::string pattern = (folder / ("." + m_hiddenBase + ".XXXXXX" + kept)).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        m_fd = ::mkostemps(buffer.data(), static_cast<int>(kept.size()), O_CLOEXEC);
        err = errno;
        if (m_fd >= 0) {
            m_temporary = buffer.data();
            m_registration = RegisteredTemporary(m_temporary, TemporaryKind::File);
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (m_fd < 0)
        throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot create %1: %2"), shown, err);
    // Both ways make a private file.
    (void)::fchmod(m_fd, mode);
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

std::filesystem::path ReplacementFile::writerPath() const
{
    if (m_unnamed)
        return m_fd >= 0 ? std::filesystem::path(descriptorName(m_fd)) : std::filesystem::path();
    return m_committed ? std::filesystem::path() : m_temporary;
}

void ReplacementFile::writeAt(const void* data, std::size_t size, std::uint64_t offset)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), m_target.string(),
                           n < 0 ? errno : ENOSPC);
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

void ReplacementFile::failCommit(const char* what, const std::string& shown, int err)
{
    discard();
    throwFileError(what, shown, err);
}

void ReplacementFile::requireLive()
{
    // The process is ending and removed the temporary: the target stays as it was.
    if (m_registration.removed()) {
        discard();
        throw Error(ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: the program is ending"),
                    {m_target.string()});
    }
}

void ReplacementFile::closeForCommit()
{
    if (m_fd >= 0) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            failCommit(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), m_target.string(), errno);
    }
}

void ReplacementFile::flushForReplacement()
{
    // The new file's data reach the disk before its name replaces the older file's: otherwise a
    // power cut soon after can leave the name with an empty file and the older data gone. A new
    // name loses nothing that way, so a new file is not flushed.
    int result;
    do
        result = ::fdatasync(m_fd);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        failCommit(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), m_target.string(), errno);
}

bool ReplacementFile::linkUnnamed(const std::filesystem::path& name, int& err)
{
    if (::linkat(AT_FDCWD, descriptorName(m_fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    err = errno;
    return false;
}

void ReplacementFile::replaceFromUnnamed()
{
    // A link never replaces a file: the temporary takes a hidden name beside the target for the
    // rename over it, registered meanwhile, so only a kill in those two system calls leaves it.
    const std::filesystem::path folder = m_target.has_parent_path() ? m_target.parent_path() : ".";
    const std::string shown = m_target.string();
    sigset_t termination, before;
    sigemptyset(&termination);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&termination, signalNumber);
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0;; ++attempt) {
        unsigned char random[6] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            for (std::size_t k = 0; k < sizeof random; ++k)
                random[k] = static_cast<unsigned char>((::getpid() + attempt) >> k);
        std::string suffix;
        for (const unsigned char r : random)
            suffix += letters[r % (sizeof letters - 1)];
        const std::filesystem::path hidden = folder / ("." + m_hiddenBase + "." + suffix);
        ::pthread_sigmask(SIG_BLOCK, &termination, &before);
        int err = 0;
        if (!linkUnnamed(hidden, err)) {
            ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
            if (err == EEXIST && attempt < 100)
                continue;
            failCommit(QT_TRANSLATE_NOOP("platform::Error", "Cannot replace %1: %2"), shown, err);
        }
        RegisteredTemporary named(hidden, TemporaryKind::File);
        const int renamed = ::rename(hidden.c_str(), m_target.c_str());
        err = errno;
        if (renamed != 0)
            ::unlink(hidden.c_str());
        named.release();
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        if (renamed != 0)
            failCommit(QT_TRANSLATE_NOOP("platform::Error", "Cannot replace %1: %2"), shown, err);
        break;
    }
    ::close(m_fd);
    m_fd = -1;
    m_committed = true;
    m_registration.release();
}

void ReplacementFile::commit()
{
    if (m_committed)
        return;
    requireLive();
    if (m_unnamed) {
        if (!m_replacing) {
            // A new file is named by a link, which takes no name another file got meanwhile.
            int err = 0;
            if (linkUnnamed(m_target, err)) {
                const int fd = m_fd;
                m_fd = -1;
                m_committed = true;
                m_registration.release();
                if (::close(fd) != 0) {
                    err = errno;
                    ::unlink(m_target.c_str());
                    throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot write %1: %2"), m_target.string(), err);
                }
                return;
            }
            if (err != EEXIST)
                failCommit(QT_TRANSLATE_NOOP("platform::Error", "Cannot replace %1: %2"), m_target.string(), err);
            // A file of that name appeared since: it is replaced like one found at the start.
        }
        flushForReplacement();
        replaceFromUnnamed();
        return;
    }
    if (m_replacing)
        flushForReplacement();
    closeForCommit();
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        failCommit(QT_TRANSLATE_NOOP("platform::Error", "Cannot replace %1: %2"), m_target.string(), errno);
    m_committed = true;
    m_registration.release();
}

ReplacementFile::Placement ReplacementFile::commitIfFree(const std::filesystem::path& name)
{
    if (m_committed)
        throw Error(ErrorKind::File,
                    QT_TRANSLATE_NOOP("platform::Error", "Cannot create %1: the file is already in place"),
                    {name.string()});
    requireLive();
    auto placed = [&] {
        m_committed = true;
        m_target = name;
        m_registration.release();
        return Placement::Placed;
    };
    auto fail = [&](int err) -> Placement {
        discard();
        throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot create %1: %2"), name.string(), err);
    };
    if (m_unnamed) {
        // A link takes only a free name; the temporary stays open for another one.
        int err = 0;
        if (!linkUnnamed(name, err))
            return err == EEXIST ? Placement::Taken : fail(err);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            err = errno;
            ::unlink(name.c_str());
            return fail(err);
        }
        return placed();
    }
    closeForCommit();
    if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return placed();
    if (errno == EEXIST)
        return Placement::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return fail(errno);
    // A file system without the exclusive rename: a second name made by link fails when taken,
    // and the temporary's name is then dropped.
    if (::link(m_temporary.c_str(), name.c_str()) == 0) {
        ::unlink(m_temporary.c_str());
        return placed();
    }
    if (errno == EEXIST)
        return Placement::Taken;
    if (errno != EPERM && errno != EOPNOTSUPP)
        return fail(errno);
    // Nor links (FAT): the name is taken by an exclusive creation and at once replaced.
    const int claim = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0)
        return errno == EEXIST ? Placement::Taken : fail(errno);
    ::close(claim);
    if (::rename(m_temporary.c_str(), name.c_str()) != 0) {
        const int err = errno;
        ::unlink(name.c_str());
        return fail(err);
    }
    return placed();
}

void ReplacementFile::discard() noexcept
{
    if (m_committed)
        return;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_registration.release();
}

}  // namespace platform
