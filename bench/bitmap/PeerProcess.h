// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a peer program to its end, its output thrown away, as one timed step of a benchmark.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace benchsupport {

// Runs `args` (args[0] looked up on PATH); false when it cannot start or fails.
inline bool runPeer(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A benchmark body that runs the peer each iteration; skips with a message when it fails.
inline void peerLoop(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        if (!runPeer(args)) {
            state.SkipWithError(("peer failed: " + args[0]).c_str());
            return;
        }
    }
}

}  // namespace benchsupport
