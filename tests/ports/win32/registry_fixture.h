// Helpers for the Win32 OS tests that look at the registry directly: a scratch key under
// HKEY_CURRENT_USER that each test starts without and leaves behind removed, and raw reads.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace orv::w32::test {

struct RawValue {
    LONG status = ERROR_FILE_NOT_FOUND;
    DWORD type = REG_NONE;
    std::string bytes;  // exactly as stored, terminating NUL included
};

inline RawValue ReadRaw(HKEY root, const std::string& keyPath, const std::string& name) {
    RawValue raw;
    HKEY key = nullptr;
    raw.status = RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (raw.status != ERROR_SUCCESS) return raw;
    DWORD size = 0;
    raw.status = RegQueryValueExA(key, name.c_str(), nullptr, &raw.type, nullptr, &size);
    if (raw.status == ERROR_SUCCESS) {
        std::vector<char> data(size + 1, '\0');
        DWORD got = size;
        raw.status = RegQueryValueExA(key, name.c_str(), nullptr, &raw.type,
                                      reinterpret_cast<BYTE*>(data.data()), &got);
        raw.bytes.assign(data.data(), got);
    }
    RegCloseKey(key);
    return raw;
}

inline void WriteRaw(HKEY root, const std::string& keyPath, const std::string& name, DWORD type,
                     const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(
        RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size())),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

// A test that owns HKEY_CURRENT_USER\<scratch>: absent when the test starts and afterwards.
class ScratchKey : public ::testing::Test {
protected:
    explicit ScratchKey(std::string path) : scratch(std::move(path)) {}
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, scratch.c_str()); }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, scratch.c_str()); }
    const std::string scratch;
};

// Text in the ANSI code page the test runs under, made from wide characters, so the cases
// hold characters beyond ASCII whatever that code page is.
inline std::string Ansi(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace orv::w32::test
