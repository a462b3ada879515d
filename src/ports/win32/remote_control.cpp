// WM_COPYDATA both ways. The data is the core's command message; a message from another
// user's process, with another dwData, too long or not a command is ignored (answer 0), so
// nothing reaches the core that the core's own reader would not accept.
#include "ports/win32/remote_control.h"

#include <memory>
#include <vector>

#include "core/app/command_alone.h"
#include "ports/win32/drives/drives.h"
#include "ports/win32/settings/settings_store.h"
#include "ports/win32/tray/tray_icon.h"

namespace orv::w32 {

namespace {

constexpr DWORD kStartingCopyWaitMs = 5000;  // a copy that holds the mutex but has no window yet
constexpr UINT kReplyWaitMs = 120000;        // the unlock and the exit wait about 4 s each

// The user of a process's token, copied out; empty when it cannot be read.
std::vector<BYTE> TokenUserOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    const bool ok =
        size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0;
    CloseHandle(token);
    if (!ok) return {};
    return buffer;
}

// Whether the process that owns `window` runs as this process's user.
bool SameUser(HWND window) {
    DWORD pid = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &pid) == 0 || pid == 0) {
        return false;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) return false;
    const std::vector<BYTE> theirs = TokenUserOf(process);
    CloseHandle(process);
    const std::vector<BYTE> ours = TokenUserOf(GetCurrentProcess());
    if (theirs.empty() || ours.empty()) return false;
    const auto* a = reinterpret_cast<const TOKEN_USER*>(theirs.data());
    const auto* b = reinterpret_cast<const TOKEN_USER*>(ours.data());
    return EqualSid(a->User.Sid, b->User.Sid) != 0;
}

}  // namespace

void PrintError(const std::string& line) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) {
        // Started from a console, a program without one of its own writes to its parent's.
        if (AttachConsole(ATTACH_PARENT_PROCESS)) error = GetStdHandle(STD_ERROR_HANDLE);
    }
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

LRESULT ReceiveCommand(HWND sender, const COPYDATASTRUCT* data, CoreEvents* events) {
    if (data == nullptr || data->dwData != kCommandData || data->lpData == nullptr ||
        data->cbData > kMaxCommandBytes) {
        return 0;
    }
    const std::optional<ProgramCommand> command =
        DecodeCommand(std::string_view(static_cast<const char*>(data->lpData), data->cbData));
    if (!command || !SameUser(sender)) return 0;
    // The data is the sender's, valid only during this message: the command is a copy.
    LRESULT result = kAnswerBase + static_cast<LRESULT>(CommandOutcome::ShuttingDown);
    if (events == nullptr) return result;
    events->onCommand(*command, [&result](CommandOutcome outcome) {
        result = kAnswerBase + static_cast<LRESULT>(outcome);
        if (InSendMessage()) ReplyMessage(result);
    });
    return result;
}

int SendToRunningCopy(const ProgramCommand& command, const std::string& program) {
    const auto refuse = [&](const std::string& why) {
        PrintError(program + ": " + OutcomeMessage(CommandOutcome::Unreachable, command) +
                   (why.empty() ? "" : ": " + why) + "\n");
        return 1;
    };
    // The copy takes the mutex first and makes its window a moment later.
    HWND target = nullptr;
    const DWORD start = GetTickCount();
    while ((target = FindWindowExA(nullptr, nullptr, kMainWindowClass, nullptr)) == nullptr) {
        if (GetTickCount() - start > kStartingCopyWaitMs) return refuse("no window found");
        Sleep(100);
    }
    // A window of our own names the sender, so that the copy can check who it is.
    HWND self = CreateWindowExA(0, "STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    const std::string message = EncodeCommand(command);
    COPYDATASTRUCT data{};
    data.dwData = kCommandData;
    data.cbData = static_cast<DWORD>(message.size());
    data.lpData = const_cast<char*>(message.data());
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutA(target, WM_COPYDATA, reinterpret_cast<WPARAM>(self),
                                             reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                             kReplyWaitMs, &answer);
    if (self != nullptr) DestroyWindow(self);
    if (sent == 0 || answer < static_cast<DWORD_PTR>(kAnswerBase)) return refuse("");
    const DWORD_PTR raw = answer - static_cast<DWORD_PTR>(kAnswerBase);
    if (raw > static_cast<DWORD_PTR>(CommandOutcome::Unreachable)) return refuse("");
    const auto outcome = static_cast<CommandOutcome>(raw);
    if (outcome == CommandOutcome::Done) return 0;
    PrintError(program + ": " + OutcomeMessage(outcome, command) + "\n");
    return 1;
}

int RunWithoutRunningCopy(const ProgramCommand& command, const std::string& program) {
    Win32Drives drives;
    RegistrySettingsStore store;
    const CommandOutcome outcome = RunWithoutProgram(drives, store, command);
    if (outcome == CommandOutcome::Done) return 0;
    PrintError(program + ": " + OutcomeMessage(outcome, command) + "\n");
    return 1;
}

}  // namespace orv::w32
