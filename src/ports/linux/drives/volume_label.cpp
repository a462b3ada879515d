// Volume labels through libblkid, the library every Linux desktop reads them with. Only
// two things are ours: labels that are not UTF-8 are read as Latin-1 (ISO identifiers are
// meant to be ASCII, but discs carry Latin-1 too), and the ISO 9660 volume space size,
// which libblkid does not report, is read from the primary descriptor for the disc's size.
#include "ports/linux/drives/volume_label.h"

#include <blkid/blkid.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "ports/linux/utf8.h"

namespace orv::lnx {

namespace {

constexpr std::uint64_t kIsoSector = 2048;

std::string Value(blkid_probe probe, const char* name) {
    const char* data = nullptr;
    std::size_t length = 0;
    if (blkid_probe_lookup_value(probe, name, &data, &length) != 0 || !data) return {};
    // libblkid counts the closing NUL in the length.
    return std::string(data, ::strnlen(data, length));
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

std::string AsUtf8(const std::string& raw) {
    if (IsUtf8(raw)) return raw;
    std::string text;
    for (unsigned char c : raw) AppendUtf8(text, c);
    return text;
}

// The volume space size of the primary volume descriptor: logical blocks times block size.
std::optional<std::uint64_t> IsoVolumeSize(int fd) {
    std::array<unsigned char, kIsoSector> s{};
    for (std::uint64_t n = 16; n < 16 + 32; ++n) {
        if (::pread(fd, s.data(), s.size(), static_cast<off_t>(n * kIsoSector)) !=
            static_cast<ssize_t>(s.size())) {
            return std::nullopt;
        }
        if (std::memcmp(s.data() + 1, "CD001", 5) != 0 || s[0] == 255) return std::nullopt;
        if (s[0] != 1) continue;
        const std::uint64_t blocks =
            s[80] | (s[81] << 8) | (s[82] << 16) | (static_cast<std::uint64_t>(s[83]) << 24);
        const std::uint64_t blockSize = s[128] | (s[129] << 8);
        if (blocks == 0 || blockSize == 0) return std::nullopt;
        return blocks * blockSize;
    }
    return std::nullopt;
}

}  // namespace

std::optional<VolumeLabel> ReadVolumeLabel(int fd) {
    if (fd < 0) return std::nullopt;
    blkid_probe probe = blkid_new_probe();
    if (!probe) return std::nullopt;
    std::optional<VolumeLabel> volume;
    if (blkid_probe_set_device(probe, fd, 0, 0) == 0) {
        blkid_probe_enable_superblocks(probe, 1);
        blkid_probe_set_superblocks_flags(
            probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_TYPE | BLKID_SUBLKS_USAGE);
        blkid_probe_enable_partitions(probe, 0);
        // The safe probe: a disc on which two file systems claim the same place gives no
        // answer rather than a guess. (ISO 9660 beside UDF is no such clash: libblkid
        // answers UDF for it, as the systems that mount such discs do.)
        if (blkid_do_safeprobe(probe) == 0) {
            // Only a file system holds files to show; a RAID or encryption signature
            // does not make a readable disc.
            const std::string type = Value(probe, "TYPE");
            if (!type.empty() && Value(probe, "USAGE") == "filesystem") {
                volume = VolumeLabel{AsUtf8(TrimEnd(Value(probe, "LABEL"))), type, std::nullopt};
                if (type == "iso9660") volume->size = IsoVolumeSize(fd);
            }
        }
    }
    blkid_free_probe(probe);
    return volume;
}

}  // namespace orv::lnx
