// The start-with-Windows entry: one REG_SZ value written under a registry key, the key
// created when missing.
// Usage: `orv::w32::RunKeyEntry startup;` and hand it to the core as its StartupEntry.
#pragma once

#include "core/seam.h"

namespace orv::w32 {

class RunKeyEntry : public StartupEntry {
public:
    void saveString(std::uint32_t root, const std::string& keyPath, const std::string& valueName,
                    const std::string& data) override;
};

}  // namespace orv::w32
