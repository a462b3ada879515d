// STUB: placeholder until this concern is written.

#include "core/app/app.h"
namespace orv {
void App::GetDriveInformation() {}
void App::onTimer2() {}
void App::onTimer3() {}
}
