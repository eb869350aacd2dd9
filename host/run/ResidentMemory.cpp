/*
 * Reads two figures from the proc filesystem; each call opens, parses and closes its file afresh,
 * and answers 0 when the file does not open or the figure is not found.
 */
#include "host/run/ResidentMemory.h"

#include <unistd.h>

#include <cstdio>

namespace host {

size_t currentResidentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) {
        return 0;
    }
    unsigned long pages = 0;
    unsigned long resident = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &pages, &resident) == 2;
    std::fclose(statm);
    // statm counts in pages, so the page size turns the figure into bytes: 2560 pages of 4096
    // bytes are 10485760 bytes.
    return read ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

size_t peakResidentBytes() {
    // The kernel's high-water mark, kept exactly; getrusage's maximum lags behind it.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return 0;
    }
    char line[256];
    size_t kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %zu kB", &kilobytes) == 1) {
            break;
        }
    }
    std::fclose(status);
    return kilobytes * 1024;
}

} // namespace host
