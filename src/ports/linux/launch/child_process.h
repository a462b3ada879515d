// Starting other programs without a shell: an argument list goes to the program exactly as
// given, so nothing in a path or a label can become a command of its own.
// Usage: `StartDetached({"xdg-open", "/media/disc"})`, `RunAndWait({"umount", "/mnt"}, 10000)`.
#pragma once

#include <string>
#include <vector>

namespace orv::lnx {

// Starts arguments[0] (searched in PATH) in a session of its own and does not wait for
// it; it is reaped when it ends, so no zombie stays behind. False when it could not start.
bool StartDetached(const std::vector<std::string>& arguments);
// Starts arguments[0] with its output discarded and waits for it, at most `limitMs`; a
// program still running then is killed. Its exit status, or -1 when it could not start, did
// not exit normally or was killed.
int RunAndWait(const std::vector<std::string>& arguments, int limitMs);

}  // namespace orv::lnx
