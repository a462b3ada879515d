// One program on the simulated machine, driven by a seeded stream of events and checked
// after each: the frame index, the spin count, the list sizes, the icon, the padlock, the
// stored values and the exit's length. An exit ends the program; the next event starts a
// new one on the same drives and store, as a user starting it again would. The program is
// made and started as a port's main does it and then reached only through its events.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv::soak {

// Drives that can change under the program between its listing and its use of them: a
// change armed by the run happens at the next question the program asks.
class ShiftingDrives : public sim::SimDrives {
public:
    std::uint32_t driveType(const std::string& drive) override;
    void queryVolume(const std::string& drive, VolumeBuffers& buffers) override;
    bool setMediaLock(const std::string& devicePath, bool prevent,
                      std::string* reason = nullptr) override;
    std::function<void()> armed;
    // The lock paths whose lock request was refused: the program told the user of them.
    std::set<std::string> refusedLocks;
    // The lock paths an unlock freed while another drive's door stayed locked (the padlock
    // stays for that one; the balloon names only it).
    std::set<std::string> freedByUnlock;
    // The lock paths this run of the program locked and has not unlocked (nor seen go).
    std::set<std::string> heldByProgram;

private:
    void fire();
};

// A store that tells the run about every write, with what the key held before it.
class WatchedStore : public sim::SimStore {
public:
    bool write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    struct Change {
        std::string key, before, after;
        bool readFailing = false;
        bool byDialog = false;     // the Properties dialog was loaded or being acted on
        bool duringStart = false;  // inside the program's start-up
    };
    std::vector<Change> changes;
    std::function<bool()> byDialog;
    std::function<bool()> duringStart;
};

// The seam objects of one program start; the store's values and the drives carry over.
struct Session {
    sim::SimShell shell;
    sim::SimLoop loop;
    sim::SimStartup startup;
    sim::SimLauncher launcher;
    sim::SimRegional regional;
    sim::SimDialogs dialogs;
};

class SoakRun {
public:
    SoakRun(std::uint64_t seed, DriveNaming naming);
    ~SoakRun();

    // Texts a hostile or careless hand may leave in any stored setting.
    static const std::vector<std::string>& HostileValues();

    WatchedStore& store() { return store_; }
    ShiftingDrives& drives() { return drives_; }

    // Starts the program (again, after an exit). False with failure() set when a check broke.
    bool start();
    // One random event and the checks after it.
    bool step();
    // Named events, for scripted runs; each is checked like a random one.
    bool advance(std::uint64_t ms);
    bool trayMessage(std::uint32_t mouseMessage);
    bool menuCommand(MenuItemId id, int index = 0);
    bool dialogAction(int which);

    bool running() const;
    const std::string& failure() const { return failure_; }
    // The last events, oldest first, for a failure report.
    std::string history() const;
    std::uint64_t starts() const { return starts_; }

private:
    std::uint64_t random(std::uint64_t bound) { return bound == 0 ? 0 : rng_() % bound; }
    std::string driveName(std::size_t number) const;
    // Runs an event, then the checks; records it for the history.
    bool event(const std::string& what, const std::function<void()>& action);
    void check();
    void fail(const std::string& why);
    void forgetRecords();
    void exitCommand();  // the Exit command, timed
    void menuCommandNow(MenuItemId id, int index);
    void randomDriveEvent();
    // The port's word that a drive came or went: at once, or queued for the next event pump.
    void noticeDrive(const std::string& name, bool added, bool queued);
    // A padlock shown over a CD drive that is not locked, unless the user was told of it or
    // the program has not heard of the drive yet.
    void checkPadlockCovers(bool padlock);
    std::string lockPath(const std::string& root) const;  // what the lock request names
    void randomSettingsEvent();
    void postNested();
    // The drive entries of the main menu, as a port reads it; empty while the drives are
    // locked (the menu a right click shows then has none).
    std::size_t driveEntryCount() const;
    // The Properties dialog is loaded: the icon spins over whatever the drives show.
    bool dialogLoaded() const;

    std::mt19937_64 rng_;
    DriveNaming naming_;
    ShiftingDrives drives_;
    WatchedStore store_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Machine> machine_;
    // The program, as a port's main holds it: made and started in start(), ended when the
    // run starts the program again. Everything else goes through core_ (the events a port
    // sends) and state_ (what the core believes, read by the checks only).
    std::unique_ptr<sim::SimCore> program_;
    CoreEvents* core_ = nullptr;
    const MainState* state_ = nullptr;
    std::uint64_t starts_ = 0;
    bool starting_ = false;
    int dialogDepth_ = 0;             // inside an event aimed at the Properties dialog
    bool seedingAllowed_ = false;     // the first-run marker read empty before this start
    bool lockAccepted_ = false;       // a drive accepted a lock since the last unlock request
    bool unlockChosen_ = false;       // the event was the Unlock command
    bool dialogTouched_ = false;      // the event opened, edited or closed the dialog
    bool startupSpinBefore_ = false;  // the start-up spin was turning when the event began
    std::uint64_t exitStartedAt_ = 0;
    bool exitTimed_ = false;
    std::set<std::string> pendingNotices_;  // drives whose coming or going is still queued
    std::deque<std::string> history_;
    std::string failure_;
};

}  // namespace orv::soak
