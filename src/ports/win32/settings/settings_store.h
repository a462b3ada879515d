// The settings store in the registry: application, section and key map to the REG_SZ value
// "key" of HKEY_CURRENT_USER\Software\<application>\<section>.
// Usage: `orv::w32::RegistrySettingsStore store;` and hand it to the core as its SettingsStore.
#pragma once

#include "core/seam.h"

namespace orv::w32 {

class RegistrySettingsStore : public SettingsStore {
public:
    std::optional<std::string> read(const std::string& app, const std::string& section,
                                    const std::string& key) override;
    bool write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    // Any value under HKEY_CURRENT_USER\Software\<app>\Settings or ...\HideMenu; true when
    // a key exists but cannot be read.
    bool holdsValues(const std::string& app) override;
    // The section's key path and the system's message for the error.
    std::optional<WriteFailure> lastWriteFailure() const override { return failure_; }

private:
    std::optional<WriteFailure> failure_;
};

}  // namespace orv::w32
