#pragma once
// The peak and present memory of this process, for the measurements of the
// start-up and of the program while it runs.

namespace ost {

// The peak resident set of this process in KiB (VmHWM), 0 where unknown.
long peakResidentKiB();

// The resident set of this process now in KiB (VmRSS), 0 where unknown.
long residentKiB();

} // namespace ost
