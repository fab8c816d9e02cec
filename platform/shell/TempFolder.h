// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private temporary folder for one process: made with mode 0700 under $TMPDIR (or /tmp), so no
// other user can see, take or replace its files, and removed with everything in it when the
// object is destroyed or the process ends any other way it can see (Temporaries.h). The folder's
// name records its owner (tag-pid.starttime-XXXXXX: the process id and its start time), so a
// later process can tell a folder whose owner was killed outright from one still in use. Names
// inside are created exclusively.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RegisteredTemporary;

// Where temporary folders go: $TMPDIR when it is set and names a folder this user can write
// in, else /tmp. `problem` says why a $TMPDIR that is set was not used (empty when it was or
// when it is unset); `path` is empty when /tmp cannot be used either, and `problem` then says
// why neither can.
struct TemporaryBase {
    std::string path;
    std::string problem;
};
TemporaryBase temporaryBase();

class TempFolder {
public:
    // Makes the folder under temporaryBase(); throws a File error when that fails.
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
    std::unique_ptr<RegisteredTemporary> m_registration;
};

// The folders of `tag` under temporaryBase() that a process of ours left: owned by this user,
// private, not links, and named for an owner that no longer runs. A folder whose owner cannot
// be told (another form of name) is never among them.
std::vector<std::filesystem::path> findLeftFolders(const std::string& tag);

// Takes a left folder for this process, so that two processes starting at once never both
// handle it: true when this process now holds it (its claim is recorded in the folder).
bool claimLeftFolder(const std::filesystem::path& folder);

// Removes a left folder with the files in it.
void removeLeftFolder(const std::filesystem::path& folder);

}  // namespace platform
