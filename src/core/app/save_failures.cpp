// Telling the user that a choice will not outlast the session: a settings write or the
// start-up entry that the system refused (a read-only or full settings folder, a key the
// user may not write). The program works on with the value in memory, so one balloon a
// session for each kind is enough; it names where the write was going and why it failed.
#include "core/app/app.h"

namespace orv {

void App::SaveRunEntry(const std::string& data) {
    if (machine.startup.saveString(kHkeyCurrentUser, kRunKeyPath, kRunValueName, data)) return;
    const WriteFailure failure = machine.startup.lastWriteFailure();
    TellOnce(startupFailureTold_,
             failure.reason + ": " + failure.where + "\r\nThe start-up setting is not in force.",
             "Orvane cannot change its start-up entry");
}

void App::TellSettingsNotSaved(const std::optional<WriteFailure>& failure) {
    // A store the user keeps nothing in on purpose has nothing to tell.
    if (!failure) return;
    TellOnce(settingsFailureTold_,
             failure->reason + ": " + failure->where + "\r\nChanges last until Orvane ends.",
             "Orvane cannot save its settings");
}

void App::TellOnce(bool& told, const std::string& text, const std::string& title) {
    if (told || shuttingDown_ || ended_) return;
    told = true;
    // The first start's seeding runs before the icon is added: the balloon follows it.
    if (!iconAdded_) {
        waitingNotice_ = {text, title};
        return;
    }
    tray.TrayShowBalloon(text, title);
    // A balloon puts the disc on the icon; locked drives keep their padlock.
    if (state.DrivesLocked) tray.TrayUpdateIcon("CD Drives are now locked", Picture::lock());
}

}  // namespace orv
