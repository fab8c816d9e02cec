// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/FileBytes.h"

#include "platform/error/Error.h"
#include "platform/files/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bitmap {

FileBytes FileBytes::read(const std::string& path)
{
    const platform::UniqueFd file = platform::openForReading(path);
    if (!file) {
        platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot open file %1: %2"), path, errno);
    }
    const int fd = file.get();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot read file %1: %2"), path, errno);
    }
    if (S_ISDIR(st.st_mode)) {
        platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot read file %1: %2"), path, EISDIR);
    }
    FileBytes bytes;
    std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    bytes.m_data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity + 1);
    // Read until the end of the file; a file that grows meanwhile is read as far as it was.
    while (bytes.m_size < capacity) {
        const ssize_t n = ::read(fd, bytes.m_data.get() + bytes.m_size, capacity - bytes.m_size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot read file %1: %2"), path, errno);
        }
        if (n == 0) {
            break;
        }
        bytes.m_size += static_cast<std::size_t>(n);
    }
    return bytes;
}

FileReader::FileReader(const std::string& path) : m_path(path)
{
    m_fd = platform::openForReading(path);
    if (!m_fd) {
        platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot open file %1: %2"), path, errno);
    }
    struct stat st {};
    if (::fstat(m_fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot read file %1: %2"), path, err);
    }
    m_size = st.st_size;
}

FileReader::~FileReader() = default;

std::int64_t FileReader::readAt(std::int64_t offset, std::uint8_t* dest, std::int64_t count) const
{
    if (offset < 0 || offset >= m_size || count <= 0) {
        return 0;
    }
    count = std::min(count, m_size - offset);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd.get(), dest + done, static_cast<std::size_t>(count - done), offset + done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot read file %1: %2"), m_path, errno);
        }
        if (n == 0) {
            break;  // the file got shorter meanwhile
        }
        done += n;
    }
    return done;
}

}  // namespace bitmap
