// Test helper: sends WM_COPYDATA to the tray program's hidden main window as a second start
// would, or as a stranger might, and prints the window procedure's answer in hex. DATA is
// dwData in hex; TEXT is the payload ("\n" stands for a line break); "huge" sends 64 KiB.
// "nosender" leaves wParam empty, so the sender cannot be identified. Exit status 0 when
// the message was delivered, 1 when no such window runs, 2 on bad arguments.
// Usage: copydata_sender.exe CLASS DATA TEXT|huge [nosender]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    HWND window = FindWindowA(argv[1], nullptr);
    if (window == nullptr) return 1;
    std::string payload;
    if (std::strcmp(argv[3], "huge") == 0) {
        payload.assign(65536, 'x');
    } else {
        for (const char* c = argv[3]; *c != '\0'; ++c) {
            if (c[0] == '\\' && c[1] == 'n') {
                payload += '\n';
                ++c;
            } else {
                payload += *c;
            }
        }
    }
    const bool withSender = argc < 5 || std::strcmp(argv[4], "nosender") != 0;
    HWND self = withSender ? CreateWindowExA(0, "STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                             nullptr, GetModuleHandleA(nullptr), nullptr)
                           : nullptr;
    COPYDATASTRUCT data{};
    data.dwData = std::strtoul(argv[2], nullptr, 16);
    data.cbData = static_cast<DWORD>(payload.size());
    data.lpData = payload.data();
    DWORD_PTR answer = 0;
    const LRESULT sent =
        SendMessageTimeoutA(window, WM_COPYDATA, reinterpret_cast<WPARAM>(self),
                            reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 30000, &answer);
    std::printf("%lx\n", static_cast<unsigned long>(answer));
    return sent != 0 ? 0 : 1;
}
