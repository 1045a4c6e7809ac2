// Runs a command on a real X server with a window manager and a Russian
// keyboard, started for it and ended after it, so that tests in any language
// share the one display start-up.
// Usage: with_x_display COMMAND [ARGUMENT...]; ends with the command's status.
#include "XDisplay.h"

#include <cerrno>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    XDisplay display;
    if (!display.start() || !display.waitForWindowManager()) {
        std::fprintf(stderr, "cannot start Xvfb and openbox\n");
        return 1;
    }
    if (!XDisplay::setRussianKeyboard()) {
        std::fprintf(stderr, "cannot set the Russian keyboard layout\n");
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
