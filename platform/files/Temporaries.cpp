// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/Temporaries.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

// A slot's life: free → filling (its path being copied in) → live (a file or a folder) →
// removing → removed (until the owner lets go) → free. The kind is part of the state, so a
// remover learns it from the same compare-and-swap that takes the slot and never reads a field
// that a registration on another thread may be writing. Only atomics and fixed buffers, so a
// signal handler can walk it.
enum SlotState : int { kFree = 0, kFilling, kLiveFile, kLiveFolder, kRemoving, kRemoved };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX] = {};  // written while filling, read only by whoever took the live slot
};

// A process holds a handful at a time (the Holder's folder, a save or two, a movie).
constexpr int kSlots = 64;
std::array<Slot, kSlots> g_slots;

// Removes the files directly in the folder `dir` (and empty folders in it), then the folder.
// getdents64 with a buffer on the stack, since opendir may allocate.
void removeFolder(const char* dir) noexcept
{
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        // Removing entries while reading can make the reader skip some: read again until a
        // whole pass removes nothing.
        for (bool removedAny = true; removedAny;) {
            removedAny = false;
            ::lseek(fd, 0, SEEK_SET);
            for (;;) {
                const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                for (long at = 0; at < n;) {
                    struct Entry {
                        std::uint64_t ino;
                        std::int64_t off;
                        unsigned short reclen;
                        unsigned char type;
                        char name[1];
                    };
                    const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
                    at += entry->reclen;
                    const char* name = entry->name;
                    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                        continue;
                    const int flags = entry->type == DT_DIR ? AT_REMOVEDIR : 0;
                    if (::unlinkat(fd, name, flags) == 0)
                        removedAny = true;
                }
            }
        }
        ::close(fd);
    }
    ::rmdir(dir);
}

// Takes the slot when it is live as `liveState` and removes its temporary.
void removeIfLive(Slot& slot, int liveState) noexcept
{
    int expected = liveState;
    if (!slot.state.compare_exchange_strong(expected, kRemoving, std::memory_order_acq_rel))
        return;
    if (liveState == kLiveFolder)
        removeFolder(slot.path);
    else
        ::unlink(slot.path);
    slot.state.store(kRemoved, std::memory_order_release);
}

void removeEverythingAtExit()
{
    removeRegisteredTemporaries(RemovalScope::Everything);
}

constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, kFatalSignals.size()> g_earlierFatalActions{};

void onFatalSignal(int signalNumber, siginfo_t* info, void*)
{
    const int saved = errno;
    removeRegisteredTemporaries(RemovalScope::Everything);
    // The earlier action (the default's core dump, a sanitizer's report) takes the signal next:
    // a fault the processor raised happens again when this handler returns, at its own place;
    // a signal sent by a process or by abort() is sent again.
    for (std::size_t k = 0; k < kFatalSignals.size(); ++k)
        if (kFatalSignals[k] == signalNumber)
            ::sigaction(signalNumber, &g_earlierFatalActions[k], nullptr);
    if (info == nullptr || info->si_code <= 0)
        ::raise(signalNumber);
    errno = saved;
}

}  // namespace

RegisteredTemporary::RegisteredTemporary(const std::filesystem::path& path, TemporaryKind kind)
{
    const std::string& text = path.native();
    if (text.empty() || text.size() >= PATH_MAX)
        return;
    for (int k = 0; k < kSlots; ++k) {
        int expected = kFree;
        if (!g_slots[k].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel))
            continue;
        std::memcpy(g_slots[k].path, text.c_str(), text.size() + 1);
        g_slots[k].state.store(kind == TemporaryKind::Folder ? kLiveFolder : kLiveFile, std::memory_order_release);
        m_slot = k;
        return;
    }
}

RegisteredTemporary& RegisteredTemporary::operator=(RegisteredTemporary&& other) noexcept
{
    if (this != &other) {
        release();
        m_slot = other.m_slot;
        other.m_slot = -1;
    }
    return *this;
}

void RegisteredTemporary::release() noexcept
{
    if (m_slot < 0)
        return;
    Slot& slot = g_slots[static_cast<std::size_t>(m_slot)];
    m_slot = -1;
    // A removal running on another thread finishes first (it takes a few system calls).
    for (;;) {
        int state = slot.state.load(std::memory_order_acquire);
        if (state == kRemoving)
            continue;
        if (slot.state.compare_exchange_weak(state, kFree, std::memory_order_acq_rel))
            return;
    }
}

bool RegisteredTemporary::removed() const noexcept
{
    if (m_slot < 0)
        return false;
    const int state = g_slots[static_cast<std::size_t>(m_slot)].state.load(std::memory_order_acquire);
    return state == kRemoving || state == kRemoved;
}

void removeRegisteredTemporaries(RemovalScope scope) noexcept
{
    const int saved = errno;
    for (Slot& slot : g_slots) {
        removeIfLive(slot, kLiveFile);
        if (scope == RemovalScope::Everything)
            removeIfLive(slot, kLiveFolder);
    }
    errno = saved;
}

void installExitCleanup()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    std::atexit(removeEverythingAtExit);
    std::signal(SIGXFSZ, SIG_IGN);
    for (std::size_t k = 0; k < kFatalSignals.size(); ++k) {
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_RESETHAND;
        ::sigaction(kFatalSignals[k], &action, &g_earlierFatalActions[k]);
    }
}

}  // namespace platform
