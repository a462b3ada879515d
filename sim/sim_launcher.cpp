// The simulated association lookup.
#include "sim/sim_launcher.h"

namespace orv::sim {

ClassesValue SimLauncher::queryClassesValue(const std::string& subKey, const std::string&) {
    auto it = keys.find(subKey);
    if (it == keys.end()) return {};
    return it->second;
}

}  // namespace orv::sim
