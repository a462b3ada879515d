// Win32 drives: listing, drive types and volume labels from the kernel, tray movements as
// multimedia command strings, the media-removal lock as a device request.
// Usage: `orv::w32::Win32Drives drives;` and hand it to the core as its DriveSystem.
#pragma once

#include "core/seam.h"

namespace orv::w32 {

class Win32Drives : public DriveSystem {
public:
    DriveNaming naming() const override { return DriveNaming::Letters; }
    std::string logicalDriveStrings(std::uint32_t bufferLength) override;
    std::uint32_t driveType(const std::string& drive) override;
    void queryVolume(const std::string& drive, VolumeBuffers& buffers) override;
    TrayMove moveTray(const DoorCommand& command) override;
    bool setMediaLock(const std::string& devicePath, bool prevent,
                      std::string* reason = nullptr) override;
    DiskSpace diskSpace(const std::string& driveName) override;
    // Labels are in the ANSI code page, where a double-byte character, or a UTF-8 sequence
    // when that code page is UTF-8, is one character.
    std::size_t characterSize(const std::string& text, std::size_t at) const override;
};

// The size of the character at `at` in code page `codePage` (CP_ACP: the process's ANSI
// code page): in UTF-8 (65001) the length of a well-formed sequence; else 2 for a lead byte
// followed by its second byte; 1 for any other byte.
std::size_t AnsiCharacterSize(const std::string& text, std::size_t at, unsigned codePage);

}  // namespace orv::w32
