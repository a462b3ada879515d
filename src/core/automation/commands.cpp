// STUB: placeholder until this concern is written.

#include "core/app/app.h"
namespace orv {
void App::ExploreCommand() {}
void App::HelpCommand() {}
void App::CheckForUpdates() {}
}
