// Following the primary drive after start-up and after each eject: the disc watch (Timer2)
// that records whether a disc is in and announces one that arrives, and the auto-close
// countdown (Timer3) that closes the tray after the chosen seconds unless a disc turned up.
#include <algorithm>

#include "core/app/app.h"
#include "core/drives/drive_list.h"

namespace orv {

namespace {

// The menu caption and the balloon title show at most this much of a volume label.
constexpr std::size_t kLabelChars = 8;

// The first `count` characters of `text`, as the drive system's encoding divides it: a cut
// by bytes would split an "ü" or a double-byte character and show a broken sign.
std::string FirstCharacters(const DriveSystem& drives, const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < text.size(); ++n) {
        const std::size_t left = text.size() - end;
        end += std::clamp<std::size_t>(drives.characterSize(text, end), 1, left);
    }
    return text.substr(0, end);
}

}  // namespace

void App::GetDriveInformation() {
    state.iCountSecs = 0;
    if (settings.Is(Key::TimerCheck, "01")) {
        // A value that is not a number keeps the seconds last set, so a damaged setting
        // never turns into "close at once" or "never" by itself.
        const std::optional<std::string> delay = settings.Read(Key::AutoDelay);
        if (delay) {
            if (const std::optional<std::int32_t> seconds = ParseStoredNumber(*delay)) {
                state.Sec2CloseTray = *seconds;
            }
        }
        Timer3.SetEnabled(true);
    }
    Timer2.SetEnabled(true);
}

void App::onTimer2() {
    const VolumeInfo info = ReadVolumeInfo(machine.drives, state.PRIM_DRIVE);
    state.DiscLabel = FirstCharacters(machine.drives, info.VolumeName, kLabelChars);
    const KnownLabel primary{state.PRIM_DRIVE, info.VolumeName};

    if (state.DiscLabel == kNoDisc) {
        state.DiscPresent = false;
        RefreshDriveMenu(&primary);
    } else if (state.DiscPresent) {
        // Second tick in a row with the disc in: the disc is settled, so a start-up request
        // for its information is served now and the watch rests until the next eject.
        if (state.POPStartup) {
            DiscInfoCommand();
            state.POPStartup = false;
        }
        Timer2.SetEnabled(false);
        return;
    } else {
        state.DiscPresent = true;
        // The disc found first after start-up was already there; only later arrivals are
        // announced.
        if (state.DiscSeenOnce) {
            DiscInfoCommand();
            if (settings.Is(Key::AutoExplore, "01")) ExploreCommand();
        }
        state.DiscSeenOnce = true;
        RefreshDriveMenu(&primary);
    }
    menus.SetCaption(MenuItemId::DiscInfo,
                     "Disc Info: " + state.PRIM_DRIVE + "  " + state.DiscLabel);
}

void App::onTimer3() {
    ++state.iCountSecs;
    if (state.Sec2CloseTray == 0) return;  // 0 means never: go on counting
    if (settings.Is(Key::TimerCheck, "00")) Timer3.SetEnabled(false);
    if (state.DiscPresent) {
        Timer3.SetEnabled(false);
        state.iCountSecs = 0;
    }
    if (state.iCountSecs < state.Sec2CloseTray) return;
    Timer3.SetEnabled(false);
    state.iCountSecs = 0;
    CloseDrive(state.PRIM_DRIVE);
}

}  // namespace orv
