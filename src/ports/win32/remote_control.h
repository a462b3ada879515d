// Commands from other processes on Windows: a second start (`orvane.exe --eject D:\`) finds
// the running copy's hidden window by its class and sends the command with WM_COPYDATA; the
// running copy checks the sender is the same user and hands the command to the core. Also
// the tray commands of a start with no running copy. The core decides; this only delivers.
#pragma once

#include <windows.h>

#include <string>

#include "core/seam.h"

namespace orv::w32 {

// WM_COPYDATA's dwData for a command ("ORVC"): other data sent to the window is ignored.
constexpr ULONG_PTR kCommandData = 0x4F525643;
// The window procedure's answer to a command: kAnswerBase plus the core's outcome. Zero
// means the data was no command, or came from another user, and was ignored.
constexpr LRESULT kAnswerBase = 0x100;

// The running copy's side, for WM_COPYDATA of the hidden main window: `sender` is the
// message's wParam, the sender's window. Answers the sender (ReplyMessage) as soon as the
// core does, so that the unlock's and the exit's waits do not hold it.
LRESULT ReceiveCommand(HWND sender, const COPYDATASTRUCT* data, CoreEvents* events);

// A second start with a command: sends it to the running copy and returns the exit status
// (0 when it was taken; else 1, with one line on standard error).
int SendToRunningCopy(const ProgramCommand& command, const std::string& program);

// A start with a command and no running copy, for the commands that act without the program
// (`--eject`, `--close`): moves the tray and returns the exit status.
int RunWithoutRunningCopy(const ProgramCommand& command, const std::string& program);

// One line on standard error; a program without a console attaches to its parent's.
void PrintError(const std::string& line);

}  // namespace orv::w32
