// The C library's memory settings for the whole process, made at start-up.
#include "MemoryTuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void tuneMemoryForLongLines()
{
#ifdef __GLIBC__
    // Laying out a long line allocates and frees megabytes at every keystroke;
    // the C library would hand that memory back to the kernel each time and
    // take it again page by page. Keep it instead: typing stays as fast as the
    // layout itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}
