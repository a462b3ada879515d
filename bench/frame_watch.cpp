// Counts the frames a tray icon really shows, seen from the X server: every time the docked
// icon's pixels change, that is one frame, with the time it was seen and the CPU time its
// program had used by then. Needs no help from the program (no trace, no debug channel), so
// it costs the program nothing and reads the same for every toolkit.

// usage: frame_watch CLASS QUIET_MS TIMEOUT_MS SKIP --pid PID
//        frame_watch CLASS QUIET_MS TIMEOUT_MS SKIP -- program [args...]
// Prints "pid N", then "ready" once watching, then at the end one line of figures. It ends
// QUIET_MS after the last frame, or at TIMEOUT_MS. Rate and CPU per frame count from frame
// SKIP on, so that work done just before a run (start-up, opening a dialog) stays out.
#include <X11/Xutil.h>
#include <X11/extensions/damagewire.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "proc_cpu.h"
#include "tray_windows.h"

namespace {

// The few XDamage calls needed, loaded at run time: the library is on every X desktop,
// its development headers are not.
struct DamageApi {
    Bool (*query)(Display*, int*, int*) = nullptr;
    XID (*create)(Display*, Drawable, int) = nullptr;
    void (*subtract)(Display*, XID, XID, XID) = nullptr;
    bool load() {
        void* lib = dlopen("libXdamage.so.1", RTLD_NOW);
        if (lib == nullptr) return false;
        query = reinterpret_cast<decltype(query)>(dlsym(lib, "XDamageQueryExtension"));
        create = reinterpret_cast<decltype(create)>(dlsym(lib, "XDamageCreate"));
        subtract = reinterpret_cast<decltype(subtract)>(dlsym(lib, "XDamageSubtract"));
        return query && create && subtract;
    }
};

struct Frame {
    double atMs;
    double cpuMs;
    std::uint64_t hash;
};

// A shell that clears the icon before drawing the next picture (Wine's does) shows the
// same blank between every two frames. Six pictures take turns, so a single state seen in
// more than a third of all changes is that blank, not a frame; it is left out.
std::vector<Frame> WithoutBlank(const std::vector<Frame>& seen) {
    std::map<std::uint64_t, std::size_t> counts;
    for (const Frame& f : seen) ++counts[f.hash];
    std::uint64_t blank = 0;
    for (const auto& [hash, n] : counts) {
        if (seen.size() >= 12 && n * 3 > seen.size()) blank = hash;
    }
    if (blank == 0) return seen;
    std::vector<Frame> frames;
    for (const Frame& f : seen) {
        if (f.hash != blank) frames.push_back(f);
    }
    return frames;
}

// FNV-1a over the icon's pixels; 0 when the window cannot be read (unmapped, gone).
std::uint64_t PixelHash(Display* dpy, Window w) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(dpy, w, &a) == 0 || a.map_state != IsViewable) return 0;
    XImage* image = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    std::uint64_t h = 1469598103934665603ull;
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
    for (std::size_t k = 0; k < bytes; ++k) {
        h = (h ^ static_cast<unsigned char>(image->data[k])) * 1099511628211ull;
    }
    XDestroyImage(image);
    return h == 0 ? 1 : h;
}

