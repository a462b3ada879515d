// STUB: placeholder until this concern is written.

#include "core/app/app.h"
namespace orv {
void App::EjectDrive(const std::string&) {}
void App::CloseDrive(const std::string&) {}
}
