#include "platform/shell/TempFolder.h"

#include "platform/app/Error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {

TempFolder::TempFolder(const std::string& tag)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base && *base ? std::string(base) : std::string("/tmp")) + "/" + tag + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))  // mkdtemp creates the folder with mode 0700
        throwFileError("Cannot create a temporary folder", pattern, errno);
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
        const std::filesystem::path candidate = m_path / (prefix + std::to_string(m_next) + suffix);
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

}  // namespace platform
