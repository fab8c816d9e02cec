// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private temporary folder for one process: made with mode 0700 under $TMPDIR (or /tmp), so no
// other user can see, take or replace its files. Its owner holds an advisory lock (an open file
// description lock on the file ".lock" in it) for the folder's whole life, so a later process
// tells a folder whose owner ended, however it ended, from one still in use, whatever process id
// namespace either runs in; the system lets the lock go with the owner's last descriptor. The
// folder is removed with everything in it when the object is destroyed, unless it is kept, and
// at the ends its owner does not see itself (Temporaries.h) unless those are told to keep it.
// Names inside are created exclusively.
#include "platform/files/UniqueFd.h"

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

// What the ends of the process that its owner does not see (a crash, exit() inside a library
// when the X connection breaks, a termination signal) do with a folder.
enum class UnseenEnds {
    Remove,  // the folder goes with the process
    Keep,    // the folder stays for a later process to find among the left folders
};

class TempFolder {
public:
    // Makes the folder under temporaryBase() (named tag-XXXXXX) and takes its lock; throws a
    // File error when that fails.
    explicit TempFolder(const std::string& tag = "grabwell");
    // Removes the folder with its files, unless keep() was called.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Creates a new, empty file named `prefix` + n + `suffix` (the lowest n from 1 not yet used by
    // this folder) with O_EXCL, and returns its full path. Throws a File error when it cannot.
    std::filesystem::path createFile(const std::string& prefix = "BMP", const std::string& suffix = ".TMP");

    // What the ends this process does not see do with the folder; Remove at first.
    void setUnseenEnds(UnseenEnds ends);
    // Leaves the folder and its files where they are when this object goes; its lock goes with
    // it, so a later process finds the folder left.
    void keep();

private:
    std::filesystem::path m_path;
    unsigned m_next = 1;
    UniqueFd m_lock;
    bool m_kept = false;
    std::unique_ptr<RegisteredTemporary> m_registration;
};

// A left folder that this process holds (it holds the folder's lock): no other process takes it
// or sees it as left while this object lives. Empty when the claim failed.
class LeftFolderClaim {
public:
    LeftFolderClaim() = default;
    LeftFolderClaim(std::filesystem::path folder, UniqueFd lock) : m_folder(std::move(folder)), m_lock(std::move(lock))
    {
    }
    explicit operator bool() const { return static_cast<bool>(m_lock); }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    UniqueFd m_lock;
};

// The folders of `tag` under temporaryBase() that a process of ours left: owned by this user,
// private, not links, and either with a lock that no process holds, or, for a folder of an
// earlier version without a lock (named tag-pid.starttime-XXXXXX), named for an owner that no
// longer runs. A folder whose lock is held, or whose owner cannot be told, is never among them.
std::vector<std::filesystem::path> findLeftFolders(const std::string& tag);

// Takes a left folder for this process by taking its lock (made first in a folder of an earlier
// version), so that two processes starting at once never both handle it. Empty when another
// process holds it or the folder is gone.
LeftFolderClaim claimLeftFolder(const std::filesystem::path& folder);

// Removes a left folder with the files in it; hold its claim until this returns.
void removeLeftFolder(const std::filesystem::path& folder);

}  // namespace platform
