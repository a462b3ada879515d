// The registry settings store. A missing section or value is the empty text; only a read
// that failed for another reason (no access, a broken hive) comes back as no answer.
#include "ports/win32/settings/settings_store.h"

#include <windows.h>

#include <limits>
#include <vector>

#include "ports/win32/settings/startup_entry.h"

namespace orv::w32 {

namespace {

std::string KeyPath(const std::string& app, const std::string& section) {
    return "Software\\" + app + "\\" + section;
}

bool IsMissing(LONG status) {
    return status == ERROR_FILE_NOT_FOUND;
}

// Reads the value's bytes; another writer may grow it between the size query and the read,
// so a short buffer is enlarged and the read repeated a few times.
LONG ReadValue(HKEY key, const std::string& name, DWORD& type, std::vector<char>& data) {
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    for (int attempt = 0; status == ERROR_SUCCESS && attempt < 4; ++attempt) {
        data.assign(static_cast<std::size_t>(size) + 1, '\0');
        DWORD got = size + 1;
        status = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &got);
        if (status == ERROR_SUCCESS) {
            data.resize(got);
            return status;
        }
        if (status == ERROR_MORE_DATA) {
            size = got;
            status = ERROR_SUCCESS;
        }
    }
    return status == ERROR_SUCCESS ? ERROR_MORE_DATA : status;
}

}  // namespace

std::optional<std::string> RegistrySettingsStore::read(const std::string& app,
                                                       const std::string& section,
                                                       const std::string& key) {
    HKEY handle = nullptr;
    LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0,
                                KEY_QUERY_VALUE, &handle);
    if (IsMissing(status)) return std::string();
    if (status != ERROR_SUCCESS) return std::nullopt;
    DWORD type = REG_NONE;
    std::vector<char> data;
    status = ReadValue(handle, key, type, data);
    RegCloseKey(handle);
    if (IsMissing(status)) return std::string();
    if (status != ERROR_SUCCESS) return std::nullopt;
    // Every value we write is text. A value of another type, put there by hand, holds no
    // setting of ours and reads as missing; the next write replaces it with text.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::string();
    // The stored form is the text and one terminating NUL; anything before it is the text.
    if (!data.empty() && data.back() == '\0') data.pop_back();
    return std::string(data.begin(), data.end());
}

bool RegistrySettingsStore::holdsValues(const std::string& app) {
    for (const char* section : {"Settings", "HideMenu"}) {
        HKEY handle = nullptr;
        const LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0,
                                          KEY_QUERY_VALUE, &handle);
        if (IsMissing(status)) continue;
        if (status != ERROR_SUCCESS) return true;
        DWORD values = 0;
        const LONG queried = RegQueryInfoKeyA(handle, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, &values, nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(handle);
        if (queried != ERROR_SUCCESS || values > 0) return true;
    }
    return false;
}

bool RegistrySettingsStore::write(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& value) {
    const std::string path = KeyPath(app, section);
    LONG status = ERROR_INVALID_PARAMETER;  // a value too long for the registry's count
    if (value.size() < std::numeric_limits<DWORD>::max()) {
        HKEY handle = nullptr;
        status = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                 nullptr, &handle, nullptr);
        if (status == ERROR_SUCCESS) {
            status = RegSetValueExA(handle, key.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>(value.size() + 1));
            RegCloseKey(handle);
        }
    }
    if (status == ERROR_SUCCESS) return true;
    failure_ = WriteFailure{RegistryPlace(kHkeyCurrentUser, path), SystemMessage(status)};
    return false;
}

}  // namespace orv::w32
