#pragma once
// Whether the tests are built under a sanitizer, known when they are compiled,
// and the skip of the tests that measure the process's own memory: under a
// sanitizer the allocator keeps freed blocks in quarantine and maps shadow
// memory of its own, so the resident set says nothing of the program's.

#include <gtest/gtest.h>

namespace ost::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr const char* kSanitizer = "AddressSanitizer";
#elif defined(__SANITIZE_THREAD__)
inline constexpr const char* kSanitizer = "ThreadSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr const char* kSanitizer = "AddressSanitizer";
#elif __has_feature(thread_sanitizer)
inline constexpr const char* kSanitizer = "ThreadSanitizer";
#else
inline constexpr const char* kSanitizer = nullptr;
#endif
#else
inline constexpr const char* kSanitizer = nullptr;
#endif

} // namespace ost::test

// Ends the test as skipped when it runs under a sanitizer, saying so.
#define OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER()                                                    \
    if (ost::test::kSanitizer)                                                                       \
    GTEST_SKIP() << "measures the process's memory, which " << ost::test::kSanitizer                 \
                 << " holds and maps for itself"
