#pragma once

// Starts a benchmark's program with its standard output into a pipe and its
// errors discarded, and notes the moment it was started.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern char **environ;

struct Spawned {
    pid_t child = 0;
    int output = -1; // the pipe's reading end, for the caller to close
    timespec started{}; // CLOCK_MONOTONIC, right before the start
};

// `argv` ends with a null pointer; its first is the program's path.
inline Spawned spawnReading(char *const argv[])
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Spawned spawned;
    clock_gettime(CLOCK_MONOTONIC, &spawned.started);
    if (posix_spawn(&spawned.child, argv[0], &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    spawned.output = out[0];
    return spawned;
}
