// The Properties dialog: what it shows when it loads, what it writes at once as the user
// picks (click action, colour, speed, primary drive, menu hiding), what OK stores, and the
// unload that hands the icon back to the main window.
#include "core/settings/properties_presenter.h"

#include <array>
#include <optional>

#include "core/app/app.h"
#include "core/settings/decimal_text.h"
#include "core/settings/settings_keys.h"

namespace orv {

namespace {

constexpr int kExploreCd = 0;  // Combo1's list: "Explore CD", "Eject CD"
constexpr int kEjectCd = 1;

Key HideKeyOf(HideItem item) {
    switch (item) {
        case HideItem::Explore: return Key::HideExploreMenu;
        case HideItem::Lock: return Key::HideLockMenu;
        case HideItem::DiscInfo: return Key::HideDiscMenu;
        case HideItem::Help: return Key::HideHelpMenu;
        case HideItem::EjectOpen: return Key::HideEjectOpenMenu;
        case HideItem::Close: break;
    }
    return Key::HideCloseMenu;
}

}  // namespace

PropertiesPresenter::PropertiesPresenter(App& app) : app_(app) {
    view_ = app_.machine.dialogs.createPropertiesView(*this);
    if (!view_) return;  // no window to show: the presenter stays unloaded
    loaded_ = true;
    Load();
}

PropertiesPresenter::~PropertiesPresenter() = default;

void PropertiesPresenter::Load() {
    Settings& s = app_.settings;
    PropertiesView& v = *view_;
    OverRideSPOOL = true;
    v.setComboText(DialogCombo::Combo4, s.Text(Key::PrimaryCD));
    v.setText1(s.Text(Key::AutoDelay));  // a missing key replaces the design text too

    // Picking the stored speed counts as the user's pick: the icon spins at it and the code
    // is written back. A value that cannot be read picks nothing, so nothing is written
    // over it.
    if (const auto speed = s.Read(Key::Speed)) {
        for (int k = 0; k < static_cast<int>(kSpeedCodes.size()); ++k) {
            if (*speed != kSpeedCodes[static_cast<std::size_t>(k)]) continue;
            v.setSelection(DialogCombo::Combo3, k);
            app_.state.Set_Speed = k;
            onCombo3Click();
            break;
        }
    }

    if (s.Is(Key::TimerCheck, "01")) {
        v.setChecked(DialogCheck::Check1, true);
        onCheck1Click();
    } else {
        v.setText1Enabled(false);
    }

    if (s.Is(Key::OpenClick, "01")) v.setSelection(DialogCombo::Combo1, kEjectCd);

    if (const auto colour = s.Read(Key::CDColour)) {
        const auto index = ParseStoredNumber(*colour);
        if (index && IsColourIndex(*index)) {
            v.setSelection(DialogCombo::Combo2, *index);
            onCombo2Click();
        }
    }

    // Read after "OpenClick", so "Explore CD" wins when both are on.
    if (s.Is(Key::OpenExplore, "01")) v.setSelection(DialogCombo::Combo1, kExploreCd);
    if (s.Is(Key::LoadStartup, "01")) v.setChecked(DialogCheck::Check2, true);
    if (s.Is(Key::AutoExplore, "01")) v.setChecked(DialogCheck::Check4, true);
    if (s.Is(Key::AutoCD, "01")) {
        app_.state.AutoCloseMouse = true;
        v.setChecked(DialogCheck::Check3, true);
    }
    if (s.Is(Key::EjectOnShutdown, "01")) {
        v.setChecked(DialogCheck::Check5, true);
        app_.state.EjectOnShutdown = true;
    } else {
        app_.state.EjectOnShutdown = false;
    }
    if (s.Is(Key::CheckCDonStartup, "01")) v.setChecked(DialogCheck::Check6, true);
    LoadHideMenuChecks();
    CheckSettings();
}

void PropertiesPresenter::LoadHideMenuChecks() {
    static constexpr std::array<HideItem, 6> kOrder{HideItem::Close,     HideItem::DiscInfo,
                                                    HideItem::EjectOpen, HideItem::Explore,
                                                    HideItem::Help,      HideItem::Lock};
    for (HideItem item : kOrder) {
        const auto text = app_.settings.Read(HideKeyOf(item));
        if (!text) continue;
        if (const auto on = DecimalIsNonZero(*text)) view_->setHideItemChecked(item, *on);
    }
}

void PropertiesPresenter::CheckSettings() {
    if (app_.settings.Is(Key::AutoExplore, "01")) view_->setChecked(DialogCheck::Check4, true);
    if (app_.settings.Is(Key::EjectOnShutdown, "00")) app_.state.EjectOnShutdown = false;
}

void PropertiesPresenter::SetPrimaryDriveChoices(const std::vector<std::string>& drives) {
    // The list follows the drives while the dialog is open; an unchanged list is left
    // alone, so a user in the middle of choosing loses nothing.
    if (!loaded_ || drives == driveChoices_) return;
    driveChoices_ = drives;
    view_->clearComboItems(DialogCombo::Combo4);
    for (const std::string& drive : drives) view_->addComboItem(DialogCombo::Combo4, drive);
}

void PropertiesPresenter::Show() {
    if (loaded_) view_->show();
}

void PropertiesPresenter::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    OverRideSPOOL = false;
    app_.StartSpinRun();  // the icon goes back to what the drives show
    app_.RemoveADD_Menus();
    view_->close();
}

