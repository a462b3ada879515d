// STUB: placeholder until this concern is written.

#include "core/app/app.h"
#include "core/settings/properties_presenter.h"
namespace orv {
void App::ShowSpinFrame() {}
void App::SpinStep() {}
bool App::OverRideSPOOL() const { return dialog_ && dialog_->OverRideSPOOL; }
void App::onTimer4() {}
void App::onTimer6() {}
void App::onTimer7() {}
void App::FrameAdvance() {}
}
