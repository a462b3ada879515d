// STUB: placeholder until this concern is written.

#include "core/app/app.h"
namespace orv {
void App::LockCommand() {}
void App::UnlockCommand() {}
bool App::SetDriveLock(const std::string&, bool) { return false; }
void App::Pause(std::int32_t) {}
}
