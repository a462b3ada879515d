// System libraries from the system folder only. The search flags that make this simple came
// with a later update of the system; where they are unknown, the library is named by its
// full path in the system folder instead, which no search can redirect.
#include "ports/win32/system_library.h"

#include <string>

namespace orv::w32 {

namespace {

// Declared here rather than taken from the headers, which hide them for older targets.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

using SetDllDirectoryFn = BOOL(WINAPI*)(LPCSTR);
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

template <typename Fn>
Fn KernelFunction(const char* name) {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

std::string SystemFolder() {
    char folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::string(folder, n);
}

}  // namespace

void RestrictLibrarySearch() {
    // An empty text removes the current folder from the search (it does not add one).
    if (const auto setDirectory = KernelFunction<SetDllDirectoryFn>("SetDllDirectoryA")) {
        setDirectory("");
    }
    if (const auto setDefault =
            KernelFunction<SetDefaultDllDirectoriesFn>("SetDefaultDllDirectories")) {
        setDefault(kSearchSystem32);
    }
}

HMODULE LoadSystemLibrary(const char* name) {
    HMODULE library = LoadLibraryExA(name, nullptr, kSearchSystem32);
    if (library != nullptr) return library;
    // Systems without the flag refuse it as an invalid parameter; any other failure is
    // a real one, and the full path would fail the same way.
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    const std::string folder = SystemFolder();
    if (folder.empty()) return nullptr;
    const std::string path = folder + "\\" + name;
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace orv::w32
