#pragma once
// The peak memory of this process, for the measurements of the start-up.

namespace ost {

// The peak resident set of this process in KiB (VmHWM), 0 where unknown.
long peakResidentKiB();

} // namespace ost
