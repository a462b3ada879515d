// The installer's custom actions, a DLL stored inside the MSI (no script engine, no helper
// program looked up on the machine): find the installed copy's folder, ask a running copy to
// exit before its files are replaced or removed, and on uninstall drop the Run value that
// would otherwise start a missing file at every logon.
#include <windows.h>
// The installer's headers build on windows.h's types, so they come after it.
#include <msi.h>
#include <msiquery.h>

#include <string>
#include <vector>

namespace {

// The hidden main window's class, as orvane.exe registers it; closing that window is the
// program's own exit (the drives are unlocked on the way out, as at any exit).
constexpr wchar_t kWindowClass[] = L"OrvaneHiddenMain";
// The program's start-up entry: value "Orvane" under the user's Run key.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"Orvane";
// The program's exit waits twice for 2 s while it unlocks the drives; give it ample time.
constexpr DWORD kExitWaitMs = 20000;

std::wstring Property(MSIHANDLE install, const wchar_t* name) {
    DWORD size = 0;
    wchar_t empty[1] = L"";
    if (MsiGetPropertyW(install, name, empty, &size) != ERROR_MORE_DATA) return {};
    std::wstring value(size + 1, L'\0');
    size += 1;
    if (MsiGetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS) return {};
    value.resize(size);
    return value;
}

// Where the installed product with this code keeps orvane.exe, as Windows Installer recorded
// it (a folder chosen with INSTALLDIR included); empty when that product has no copy there.
std::wstring InstalledProgram(const std::wstring& product, const std::wstring& component) {
    DWORD size = MAX_PATH;
    std::wstring path(size, L'\0');
    INSTALLSTATE state =
        MsiGetComponentPathW(product.c_str(), component.c_str(), path.data(), &size);
    if (state == INSTALLSTATE_MOREDATA) {
        size += 1;
        path.assign(size, L'\0');
        state = MsiGetComponentPathW(product.c_str(), component.c_str(), path.data(), &size);
    }
    if (state != INSTALLSTATE_LOCAL) return {};
    path.resize(size);
    return path;
}

// orvane.exe of every installed version of this product (this one, and older or newer ones
// sharing the upgrade code): the copies whose files this installation may touch.
std::vector<std::wstring> InstalledPrograms(MSIHANDLE install) {
    std::vector<std::wstring> paths;
    const std::wstring component = Property(install, L"OrvaneProgramComponent");
    const std::wstring upgrade = Property(install, L"UpgradeCode");
    if (component.empty()) return paths;
    std::vector<std::wstring> products{Property(install, L"ProductCode")};
    wchar_t related[39];
    for (DWORD i = 0; !upgrade.empty() &&
                      MsiEnumRelatedProductsW(upgrade.c_str(), 0, i, related) == ERROR_SUCCESS;
         ++i) {
        products.emplace_back(related);
    }
    for (const std::wstring& product : products) {
        if (product.empty()) continue;
        std::wstring path = InstalledProgram(product, component);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool AnyOf(const std::vector<std::wstring>& paths, const std::wstring& path) {
    for (const std::wstring& p : paths) {
        if (SamePath(p, path)) return true;
    }
    return false;
}

void Log(MSIHANDLE install, const std::wstring& text) {
    const MSIHANDLE record = MsiCreateRecord(0);
    if (record == 0) return;
    MsiRecordSetStringW(record, 0, text.c_str());
    MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
    MsiCloseHandle(record);
}

// One window of the program's class, if its process runs one of PATHS: the close message
// is posted and the process given time to finish its exit. Copies started from elsewhere
// (an unpacked zip, say) are left alone.
void CloseIfInstalled(MSIHANDLE install, HWND window, const std::vector<std::wstring>& paths) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) return;
    std::wstring image(32768, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    if (QueryFullProcessImageNameW(process, 0, image.data(), &size)) {
        image.resize(size);
        if (AnyOf(paths, image)) {
            Log(install, L"Orvane: asking the running copy to exit: " + image);
            PostMessageW(window, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(process, kExitWaitMs) != WAIT_OBJECT_0) {
                Log(install, L"Orvane: the running copy has not exited yet");
            }
        }
    }
    CloseHandle(process);
}

// The Run value's data names the program, with or without quotes around it.
std::wstring Unquoted(std::wstring text) {
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

}  // namespace

// Immediate, before the folders are resolved, when the product is installed: the program's
// folder is the one the installed copy is in, whatever the default or the scope would give
// now (an install for every user removed without ALLUSERS=1 on the command line, say).
extern "C" __declspec(dllexport) UINT __stdcall UseInstalledFolder(MSIHANDLE install) {
    const std::wstring program = InstalledProgram(Property(install, L"ProductCode"),
                                                  Property(install, L"OrvaneProgramComponent"));
    const std::size_t slash = program.find_last_of(L'\\');
    if (slash == std::wstring::npos) return ERROR_SUCCESS;
    MsiSetPropertyW(install, L"INSTALLDIR", program.substr(0, slash + 1).c_str());
    return ERROR_SUCCESS;
}

// Immediate, before the files are checked for use: closes the installed copy that runs.
extern "C" __declspec(dllexport) UINT __stdcall CloseRunningCopy(MSIHANDLE install) {
    const std::vector<std::wstring> paths = InstalledPrograms(install);
    if (paths.empty()) return ERROR_SUCCESS;
    // Collected first, closed after: a closing copy destroys its window on the way. The
    // window is a hidden top-level one; a message-only window is looked for as well.
    std::vector<HWND> seen;
    for (HWND parent : {static_cast<HWND>(nullptr), HWND_MESSAGE}) {
        for (HWND window = FindWindowExW(parent, nullptr, kWindowClass, nullptr); window != nullptr;
             window = FindWindowExW(parent, window, kWindowClass, nullptr)) {
            seen.push_back(window);
        }
    }
    for (HWND window : seen) {
        if (IsWindow(window)) CloseIfInstalled(install, window, paths);
    }
    return ERROR_SUCCESS;  // a copy that will not exit is the files-in-use check's business
}

// Immediate, on uninstall: hands the commit action the installed program's path.
extern "C" __declspec(dllexport) UINT __stdcall PrepareRunValueRemoval(MSIHANDLE install) {
    const std::wstring product = Property(install, L"ProductCode");
    const std::wstring component = Property(install, L"OrvaneProgramComponent");
    const std::wstring path = InstalledProgram(product, component);
    MsiSetPropertyW(install, L"RemoveRunValue", path.c_str());
    return ERROR_SUCCESS;
}

// At commit, as the user: deletes the user's Run value "Orvane" when it starts the program
// just removed. A value naming another copy, or cleared by the user, stays as it is.
extern "C" __declspec(dllexport) UINT __stdcall RemoveRunValue(MSIHANDLE install) {
    const std::wstring program = Property(install, L"CustomActionData");
    if (program.empty()) return ERROR_SUCCESS;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS) {
        return ERROR_SUCCESS;
    }
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, kRunValue, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && bytes > 0) {
        std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key, kRunValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                             &bytes) == ERROR_SUCCESS) {
            data.resize(wcsnlen(data.c_str(), data.size()));
            if (SamePath(Unquoted(data), program)) {
                RegDeleteValueW(key, kRunValue);
                Log(install, L"Orvane: removed the start-up entry for " + program);
            }
        }
    }
    RegCloseKey(key);
    return ERROR_SUCCESS;
}
