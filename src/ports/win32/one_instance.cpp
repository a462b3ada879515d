// One copy per user session: two would fight over the drives' locks and the stored
// settings. The mutex lives in the session's `Local\` namespace and carries the user's SID
// in its name, so another user logged on at the same time keeps a copy of their own; and
// only a mutex that this user owns counts, so no other program can keep this one from
// starting by making a mutex of that name first.
#include "ports/win32/one_instance.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace orv::w32 {

namespace {

constexpr char kInstanceMutex[] = "Local\\Orvane.TrayProgram";

// The process token's information of one class, as raw bytes; empty on failure.
std::vector<unsigned char> TokenInformation(TOKEN_INFORMATION_CLASS what) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, what, nullptr, 0, &size);
    std::vector<unsigned char> data(size);
    if (size == 0 || !GetTokenInformation(token, what, data.data(), size, &size)) data.clear();
    CloseHandle(token);
    return data;
}

// The user's SID and the token's default owner (the Administrators group for an elevated
// administrator): either may own the mutex a copy of the program made.
struct Identity {
    std::vector<unsigned char> user, owner;
    PSID userSid() const {
        return user.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    }
    PSID ownerSid() const {
        return owner.empty() ? nullptr : reinterpret_cast<const TOKEN_OWNER*>(owner.data())->Owner;
    }
};

std::string SidText(PSID sid) {
    char* text = nullptr;
    if (sid == nullptr || !ConvertSidToStringSidA(sid, &text)) return {};
    std::string out = text;
    LocalFree(text);
    return out;
}

bool OwnedBy(HANDLE object, const Identity& me) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const bool mine =
        owner != nullptr && ((me.userSid() != nullptr && EqualSid(owner, me.userSid())) ||
                             (me.ownerSid() != nullptr && EqualSid(owner, me.ownerSid())));
    LocalFree(descriptor);
    return mine;
}

}  // namespace

std::string OneInstance::MutexName() {
    const std::string sid = SidText(Identity{TokenInformation(TokenUser), {}}.userSid());
    return sid.empty() ? kInstanceMutex : std::string(kInstanceMutex) + "." + sid;
}

OneInstance::OneInstance() : OneInstance(MutexName()) {}

OneInstance::OneInstance(const std::string& name) {
    const Identity me{TokenInformation(TokenUser), TokenInformation(TokenOwner)};
    // The mutex names its owner, the user, whatever the token's default owner is; the
    // token's default access list still decides who may open it.
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (me.userSid() != nullptr &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorOwner(&descriptor, me.userSid(), FALSE)) {
        attributes.lpSecurityDescriptor = &descriptor;
    }
    mutex_ = CreateMutexA(&attributes, FALSE, name.c_str());
    // No handle (access denied, or an object of another kind under the name) or a mutex
    // someone else owns: held by something that is not a copy of this program.
    if (mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS) return;
    another_ = OwnedBy(mutex_, me);
}

OneInstance::~OneInstance() {
    if (mutex_ != nullptr) CloseHandle(mutex_);
}

}  // namespace orv::w32