void DamageTree(Display* dpy, DamageApi& api, Window w, int depth, std::vector<XID>& out) {
    out.push_back(api.create(dpy, w, XDamageReportNonEmpty));
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    if (depth < 3 && XQueryTree(dpy, w, &root, &parent, &kids, &n) != 0 && kids != nullptr) {
        for (unsigned int k = 0; k < n; ++k) DamageTree(dpy, api, kids[k], depth + 1, out);
        XFree(kids);
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: frame_watch CLASS QUIET_MS TIMEOUT_MS SKIP (--pid PID | -- program...)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) return Usage();
    const char* wanted = argv[1];
    const double quietMs = std::atof(argv[2]);
    const double timeoutMs = std::atof(argv[3]);
    const int skip = std::atoi(argv[4]);
    Display* dpy = XOpenDisplay(nullptr);
    DamageApi api;
    int eventBase = 0, errorBase = 0;
    if (dpy == nullptr || !api.load() || !api.query(dpy, &eventBase, &errorBase)) {
        std::fprintf(stderr, "frame_watch: no display or no DAMAGE extension\n");
        return 2;
    }
    bench::IgnoreXErrors();
    const Window tray = bench::FindTray(dpy);
    if (tray == 0) {
        std::fprintf(stderr, "frame_watch: no trayer window\n");
        return 2;
    }
    const std::size_t before = bench::DockedWindows(dpy, tray, wanted).size();
    const double start = bench::NowMs();
    pid_t pid = 0;
    const bool launched = std::strcmp(argv[5], "--") == 0;
    if (std::strcmp(argv[5], "--pid") == 0) {
        pid = std::atoi(argv[6]);
    } else if (launched) {
        pid = fork();
        if (pid == 0) {
            setsid();
            // The program writes to our stderr: a caller reading our output through a
            // pipe must not wait for the program to end.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            execvp(argv[6], argv + 6);
            _exit(127);
        }
    } else {
        return Usage();
    }
    std::printf("pid %d\n", static_cast<int>(pid));
    std::fflush(stdout);

    // The icon: the newest docked window of the class (one more than before a launch).
    Window icon = 0;
    const std::size_t needed = launched ? before + 1 : 1;
    while (icon == 0 && bench::NowMs() - start < timeoutMs) {
        const std::vector<Window> docked = bench::DockedWindows(dpy, tray, wanted);
        if (docked.size() >= needed)
            icon = docked.back();
        else
            usleep(2000);
    }
    if (icon == 0) {
        std::fprintf(stderr, "frame_watch: no docked %s window\n", wanted);
        return 1;
    }
    // FRAME_WATCH_VERBOSE=1 lists every frame's time on stderr, to compare with a trace.
    const bool verbose = std::getenv("FRAME_WATCH_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "docked at %.1f ms\n", bench::NowMs() - start);
    std::vector<XID> damages;
    DamageTree(dpy, api, icon, 0, damages);
    // A program just launched paints its first picture when its icon is docked: that is
    // where the count starts, not a frame. The paint is over once the icon has been still
    // for 15 ms (start-up frames come 25 ms or more apart). An icon already docked shows its
    // picture now.
    if (launched) {
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        while (XPending(dpy) == 0 && bench::NowMs() - start < timeoutMs) poll(&fd, 1, 20);
        do {
            while (XPending(dpy) > 0) {
                XEvent event;
                XNextEvent(dpy, &event);
            }
            for (XID d : damages) api.subtract(dpy, d, None, None);
            XSync(dpy, False);
        } while (XPending(dpy) > 0 || poll(&fd, 1, 15) > 0);
    }
    std::uint64_t shown = PixelHash(dpy, icon);
    std::printf("ready\n");
    std::fflush(stdout);

    std::vector<Frame> seen;
    seen.reserve(4096);
    for (;;) {
        const double now = bench::NowMs();
        if (now - start > timeoutMs) break;
        if (!seen.empty() && now - seen.back().atMs > quietMs) break;
        if (!bench::ProcessRunning(pid)) break;
        bool damaged = false;
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == eventBase + XDamageNotify) damaged = true;
        }
        if (!damaged) {
            pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
            poll(&fd, 1, 20);
            continue;
        }
        for (XID d : damages) api.subtract(dpy, d, None, None);
        const std::uint64_t hash = PixelHash(dpy, icon);
        if (hash == 0 || hash == shown) continue;
        shown = hash;
        seen.push_back({bench::NowMs(), bench::ProcessCpuMs(pid).value_or(-1), hash});
        if (verbose) {
            std::fprintf(stderr, "change %zu at %.1f ms hash %016llx\n", seen.size(),
                         seen.back().atMs - start, static_cast<unsigned long long>(hash));
        }
    }

    const std::vector<Frame> frames = WithoutBlank(seen);
    const int n = static_cast<int>(frames.size());
    const int from = skip < n ? skip : (n > 0 ? n - 1 : 0);
    const int intervals = n - 1 - from;
    double span = 0, cpu = 0;
    if (intervals > 0) {
        span = frames.back().atMs - frames[from].atMs;
        cpu = frames.back().cpuMs - frames[from].cpuMs;
    }
    std::printf(
        "changes %zu frames %d counted %d span_ms %.1f rate_fps %.1f cpu_ms %.2f per_frame_ms "
        "%.4f\n",
        seen.size(), n, intervals, span,
        intervals > 0 && span > 0 ? intervals * 1000.0 / span : 0.0, cpu,
        intervals > 0 ? cpu / intervals : 0.0);
    return n > 0 ? 0 : 1;
}
