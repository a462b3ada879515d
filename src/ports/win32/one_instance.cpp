// One copy per user session: two would fight over the drives' locks and the stored
// settings. The mutex lives in the session's `Local\` namespace, so another user logged on
// at the same time keeps a copy of their own.
#include "ports/win32/one_instance.h"

namespace orv::w32 {

namespace {
constexpr char kInstanceMutex[] = "Local\\Orvane.TrayProgram";
}  // namespace

OneInstance::OneInstance() {
    mutex_ = CreateMutexA(nullptr, FALSE, kInstanceMutex);
    another_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

OneInstance::~OneInstance() {
    if (mutex_ != nullptr) CloseHandle(mutex_);
}

}  // namespace orv::w32
