// The seam: everything the portable core needs from a machine, as a few small interfaces.
// A port (src/ports/win32, src/ports/linux) or the simulated machine (sim/) implements them;
// the core never touches a clock, a device, a window or a file except through these calls.
// All calls are made on the one user-interface thread. Texts are in the platform's narrow
// encoding (the ANSI code page on Windows, UTF-8 on Linux).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/app/menu_model.h"
#include "core/app/program_commands.h"
#include "core/settings/properties_view.h"

namespace orv {

// ---------------------------------------------------------------------------------------
// Tray shell: the notification-area icon and the hidden main window.

enum class TrayMessage : std::uint32_t { Add = 0, Modify = 1, Delete = 2 };

// The icon's record as the tray icon operations leave it: the fields of the Windows
// notification record (ANSI NOTIFYICONDATA). The record is kept for the whole run and each
// operation writes only its own fields, so a field the operation did not set holds what an
// earlier one left. `uFlags` says which fields the operation set and the shell must take:
// kNifMessage uCallbackMessage, kNifIcon hIcon, kNifTip szTip, kNifInfo the balloon
// (szInfo, szInfoTitle, dwInfoFlags; an empty szInfo takes the balloon down). A removal
// sets only cbSize, hWnd and uID. Text fields are held at their full width (szTip 128,
// szInfo 256, szInfoTitle 64 bytes): the text, one NUL, then spaces; a text that fills the
// width has no NUL (FieldText in core/tray/tray_icon.h reads the visible text).
struct TrayIconRecord {
    std::uint32_t cbSize = 0;
    std::uint32_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    std::uint32_t hIcon = 0;
    std::string szTip;
    std::uint32_t dwState = 0;
    std::uint32_t dwStateMask = 0;
    std::string szInfo;
    std::uint32_t uTimeout = 0;
    std::string szInfoTitle;
    std::uint32_t dwInfoFlags = 0;

