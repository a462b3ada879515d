// Test helper: a library that a test leaves beside the tray program under the name of a
// system library (winmm.dll). Loading it leaves a marker file "<its own path>.loaded", so
// the test can tell whether the program took it for the real one.
#include <windows.h>

#include <string>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return TRUE;
    const std::string marker = std::string(path, n) + ".loaded";
    HANDLE file = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    // Refused, so that a program that loads it by mistake does not go on with it.
    return FALSE;
}
