// Measures how long a tray program takes from launch until its icon is docked in an XEmbed
// tray: one more window of the given class inside trayer's panel than before the launch, so
// that two programs whose icons share a class (all of Wine's) can be timed one after the
// other. Leaves the program running for further measuring.

// usage: dock_time CLASS -- program [args...]    prints "<milliseconds> <pid>"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "proc_cpu.h"
#include "tray_windows.h"

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: dock_time CLASS -- program [args...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "dock_time: no display\n");
        return 2;
    }
    bench::IgnoreXErrors();
    const Window tray = bench::FindTray(dpy);
    if (tray == 0) {
        std::fprintf(stderr, "dock_time: no trayer window\n");
        return 2;
    }
    const std::size_t before = bench::DockedWindows(dpy, tray, argv[1]).size();
    const double start = bench::NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        // The program writes to our stderr: a caller reading our output through a pipe
        // must not wait for the program to end.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    while (bench::NowMs() - start < 30000) {
        if (bench::DockedWindows(dpy, tray, argv[1]).size() > before) {
            std::printf("%.1f %d\n", bench::NowMs() - start, static_cast<int>(pid));
            return 0;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "dock_time: program exited before docking\n");
            return 1;
        }
        // A look at the tree costs the X server a few round trips; every 2 ms keeps that
        // load small beside the start-up being timed.
        usleep(2000);
    }
    std::fprintf(stderr, "dock_time: not docked within 30 s\n");
    kill(pid, SIGKILL);
    return 1;
}