    bool operator==(const TrayIconRecord&) const = default;
};

constexpr std::uint32_t kNifMessage = 1, kNifIcon = 2, kNifTip = 4, kNifInfo = 16;

// A picture the icon can show. Colour sets by colour index: 0 Gold, 1 Silver, 2 Bronze,
// 3 DarkSilver; frames 0 to 7 (Gold and DarkSilver have 0 to 6).
constexpr int kColourCount = 4;
// Whether `colour` names one of the colour sets; any other stored colour has no pictures.
constexpr bool IsColourIndex(int colour) {
    return colour >= 0 && colour < kColourCount;
}

struct Picture {
    enum class Kind { Frame, Lock, Unlock };
    Kind kind = Kind::Frame;
    int colour = 0;
    int frame = 0;
    static Picture frameOf(int colour, int frame) { return {Kind::Frame, colour, frame}; }
    static Picture lock() { return {Kind::Lock, 0, 0}; }
    static Picture unlock() { return {Kind::Unlock, 0, 0}; }
};

class TrayShell {
public:
    virtual ~TrayShell() = default;
    // Handle of the hidden main window that receives the icon's callback message. Called
    // by every tray icon operation to fill `hWnd`. Never fails.
    virtual std::uint32_t windowHandle() const = 0;
    // Handle of a picture, loaded once by the port and kept for the whole run, for the
    // record's `hIcon`. 0 when the port has no such picture.
    virtual std::uint32_t pictureHandle(const Picture& picture) const = 0;
    // Hands the record to the shell (Shell_NotifyIconA or its translation), which takes the
    // fields that `record.uFlags` names. Called once per tray icon operation. The result is
    // not examined by the core: a failure leaves the icon as it was, silently.
    virtual void notifyIcon(TrayMessage message, const TrayIconRecord& record) = 0;
    // Takes the program out of the system's task list. Called once, when the icon is added.
    virtual void hideFromTaskList() = 0;
    // Brings the hidden main window to the foreground so that a popup menu closes when the
    // user clicks elsewhere. Called before the main menu is shown.
    virtual void bringToForeground() = 0;
    // Shows a popup menu at the pointer and returns at once or after the choice. The chosen
    // item comes back through CoreEvents::onMenuCommand; dismissing the menu reports nothing.
    // A desktop that draws the tray menu itself never comes here for the right click: its
    // port asks CoreEvents::onMenuAboutToShow for the menu instead.
    virtual void showPopupMenu(const Menu& menu, MenuAlign align) = 0;
    // Tells the system why the session's end must wait a moment (`reason`, shown where the
    // system lists programs that hold up a log-off), or, with the empty text, that nothing
    // holds it up any longer. Called by CoreEvents::sessionEnding around the exit's drive
    // work. A port whose system shows no such reason ignores it; a failure is silent.
    virtual void setSessionEndReason(const std::string& reason) { (void)reason; }
    // The drives' lock state changed (true: locked, the padlock shows). Called once per
    // change, after the command that made it, so that a port publishing the state to other
    // programs (a D-Bus property) can tell them; a port that publishes nothing ignores it.
    virtual void lockStateChanged(bool /*locked*/) {}
};

// ---------------------------------------------------------------------------------------
// Timers, the event pump and the tick counter.

// The main window's timers, by the numbers the program gives them.
enum class TimerId {
    Timer2,  // the disc watch
    Timer3,  // the auto-close countdown, one tick a second
    Timer4,  // a spin run of the icon
    Timer6,  // the start-up spin, first stage
    Timer7,  // the start-up spin, second stage
};
constexpr int kTimerCount = 5;

class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Milliseconds since some start, wrapping at 2^32 (GetTickCount). Read by Pause.
    virtual std::uint32_t tickCount() = 0;
    // Called by a core Timer whenever its enabled flag or interval changes. While enabled,
    // the loop calls CoreEvents::onTimer(id) every `intervalMs` (counted from this call).
    // Disabled: no more ticks. Enabling an enabled timer with the same interval never comes
    // here.
    virtual void scheduleTimer(TimerId id, bool enabled, std::uint32_t intervalMs) = 0;
    // Dispatches every pending event (timer ticks, tray notifications, menu and dialog
    // events) into the core; when none is pending, waits in the OS at most `maxWaitMs` for
    // one to arrive. Called by Pause, so handlers nest inside it.
    virtual void pumpEvents(std::uint32_t maxWaitMs) = 0;
    // Ends the process at once: no further handler runs. Called at the end of shutdown.
    virtual void endProcess() = 0;
};

// ---------------------------------------------------------------------------------------
// Events: what the machine tells the core. The port's timers, tray icon, menus and session
// end call these on the user-interface thread; the core's main window implements them. A
// port holds this interface and nothing more of the core.

// Drive work a port may finish after the call that asked for it returned: a tray that must
// wait for its disc to be unmounted, a folder that must wait for its disc to be mounted.
// Such a port reports a failure by calling CoreEvents::onDriveWorkFailed(work, drive, reason) on
// the user-interface thread, with the drive string it was given and the system's own words
// for what stopped it ("Not authorized", "target is busy"); success is not reported.
enum class DriveWork { OpenTray, Explore };

