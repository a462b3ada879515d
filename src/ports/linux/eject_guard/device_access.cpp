// The access test. Every file is opened without following links; what cannot be read
// grants nothing, so the button then works as it does without the guard.
#include "ports/linux/eject_guard/device_access.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace orv::lnx {

namespace {

// The owner, group and other classes are each tested by shifting the mode or ACL permissions so
// their triple sits in the low bits and then masking with this value, so execute permission never
// matters.
constexpr unsigned kReadWrite = 6;  // r and w of an rwx triple
constexpr int kDacOverrideBit = 1;  // CAP_DAC_OVERRIDE
constexpr std::size_t kMaxText = 4096;

// The ACL's binary form: a version word, then entries of tag, permissions and id.
constexpr std::uint32_t kAclVersion = 2;
enum AclTag : std::uint16_t {
    kUserObj = 0x01,
    kUser = 0x02,
    kGroupObj = 0x04,
    kGroup = 0x08,
    kMask = 0x10,
    kOther = 0x20,
};
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t perm;
    std::uint32_t id;
};

// Reads the file with a single read of at most kMaxText bytes, so anything longer is cut off. A
// failed open, a failed read or an empty file all give an empty string, which the parsers below
// turn into nullopt.
std::string ReadSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[kMaxText];
    const ssize_t length = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// The numbers after `key` on its line ("Uid:\t1000\t1000\t1000\t1000").
std::optional<std::vector<unsigned long>> Numbers(const std::string& text, const std::string& key,
                                                  int base = 10) {
    const std::string line = "\n" + key;
    // The key may open the text or follow a line break; matching "\n" + key keeps "Uid:" from
    // being found inside some other line that ends in those letters.
    std::size_t at = text.rfind(key, 0) == 0 ? 0 : text.find(line);
    if (at == std::string::npos) return std::nullopt;
    at = text.find(':', at) + 1;
    const std::size_t end = text.find('\n', at);
    std::istringstream fields(text.substr(at, end == std::string::npos ? end : end - at));
    std::vector<unsigned long> numbers;
    std::string word;
    while (fields >> word) {
        char* stop = nullptr;
        const unsigned long value = std::strtoul(word.c_str(), &stop, base);
        // strtoul would quietly negate a leading minus, so such a word is rejected, as is any word
        // with characters left over after the digits.
        if (*stop != '\0' || word[0] == '-') return std::nullopt;
        numbers.push_back(value);
    }
    return numbers;
}

std::optional<std::vector<AclEntry>> ParseAcl(const std::string& acl) {
    constexpr std::size_t kEntry = 8;
    // A version word of 4 bytes, then whole 8-byte entries; for example, 28 bytes is the version
    // plus three entries, and 30 bytes is rejected.
    if (acl.size() < 4 || (acl.size() - 4) % kEntry != 0) return std::nullopt;
    std::uint32_t version = 0;
    std::memcpy(&version, acl.data(), 4);
    if (version != kAclVersion) return std::nullopt;
    std::vector<AclEntry> entries;
    for (std::size_t at = 4; at < acl.size(); at += kEntry) {
        AclEntry entry{};
        std::memcpy(&entry.tag, acl.data() + at, 2);
        std::memcpy(&entry.perm, acl.data() + at + 2, 2);
        std::memcpy(&entry.id, acl.data() + at + 4, 4);
        entries.push_back(entry);
    }
    return entries;
}

bool InGroup(const Credentials& who, gid_t group) {
    if (who.gid == group) return true;
    for (gid_t g : who.groups) {
        if (g == group) return true;
    }
    return false;
}

bool HasReadWrite(unsigned perm) {
    return (perm & kReadWrite) == kReadWrite;
}

// The kernel's order: the owner; a named user; every matching group, any of which may
// grant; then the others. Named entries and groups are limited by the mask.
bool AclGrants(const struct stat& node, const std::vector<AclEntry>& entries,
               const Credentials& who) {
    // With no mask entry, mask 7 leaves named entries and groups unlimited; other stays 0 when
    // absent, so a missing other entry grants nothing.
    unsigned mask = 7, other = 0;
    for (const AclEntry& e : entries) {
        if (e.tag == kMask) mask = e.perm;
        if (e.tag == kOther) other = e.perm;
    }
    for (const AclEntry& e : entries) {
        // The owner's entry decides alone and is not limited by the mask.
        if (e.tag == kUserObj && who.uid == node.st_uid) return HasReadWrite(e.perm);
    }
    for (const AclEntry& e : entries) {
        // With a mask of 4 and a named entry of 6, the named user gets 6 & 4 = 4, which lacks
        // write, so access is refused.
        if (e.tag == kUser && e.id == who.uid) return HasReadWrite(e.perm & mask);
    }
    bool groupMatched = false;
    for (const AclEntry& e : entries) {
        const bool matches = (e.tag == kGroupObj && InGroup(who, node.st_gid)) ||
                             (e.tag == kGroup && InGroup(who, static_cast<gid_t>(e.id)));
        if (!matches) continue;
        if (HasReadWrite(e.perm & mask)) return true;
        groupMatched = true;
    }
    // A user who matched some group that granted nothing is refused outright, even when the other
    // entry would grant.
    return !groupMatched && HasReadWrite(other);
}

}  // namespace

