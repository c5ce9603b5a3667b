// The allocator gives freed memory back: a burst of large temporary buffers
// leaves the resident set where it was.

#include "store/PeakMemory.h"

#include "Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace ost;

TEST(ResidentSet, ABurstOfLargeBuffersIsGivenBack)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    keepResidentSetFlat();
    const long before = residentKiB();
    ASSERT_GT(before, 0);
    // Each size below the one before: a block freed must not make the next
    // ones stay in the heap.
    for (std::size_t mib : {12, 9, 6, 4, 2}) {
        auto* p = static_cast<char*>(std::malloc(mib << 20));
        ASSERT_NE(p, nullptr);
        std::memset(p, 1, mib << 20);
        asm volatile("" : : "r"(p) : "memory"); // the buffer is used
        std::free(p);
    }
    EXPECT_LT(residentKiB() - before, 1024);
}
