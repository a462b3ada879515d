// STUB: placeholder until this concern is written.

#include "core/automation/disc_space.h"
namespace orv {
std::string ApplyNumberFormat(const std::string& p, const NumberFormat&) { return p; }
std::string PlainNumber(double, int) { return {}; }
std::string SpacePart(const std::string&, std::uint64_t, Regional&) { return {}; }
}
