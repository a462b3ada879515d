// Test helper: a stand-in for a program that the tray program starts (a browser, the file
// explorer). It writes its command line, as received and as the C runtime splits it, to
// "<its own path>.log", so a test can see exactly which arguments arrived.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    char self[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    const std::string log = std::string(self) + ".log";
    const std::string partial = log + ".part";
    // Written aside and renamed, so a reader never sees half a record.
    FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr) return 1;
    std::fprintf(out, "cmdline: %s\n", GetCommandLineA());
    std::fprintf(out, "argc: %d\n", argc);
    for (int k = 1; k < argc; ++k) std::fprintf(out, "arg%d: %s\n", k, argv[k]);
    std::fclose(out);
    return MoveFileExA(partial.c_str(), log.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
