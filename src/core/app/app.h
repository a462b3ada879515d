// The hidden main window: the program's shared state, its timers, its tray icon and menus,
// and the procedures every concern calls. Ports and the simulated machine drive it through
// the seam's CoreEvents; the procedures live in the file of their concern (named beside
// each).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/app/main_state.h"
#include "core/app/timer.h"
#include "core/app/tray_menus.h"
#include "core/seam.h"
#include "core/settings/settings.h"
#include "core/tray/tray_icon.h"

namespace orv {

class PropertiesPresenter;

class App : public CoreEvents {
public:
    explicit App(Machine& machine);
    ~App() override;  // removes the icon unless shutdown already ended the program
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- Events (the program's main starts it; the port calls the rest) ------------------
    void start();              // the window's load: start-up sequence
    void shutdown() override;  // Exit, log-off or shut-down
    void sessionEnding() override;
    void sessionEndCancelled() override;
    void onTimer(TimerId id) override;
    void onTrayCallback(std::uint32_t mouseMessage) override;
    void onMenuCommand(MenuItemId id, int index) override;
    Menu onMenuAboutToShow() override;
    Menu ContextMenu() const override;
    void onDriveWorkFailed(DriveWork work, const std::string& drive,
                           const std::string& reason) override;
    void onTrayOpened(const std::string& drive) override;  // drives/door_commands.cpp
    void onCommand(const ProgramCommand& command,
                   const std::function<void(CommandOutcome)>& answer) override;
    void onDriveAdded(const std::string& drive) override;
    void onDriveRemoved(const std::string& drive) override;

    // ---- State (public: the Properties dialog writes some of it) -------------------------
    Machine& machine;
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
    // SaveRegString with the Run value "Orvane" (app/save_failures.cpp): the start-up
    // entry, on (`data` the program's path) or off (empty). A failure is told once.
    void SaveRunEntry(const std::string& data);

    // ---- Tray menus and clicks (app/tray_menus.cpp, app/tray_clicks.cpp) -----------------
    // A volume label just read, which a rebuild of the drive entries takes instead of
    // asking the drive again.
    struct KnownLabel {
        std::string drive;
        std::string label;
    };
    void BuildDriveMenu(const KnownLabel* known = nullptr);
    void RefreshDriveMenu(const KnownLabel* known = nullptr);
    void RemoveADD_Menus();
    void HandleButtons(int buttonState);  // the tray notification handler
    void PropertiesCommand();             // "Orvane Properties"

    // ---- Drives (drives/door_commands.cpp, drives/drive_lock.cpp) ------------------------
    void EjectDrive(const std::string& drive);
    void CloseDrive(const std::string& drive);
    void LockCommand();    // "Lock CD Drives"
    void UnlockCommand();  // "Unlock CD Drives"; also the first step of every shutdown
    bool SetDriveLock(const std::string& drive, bool lock, std::string* reason = nullptr);
    void Pause(std::int32_t howLong);

    // ---- Animation (tray/animation.cpp) ---------------------------------------------------
    void StartSpinRun() { Timer4.SetEnabled(true); }
    // A command given with the start (`orvane --lock` with no running copy): it runs when
    // the start-up spin ends, so the spin's frames do not cover the padlock it shows.
    void RunAfterStartupSpin(const ProgramCommand& command) { startupCommand_ = command; }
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
    // Commands from other processes (app/received_commands.cpp).
    CommandOutcome RunCommand(const ProgramCommand& command,
                              const std::function<void(CommandOutcome)>& answer);
    void ReportLockState();

    // How far the drive work of an announced session end has come.
    enum class SessionEnd { None, Running, Done };
    // drives/drive_arrival.cpp: the drive list, the menus and the dialog follow a drive
    // that came or went; a drive that came while locked is locked at once.
    void FollowDrives();
    void LockArrivedDrive(const std::string& drive);
    std::vector<std::string> CurrentCdDriveList() const;  // CdDrives' entries
    void RefreshDrivesIfChanged();                        // as a menu or the dialog opens

    // A write that will not outlast the session, told once a session for each kind: the
    // settings, the start-up entry (app/save_failures.cpp). Before the icon exists the
    // balloon waits for it.
    void TellSettingsNotSaved(const std::optional<WriteFailure>& failure);
    void TellOnce(bool& told, const std::string& text, const std::string& title);
    bool settingsFailureTold_ = false;
    bool startupFailureTold_ = false;
    bool iconAdded_ = false;
    std::optional<std::pair<std::string, std::string>> waitingNotice_;  // text, title

    bool started_ = false;
    bool shuttingDown_ = false;
    SessionEnd sessionEnd_ = SessionEnd::None;
    bool sessionEndCancelled_ = false;  // cancelled while its drive work still ran
    bool ended_ = false;
    bool commandRunning_ = false;  // a command from another process is inside its waits
    bool reportedLocked_ = false;  // the lock state last told to the shell
    std::optional<ProgramCommand> startupCommand_;
    std::unique_ptr<PropertiesPresenter> dialog_;
    // The drives whose lock this program holds, by drive string: those a lock command or an
    // arrival locked, less those that went away since (a drive that has gone holds no lock,
    // and one that comes back under its name is another device). Empty while not locked.
    std::set<std::string> heldLocks_;
};

}  // namespace orv
