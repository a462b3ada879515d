// The main window's variables: the program's shared state, every one starting afresh at
// each start. Names follow the program's own vocabulary, since every concern refers to them.
#pragma once

#include <cstdint>
#include <string>

#include "core/drives/counted_list.h"

namespace orv {

struct MainState {
    int i = 0;                       // frame index last shown, 0..5
    std::int32_t j = 0;              // ticks of the current spin run; 0 between runs
    std::int32_t Sec2CloseTray = 0;  // seconds after an eject to close the tray; 0 never
    std::int32_t iCountSecs = 0;     // seconds counted by the auto-close countdown
    bool EjectOnShutdown = false;    // open the primary tray at exit when a disc is in
    bool POPStartup = false;         // show the disc information once at start-up
    bool AutoCloseMouse = false;     // close the primary tray when the pointer passes
    std::string PRIM_DRIVE;          // the primary CD drive ("D:\" or "/dev/sr0")
    std::int32_t Change_Colour = 0;  // 0 Gold, 1 Silver, 2 Bronze, 3 DarkSilver
    std::int32_t Set_Speed = 0;      // 0 Slow, 1 Medium, 2 Fast, 3 Fastest
    bool DiscPresent = false;        // the last disc check found a readable disc
    bool DiscSeenOnce = false;       // the watch has found a disc since start-up
    std::string DiscLabel;           // first 8 characters of the label, or "No Disc"
    bool DrivesLocked = false;       // all CD drives locked against ejection
    CountedList CdDrives{};          // the CD drive list
};

}  // namespace orv
