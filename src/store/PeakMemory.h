#pragma once
// The memory of this process: how its allocator gives freed memory back, set
// once at start by the program, and its peak and present size, for the
// measurements of the start-up, of the program while it runs, and of the tests
// and benchmarks that measure one step. It sits in the ground so that every
// layer's tests can measure.

namespace ost {

// Makes malloc hand freed memory back to the system instead of keeping it for
// later (mallopt M_TRIM_THRESHOLD): a large block is mmap'ed on its own and
// munmap'ed when freed, and free memory at the top of the heap is given back
// beyond a megabyte. Without it the resident set keeps the high-water mark of
// every burst (a posting's temporary buffers, a list's pages). The threads of
// the start-up, the export and the import keep heaps of their own, so they do
// not wait for each other; the start-up's readers give theirs back when they
// end (malloc_trim). Call it first thing, before any thread starts. Does
// nothing where the C library has no mallopt.
void keepResidentSetFlat();

// The peak resident set of this process in KiB (VmHWM), 0 where unknown.
long peakResidentKiB();

// The resident set of this process now in KiB (VmRSS), 0 where unknown.
long residentKiB();

} // namespace ost
