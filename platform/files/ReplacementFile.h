// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file written under a temporary name beside its target and put in the target's place only
// when all of it was written. A write that fails (a full disk, a vanished folder) therefore
// leaves an existing file of that name as it was and no partial file behind. The temporary is
// registered (Temporaries.h), so no end of the process leaves it behind either.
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
    // With Extension::Kept the temporary name ends in the target's extension, for writers that
    // choose the format from the name. Throws a File error naming the target.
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
    const std::filesystem::path& temporaryPath() const { return m_temporary; }
    // The file that is replaced: the given name, or the file a symbolic link there names.
    const std::filesystem::path& target() const { return m_target; }

    // Closes the temporary (when still open) and renames it over the target. Throws a File
    // error and discards the temporary when either fails.
    void commit();

    enum class Placement { Placed, Taken };
    // Closes the temporary (when still open) and gives it the name `name` only when no file of
    // that name exists, in one step (so two writers never take the same name): Placed, or Taken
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
    void closeForCommit();

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    bool m_committed = false;
    bool m_replacing = false;  // the target existed when the temporary was made
    RegisteredTemporary m_registration;
};

}  // namespace platform
