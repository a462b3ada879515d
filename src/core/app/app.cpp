// The main window's event entry points: timer ticks, tray callbacks and menu commands are
// routed here to the procedure of their concern.
#include "core/app/app.h"

#include <cctype>

#include "core/drives/drive_naming.h"
#include "core/settings/properties_presenter.h"

namespace orv {

App::App(Machine& world)
    : machine(world), settings(world.store), tray(world.shell, state.Change_Colour) {
    settings.SetFailureHandler(
        [this](const std::optional<WriteFailure>& failure) { TellSettingsNotSaved(failure); });
}

App::~App() {
    // A window destroyed without the shutdown sequence ending the program still takes its
    // icon out of the notification area.
    if (started_ && !ended_) tray.TrayRemoveIcon();
}

Timer& App::timer(TimerId id) {
    switch (id) {
        case TimerId::Timer2: return Timer2;
        case TimerId::Timer3: return Timer3;
        case TimerId::Timer4: return Timer4;
        case TimerId::Timer6: return Timer6;
        case TimerId::Timer7: break;
    }
    return Timer7;
}

void App::onTimer(TimerId id) {
    // A tick already queued when its timer was switched off is dropped.
    if (ended_ || !timer(id).Enabled()) return;
    switch (id) {
        case TimerId::Timer2: onTimer2(); break;
        case TimerId::Timer3: onTimer3(); break;
        case TimerId::Timer4: onTimer4(); break;
        case TimerId::Timer6: onTimer6(); break;
        case TimerId::Timer7: onTimer7(); break;
    }
}

// The window messages of the mouse, WM_MOUSEFIRST to WM_MOUSELAST (the horizontal wheel).
constexpr std::uint32_t kMouseFirst = 0x0200, kMouseLast = 0x020E;

// The button state from the mouse message that the icon's callback carries: a press or
// double-click of the left button gives 1, of the right button 2, of the middle button 4,
// anything else (movement, releases) 0.
static int ButtonStateOf(std::uint32_t mouseMessage) {
    // A press and a double-click of one button share a line.
    // clang-format off
    switch (mouseMessage) {
        case 0x0201: case 0x0203: return 1;  // WM_LBUTTONDOWN, WM_LBUTTONDBLCLK
        case 0x0204: case 0x0206: return 2;  // WM_RBUTTONDOWN, WM_RBUTTONDBLCLK
        case 0x0207: case 0x0209: return 4;  // WM_MBUTTONDOWN, WM_MBUTTONDBLCLK
        default: return 0;
    }
    // clang-format on
}

void App::onTrayCallback(std::uint32_t mouseMessage) {
    // Once the program is on its way out, clicks are no longer acted on: the exit has
    // already begun and a second one must not start inside its waits.
    if (!started_ || ended_ || shuttingDown_) return;
    // The shell sends the balloon's own events (shown, hidden, timed out, clicked: 0x402 to
    // 0x405) and keyboard selection through the same callback. Only mouse messages are the
    // pointer over the icon; taking the rest for movement would close the tray as a
    // balloon appears after an eject.
    if (mouseMessage < kMouseFirst || mouseMessage > kMouseLast) return;
    HandleButtons(ButtonStateOf(mouseMessage));
}

void App::onMenuCommand(MenuItemId id, int index) {
    if (!started_ || ended_ || shuttingDown_) return;
    switch (id) {
        case MenuItemId::Explore: ExploreCommand(); break;
        case MenuItemId::LockCD: LockCommand(); break;
        case MenuItemId::DiscInfo: DiscInfoCommand(); break;
        case MenuItemId::Properties: PropertiesCommand(); break;
        case MenuItemId::EjectPrim: EjectDrive(state.PRIM_DRIVE); break;
        case MenuItemId::ClosePrim: CloseDrive(state.PRIM_DRIVE); break;
        case MenuItemId::Help: HelpCommand(); break;
        case MenuItemId::Exit: shutdown(); break;
        case MenuItemId::Unlock: UnlockCommand(); break;
        case MenuItemId::DriveEntry: {
            StartSpinRun();
            const auto& entries = menus.DriveEntries();
            if (index <= 0 || index >= static_cast<int>(entries.size())) break;
            const std::string caption = entries[static_cast<std::size_t>(index)].caption;
            if (caption.empty() || entries[static_cast<std::size_t>(index)].isSeparator()) break;
            const std::string drive = EntryDrive(machine.drives.naming(), caption);
            if (std::toupper(static_cast<unsigned char>(caption[0])) == 'E') {
                EjectDrive(drive);
            } else {
                CloseDrive(drive);
            }
            break;
        }
        default: break;  // separators, the submenu itself, "Cancel"
    }
    ReportLockState();
}

}  // namespace orv
