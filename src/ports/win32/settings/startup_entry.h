// The start-with-Windows entry: one REG_SZ value written under a registry key, the key
// created when missing.
// Usage: `orv::w32::RunKeyEntry startup;` and hand it to the core as its StartupEntry.
#pragma once

#include <string>

#include "core/seam.h"

namespace orv::w32 {

class RunKeyEntry : public StartupEntry {
public:
    bool saveString(std::uint32_t root, const std::string& keyPath, const std::string& valueName,
                    const std::string& data) override;
    // The key's path and the system's message for the error.
    WriteFailure lastWriteFailure() const override { return failure_; }

private:
    WriteFailure failure_;
};

// "HKEY_CURRENT_USER\<path>" for the predefined roots this program writes under, else the
// path alone.
std::string RegistryPlace(std::uint32_t root, const std::string& keyPath);
// The system's text for an error code, without its closing line break.
std::string SystemMessage(long error);

}  // namespace orv::w32