class CoreEvents {
public:
    virtual ~CoreEvents() = default;
    // A tick of a timer that EventLoop::scheduleTimer enabled. A tick that was already
    // queued when its timer was switched off is ignored.
    virtual void onTimer(TimerId id) = 0;
    // The icon's callback message (message 512): `mouseMessage` is its lParam, the mouse
    // message (0x200 movement, 0x201 left press, 0x204 right press, ...). Ignored before
    // the start and once the exit has begun.
    virtual void onTrayCallback(std::uint32_t mouseMessage) = 0;
    // An item chosen from a menu that TrayShell::showPopupMenu showed; `index` is the item's
    // place in its list (drive entries). Ignored once the exit has begun.
    virtual void onMenuCommand(MenuItemId id, int index) = 0;
    // The session ends (log-off, shut-down, a signal to end): runs the exit, which ends the
    // process through EventLoop::endProcess. What sessionEnding already did is not done
    // again, so the session's last moment stays short.
    virtual void shutdown() = 0;
    // The system announces the end of the session and asks whether it may go on (a port
    // whose system asks first): the exit's drive work runs now, before the answer (yes)
    // goes back, the drives unlocked with their waits and the balloon, the primary tray
    // opened when set to; the icon stays until shutdown. Nothing happens once the exit has
    // begun or while an earlier announcement's work still runs.
    virtual void sessionEnding() = 0;
    // The announced end did not happen (another program refused it): the program goes on
    // as it was, and a later exit runs in full again.
    virtual void sessionEndCancelled() = 0;
    // A desktop that draws the tray menu itself, from a copy the port hands it, is about to
    // show that menu (the right click of such a desktop): does the right click's work and
    // returns the menu to show, instead of asking the shell for a popup. Once the program is
    // on its way out it does nothing and returns the menu as it stands.
    virtual Menu onMenuAboutToShow() = 0;
    // The menu a right click would show now: the unlock menu while the drives are locked,
    // else the main menu. Changes nothing; a port may read it at any time to keep its copy.
    virtual Menu ContextMenu() const = 0;
    // Drive work the port finished late has failed (see DriveWork).
    virtual void onDriveWorkFailed(DriveWork work, const std::string& drive,
                                   const std::string& reason) = 0;
    // A tray whose opening waited for its disc to be unmounted (TrayMove::Later) has opened:
    // what follows an eject (the disc watch, the auto-close countdown) starts now, so that
    // it never runs ahead of the tray. A tray that stayed shut is not reported. Ignored
    // before the start and once the exit has begun.
    virtual void onTrayOpened(const std::string& drive) = 0;
    // A command from another process (`orvane --eject`, a D-Bus call), run as its menu item
    // runs. `answer` is called exactly once: with a refusal before anything is done, or with
    // Done once the command has been acted on, but before its waits (the unlock's settling,
    // the exit), so the sender is not held and a nested command is refused as Busy. The
    // exit may end the process after the answer: a port must send it before returning.
    virtual void onCommand(const ProgramCommand& command,
                           const std::function<void(CommandOutcome)>& answer) = 0;
    // A CD drive appeared (a USB drive plugged in, a drive the system found late) or went
    // away, named by its drive string as the listing gives it. A port that can watch the
    // system's device events calls these as they come; one that cannot leaves the program
    // to the listings made when a menu opens and at each disc-watch tick. Ignored before
    // the start and once the exit has begun.
    virtual void onDriveAdded(const std::string& drive) = 0;
    virtual void onDriveRemoved(const std::string& drive) = 0;
};

// ---------------------------------------------------------------------------------------
// Drives. A drive string is what the port lists: a root such as "D:\" on Windows, a device
// path such as "/dev/sr0" on Linux (see DriveNaming).

// How a port names its drives; the core derives every other drive form from it.
enum class DriveNaming {
    Letters,      // roots "D:\"; the lock takes "D:", a per-drive entry the letter "D"
    DevicePaths,  // "/dev/sr0" everywhere, unchanged
};

constexpr std::uint32_t kDriveCdrom = 5;

// What became of a tray movement.
enum class TrayMove {
    Now,    // the request went to the drive during the call (whether it moved or not)
    Later,  // the disc must be unmounted first: the tray opens later, reported through
            // CoreEvents::onTrayOpened, or its failure through onDriveWorkFailed
};

// One tray movement: the drive string as the caller gave it, and the two multimedia
// command strings the core formed for it. A Windows port sends the strings; a port
// without the multimedia interface moves the tray of `drive` directly.
struct DoorCommand {
    std::string drive;
    bool open = true;
    std::string openCommand;  // "Open D: Alias DriveD Type CDAudio"
    std::string doorCommand;  // "Set DriveD Door Open" / "Set DriveD Door Closed"
};

// What a volume query wrote. The label and file-system buffers arrive holding 1024 spaces;
// on success the port writes the text followed by a NUL at their start, and on failure it
// leaves them untouched (which is how "No Disc" is recognised).
struct VolumeBuffers {
    std::string label;
    std::string fileSystem;
    std::uint32_t serial = 0;
    std::uint32_t maxComponentLength = 0;
    std::uint32_t flags = 0;
};

