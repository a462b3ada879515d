// The Properties dialog's behaviour over a PropertiesView: the load, the actions taken at
// once, OK and the unload. The main window owns one presenter per opening of the dialog;
// once unloaded, a presenter ignores whatever its view still reports.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

    // Makes Combo4's list the given drives, in their order; the edit text stays as it is.
    void SetPrimaryDriveChoices(const std::vector<std::string>& drives);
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

    // Where "More >>" pops its menu up, in twips of the dialog: the button's left edge, and
    // its top less its height less 240 (the button sits at 240, 5640 and is 375 high).
    static constexpr int kMoreMenuX = 240;
    static constexpr int kMoreMenuY = 5640 - 375 - 240;

private:
    void Load();
    void LoadHideMenuChecks();
    void CheckSettings();
    void SaveColourSetting();
    void SaveSpeedSetting();
    void SaveOkSettings();
    void StoreFocusedList();

    App& app_;
    std::unique_ptr<PropertiesView> view_;
    bool loaded_ = false;
    std::vector<std::string> driveChoices_;  // what Combo4's list holds
};

}  // namespace orv
