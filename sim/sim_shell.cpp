// The recording tray shell of the simulated machine.
#include "sim/sim_shell.h"

namespace orv::sim {

// Lock and unlock get fixed handles; a frame falls through to the sum, so colour 2, frame 3 gives
// 0x1000 + 35 = 0x1023.
std::uint32_t SimShell::pictureHandle(const Picture& picture) const {
    switch (picture.kind) {
        case Picture::Kind::Lock: return 0x2001;
        case Picture::Kind::Unlock: return 0x2002;
        case Picture::Kind::Frame: break;
    }
    return 0x1000 + static_cast<std::uint32_t>(picture.colour * 16 + picture.frame);
}

// Reverses pictureHandle: 0x1023 gives v = 35, hence colour 2, frame 3. Any handle other than the
// two fixed ones is decoded as a frame.
Picture SimShell::pictureOf(std::uint32_t handle) {
    if (handle == 0x2001) return Picture::lock();
    if (handle == 0x2002) return Picture::unlock();
    const int v = static_cast<int>(handle) - 0x1000;
    return Picture::frameOf(v / 16, v % 16);
}

int SimShell::frameUpdates() const {
    int n = 0;
    for (const Call& c : calls) {
        // Only Modify records that carry the icon flag and decode to a frame count, so the Add
        // that first shows the icon and any lock picture are left out.
        if (c.message == TrayMessage::Modify && (c.record.uFlags & kNifIcon) != 0 &&
            pictureOf(c.record.hIcon).kind == Picture::Kind::Frame) {
            ++n;
        }
    }
    return n;
}

void SimShell::notifyIcon(TrayMessage message, const TrayIconRecord& record) {
    calls.push_back({message, record});
    switch (message) {
        case TrayMessage::Add: iconPresent = true; break;
        // Delete returns before the icon update, so currentIcon keeps the last picture after the
        // icon is gone; every message was recorded above first.
        case TrayMessage::Delete: iconPresent = false; return;
        case TrayMessage::Modify: break;
    }
    if (record.uFlags & kNifIcon) currentIcon = record.hIcon;
}

}  // namespace orv::sim
