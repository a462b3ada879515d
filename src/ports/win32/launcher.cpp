// The Win32 launcher: registry reads handed back raw for the core to interpret, and
// CreateProcessA for command lines the core has built.
#include "ports/win32/launcher.h"

#include <windows.h>

#include <vector>

namespace orv::w32 {

namespace {

// The full path of our own executable; the buffer grows until the path fits.
std::string ModulePath() {
    std::vector<char> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const DWORD n =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
    return {};
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool Win32Launcher::startProcess(const std::string& commandLine, WindowState state) {
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = state == WindowState::MaximizedFocused ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    // We never wait for what we started; holding its handles would only leak them.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

ClassesValue Win32Launcher::queryClassesValue(const std::string& subKey,
                                              const std::string& valueName) {
    ClassesValue value;
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, subKey.c_str(), &key) != ERROR_SUCCESS) return value;
    value.keyOpened = true;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        value.present = true;
        value.type = type;
        // A number is read as exactly four bytes; one stored longer fails the read, as it is
        // no 32-bit number.
        std::vector<char> data(type == REG_DWORD ? 4 : size, '\0');
        DWORD got = static_cast<DWORD>(data.size());
        BYTE* target = data.empty() ? nullptr : reinterpret_cast<BYTE*>(data.data());
        BYTE empty = 0;
        if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, target ? target : &empty,
                             &got) == ERROR_SUCCESS) {
            value.readOk = true;
            // The narrow size asked for first may be more than the narrow text needs.
            if (type != REG_DWORD && got < data.size()) data.resize(got);
            value.data.assign(data.begin(), data.end());
        }
    }
    RegCloseKey(key);
    return value;
}

std::string Win32Launcher::programFolder() {
    const std::string path = ModulePath();
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Win32Launcher::programName() {
    // The name as the system knows the executable, without its extension.
    const std::string name = FileNameOf(ModulePath());
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace orv::w32
