// The trace switch is read once: the environment does not change while the program runs.
#include "ports/linux/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv::lnx {

bool TraceOn() {
    static const bool on = [] {
        const char* value = std::getenv("ORVANE_TRACE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return on;
}

void Trace(const std::string& line) {
    if (!TraceOn()) return;
    // One write per line, so lines from a nested handler never interleave mid-line.
    const std::string out = line + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

}  // namespace orv::lnx
