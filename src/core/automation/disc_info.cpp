// STUB: placeholder until this concern is written.

#include "core/app/app.h"
namespace orv {
void App::DiscInfoCommand() {}
std::string App::GetDiscSpace(const std::string&) { return {}; }
}