void PropertiesPresenter::onCheck1Click() {
    if (!loaded_) return;
    view_->setText1Enabled(view_->isChecked(DialogCheck::Check1));
}

void PropertiesPresenter::onCombo1Validate() {
    if (!loaded_) return;
    const int picked = view_->selection(DialogCombo::Combo1);
    app_.settings.Write(Key::OpenClick, picked == kEjectCd ? "01" : "00");
    app_.settings.Write(Key::OpenExplore, picked == kExploreCd ? "01" : "00");
}

void PropertiesPresenter::onCombo2Click() {
    if (!loaded_) return;
    // A full-length spin run in the new colour shows the choice at once.
    app_.state.j = 0;
    app_.StartSpinRun();
    SaveColourSetting();
}

void PropertiesPresenter::onCombo2Validate() {
    if (loaded_) SaveColourSetting();
}

void PropertiesPresenter::SaveColourSetting() {
    const int picked = view_->selection(DialogCombo::Combo2);
    if (!IsColourIndex(picked)) return;
    app_.settings.Write(Key::CDColour, std::to_string(picked));
    app_.state.Change_Colour = picked;
}

void PropertiesPresenter::onCombo3Click() {
    if (!loaded_) return;
    app_.state.j = 0;
    app_.StartSpinRun();
    SaveSpeedSetting();
}

void PropertiesPresenter::onCombo3Validate() {
    if (loaded_) SaveSpeedSetting();
}

void PropertiesPresenter::SaveSpeedSetting() {
    const int picked = view_->selection(DialogCombo::Combo3);
    if (picked >= 0 && picked < static_cast<int>(kSpeedCodes.size())) {
        app_.settings.Write(Key::Speed, kSpeedCodes[static_cast<std::size_t>(picked)]);
        app_.state.Set_Speed = picked;
    }
    app_.StartSpinRun();
}

void PropertiesPresenter::onCombo4Click() {
    if (!loaded_) return;
    const std::string drive = view_->comboText(DialogCombo::Combo4);
    app_.settings.Write(Key::PrimaryCD, drive);
    app_.state.PRIM_DRIVE = drive;
}

void PropertiesPresenter::onMoreClick() {
    if (loaded_) view_->popupMoreMenu(kMoreMenuX, kMoreMenuY);
}

void PropertiesPresenter::onCheckUpdatesClick() {
    if (loaded_) app_.CheckForUpdates();
}

void PropertiesPresenter::onHideItemClick(HideItem item) {
    if (!loaded_) return;
    const Key key = HideKeyOf(item);
    if (view_->hideItemChecked(item)) {
        view_->setHideItemChecked(item, false);
        app_.settings.Write(key, "00");
    } else {
        app_.settings.Write(key, "1");
        view_->setHideItemChecked(item, true);
    }
    app_.RemoveADD_Menus();  // the tray menu follows at once
}

void PropertiesPresenter::onOkClick() {
    if (!loaded_) return;
    StoreFocusedList();
    SaveOkSettings();
    Unload();
}

void PropertiesPresenter::StoreFocusedList() {
    // Enter presses OK while the focus is still in a list, and a list stores its choice
    // only when the focus leaves it: a pick made with the keyboard would be lost. OK runs
    // that list's store step first, exactly as leaving it would. A click on OK has already
    // moved the focus away, so nothing runs twice. The close button stores nothing new.
    const std::optional<DialogCombo> focused = view_->focusedList();
    if (!focused) return;
    switch (*focused) {
        case DialogCombo::Combo1: onCombo1Validate(); break;
        case DialogCombo::Combo2: onCombo2Validate(); break;
        case DialogCombo::Combo3: onCombo3Validate(); break;
        case DialogCombo::Combo4:
            break;  // stores its pick at once; it has no step of its own on leaving
    }
}

void PropertiesPresenter::SaveOkSettings() {
    Settings& s = app_.settings;
    PropertiesView& v = *view_;
    auto flag = [](bool on) { return on ? "01" : "00"; };

    if (v.isChecked(DialogCheck::Check1)) {
        const std::string seconds = v.text1();
        s.Write(Key::TimerCheck, "01");
        s.Write(Key::AutoDelay, seconds);  // stored as typed, whatever it holds
        if (const auto n = ParseStoredNumber(seconds)) app_.state.Sec2CloseTray = *n;
        app_.state.iCountSecs = 0;
        v.setText1Enabled(true);
        app_.GetDriveInformation();  // arms the countdown and the watch as an eject does
    } else {
        s.Write(Key::TimerCheck, "00");
        app_.Timer3.SetEnabled(false);
    }

    const bool startup = v.isChecked(DialogCheck::Check2);
    // Turning the option off empties the Run value's data; the value itself stays.
    app_.SaveRunEntry(startup ? app_.ProgramPath() : std::string());
    s.Write(Key::LoadStartup, flag(startup));

    const bool autoClose = v.isChecked(DialogCheck::Check3);
    s.Write(Key::AutoCD, flag(autoClose));
    app_.state.AutoCloseMouse = autoClose;
    s.Write(Key::AutoExplore, flag(v.isChecked(DialogCheck::Check4)));
    // EjectOnShutdown and POPStartup follow these at the next load or start, not now.
    s.Write(Key::EjectOnShutdown, flag(v.isChecked(DialogCheck::Check5)));
    s.Write(Key::CheckCDonStartup, flag(v.isChecked(DialogCheck::Check6)));
}

void PropertiesPresenter::onCloseButton() {
    Unload();
}

}  // namespace orv
