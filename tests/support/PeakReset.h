#pragma once
// The peak resident set of the test process set back to its present size, so
// that a test can measure the memory one step takes (Linux only).

#include <fstream>

namespace ost::test {

// False where the peak cannot be reset; the caller then skips its measurement.
inline bool resetPeakResident() { return bool(std::ofstream("/proc/self/clear_refs") << "5"); }

} // namespace ost::test
