// What a program's exit costs: its CPU time and the wall time from the exit request until
// the process is gone. Reads the CPU just before the request, then every millisecond until
// the process vanishes, keeping the last reading (the final millisecond at most is missed).

// usage: exit_cost PID term            (sends SIGTERM itself)
//        exit_cost PID -- command...   (runs the command that asks for the exit)
// Prints "cpu_ms C wall_ms W split_cpu_ms S". With EXIT_SPLIT_MS=N, S is the CPU used in the
// first N ms after the request (for an exit that waits 4 s, the waits); else S equals C.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "proc_cpu.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: exit_cost PID (term | -- command...)\n");
        return 2;
    }
    const pid_t pid = std::atoi(argv[1]);
    const std::optional<double> before = bench::ProcessCpuMs(pid);
    if (!before) {
        std::fprintf(stderr, "exit_cost: no process %d\n", static_cast<int>(pid));
        return 1;
    }
    const double start = bench::NowMs();
    if (std::strcmp(argv[2], "term") == 0) {
        kill(pid, SIGTERM);
    } else if (std::strcmp(argv[2], "--") == 0 && argc > 3) {
        if (fork() == 0) {
            // The request's own messages go to stderr, out of the figures' way.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            execvp(argv[3], argv + 3);
            _exit(127);
        }
    } else {
        std::fprintf(stderr, "exit_cost: unknown request %s\n", argv[2]);
        return 2;
    }
    const char* split = std::getenv("EXIT_SPLIT_MS");
    const double splitMs = split != nullptr ? std::atof(split) : 0;
    double last = *before;
    double atSplit = -1;
    double end = start;
    while (bench::NowMs() - start < 60000) {
        const std::optional<double> cpu = bench::ProcessCpuMs(pid);
        if (!cpu) break;
        end = bench::NowMs();
        if (splitMs > 0 && atSplit < 0 && end - start >= splitMs) atSplit = last;
        last = *cpu;
        usleep(1000);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
    if (bench::ProcessRunning(pid)) {
        std::fprintf(stderr, "exit_cost: still running after 60 s\n");
        return 1;
    }
    std::printf("cpu_ms %.2f wall_ms %.1f split_cpu_ms %.2f\n", last - *before, end - start,
                (atSplit < 0 ? last : atSplit) - *before);
    return 0;
}
