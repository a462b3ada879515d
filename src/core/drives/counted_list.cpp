// STUB: placeholder until this concern is written.

#include "core/drives/counted_list.h"
namespace orv {
int CountOf(const CountedList&) { return 0; }
void SplitToArray(const std::string&, const std::string&, CountedList&, bool) {}
void CompactArray(CountedList&) {}
std::string TrimAtNull(const std::string& s) { return s; }
std::string CleanVolumeLabel(const std::string& s) { return s; }
}
