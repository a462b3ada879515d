// Writes the Run value: create or open the key, set the string with its terminating NUL,
// close the key. Nobody is told when it fails; the value then simply stays as it was.
#include "ports/win32/settings/startup_entry.h"

#include <windows.h>

#include <cstring>

namespace orv::w32 {

void RunKeyEntry::saveString(std::uint32_t root, const std::string& keyPath,
                             const std::string& valueName, const std::string& data) {
    HKEY key = nullptr;
    // The root arrives as the predefined handle's number (HKEY_CURRENT_USER is 0x80000001).
    const HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(root));
    // Without an opened key there is no handle to write through or to close.
    if (RegCreateKeyA(rootKey, keyPath.c_str(), &key) != ERROR_SUCCESS) return;
    RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(std::strlen(data.c_str()) + 1));
    RegCloseKey(key);
}

}  // namespace orv::w32
