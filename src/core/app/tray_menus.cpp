// The tray menus: the fixed items of the main and unlock menus, the per-drive entries that
// BuildDriveMenu appends, and the hide settings that RemoveADD_Menus applies.
#include "core/app/tray_menus.h"

#include "core/app/app.h"
#include "core/drives/drive_list.h"

namespace orv {

namespace {

bool IsListed(const CountedList& drives, const std::string& drive) {
    const int n = CountOf(drives);
    for (int k = 1; k <= n; ++k) {
        if (drives[static_cast<std::size_t>(k)] == drive) return true;
    }
    return false;
}

struct FixedItem {
    MenuItemId id;
    const char* caption;
};

// The main menu in display order: one item a line, each separator beside the item it
// follows.
// clang-format off
constexpr FixedItem kMainItems[] = {
    {MenuItemId::Explore, "Explore CD"},           {MenuItemId::Sep7, "-"},
    {MenuItemId::LockCD, "Lock CD Drives"},        {MenuItemId::Sep5, "-"},
    {MenuItemId::DiscInfo, "Disc Info:"},          {MenuItemId::Sep4, "-"},
    {MenuItemId::Properties, "Orvane Properties"}, {MenuItemId::SepProps, "-"},
    {MenuItemId::EjectPrim, "Eject - Primary CD"},
    {MenuItemId::ClosePrim, "Close - Primary CD"}, {MenuItemId::Sep2, "-"},
    {MenuItemId::EjectOpen, "Eject / Open"},
    {MenuItemId::Help, "Help"},                    {MenuItemId::Sep1, "-"},
    {MenuItemId::Exit, "Exit Orvane"},
};
// clang-format on

constexpr FixedItem kUnlockItems[] = {
    {MenuItemId::Unlock, "Unlock CD Drives"},
    {MenuItemId::Cancel, "Cancel"},
};

}  // namespace

TrayMenus::TrayMenus() {
    for (const auto& item : kMainItems)
        fixed_[item.id] = MenuItem{item.id, item.caption, true, 0, {}};
    for (const auto& item : kUnlockItems)
        fixed_[item.id] = MenuItem{item.id, item.caption, true, 0, {}};
    driveEntries_.push_back(MenuItem{MenuItemId::DriveEntry, "-", true, 0, {}});
}

void TrayMenus::SetVisible(MenuItemId id, bool visible) {
    fixed_[id].visible = visible;
}
bool TrayMenus::Visible(MenuItemId id) const {
    return fixed_.at(id).visible;
}
void TrayMenus::SetCaption(MenuItemId id, const std::string& caption) {
    fixed_[id].caption = caption;
}
std::string TrayMenus::Caption(MenuItemId id) const {
    return fixed_.at(id).caption;
}

void TrayMenus::AppendDriveEntry(const std::string& caption) {
    const int index = static_cast<int>(driveEntries_.size());
    driveEntries_.push_back(MenuItem{MenuItemId::DriveEntry, caption, true, index, {}});
}

void TrayMenus::UnloadDriveEntries() {
    driveEntries_.resize(1);
}

Menu TrayMenus::Main() const {
    Menu menu;
    for (const auto& item : kMainItems) {
        MenuItem copy = fixed_.at(item.id);
        if (item.id == MenuItemId::EjectOpen) copy.children = driveEntries_;
        menu.items.push_back(std::move(copy));
    }
    return menu;
}

Menu TrayMenus::Unlock() const {
    Menu menu;
    for (const auto& item : kUnlockItems) menu.items.push_back(fixed_.at(item.id));
    return menu;
}

// ---- Procedures of the main window --------------------------------------------------------

void App::BuildDriveMenu(const KnownLabel* known) {
    CountedList all{};
    ListDrives(machine.drives, all);
    SelectCdDrives(machine.drives, all, state.CdDrives);

    // A read that fails is skipped: the primary drive stays the one the session already
    // has, rather than falling back to the first drive for a rebuild of the disc watch.
    const std::optional<std::string> stored = settings.Read(Key::PrimaryCD);
    if (stored) state.PRIM_DRIVE = *stored;
    if (state.PRIM_DRIVE.empty()) {
        state.PRIM_DRIVE = state.CdDrives[1];
        // A read that failed says nothing about what is stored, so it must not be
        // overwritten; only a value that is really empty gets the first CD drive.
        if (stored.has_value()) settings.Write(Key::PrimaryCD, state.PRIM_DRIVE);
    } else if (CountOf(state.CdDrives) == 1 && !IsListed(state.CdDrives, state.PRIM_DRIVE)) {
        // The chosen drive is not here, under its name at least (a USB drive plugged back
        // in may come back as /dev/sr1): the one CD drive there is serves for now, and the
        // choice stays stored for the day that drive is back.
        state.PRIM_DRIVE = state.CdDrives[1];
    }

    // One volume query per drive serves both of its entries, and the disc watch hands in
    // the label it has just read: on a real drive each query opens the device, which the
    // watch would otherwise do three times a tick for one empty drive.
    const int n = CountOf(state.CdDrives);
    for (int k = 1; k <= n; ++k) {
        const std::string& root = state.CdDrives[static_cast<std::size_t>(k)];
        const std::string label = known && known->drive == root
                                      ? known->label
                                      : ReadVolumeInfo(machine.drives, root).VolumeName;
        menus.AppendDriveEntry("Eject " + root + " (" + label + " )");
        menus.AppendDriveEntry("Close " + root + " (" + label + " )");
        menus.AppendDriveEntry("-");
    }
}

void App::RefreshDriveMenu(const KnownLabel* known) {
    menus.UnloadDriveEntries();
    BuildDriveMenu(known);
}

void App::RemoveADD_Menus() {
    // A key that cannot be read counts as "1" (Settings::Is), hiding its items.
    auto hides = [this](Key key) { return settings.Is(key, "1"); };

    menus.SetVisible(MenuItemId::ClosePrim, !hides(Key::HideCloseMenu));

    const bool hideDisc = hides(Key::HideDiscMenu);
    menus.SetVisible(MenuItemId::DiscInfo, !hideDisc);
    menus.SetVisible(MenuItemId::Sep4, !hideDisc);

    // Sep1 goes only when both Eject / Open and Help are hidden; the Help step below
    // settles it whenever Eject / Open is hidden.
    if (hides(Key::HideEjectOpenMenu)) {
        menus.SetVisible(MenuItemId::EjectOpen, false);
    } else {
        menus.SetVisible(MenuItemId::EjectOpen, true);
        menus.SetVisible(MenuItemId::Sep1, true);
    }

    const bool hideExplore = hides(Key::HideExploreMenu);
    menus.SetVisible(MenuItemId::Explore, !hideExplore);
    menus.SetVisible(MenuItemId::Sep7, !hideExplore);

    if (hides(Key::HideHelpMenu)) {
        menus.SetVisible(MenuItemId::Help, false);
        if (!menus.Visible(MenuItemId::EjectOpen)) menus.SetVisible(MenuItemId::Sep1, false);
    } else {
        menus.SetVisible(MenuItemId::Help, true);
        menus.SetVisible(MenuItemId::Sep1, true);
    }

    const bool hideLock = hides(Key::HideLockMenu);
    menus.SetVisible(MenuItemId::LockCD, !hideLock);
    menus.SetVisible(MenuItemId::Sep5, !hideLock);
}

}  // namespace orv