struct DiskSpace {
    std::optional<std::uint64_t> availableToUser;  // nullopt: could not be read
    std::optional<std::uint64_t> totalSize;
};

class DriveSystem {
public:
    virtual ~DriveSystem() = default;
    virtual DriveNaming naming() const = 0;
    // Every drive string, each followed by one NUL, in the system's order, as a buffer of
    // `bufferLength` characters receives them (GetLogicalDriveStringsA). Empty on failure.
    virtual std::string logicalDriveStrings(std::uint32_t bufferLength) = 0;
    // The drive type (kDriveCdrom for a CD-ROM drive); 0 or 1 for unknown or missing.
    virtual std::uint32_t driveType(const std::string& drive) = 0;
    // Volume query of `drive` into `buffers` (see VolumeBuffers). Result not examined.
    virtual void queryVolume(const std::string& drive, VolumeBuffers& buffers) = 0;
    // Moves a tray. Failures are silent and change nothing, except that a port which must
    // unmount the disc first opens the tray later (answering TrayMove::Later) and reports a
    // failure to unmount as DriveWork::OpenTray (see DriveWork).
    virtual TrayMove moveTray(const DoorCommand& command) = 0;
    // Prevents (true) or allows (false) media removal on the device path ("\\.\D:" or
    // "/dev/sr0"); the lock must outlive the handle used. True only when the device was
    // opened and the request accepted (an unlock: when the door is no longer locked). On
    // failure, when `reason` is given, it receives the system's own words for what stopped
    // the request ("Permission denied", "No such device"); the lock and unlock commands
    // show them to the user.
    virtual bool setMediaLock(const std::string& devicePath, bool prevent,
                              std::string* reason = nullptr) = 0;
    // Free space available to the user and total size of the drive named `driveName`
    // ("D:" or "/dev/sr0"); a figure that cannot be read is nullopt.
    virtual DiskSpace diskSpace(const std::string& driveName) = 0;
    // How many bytes the character that starts at byte `at` of `text` takes in the
    // platform's narrow encoding: a whole UTF-8 sequence, or both bytes of a double-byte
    // character of the ANSI code page; 1 for a byte that starts no character. Called by the
    // disc watch to cut a volume label by characters, with `at` inside the text.
    virtual std::size_t characterSize(const std::string& text, std::size_t at) const = 0;
};

// ---------------------------------------------------------------------------------------
// Settings store and the start-with-the-system entry.

