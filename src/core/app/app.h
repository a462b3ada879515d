// The hidden main window: the program's shared state, its timers, its tray icon and menus,
// and the procedures every concern calls. Ports and the simulated machine drive it through
// the "Events" block; the procedures live in the file of their concern (named beside each).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/app/main_state.h"
#include "core/app/timer.h"
#include "core/app/tray_menus.h"
#include "core/seam.h"
#include "core/settings/settings.h"
#include "core/tray/tray_icon.h"

namespace orv {

class PropertiesPresenter;

class App {
public:
    explicit App(Machine& machine);
    ~App();  // removes the icon unless shutdown already ended the program
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- Events (called by the port or the simulated machine) ---------------------------
    void start();                                   // the window's load: start-up sequence
    void shutdown();                                // Exit, log-off or shut-down
    void onTimer(TimerId id);                       // a tick of an enabled timer
    void onTrayCallback(std::uint32_t mouseMessage);  // message 512, lParam = mouse message
    void onMenuCommand(MenuItemId id, int index);   // an item chosen from a popup menu
    // A desktop that draws the tray menu itself, from a copy the port hands it, is about to
    // show that menu (the right click of such a desktop): does the right click's work and
    // returns the menu to show, instead of asking the shell for a popup. Once the program is
    // on its way out it does nothing and returns the menu as it stands.
    Menu onMenuAboutToShow();
    // The menu a right click would show now: the unlock menu while the drives are locked,
    // else the main menu. Changes nothing; a port may read it at any time to keep its copy.
    Menu ContextMenu() const;
    // Drive work the port finished late has failed (see DriveWork in seam.h).
    void onDriveWorkFailed(DriveWork work, const std::string& drive, const std::string& reason);

    // ---- State (public: the Properties dialog writes some of it) -------------------------
    Machine& m;
    MainState state;
    Timer Timer2{TimerId::Timer2, 7500, false};  // disc watch
    Timer Timer3{TimerId::Timer3, 1000, false};  // auto-close countdown
    Timer Timer4{TimerId::Timer4, 50, false};    // spin run
    Timer Timer6{TimerId::Timer6, 60, true};     // start-up spin, first stage
    Timer Timer7{TimerId::Timer7, 25, false};    // start-up spin, second stage
    Settings settings;
    TrayIcon tray;
    TrayMenus menus;

    Timer& timer(TimerId id);

    // ---- Start-up and settings (app/startup.cpp, settings/startup_settings.cpp) ----------
    void SeedDefaultSettings();
    void LoadSettings();
    // The program's path for the Run value: folder, separator, name (".exe" on Windows),
    // in quotation marks when it holds a blank (Windows only).
    std::string ProgramPath();

    // ---- Tray menus and clicks (app/tray_menus.cpp, app/tray_clicks.cpp) -----------------
    void BuildDriveMenu();
    void RefreshDriveMenu();
    void RemoveADD_Menus();
    void HandleButtons(int buttonState);  // the tray notification handler
    void PropertiesCommand();             // "Orvane Properties"

    // ---- Drives (drives/door_commands.cpp, drives/drive_lock.cpp) ------------------------
    void EjectDrive(const std::string& drive);
    void CloseDrive(const std::string& drive);
    void LockCommand();    // "Lock CD Drives"
    void UnlockCommand();  // "Unlock CD Drives"; also the first step of every shutdown
    bool SetDriveLock(const std::string& drive, bool lock);
    void Pause(std::int32_t howLong);

    // ---- Animation (tray/animation.cpp) ---------------------------------------------------
    void StartSpinRun() { Timer4.SetEnabled(true); }
    void ShowSpinFrame();
    void SpinStep();
    bool OverRideSPOOL() const;

    // ---- Disc watch, balloon, launching (automation/*.cpp) -------------------------------
    void GetDriveInformation();
    void DiscInfoCommand();  // "Disc Info:" (mnuDiscinfo)
    std::string GetDiscSpace(const std::string& drive);
    void ExploreCommand();   // "Explore CD"
    void HelpCommand();      // "Help"
    void CheckForUpdates();  // the dialog's "Check for Updates"

private:
    void onTimer2();  // automation/disc_watch.cpp
    void onTimer3();  // automation/disc_watch.cpp
    void onTimer4();  // tray/animation.cpp
    void onTimer6();  // tray/animation.cpp
    void onTimer7();  // tray/animation.cpp
    void FrameAdvance();

    bool started_ = false;
    bool shuttingDown_ = false;
    bool ended_ = false;
    std::unique_ptr<PropertiesPresenter> dialog_;
};

}  // namespace orv
