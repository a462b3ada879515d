// STUB: placeholder until this concern is written.

#include "core/settings/properties_presenter.h"
#include "core/app/app.h"
namespace orv {
PropertiesPresenter::PropertiesPresenter(App& app) : app_(app) {}
PropertiesPresenter::~PropertiesPresenter() = default;
void PropertiesPresenter::AddPrimaryDriveChoice(const std::string&) {}
void PropertiesPresenter::Show() {}
void PropertiesPresenter::Unload() {}
void PropertiesPresenter::onCheck1Click() {}
void PropertiesPresenter::onCombo1Validate() {}
void PropertiesPresenter::onCombo2Click() {}
void PropertiesPresenter::onCombo2Validate() {}
void PropertiesPresenter::onCombo3Click() {}
void PropertiesPresenter::onCombo3Validate() {}
void PropertiesPresenter::onCombo4Click() {}
void PropertiesPresenter::onMoreClick() {}
void PropertiesPresenter::onCheckUpdatesClick() {}
void PropertiesPresenter::onHideItemClick(HideItem) {}
void PropertiesPresenter::onOkClick() {}
void PropertiesPresenter::onCloseButton() {}
void PropertiesPresenter::Load() {}
void PropertiesPresenter::LoadHideMenuChecks() {}
void PropertiesPresenter::CheckSettings() {}
void PropertiesPresenter::SaveColourSetting() {}
void PropertiesPresenter::SaveSpeedSetting() {}
}
