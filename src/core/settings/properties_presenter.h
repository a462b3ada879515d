// The Properties dialog's behaviour over a PropertiesView: the load, the actions taken at
// once, OK and the unload. The main window owns one presenter per opening of the dialog.
#pragma once

#include <memory>

#include "core/settings/properties_view.h"

namespace orv {

class App;

class PropertiesPresenter : public PropertiesEvents {
public:
    // Creates the view through the machine's dialog factory and runs the load.
    explicit PropertiesPresenter(App& app);
    ~PropertiesPresenter() override;

    // True from the start of the load until the unload; the spin run reads it.
    bool OverRideSPOOL = false;
    // False once OK or the close button has unloaded the dialog.
    bool loaded() const { return loaded_; }
    PropertiesView& view() { return *view_; }

    void AddPrimaryDriveChoice(const std::string& drive);  // appends to Combo4's list
    void Show();
    // Closes the dialog as the title-bar button does (used when the program ends).
    void Unload();

    void onCheck1Click() override;
    void onCombo1Validate() override;
    void onCombo2Click() override;
    void onCombo2Validate() override;
    void onCombo3Click() override;
    void onCombo3Validate() override;
    void onCombo4Click() override;
    void onMoreClick() override;
    void onCheckUpdatesClick() override;
    void onHideItemClick(HideItem item) override;
    void onOkClick() override;
    void onCloseButton() override;

private:
    void Load();
    void LoadHideMenuChecks();
    void CheckSettings();
    void SaveColourSetting();
    void SaveSpeedSetting();

    App& app_;
    std::unique_ptr<PropertiesView> view_;
    bool loaded_ = false;
};

}  // namespace orv
