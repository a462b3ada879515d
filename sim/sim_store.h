// PLACEHOLDER until the simulated store is written.
#pragma once
#include <map>
#include "core/seam.h"
namespace orv::sim {
class SimStore : public SettingsStore {
public:
    std::optional<std::string> read(const std::string&, const std::string&, const std::string&) override { return std::string(); }
    bool write(const std::string&, const std::string&, const std::string&, const std::string&) override { return true; }
};
class SimStartup : public StartupEntry {
public:
    void saveString(std::uint32_t, const std::string&, const std::string&, const std::string&) override {}
};
}  // namespace orv::sim