std::optional<Credentials> ReadCredentials(const std::string& statusText) {
    const auto uids = Numbers(statusText, "Uid:");
    const auto gids = Numbers(statusText, "Gid:");
    const auto groups = Numbers(statusText, "Groups:");
    // An empty "Groups:" line yields an empty list and is accepted; the uid and gid lines must
    // each carry the four ids.
    if (!uids || !gids || !groups || uids->size() != 4 || gids->size() != 4) return std::nullopt;
    Credentials who;
    // The file-system ids are the ones the kernel checks at open().
    who.uid = static_cast<uid_t>((*uids)[3]);
    who.gid = static_cast<gid_t>((*gids)[3]);
    for (unsigned long g : *groups) who.groups.push_back(static_cast<gid_t>(g));
    const auto caps = Numbers(statusText, "CapEff:", 16);
    // CapEff is hexadecimal; a missing or malformed line only means there is no override.
    who.overridesAccess = caps && caps->size() == 1 && (((*caps)[0] >> kDacOverrideBit) & 1) != 0;
    return who;
}

bool GrantsReadWrite(const struct stat& node, const std::string& acl, const Credentials& who) {
    if (who.overridesAccess) return true;
    if (!acl.empty()) {
        const std::optional<std::vector<AclEntry>> entries = ParseAcl(acl);
        return entries && AclGrants(node, *entries, who);
    }
    const unsigned mode = static_cast<unsigned>(node.st_mode);
    // As in the ACL path, only the first matching class counts: an owner without rw is refused
    // even if the group or other bits would grant. For example, mode 0660 and a group member gives
    // 0660 >> 3, whose low bits hold rw, so access is granted.
    if (who.uid == node.st_uid) return HasReadWrite(mode >> 6);
    if (InGroup(who, node.st_gid)) return HasReadWrite(mode >> 3);
    return HasReadWrite(mode);
}

std::optional<uid_t> ActiveSeatUser(const std::string& seatFileText) {
    std::istringstream lines(seatFileText);
    std::string line;
    const std::string key = "ACTIVE_UID=";
    while (std::getline(lines, line)) {
        // The first ACTIVE_UID line decides; at most 9 digits keep stoul within uid_t.
        if (line.rfind(key, 0) != 0) continue;
        const std::string digits = line.substr(key.size());
        if (digits.empty() || digits.size() > 9) return std::nullopt;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        }
        return static_cast<uid_t>(std::stoul(digits));
    }
    return std::nullopt;
}

std::string SeatOf(const char* idSeat) {
    const std::string seat = idSeat ? idSeat : "";
    bool plain = !seat.empty() && seat.size() <= 64;
    for (char c : seat) {
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    }
    // An empty name, one over 64 characters, or one with any other character, such as "../x",
    // falls back to "seat0", so the seat file is always read from directly inside the seats
    // folder.
    return plain ? seat : "seat0";
}

bool MayOpenDevice(const GuardPaths& paths, const std::string& kernelName, pid_t pid, uid_t owner) {
    const std::string node = paths.dev + "/" + kernelName;
    struct stat info {};
    // lstat does not follow a link, so a link at the node's name fails the block-device test.
    if (::lstat(node.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) return false;
    const std::optional<uid_t> active =
        ActiveSeatUser(ReadSmallFile(paths.seats + "/" + SeatOf(paths.seat.c_str())));
    if (active && *active == owner) return true;
    const std::optional<Credentials> who =
        ReadCredentials(ReadSmallFile(paths.proc + "/" + std::to_string(pid) + "/status"));
    // The status must still show the marker's owner as the process's file-system uid; a process
    // now running under another id grants nothing.
    if (!who || who->uid != owner) return false;
    char acl[1024];
    const ssize_t length = ::lgetxattr(node.c_str(), "system.posix_acl_access", acl, sizeof acl);
    // ENODATA and ENOTSUP mean there is no ACL, so the mode bits decide; any other failure
    // refuses.
    if (length < 0 && errno != ENODATA && errno != ENOTSUP) return false;
    const std::string aclText(acl, length > 0 ? static_cast<std::size_t>(length) : 0);
    return GrantsReadWrite(info, aclText, *who);
}

}  // namespace orv::lnx
