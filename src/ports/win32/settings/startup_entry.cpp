// Writes the Run value: create or open the key, set the string with its terminating NUL,
// close the key. A failure leaves the value as it was and is kept, in the system's words,
// for the core to tell the user.
#include "ports/win32/settings/startup_entry.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace orv::w32 {

std::string RegistryPlace(std::uint32_t root, const std::string& keyPath) {
    if (root == kHkeyCurrentUser) return "HKEY_CURRENT_USER\\" + keyPath;
    if (root == kHkeyClassesRoot) return "HKEY_CLASSES_ROOT\\" + keyPath;
    return keyPath;
}

std::string SystemMessage(long error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message.empty() ? "Error " + std::to_string(error) : message;
}

bool RunKeyEntry::saveString(std::uint32_t root, const std::string& keyPath,
                             const std::string& valueName, const std::string& data) {
    HKEY key = nullptr;
    // The root arrives as the predefined handle's number (HKEY_CURRENT_USER is 0x80000001).
    const HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(root));
    // Without an opened key there is no handle to write through or to close.
    LONG status = RegCreateKeyA(rootKey, keyPath.c_str(), &key);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExA(key, valueName.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(data.c_str()),
                                static_cast<DWORD>(std::strlen(data.c_str()) + 1));
        RegCloseKey(key);
    }
    if (status == ERROR_SUCCESS) return true;
    failure_ = WriteFailure{RegistryPlace(root, keyPath), SystemMessage(status)};
    return false;
}

}  // namespace orv::w32
