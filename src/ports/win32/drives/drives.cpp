// Win32 drives: each method is one or two kernel or multimedia calls, translated to and
// from the core's texts. Nothing here decides anything about drives; the core does. The
// multimedia library is loaded on the first door command, not with the program.
#include "ports/win32/drives/drives.h"

#include <windows.h>
// These two build on what windows.h declares.
#include <mmsystem.h>
#include <winioctl.h>

#include <vector>

#include "ports/win32/system_library.h"

namespace orv::w32 {

namespace {

// The lock request's control code as the drive expects it; a header that defined it
// differently would send a request the drive does not know.
static_assert(IOCTL_STORAGE_MEDIA_REMOVAL == 0x2D4804, "media removal control code");

// The one-byte PREVENT_MEDIA_REMOVAL flag: all bits set locks, zero unlocks.
constexpr BYTE kPrevent = 0xFF;
constexpr BYTE kAllow = 0x00;

using MciSendString = decltype(&mciSendStringA);

// mciSendStringA from winmm.dll, loaded the first time a tray moves and kept for the run.
// Most runs never move a tray, and loading the library at start (with the sound libraries
// it pulls in) delays the icon and costs memory. Null while the library cannot be loaded;
// the next door command tries again. Only the system folder's copy is loaded, never one
// left beside the program or in the current folder.
MciSendString DoorCommandSender() {
    static MciSendString send = nullptr;
    if (send != nullptr) return send;
    HMODULE library = LoadSystemLibrary("winmm.dll");
    if (library == nullptr) return nullptr;
    const FARPROC found = GetProcAddress(library, "mciSendStringA");
    send = reinterpret_cast<MciSendString>(reinterpret_cast<void*>(found));
    return send;
}

}  // namespace

std::string Win32Drives::logicalDriveStrings(std::uint32_t bufferLength) {
    // One character more than we announce, so the final NUL always has room.
    std::vector<char> buffer(static_cast<std::size_t>(bufferLength) + 1, '\0');
    const DWORD written = GetLogicalDriveStringsA(bufferLength, buffer.data());
    // A result larger than the buffer is the size it would need: nothing was written.
    if (written == 0 || written > bufferLength) return {};
    return std::string(buffer.data(), written);
}

std::uint32_t Win32Drives::driveType(const std::string& drive) {
    return GetDriveTypeA(drive.c_str());
}

void Win32Drives::queryVolume(const std::string& drive, VolumeBuffers& buffers) {
    // The query writes into copies of the caller's buffers, which take the copies back in
    // full only when it succeeded: a failing query must leave them exactly as they came,
    // as that is how the core tells an empty drive from a disc.
    std::string label = buffers.label;
    std::string fileSystem = buffers.fileSystem;
    DWORD serial = 0;
    DWORD maxComponent = 0;
    DWORD flags = 0;
    const BOOL ok = GetVolumeInformationA(
        drive.c_str(), label.data(), static_cast<DWORD>(label.size()), &serial, &maxComponent,
        &flags, fileSystem.data(), static_cast<DWORD>(fileSystem.size()));
    if (!ok) return;
    buffers.label = label;
    buffers.fileSystem = fileSystem;
    buffers.serial = serial;
    buffers.maxComponentLength = maxComponent;
    buffers.flags = flags;
}

TrayMove Win32Drives::moveTray(const DoorCommand& command) {
    // The open is refused once the alias exists; the door command then goes to the device
    // opened the first time. Neither answer changes what we do next, and a library that
    // cannot be loaded is one more silent failure.
    const MciSendString send = DoorCommandSender();
    if (send == nullptr) return TrayMove::Now;
    send(command.openCommand.c_str(), nullptr, 0, nullptr);
    send(command.doorCommand.c_str(), nullptr, 0, nullptr);
    return TrayMove::Now;
}

// The system's own words for an error code, without the line break it ends them with.
static std::string SystemMessage(DWORD error) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "Error " + std::to_string(error) : message;
}

bool Win32Drives::setMediaLock(const std::string& devicePath, bool prevent, std::string* reason) {
    HANDLE device =
        CreateFileA(devicePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        if (reason != nullptr) *reason = SystemMessage(GetLastError());
        return false;
    }
    BYTE flag = prevent ? kPrevent : kAllow;
    DWORD bytes = 0;
    const BOOL accepted =
        DeviceIoControl(device, IOCTL_STORAGE_MEDIA_REMOVAL, &flag, 1, nullptr, 0, &bytes, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(device);
    if (!accepted && reason != nullptr) *reason = SystemMessage(error);
    return accepted != 0;
}

DiskSpace Win32Drives::diskSpace(const std::string& driveName) {
    // An empty name would become "\", the root of the current drive: not the disc asked for.
    if (driveName.empty()) return {};
    ULARGE_INTEGER available{};
    ULARGE_INTEGER total{};
    const std::string root = driveName + "\\";
    if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, nullptr)) return {};
    return {available.QuadPart, total.QuadPart};
}

namespace {

// The length of the UTF-8 sequence at `at`: the fewest bytes (up to four) that convert
// without error, so a sequence cut short or malformed counts its first byte alone.
std::size_t Utf8CharacterSize(const std::string& text, std::size_t at) {
    const std::size_t left = text.size() - at;
    for (std::size_t n = 1; n <= 4 && n <= left; ++n) {
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + at,
                                static_cast<int>(n), nullptr, 0) > 0) {
            return n;
        }
    }
    return 1;
}

}  // namespace

std::size_t AnsiCharacterSize(const std::string& text, std::size_t at, unsigned codePage) {
    // The manifest asks for UTF-8 as the ANSI code page (Windows 10 1903 on), where a
    // character takes up to four bytes and IsDBCSLeadByteEx knows none of them.
    if (codePage == CP_ACP) codePage = GetACP();
    if (codePage == CP_UTF8) return Utf8CharacterSize(text, at);
    const BYTE lead = static_cast<BYTE>(text[at]);
    return IsDBCSLeadByteEx(codePage, lead) && at + 1 < text.size() ? 2 : 1;
}

std::size_t Win32Drives::characterSize(const std::string& text, std::size_t at) const {
    return AnsiCharacterSize(text, at, CP_ACP);
}

}  // namespace orv::w32
