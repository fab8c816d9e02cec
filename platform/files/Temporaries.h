// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files and folders this process makes for itself and must never leave behind: the hidden
// files a save writes before it puts them in place, and private folders. Each is registered
// while it lives, and every end of the process that the process can see removes those still
// registered: a return from main, exit() called inside a library (Xlib and Qt end the process
// that way when the X connection breaks), a termination signal and a fatal one (a crash, an
// abort). Removal uses only system calls that are safe inside a signal handler, and works from
// any thread. What must outlive such ends (the Holder's images) is simply not registered.
#include <filesystem>

namespace platform {

enum class TemporaryKind {
    File,    // a file being written; its target is left as it was when it is removed
    Folder,  // a private folder, removed with the files in it
};

// One registration. Removing the temporary at the usual time stays its owner's work; the
// registration only covers the ends the owner never sees.
class RegisteredTemporary {
public:
    RegisteredTemporary() = default;
    // A path too long to register, or a full registry, leaves it unregistered (removed only by
    // its owner).
    RegisteredTemporary(const std::filesystem::path& path, TemporaryKind kind);
    ~RegisteredTemporary() { release(); }
    RegisteredTemporary(RegisteredTemporary&& other) noexcept : m_slot(other.m_slot) { other.m_slot = -1; }
    RegisteredTemporary& operator=(RegisteredTemporary&& other) noexcept;
    RegisteredTemporary(const RegisteredTemporary&) = delete;
    RegisteredTemporary& operator=(const RegisteredTemporary&) = delete;

    // Forgets the registration; the path is left as it is.
    void release() noexcept;
    // Whether an end of the process (a termination request) removed the temporary meanwhile:
    // its owner must then not put it in place.
    bool removed() const noexcept;

private:
    int m_slot = -1;
};

enum class RemovalScope {
    FilesOnly,   // files being written: a termination request discards the work in progress
    Everything,  // files and folders: the process ends
};

// Removes the registered temporaries in `scope` and marks them removed. Safe in a signal
// handler.
void removeRegisteredTemporaries(RemovalScope scope) noexcept;

// Sets up the ends a program does not see otherwise: removal of every registered temporary at
// exit() and on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT; the signal's earlier
// action follows, so a crash still reports and dumps as before), and SIGXFSZ ignored, so a
// write past the file-size limit fails with EFBIG and is reported like any failed write instead
// of killing the process. Call it once, early in main; calling it again does nothing.
void installExitCleanup();

}  // namespace platform
