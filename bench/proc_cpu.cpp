// Reads /proc/<pid>/task/*/schedstat; falls back on utime+stime of /proc/<pid>/stat when the
// kernel keeps no scheduler statistics.
#include "proc_cpu.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace bench {

namespace {

// An empty line when the process is gone, which the callers below turn into a failed read.
std::string StatOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    return line;
}

// The fields after the command name, which may itself hold blanks and brackets.
std::istringstream FieldsAfterName(const std::string& stat) {
    // The last ')' is used because the name may itself hold one: "12 (a) b) S 1" yields "S 1"; the
    // +2 skips the ") ".
    const std::size_t close = stat.rfind(')');
    return std::istringstream(close == std::string::npos ? std::string() : stat.substr(close + 2));
}

std::optional<double> TicksCpuMs(pid_t pid) {
    std::istringstream fields = FieldsAfterName(StatOf(pid));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // state is field 3; utime and stime are fields 14 and 15.
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) utime = std::stoull(field);
        if (k == 15) stime = std::stoull(field);
    }
    // A line shorter than 15 fields leaves the stream failed, giving nullopt rather than a partial
    // sum.
    if (!fields) return std::nullopt;
    // Clock ticks to ms: with 100 ticks per second, 37 ticks are 370 ms.
    return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

bool ProcessRunning(pid_t pid) {
    std::istringstream fields = FieldsAfterName(StatOf(pid));
    std::string state;
    // Zombie (Z) and dead (X) states count as gone, as does an empty or unreadable line.
    return static_cast<bool>(fields >> state) && state != "Z" && state != "X";
}

std::optional<double> ProcessCpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (folder == nullptr) return std::nullopt;
    unsigned long long ns = 0;
    bool any = false;
    // Every thread adds the first schedstat figure, its nanoseconds on the CPU; the "." and ".."
    // entries are skipped.
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        unsigned long long onCpu = 0;
        if (in >> onCpu) {
            ns += onCpu;
            any = true;
        }
    }
    ::closedir(folder);
    // Checked after the sum, so a process that became a zombie during the read reports nullopt.
    if (!ProcessRunning(pid)) return std::nullopt;
    if (!any) return TicksCpuMs(pid);
    // 2,500,000 ns become 2.5 ms.
    return ns / 1e6;
}

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

}  // namespace bench