// Why a write did not reach the system: where it was going (the settings file, the
// registry key) and the system's own words for what stopped it ("No space left on device",
// "Access is denied.").
struct WriteFailure {
    std::string where;
    std::string reason;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The value of `key` in `section` of application `app`; the empty text when missing.
    // nullopt only when the read itself failed (the core then acts as the program's rules
    // for a failed read say).
    virtual std::optional<std::string> read(const std::string& app, const std::string& section,
                                            const std::string& key) = 0;
    // Creates or replaces the value, creating section and key. False when it could not be
    // written; every other value stays as it was.
    virtual bool write(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
    // Whether the store holds any value of application `app`, an empty text or a key the
    // program does not know included. Called once at start, when the first-run mark reads
    // empty, to tell a first run (nothing stored) from a store that lost only its mark.
    // True when that cannot be told (the store could not be read).
    virtual bool holdsValues(const std::string& app) = 0;
    // Why the last write that returned false failed; called by the core right after such a
    // write, to tell the user once a session that their choices will not outlast it.
    // nullopt when there is nothing to tell (the user keeps no settings on purpose).
    virtual std::optional<WriteFailure> lastWriteFailure() const = 0;
};

constexpr std::uint32_t kHkeyClassesRoot = 0x80000000u;
constexpr std::uint32_t kHkeyCurrentUser = 0x80000001u;

class StartupEntry {
public:
    virtual ~StartupEntry() = default;
    // SaveRegString: writes string `data` as value `valueName` of key `keyPath` under
    // `root`, creating the key. On Linux the Run value is the autostart entry: a path turns
    // it on, the empty text disables it. False when it could not be written (the entry then
    // stays as it was); the core tells the user once a session, from lastWriteFailure().
    virtual bool saveString(std::uint32_t root, const std::string& keyPath,
                            const std::string& valueName, const std::string& data) = 0;
    // Why the last saveString that returned false failed.
    virtual WriteFailure lastWriteFailure() const = 0;
};

// ---------------------------------------------------------------------------------------
// Starting other programs.

enum class WindowState { NormalFocused, MaximizedFocused };

// One value read from the association registry (HKEY_CLASSES_ROOT or its Linux stand-in).
struct ClassesValue {
    bool keyOpened = false;
    bool present = false;    // the value exists
    std::uint32_t type = 0;  // 1 REG_SZ, 4 REG_DWORD, anything else
    bool readOk = false;     // the data read succeeded
    std::string data;        // raw bytes as stored (a string may hold a NUL)
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts a command line as a new process with the given window state. False when it
    // could not be started (missing program, bad command line).
    virtual bool startProcess(const std::string& commandLine, WindowState state) = 0;
    // Reads `valueName` ("" for the default value) of `subKey` in the association registry.
    virtual ClassesValue queryClassesValue(const std::string& subKey,
                                           const std::string& valueName) = 0;
    // The open command that the system's association service gives for documents with
    // `extension` (".htm"), as the user chose it, environment strings expanded, "%1" where
    // the document goes. Called by LaunchDocument first; the empty text when the service
    // finds no command; nullopt when the port has no such service, and the core then reads
    // the association registry itself.
    virtual std::optional<std::string> associatedOpenCommand(const std::string& extension) {
        (void)extension;
        return std::nullopt;
    }
    // The program's own folder, without a trailing separator, and its executable name
    // without extension.
    virtual std::string programFolder() = 0;
    virtual std::string programName() = 0;
    // The folder that holds the help page Help.htm, without a trailing separator: the
    // program's own folder unless the port installs its data elsewhere.
    virtual std::string helpFolder() { return programFolder(); }
    // Opens the drive in the user's file manager (mounting the disc first when needed).
    // Used for DriveNaming::DevicePaths, where no explorer command line exists. False on
    // failure; a mount that finishes later reports its failure as DriveWork::Explore.
    virtual bool openDriveFolder(const std::string& drive) = 0;
    // Opens a document or a web address with the desktop's default application for its
    // type, the document passed on as one argument. Used for DriveNaming::DevicePaths, where
    // the desktop's own library picks the application, and by LaunchDocument when no open
    // command can be found (a class that only names a shell handler). False when no
    // application could be started.
    virtual bool openDocument(const std::string& document) = 0;
};

// ---------------------------------------------------------------------------------------
// Regional number format.

class Regional {
public:
    virtual ~Regional() = default;
    // `plain` is a non-negative number already rounded to `decimals` places, written with
    // "." and no grouping ("1024", "650.00"). Returns it in the user's regional format
    // (grouping, decimal separator, leading zero). On failure returns `plain`.
    virtual std::string formatNumber(const std::string& plain, int decimals) = 0;
};

// ---------------------------------------------------------------------------------------
// The Properties dialog's window.

class DialogFactory {
public:
    virtual ~DialogFactory() = default;
    // Creates the dialog's window, hidden, with its fixed lists filled; events go to
    // `events`. Never null. The core destroys it with PropertiesView::close().
    virtual std::unique_ptr<PropertiesView> createPropertiesView(PropertiesEvents& events) = 0;
};

// ---------------------------------------------------------------------------------------
// Everything at once: what a port's factory hands the core.

struct Machine {
    TrayShell& shell;
    EventLoop& loop;
    DriveSystem& drives;
    SettingsStore& store;
    StartupEntry& startup;
    Launcher& launcher;
    Regional& regional;
    DialogFactory& dialogs;
};

}  // namespace orv
