#pragma once
// A private temporary folder for one process: made with mode 0700 under $TMPDIR (or /tmp), so no
// other user can see, take or replace its files, and removed with everything in it when the
// object is destroyed. Names inside are created exclusively.
#include <filesystem>
#include <string>

namespace platform {

class TempFolder {
public:
    // Makes the folder; throws a File error when that fails.
    explicit TempFolder(const std::string& tag = "grabwell");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Creates a new, empty file named `prefix` + n + `suffix` (the lowest n from 1 not yet used by
    // this folder) with O_EXCL, and returns its full path. Throws a File error when it cannot.
    std::filesystem::path createFile(const std::string& prefix = "BMP", const std::string& suffix = ".TMP");

private:
    std::filesystem::path m_path;
    unsigned m_next = 1;
};

}  // namespace platform
