#pragma once

#include <cstddef>

namespace host {

// The process's resident memory, as the system counts it: now, and the most it has been since
// the process started. 0 when the system does not tell.
size_t currentResidentBytes();
size_t peakResidentBytes();

} // namespace host
