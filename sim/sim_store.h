// A simulated settings store (application, section, key to text) with reads or writes
// that can be made to fail, and a recording start-with-the-system entry.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/seam.h"

namespace orv::sim {

class SimStore : public SettingsStore {
public:
    std::optional<std::string> read(const std::string& app, const std::string& section,
                                    const std::string& key) override;
    bool write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    std::optional<WriteFailure> lastWriteFailure() const override { return failure; }
    // Any value stored; a store whose reads fail cannot tell, and says it may hold some.
    bool holdsValues(const std::string&) override {
        return !values.empty() || !failingReads.empty();
    }

    // Shortcuts for application "Orvane".
    void set(const std::string& section, const std::string& key, const std::string& value);
    std::optional<std::string> get(const std::string& section, const std::string& key) const;
    void erase(const std::string& section, const std::string& key);

    std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
    std::set<std::string> failingReads;   // keys whose read fails
    std::set<std::string> failingWrites;  // keys whose write fails
    // What a failing write reports; nullopt: a store the user keeps nothing in on purpose.
    std::optional<WriteFailure> failure = WriteFailure{"Orvane.ini", "No space left on device"};
    struct Write {
        std::string section, key, value;
    };
    std::vector<Write> writes;       // every successful write, in order
    std::vector<std::string> reads;  // every key read, in order
};

class SimStartup : public StartupEntry {
public:
    bool saveString(std::uint32_t root, const std::string& keyPath, const std::string& valueName,
                    const std::string& data) override {
        if (failing) return false;
        saves.push_back({root, keyPath, valueName, data});
        return true;
    }
    WriteFailure lastWriteFailure() const override { return {"the Run key", "Access is denied."}; }
    bool failing = false;  // every save fails
    struct Save {
        std::uint32_t root;
        std::string keyPath, valueName, data;
    };
    std::vector<Save> saves;
};

}  // namespace orv::sim
