// A source file of arbitrary contents taken through the re-compressor's open sequence: open it,
// read the file's information, take its first video and first sound stream, their information
// and formats (the sound format into a block of the size it reports). When a stream was found,
// its copy is written with "No Recompression" into a private folder: the write either succeeds
// or fails with a reason, and a failed write leaves no file behind.
#include "platform/avi/AviOptions.h"
#include "platform/avi/AviSave.h"
#include "platform/avi/AviSource.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

    PSourceFile file;
    if (AVIFileOpen(&file, path.c_str(), OF_READ, nullptr) != AVIERR_OK) {
        if (file)
            std::abort();
        ::close(fd);
        return 0;
    }
    AviFileInfo info;
    AVIFileInfo(file, &info, sizeof info);
    PSourceStream streams[2];
    CompressOptions video;
    CompressOptions audio;
    CompressOptions* options[2] = {};
    PSourceStream present[2];
    int count = 0;
    if (AVIFileGetStream(file, &streams[0], streamtypeVIDEO, 0) == AVIERR_OK) {
        AviStreamInfo vi;
        AVIStreamInfo(streams[0], &vi, sizeof vi);
        int32_t formatSize = 0;
        AVIStreamReadFormat(streams[0], 0, nullptr, &formatSize);
        video.fccType = streamtypeVIDEO;
        present[count] = streams[0];
        options[count++] = &video;
    }
    if (AVIFileGetStream(file, &streams[1], streamtypeAUDIO, 0) == AVIERR_OK) {
        AviStreamInfo ai;
        AVIStreamInfo(streams[1], &ai, sizeof ai);
        const int32_t start = AVIStreamStart(streams[1]);
        int32_t formatSize = 0;
        AVIStreamReadFormat(streams[1], start, nullptr, &formatSize);
        if (formatSize < 0)
            std::abort();
        audio.fccType = streamtypeAUDIO;
        audio.cbFormat = static_cast<uint32_t>(formatSize);
        if (formatSize > 0)
            audio.lpFormat = allocateBlock(static_cast<size_t>(formatSize));
        if (audio.lpFormat) {
            int32_t got = formatSize;
            AVIStreamReadFormat(streams[1], start, audio.lpFormat, &got);
            if (got != formatSize)
                std::abort();
        }
        present[count] = streams[1];
        options[count++] = &audio;
    }
    AVIFileRelease(file);  // the streams keep the source open

    if (count > 0) {
        const std::filesystem::path target = folder() / "copy.avi";
        const SaveResult result = AVISaveV(target.c_str(), nullptr, [](int16_t) -> int16_t { return 0; }, count,
                                           present, options);
        if (result.outcome == SaveOutcome::Failed && (result.reason.empty() || std::filesystem::exists(target)))
            std::abort();
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        if (!std::filesystem::is_empty(folder()))
            std::abort();  // a temporary file was left behind
    }
    CompressOptions* all[2] = {&video, &audio};
    AVISaveOptionsFree(2, all);
    ::close(fd);
    return 0;
}
