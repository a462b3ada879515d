// Fuzz target: the kernel's mount table. Mount points come from disc and USB labels and
// the user's own folder names, so any bytes may be in them; the kernel escapes only the
// blank, tab, line break and backslash (as \040, \011, \012, \134). Whatever the text,
// reading must not fail, and a line the kernel would write must read back field for field.
#include "ports/linux/drives/mount_table.h"

#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_check.h"

namespace {

// The kernel's escaping of a mountinfo field.
std::string Mangle(const std::string& field) {
    std::string out;
    for (char c : field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            const auto byte = static_cast<unsigned char>(c);
            out += '\\';
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += c;
        }
    }
    return out;
}

void CheckKernelLine(const std::vector<std::string>& lines) {
    if (lines.size() < 4) return;
    for (std::size_t k = 0; k < 4; ++k) {
        if (lines[k].empty()) return;  // the kernel writes no empty field
    }
    const std::string text = "36 35 11:0 " + Mangle(lines[0]) + " " + Mangle(lines[1]) +
                             " rw,nosuid shared:7 - " + Mangle(lines[2]) + " " + Mangle(lines[3]) +
                             " ro\n";
    const auto entries = orv::lnx::ParseMountInfo(text);
    FUZZ_CHECK(entries.size() == 1, "a kernel line did not read as one entry");
    const orv::lnx::MountEntry& entry = entries[0];
    FUZZ_CHECK(entry.major == 11 && entry.minor == 0, "device number misread");
    FUZZ_CHECK(entry.root == lines[0], "root misread");
    FUZZ_CHECK(entry.mountPoint == lines[1], "mount point misread");
    FUZZ_CHECK(entry.fileSystem == lines[2], "file system misread");
    FUZZ_CHECK(entry.source == lines[3], "source misread");
}

}  // namespace

// Input: raw table text; its first four lines also serve as root, mount point, file system
// and source of one line built the kernel's way.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = orv::fuzz::Bytes(data, size);
    orv::lnx::ParseMountInfo(text);  // raw text: the sanitizers judge
    CheckKernelLine(orv::fuzz::Lines(text));
    return 0;
}
