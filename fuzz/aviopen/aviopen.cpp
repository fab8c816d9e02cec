// SPDX-License-Identifier: GPL-3.0-or-later
// A source file of arbitrary contents taken through the re-compressor's open sequence: open it,
// read the file's information, take its first video and first sound stream, their information
// and formats. When a stream was found,
// its copy is written with "No Recompression" into a private folder: the write either succeeds
// or fails with a reason, and a failed write leaves no file behind.
#include "platform/media/AviOptions.h"
#include "platform/media/AviSave.h"
#include "platform/media/AviSource.h"
#include "platform/error/Error.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace platform::avi;

namespace {

// A private folder for the copies, removed when the fuzzer exits.
class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gw-fuzz-avi.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const std::filesystem::path& folder()
{
    static const Folder made;
    return made.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::memfd_create("movie", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    std::optional<SourceFile> file;
    try {
        file = openSource(path);
    } catch (const platform::Error& e) {
        if (std::string(e.what()).empty())
            std::abort();  // a refusal always says why
        ::close(fd);
        return 0;
    }
    (void)file->info();
    CompressOptions video;
    CompressOptions audio;
    CompressOptions* options[2] = {};
    PSourceStream present[2];
    int count = 0;
    if (const PSourceStream stream = file->stream(streamtypeVIDEO)) {
        (void)stream->info();
        video.fccType = streamtypeVIDEO;
        present[count] = stream;
        options[count++] = &video;
    }
    if (const PSourceStream stream = file->stream(streamtypeAUDIO)) {
        (void)stream->info();
        (void)stream->start();
        audio.fccType = streamtypeAUDIO;
        audio.lpFormat = stream->format();
        present[count] = stream;
        options[count++] = &audio;
    }
    file.reset();  // the streams keep the source open

    if (count > 0) {
        const std::filesystem::path target = folder() / "copy.avi";
        try {
            AVISaveV(
                target.c_str(), nullptr, [](int16_t) -> int16_t { return 0; }, count, present, options);
        } catch (const platform::Error& e) {
            if (std::string(e.what()).empty() || std::filesystem::exists(target))
                std::abort();  // a failed copy says why and leaves no file
        }
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        if (!std::filesystem::is_empty(folder()))
            std::abort();  // a temporary file was left behind
    }
    ::close(fd);
    return 0;
}
