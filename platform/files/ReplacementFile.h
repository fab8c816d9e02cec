// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file written beside its target and put in the target's place only when all of it was
// written. A write that fails (a full disk, a vanished folder) therefore leaves an existing file
// of that name as it was and no partial file behind. Where the file system allows, the file has
// no name until it is put in place (an unnamed file in the target's folder, given its name by a
// link), so not even a killed process leaves it behind; elsewhere it has a hidden name beside the
// target. Either way it is registered (Temporaries.h), so no other end of the process leaves it.
// A file that replaces an older one is flushed to the disk before it takes the name, so a power
// cut leaves the older file or the whole new one, never an empty name.
#include "platform/files/Temporaries.h"

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace platform {

class ReplacementFile {
public:
    enum class Extension { Hidden, Kept };

    // Checks the target and creates the temporary beside it. An existing target must be a
    // writable regular file; a symbolic link is followed, so the file it names is replaced, and
    // the replacement keeps the existing file's permissions (a new file gets the usual ones).
    // With Extension::Kept a hidden temporary name ends in the target's extension. Throws a File
    // error naming the target.
    explicit ReplacementFile(const std::filesystem::path& target, Extension extension = Extension::Hidden);

    // A temporary for a file whose name is chosen only once it is whole (commitIfFree): created
    // hidden in `folder`, named after `nameHint`, with the permissions any new file of the user
    // gets. Errors name `folder / nameHint`.
    struct NewName {
        std::filesystem::path folder;
        std::string nameHint;
    };
    explicit ReplacementFile(const NewName& name);
    ~ReplacementFile();  // discards the temporary unless committed
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary's descriptor, open for reading and writing; -1 after commit() or discard().
    int fd() const { return m_fd; }
    // The temporary's hidden name beside the target; empty when it has none.
    const std::filesystem::path& temporaryPath() const { return m_temporary; }
    // A name under which another writer (a muxer opening its own file) opens the temporary: its
    // hidden name, or its descriptor's name in /proc when it has none. Empty after commit().
    std::filesystem::path writerPath() const;
    // The file that is replaced: the given name, or the file a symbolic link there names.
    const std::filesystem::path& target() const { return m_target; }

    // Puts the temporary in the target's place and closes it; when it replaces a file, its data
    // reach the disk first. Throws a File error and discards the temporary when that fails.
    void commit();

    enum class Placement { Placed, Taken };
    // Gives the temporary the name `name` only when no file of that name exists, in one step (so two writers never take the same name): Placed, or Taken
    // with the temporary kept for another name. Throws a File error naming `name`, and discards
    // the temporary, when it cannot be placed for any other reason.
    Placement commitIfFree(const std::filesystem::path& name);
    // Closes and removes the temporary; the target stays as it was.
    void discard() noexcept;

    // Writes all of `size` bytes at `offset`, retrying short writes. Throws a File error naming
    // the target.
    void writeAt(const void* data, std::size_t size, std::uint64_t offset);

private:
    void create(const std::filesystem::path& folder, const std::string& base, const std::string& suffix,
                const std::string& shown, mode_t mode);
    void requireLive();
    void closeForCommit();
    void flushForReplacement();
    bool linkUnnamed(const std::filesystem::path& name, int& err);
    void replaceFromUnnamed();
    [[noreturn]] void failCommit(const char* what, const std::string& shown, int err);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    bool m_committed = false;
    bool m_replacing = false;  // the target existed when the temporary was made
    bool m_unnamed = false;    // the temporary has no name: it is given one by a link
    std::string m_hiddenBase;  // the hidden name's start, for a link made at commit
    RegisteredTemporary m_registration;
};

}  // namespace platform
