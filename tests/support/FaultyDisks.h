// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real storage faults for tests: a small tmpfs that fills up (mounted by the test where it may
// mount, as root in CI), a read-only folder, and a file size limit on the process that makes any
// write past it fail the way a full disk does, whoever runs the test. Header-only, no Qt.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faults {

// A private folder with a tmpfs of `bytes` mounted on it. mounted() is false where mounting is
// not allowed; the test then skips what needs it. Unmounted and removed at the end.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gw-disk.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        m_path = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Fills the disk with a file of its own until nothing is left free; empty() gives the room
    // back.
    void fill()
    {
        const std::string filler = *this / ".filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        static const char block[4096] = {};
        for (std::size_t chunk : {sizeof block, std::size_t{1}}) {
            while (::write(fd, block, chunk) > 0) {
            }
        }
        ::close(fd);
    }
    void empty() { std::remove((*this / ".filler").c_str()); }

    // Remounts the disk read-only (what was written stays readable).
    bool makeReadOnly()
    {
        return m_mounted &&
               ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

private:
    std::string m_path;
    bool m_mounted = false;
};

// A folder nobody can write to: a read-only mount as root (which permissions do not stop), the
// permission bits otherwise. Files are put in before it is closed with seal().
class ReadOnlyFolder {
public:
    ReadOnlyFolder() : m_disk(1 << 20)
    {
        if (::geteuid() != 0) {
            std::string pattern = (std::filesystem::temp_directory_path() / "gw-readonly.XXXXXX").string();
            if (::mkdtemp(pattern.data()))
                m_own = pattern;
        }
    }
    ~ReadOnlyFolder()
    {
        if (!m_own.empty()) {
            ::chmod(m_own.c_str(), 0700);
            std::error_code ignored;
            std::filesystem::remove_all(m_own, ignored);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether the folder can be made read-only here.
    bool available() const { return m_own.empty() ? m_disk.mounted() : true; }
    std::string path() const { return m_own.empty() ? m_disk.path() : m_own; }
    std::string operator/(const std::string& name) const { return path() + "/" + name; }

    bool seal()
    {
        if (!m_own.empty())
            return ::chmod(m_own.c_str(), 0500) == 0;
        return m_disk.makeReadOnly();
    }

private:
    SmallDisk m_disk;
    std::string m_own;  // the folder closed by permissions, when not root
};

// While it lives, no file of this process can grow past `bytes`: a write past it fails with
// EFBIG, as on a full disk (SIGXFSZ is ignored so the write returns instead of ending the
// process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        m_got = ::getrlimit(RLIMIT_FSIZE, &m_before) == 0;
        rlimit limited = m_before;
        limited.rlim_cur = bytes;
        m_set = m_got && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_got)
            ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_got = false;  // the limit before is known, and restored at the end
    bool m_set = false;
};

}  // namespace faults
