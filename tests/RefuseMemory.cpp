// Preloaded into the program by a test: after SIGUSR1, the next request for
// at least REFUSE_MEMORY_FROM bytes is refused, as when memory runs out.
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
}

namespace {

volatile std::sig_atomic_t armed = 0;
std::size_t threshold = std::size_t(-1);

__attribute__((constructor)) void setUp()
{
    if (const char *from = std::getenv("REFUSE_MEMORY_FROM"))
        threshold = std::strtoull(from, nullptr, 10);
    struct sigaction action = {};
    action.sa_handler = [](int) { armed = 1; };
    sigaction(SIGUSR1, &action, nullptr);
}

// True once: for the first large request after the signal.
bool refused(std::size_t size)
{
    if (!armed || size < threshold)
        return false;
    armed = 0;
    errno = ENOMEM;
    return true;
}

} // namespace

extern "C" {
void *malloc(std::size_t size) { return refused(size) ? nullptr : __libc_malloc(size); }
void *calloc(std::size_t count, std::size_t size)
{
    return count && refused(count * size) ? nullptr : __libc_calloc(count, size);
}
void *realloc(void *block, std::size_t size) { return refused(size) ? nullptr : __libc_realloc(block, size); }
}
