// Files that reach the disc whole or not at all: a new version is written beside the old
// one, flushed, then renamed over it, so a crash or a full disc never leaves half a file.
// Usage: `WriteFileAtomically("/home/u/.config/Orvane/Orvane.ini", text)`.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace orv::lnx {

// The write(2) the atomic writer uses; tests pass one that fails like a full disc.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Replaces `path` with `content`. False, with the old file untouched and no temporary left
// behind, when any step fails. The new file keeps the old one's permissions, else `mode`.
// A symbolic link stays a link: the file it points to is the one replaced (dotfiles kept
// in a repository stay there). A FIFO or a device there is never replaced (EINVAL).
bool WriteFileAtomically(const std::string& path, const std::string& content,
                         const WriteFunction& write = {}, mode_t mode = 0600);
// Creates `folder` and its missing parents with `mode`. True when it exists afterwards.
bool MakeFolders(const std::string& folder, mode_t mode = 0700);
// The whole file; nullopt when it cannot be opened or read, with errno set.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A file the program owns and reads whole (settings, autostart entry). Unlike
// ReadWholeFile it never blocks on a FIFO or a device, and it stops at `maxBytes`.
struct OwnFile {
    enum Status { Read, Missing, NotRegular, TooLarge, Unreadable };
    Status status = Missing;
    std::string bytes;  // when Read
};
OwnFile ReadOwnFile(const std::string& path, std::size_t maxBytes);
// Where `path` leads through any symbolic links: the path itself when it is no link. The
// end need not exist. A loop or a chain longer than the kernel allows gives `path`.
std::string FollowLinks(const std::string& path);
// The folder part of a path ("/a/b" for "/a/b/c"; "/" for "/c"; "." for "c").
std::string ParentFolder(const std::string& path);

}  // namespace orv::lnx
