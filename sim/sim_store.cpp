// The simulated settings store.
#include "sim/sim_store.h"

namespace orv::sim {

std::optional<std::string> SimStore::read(const std::string& app, const std::string& section,
                                          const std::string& key) {
    // The key is logged before the failure check, so failed reads show in `reads` too.
    reads.push_back(key);
    // Failure goes by key alone, whatever the application or section.
    if (failingReads.count(key) != 0) return std::nullopt;
    auto it = values.find({app, section, key});
    // A missing value reads as an empty string, not as a failure.
    return it == values.end() ? std::string() : it->second;
}

bool SimStore::write(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) {
    // Checked before storing, so a failing write changes neither `values` nor `writes`.
    if (failingWrites.count(key) != 0) return false;
    values[{app, section, key}] = value;
    writes.push_back({section, key, value});
    return true;
}

void SimStore::set(const std::string& section, const std::string& key, const std::string& value) {
    // Test setup: unlike write, nothing is logged to `writes` and failingWrites does not apply.
    values[{"Orvane", section, key}] = value;
}

std::optional<std::string> SimStore::get(const std::string& section, const std::string& key) const {
    // Unlike read, a missing value gives nullopt, nothing is logged and failingReads does not
    // apply.
    auto it = values.find({"Orvane", section, key});
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void SimStore::erase(const std::string& section, const std::string& key) {
    values.erase({"Orvane", section, key});
}

}  // namespace orv::sim
