// Test helper: sends a message to the tray program's hidden main window, as the system or
// the shell would. "close" sends WM_CLOSE; "registered NAME" sends the message registered
// under NAME (a restarted shell broadcasts "TaskbarCreated"). Exit status 0 when the window
// was found and the message posted, 1 when no such window runs, 2 on bad arguments.
// Usage: window_message.exe CLASS close | window_message.exe CLASS registered NAME
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    UINT message = 0;
    if (std::strcmp(argv[2], "close") == 0) {
        message = WM_CLOSE;
    } else if (std::strcmp(argv[2], "registered") == 0 && argc >= 4) {
        message = RegisterWindowMessageA(argv[3]);
    }
    if (message == 0) return 2;
    HWND window = FindWindowA(argv[1], nullptr);
    if (window == nullptr) return 1;
    return PostMessageA(window, message, 0, 0) ? 0 : 1;
}
