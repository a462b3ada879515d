// STUB: placeholder until this concern is written.

#include "core/app/app.h"
namespace orv {
void App::SeedDefaultSettings() {}
void App::LoadSettings() {}
std::string App::ProgramPath() { return {}; }
}
