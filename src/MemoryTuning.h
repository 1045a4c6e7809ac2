#pragma once

// Tunes the C library's memory for the whole process: called first by the
// program's start-up routine (and by the benchmark that measures typing as
// the program does it).
void tuneMemoryForLongLines();
