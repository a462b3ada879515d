// The yardstick for the Win32 benchmarks: the smallest Win32 tray program, a hidden window
// with one Shell_NotifyIconA icon. With BARE_SWAP_FRAMES=N it swaps between six prebuilt
// icons on a 1 ms timer (BARE_SWAP_MS to change) for N frames, from 1.5 s after start
// (once docked), and prints the CPU time per swap.
#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The two timer IDs let the single WM_TIMER case in WndProc tell the one-off start delay from the
// swap ticks.
constexpr UINT_PTR kSwapTimer = 1;
constexpr UINT_PTR kStartTimer = 2;

// Built once in WinMain before the icon is added; the swaps only hand these handles to the shell
// and never create icons.
HICON g_icons[6];
// Shared by WinMain, which adds the icon, and WndProc, which modifies and deletes it; hWnd and uID
// = 1 together name the same icon in each call.
NOTIFYICONDATAA g_nid{};
int g_frames = 0;
UINT g_everyMs = 1;
// Swaps done so far; the 0 case marks the first swap, and modulo 6 picks the picture.
int g_shown = 0;
ULONGLONG g_cpuStart = 0;

ULONGLONG CpuTicks() {  // 100 ns units
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    return (static_cast<ULONGLONG>(k.dwHighDateTime) << 32 | k.dwLowDateTime) +
           (static_cast<ULONGLONG>(u.dwHighDateTime) << 32 | u.dwLowDateTime);
}

// Draws a disc of radius just under 7.5 around (8,8): dx*dx+dy*dy < 56 keeps (8,1) at 49 and drops
// (2,2) at 72.
HICON MakeIcon(int k) {
    BYTE andMask[16 * 16 / 8];
    BYTE xorMask[16 * 16 * 4];
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int dx = x - 8, dy = y - 8;
            const bool in = dx * dx + dy * dy < 56;
            // Inside the disc, pixels with (x+y+k)%6 == 0 take the first colour, so each k shifts
            // the diagonal stripes by one pixel and six values make six pictures.
            DWORD* px = reinterpret_cast<DWORD*>(xorMask) + y * 16 + x;
            *px = in ? ((x + y + k) % 6 == 0 ? 0xFFFFFFFF : 0xFFC0C0C8) : 0;
            // Mask bits run left to right from the top bit, one bit per pixel: a cleared bit
            // leaves the pixel opaque and a set bit makes it transparent. Pixel (10,0) is byte 1,
            // bit 0x20.
            if (in)
                andMask[(y * 16 + x) / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
            else
                andMask[(y * 16 + x) / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    return CreateIcon(GetModuleHandleA(nullptr), 16, 16, 1, 32, andMask, xorMask);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_TIMER:
            // The start delay fires only once; the swap timer replaces it, so every later WM_TIMER
            // is a swap.
            if (wp == kStartTimer) {
                KillTimer(hwnd, kStartTimer);
                SetTimer(hwnd, kSwapTimer, g_everyMs, nullptr);
                return 0;
            }
            // CPU is read at the first swap, not at start, so the 1.5 s of docking stays out of
            // the figure.
            if (g_shown == 0) g_cpuStart = CpuTicks();
            g_nid.hIcon = g_icons[g_shown % 6];
            // Only NIF_ICON, so the shell updates the picture and leaves the tip and callback as
            // added.
            g_nid.uFlags = NIF_ICON;
            Shell_NotifyIconA(NIM_MODIFY, &g_nid);
            if (++g_shown == g_frames) {
                KillTimer(hwnd, kSwapTimer);
                const double cpuMs = (CpuTicks() - g_cpuStart) / 10000.0;
                std::printf("swaps %d cpu_ms %.2f per_swap_ms %.4f\n", g_frames, cpuMs,
                            cpuMs / g_frames);
                std::fflush(stdout);
                // Closing goes through WM_CLOSE so that the icon is deleted before the loop ends.
                PostMessageA(hwnd, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_CLOSE:
        case WM_ENDSESSION:
            // Removing the icon on close or session end keeps it from lingering in the tray after
            // the process is gone.
            Shell_NotifyIconA(NIM_DELETE, &g_nid);
            PostQuitMessage(0);
            return 0;
        case WM_QUERYENDSESSION: return TRUE;
        default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = inst;
    wc.lpszClassName = "BareTray";
    RegisterClassA(&wc);
    // A zero-size window that is never shown exists only to receive the timer messages and the
    // icon's callbacks.
    HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, "BareTray", "bare", 0, 0, 0, 0, 0, nullptr,
                                nullptr, inst, nullptr);
    for (int k = 0; k < 6; ++k) g_icons[k] = MakeIcon(k);
    g_nid.cbSize = sizeof(g_nid);
    g_nid.hWnd = hwnd;
    g_nid.uID = 1;
    g_nid.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    // This callback message has no case of its own and falls through to DefWindowProcA.
    g_nid.uCallbackMessage = WM_USER + 1;
    g_nid.hIcon = g_icons[0];
    lstrcpyA(g_nid.szTip, "bare");
    Shell_NotifyIconA(NIM_ADD, &g_nid);
    // A missing or non-numeric value leaves g_frames at 0: no timer starts and the program just
    // sits in the tray.
    if (const char* n = std::getenv("BARE_SWAP_FRAMES")) g_frames = std::atoi(n);
    if (const char* ms = std::getenv("BARE_SWAP_MS")) g_everyMs = static_cast<UINT>(std::atoi(ms));
    if (g_frames > 0) SetTimer(hwnd, kStartTimer, 1500, nullptr);
    MSG m;
    // Ends on WM_QUIT, where GetMessageA returns 0, or on an error, where it returns -1.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}
