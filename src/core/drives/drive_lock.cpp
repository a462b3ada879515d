// Locking and unlocking every CD drive against ejection, and Pause, the wait that keeps
// events flowing while the unlock command lets the drives settle.
#include <set>
#include <vector>

#include "core/app/app.h"
#include "core/drives/drive_list.h"
#include "core/drives/drive_naming.h"

namespace orv {

namespace {

constexpr std::int32_t kUnlockSettleMs = 2000;

std::string JoinDrives(const std::vector<std::string>& drives) {
    std::string text;
    for (const auto& d : drives) text += (text.empty() ? "" : ", ") + d;
    return text;
}

}  // namespace

void App::LockCommand() {
    const std::vector<std::string> drives = CurrentCdDrives(machine.drives);
    std::vector<std::string> refused;
    std::set<std::string> locked;
    for (const auto& root : drives) {
        if (SetDriveLock(LockArgument(machine.drives.naming(), root), true)) {
            locked.insert(root);
        } else {
            refused.push_back(root);
        }
    }
    // Showing the padlock when nothing is locked would tell the user a disc is safe when
    // it is not: the program stays unlocked and says why.
    if (drives.empty()) {
        tray.TrayShowBalloon("No CD drive was found to lock.", "Orvane");
        return;
    }
    if (refused.size() == drives.size()) {
        tray.TrayShowBalloon("No CD drive could be locked.", "Orvane");
        return;
    }
    // The balloon goes first: it sets the icon to the colour's picture, which the padlock
    // then replaces while the balloon stays up.
    if (!refused.empty()) {
        tray.TrayShowBalloon("These CD drives could not be locked: " + JoinDrives(refused),
                             "Orvane");
    }
    // A door still locked from before (one an unlock could not free) stays held.
    heldLocks_.insert(locked.begin(), locked.end());
    state.DrivesLocked = true;
    tray.TrayUpdateIcon("CD Drives are now locked", Picture::lock());
}

void App::UnlockCommand() {
    const std::vector<std::string> drives = CurrentCdDrives(machine.drives);
    Timer2.SetEnabled(false);
    // A door that stays locked keeps the padlock, as a refused lock keeps it away. Only a
    // lock this program holds counts: a drive it never locked, or one that went away
    // between the listing and the request (its lock went with it), is free.
    std::set<std::string> stillHeld;
    std::vector<std::string> stuck;
    for (const auto& root : drives) {
        std::string reason;
        if (SetDriveLock(LockArgument(machine.drives.naming(), root), false, &reason)) continue;
        if (heldLocks_.count(root) == 0 || !IsPresentCdDrive(machine.drives, root)) continue;
        stillHeld.insert(root);
        stuck.push_back(reason.empty() ? root : root + " (" + reason + ")");
    }
    if (!stuck.empty()) {
        heldLocks_ = std::move(stillHeld);
        tray.TrayShowBalloon("These CD drives could not be unlocked: " + JoinDrives(stuck),
                             "Orvane");
        tray.TrayUpdateIcon("CD Drives are now locked", Picture::lock());
        return;
    }
    heldLocks_.clear();
    state.DrivesLocked = false;
    // An exit chosen during a wait ends the program there: nothing of this command follows.
    // A lock chosen during a wait is the user's last word: the unlocked picture must not
    // cover the padlock of drives that are locked.
    Pause(kUnlockSettleMs);
    if (ended_ || state.DrivesLocked) return;
    tray.TrayUpdateIcon("Orvane Ready", Picture::unlock());
    Timer4.SetEnabled(false);
    Pause(kUnlockSettleMs);
    if (ended_) return;
    Timer4.SetEnabled(true);
    // The disc information closes the command whatever happened in the second wait; a
    // balloon shows the colour's picture, so after a lock the padlock is put back.
    DiscInfoCommand();
    if (state.DrivesLocked) tray.TrayUpdateIcon("CD Drives are now locked", Picture::lock());
}

bool App::SetDriveLock(const std::string& drive, bool lock, std::string* reason) {
    return machine.drives.setMediaLock(LockDevicePath(machine.drives.naming(), drive), lock,
                                       reason);
}

void App::Pause(std::int32_t howLong) {
    // Locked drives need no settling time; the test is made at entry only.
    if (state.DrivesLocked) return;
    const std::uint32_t start = machine.loop.tickCount();
    const std::int64_t wait = howLong;
    std::int64_t elapsed = 0;
    do {
        // The loop waits in the OS for the next event or the end of the wait, so the
        // thread sleeps instead of spinning; the difference of two unsigned readings stays
        // right across the counter's wrap at 2^32.
        const std::int64_t remaining = wait < elapsed ? 0 : wait - elapsed + 1;
        machine.loop.pumpEvents(static_cast<std::uint32_t>(remaining));
        // A handler run meanwhile may have ended the program; nothing may follow that.
        if (ended_) return;
        elapsed = static_cast<std::uint32_t>(machine.loop.tickCount() - start);
    } while (elapsed <= wait);
}

}  // namespace orv
