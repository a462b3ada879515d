// CPU time of another process, read from /proc: the sum of every thread's time on the CPU
// (schedstat, in nanoseconds), which is finer than the 10 ms clock ticks of utime+stime.
// Shared by the benchmark helpers that watch a running program from outside.
#pragma once

#include <sys/types.h>

#include <optional>

namespace bench {

// Milliseconds of CPU the process has used so far, all its threads together; nullopt when
// the process is gone (or has become a zombie, whose figures no longer grow).
std::optional<double> ProcessCpuMs(pid_t pid);

// Whether the process still runs (exists and is not a zombie).
bool ProcessRunning(pid_t pid);

// Milliseconds on the monotonic clock.
double NowMs();

}  // namespace bench
