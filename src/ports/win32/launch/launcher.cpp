// The Win32 launcher: registry reads handed back raw for the core to interpret, and
// CreateProcessA for command lines the core has built. The program a command line names is
// found by us, not by CreateProcessA, whose search tries the program's own folder and the
// current folder first: a file of the same name left there (a download, a shared folder)
// would run instead.
#include "ports/win32/launch/launcher.h"

#include <windows.h>

#include <optional>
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

std::string WindowsFolder() {
    char folder[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryA(folder, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::string() : std::string(folder, n);
}

std::string SystemFolder() {
    char folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::string() : std::string(folder, n);
}

// A folder named from the root of a drive or share; "." or "bin" would mean the current
// folder again.
bool IsAbsoluteFolder(const std::string& folder) {
    const bool driveRoot =
        folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
    const bool share = folder.rfind("\\\\", 0) == 0;
    return driveRoot || share;
}

// The folders a bare program name may come from: the system folder, the Windows folder
// (where the explorer lives), then the absolute folders of PATH, in the order Windows itself
// searches them.
std::vector<std::string> TrustedFolders() {
    std::vector<std::string> folders{SystemFolder(), WindowsFolder()};
    const DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (size > 0) {
        std::string path(size, '\0');
        const DWORD n = GetEnvironmentVariableA("PATH", path.data(), size);
        path.resize(n < size ? n : 0);
        std::size_t from = 0;
        while (from <= path.size()) {
            std::size_t end = path.find(';', from);
            if (end == std::string::npos) end = path.size();
            std::string folder = path.substr(from, end - from);
            if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') {
                folder = folder.substr(1, folder.size() - 2);
            }
            if (IsAbsoluteFolder(folder)) folders.push_back(folder);
            from = end + 1;
        }
    }
    return folders;
}

// The first word of a command line, as CreateProcessA reads it: up to the closing quotation
// mark when it starts with one, else up to the first blank or tab.
std::string ProgramWord(const std::string& commandLine) {
    const std::size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    if (commandLine[start] == '"') {
        const std::size_t close = commandLine.find('"', start + 1);
        return commandLine.substr(
            start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    }
    const std::size_t end = commandLine.find_first_of(" \t", start);
    return commandLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// An unquoted command line whose program path holds blanks ("C:\Tools Dir\viewer.exe %1",
// as some associations are stored): CreateProcessA would try "C:\Tools" first and run
// "C:\Tools.exe" when one lies there. Here the longest stretch up to a blank (or the whole
// line) that names an existing program wins, ".exe" added where it has no extension.
// Returns that program and the command line with it in quotation marks, so the program's
// own arguments split as they should; nothing when the line is quoted, names no absolute
// path with a blank, or no stretch names a program.
struct ResolvedProgram {
    std::string program;
    std::string commandLine;
};
std::optional<ResolvedProgram> ResolveUnquotedPath(const std::string& commandLine) {
    const std::size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string::npos || commandLine[start] == '"') return std::nullopt;
    const bool absolute = commandLine.compare(start, 2, "\\\\") == 0 ||
                          (commandLine.size() >= start + 3 && commandLine[start + 1] == ':' &&
                           (commandLine[start + 2] == '\\' || commandLine[start + 2] == '/'));
    if (!absolute || commandLine.find_first_of(" \t", start) == std::string::npos) {
        return std::nullopt;
    }
    for (std::size_t end = commandLine.size(); end > start;
         end = commandLine.find_last_of(" \t", end - 1)) {
        if (end == std::string::npos) break;
        const std::string stretch = commandLine.substr(start, end - start);
        const std::size_t slash = stretch.find_last_of("\\/");
        const bool hasExtension =
            stretch.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
        for (const std::string& candidate :
             {stretch, hasExtension ? std::string() : stretch + ".exe"}) {
            if (candidate.empty() || !IsFile(candidate)) continue;
            return ResolvedProgram{candidate, '"' + stretch + '"' + commandLine.substr(end)};
        }
    }
    return std::nullopt;
}

bool IsBareName(const std::string& word) {
    return !word.empty() && word.find_first_of("\\/:") == std::string::npos;
}

// The full path of a bare program name in the trusted folders (".exe" added when the name
// has no extension, as CreateProcessA would); empty when none holds it.
std::string FindTrustedProgram(const std::string& name) {
    for (const std::string& folder : TrustedFolders()) {
        if (folder.empty()) continue;
        char found[MAX_PATH] = {};
        const DWORD n = SearchPathA(folder.c_str(), name.c_str(), ".exe", MAX_PATH, found, nullptr);
        if (n == 0 || n >= MAX_PATH) continue;
        if (IsFile(found)) return std::string(found, n);
    }
    return {};
}

}  // namespace

bool Win32Launcher::startProcess(const std::string& commandLine, WindowState state) {
    std::string command = commandLine;
    std::string program;
    if (std::optional<ResolvedProgram> resolved = ResolveUnquotedPath(commandLine)) {
        program = resolved->program;
        command = resolved->commandLine;
    }
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = state == WindowState::MaximizedFocused ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // A bare name is looked up in the trusted folders only, and the program found is named
    // outright; the command line itself goes to it unchanged. A name none of them holds is
    // not started at all. Paths are left to CreateProcessA as they are.
    const std::string word = ProgramWord(command);
    if (program.empty() && IsBareName(word)) {
        program = FindTrustedProgram(word);
        if (program.empty()) return false;
    }
    // This program fails critical errors quietly (its disc watch reads empty drives); what
    // it starts gets the system's usual error mode, not that one.
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.empty() ? nullptr : program.c_str(), line.data(), nullptr, nullptr,
                        FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process)) {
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
