// Documents on Windows: the open command the association service gives for a type, and
// the shell's own opening for a type no command line serves. Both libraries are loaded
// from the system folder when first needed, so the program's start does not wait for them.
#include <windows.h>
// after windows.h, which declares what these use
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

#include "ports/win32/launch/launcher.h"
#include "ports/win32/system_library.h"

namespace orv::w32 {

namespace {

using AssocQueryStringFn = HRESULT(WINAPI*)(ASSOCF, ASSOCSTR, LPCSTR, LPCSTR, LPSTR, DWORD*);
using ShellExecuteExFn = BOOL(WINAPI*)(SHELLEXECUTEINFOA*);
using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoUninitializeFn = void(WINAPI*)();

template <typename Fn>
Fn LibraryFunction(const char* library, const char* name) {
    HMODULE module = GetModuleHandleA(library);
    if (module == nullptr) module = LoadSystemLibrary(library);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A command stored as an expandable string names its program as "%ProgramFiles%\...";
// a template's own "%1" is no variable and stays as it is.
std::string ExpandEnvironment(const std::string& text) {
    const DWORD size = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::vector<char> out(size);
    const DWORD n = ExpandEnvironmentStringsA(text.c_str(), out.data(), size);
    if (n == 0 || n > size) return text;
    return std::string(out.data());
}

// The shell may hand a document to a handler object rather than a program, which needs COM
// on this thread; it is set up for the call only, and only when this call set it up.
class ComForCall {
public:
    ComForCall() {
        const auto init = LibraryFunction<CoInitializeExFn>("ole32.dll", "CoInitializeEx");
        if (init != nullptr) {
            ownsInit_ = SUCCEEDED(init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        }
    }
    ~ComForCall() {
        if (!ownsInit_) return;
        if (const auto done = LibraryFunction<CoUninitializeFn>("ole32.dll", "CoUninitialize")) {
            done();
        }
    }
    ComForCall(const ComForCall&) = delete;
    ComForCall& operator=(const ComForCall&) = delete;

private:
    bool ownsInit_ = false;
};

}  // namespace

std::optional<std::string> Win32Launcher::associatedOpenCommand(const std::string& extension) {
    const auto query = LibraryFunction<AssocQueryStringFn>("shlwapi.dll", "AssocQueryStringA");
    if (query == nullptr) return std::nullopt;  // no service: the registry is read instead
    DWORD size = 0;
    HRESULT result =
        query(ASSOCF_NONE, ASSOCSTR_COMMAND, extension.c_str(), "open", nullptr, &size);
    // Asked without a buffer, the service answers S_FALSE with the size it needs.
    if (FAILED(result) || size == 0) return std::string();
    std::vector<char> command(size + 1, '\0');
    DWORD got = size;
    result = query(ASSOCF_NONE, ASSOCSTR_COMMAND, extension.c_str(), "open", command.data(), &got);
    if (result != S_OK) return std::string();
    return ExpandEnvironment(std::string(command.data()));
}

bool Win32Launcher::openDocument(const std::string& document) {
    const auto execute = LibraryFunction<ShellExecuteExFn>("shell32.dll", "ShellExecuteExA");
    if (execute == nullptr) return false;
    const ComForCall com;
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    // No message box of the shell's own (nothing of a failed start is shown), and the call
    // returns once the document has been handed on, however the handler takes it.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = "open";
    info.lpFile = document.c_str();
    info.nShow = SW_SHOWMAXIMIZED;
    return execute(&info) != FALSE;
}

}  // namespace orv::w32
