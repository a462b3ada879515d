// A one-line-per-operation log of what the desktop shell was told (icon, menus, balloons),
// written to stderr only when ORVANE_TRACE=1. The end-to-end tests read it; users never
// see it.
#pragma once

#include <string>

namespace orv::lnx {

bool TraceOn();
void Trace(const std::string& line);

}  // namespace orv::lnx
