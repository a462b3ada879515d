// Test helper: sends a message to the tray program's hidden main window, as the system or
// the shell would. "close" posts WM_CLOSE; "registered NAME" posts the message registered
// under NAME (a restarted shell broadcasts "TaskbarCreated"). "queryendsession" sends the
// session end's announcement and waits for the answer (status 0 for yes, 3 for no);
// "endsession 1|0" sends the end itself (1) or its cancellation (0) and waits until it is
// handled. Exit status 0 when the window was found and the message posted or answered, 1
// when no such window runs or it did not answer within a minute, 2 on bad arguments.
// Usage: window_message.exe CLASS close | registered NAME | queryendsession | endsession 1|0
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
    const bool query = std::strcmp(argv[2], "queryendsession") == 0;
    const bool end = std::strcmp(argv[2], "endsession") == 0 && argc >= 4;
    if (query) message = WM_QUERYENDSESSION;
    if (end) message = WM_ENDSESSION;
    if (message == 0) return 2;
    HWND window = FindWindowA(argv[1], nullptr);
    if (window == nullptr) return 1;
    if (query || end) {
        const WPARAM wParam = end && std::strcmp(argv[3], "1") == 0 ? TRUE : FALSE;
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(window, message, wParam, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000,
                                 &answer)) {
            return 1;
        }
        return query && answer == FALSE ? 3 : 0;
    }
    return PostMessageA(window, message, 0, 0) ? 0 : 1;
}
