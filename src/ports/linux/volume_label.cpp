// Reading volume descriptors. A disc with both file systems shows its UDF name, as the
// systems that mount such discs as UDF do. Every descriptor is checked (its tag's checksum
// and recorded place) before it is believed, so a stray sector is never read as a label.
#include "ports/linux/volume_label.h"

#include <unistd.h>

#include <array>
#include <cstdint>

#include "ports/linux/utf8.h"

namespace orv::lnx {

namespace {

constexpr std::size_t kSector = 2048;
using Sector = std::array<unsigned char, kSector>;

bool ReadSector(int fd, std::uint64_t number, Sector& sector) {
    std::size_t done = 0;
    while (done < kSector) {
        const ssize_t n = ::pread(fd, sector.data() + done, kSector - done,
                                  static_cast<off_t>(number * kSector + done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::uint32_t Le16(const Sector& s, std::size_t at) {
    return s[at] | (s[at + 1] << 8);
}
std::uint32_t Le32(const Sector& s, std::size_t at) {
    return Le16(s, at) | (static_cast<std::uint32_t>(Le16(s, at + 2)) << 16);
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// A UDF "dstring": compression id 8 (one byte a character) or 16 (UTF-16, big-endian),
// then the characters; the last byte says how many bytes are in use.
std::string DecodeDString(const Sector& s, std::size_t at, std::size_t size) {
    const std::size_t used = s[at + size - 1];
    if (used < 2 || used >= size) return {};
    const unsigned char kind = s[at];
    std::string out;
    if (kind == 8) {
        for (std::size_t k = 1; k < used; ++k) AppendUtf8(out, s[at + k]);
    } else if (kind == 16) {
        for (std::size_t k = 1; k + 1 < used; k += 2) {
            std::uint32_t code = (s[at + k] << 8) | s[at + k + 1];
            const bool high = code >= 0xD800 && code < 0xDC00;
            if (high && k + 3 < used) {
                const std::uint32_t low = (s[at + k + 2] << 8) | s[at + k + 3];
                if (low >= 0xDC00 && low < 0xE000) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    k += 2;
                }
            }
            if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;
            AppendUtf8(out, code);
        }
    }
    return TrimEnd(out);
}

// A UDF descriptor tag: its identifier when the checksum holds and it says it is where
// it was read from; 0 otherwise.
std::uint32_t TagId(const Sector& s, std::uint64_t where) {
    unsigned sum = 0;
    for (std::size_t k = 0; k < 16; ++k) {
        if (k != 4) sum += s[k];
    }
    if ((sum & 0xFF) != s[4] || Le32(s, 12) != where) return 0;
    return Le16(s, 0);
}

bool HasUdfRecognition(int fd) {
    Sector s;
    bool extended = false;
    for (std::uint64_t n = 16; n < 16 + 64 && ReadSector(fd, n, s); ++n) {
        const std::string id(reinterpret_cast<const char*>(s.data()) + 1, 5);
        if (id == "BEA01") extended = true;
        if (extended && (id == "NSR02" || id == "NSR03")) return true;
        if (id == "TEA01") return false;
        if (id != "BEA01" && id != "CD001" && id != "BOOT2" && id != "CDW02") return false;
    }
    return false;
}

std::optional<std::string> UdfLabel(int fd) {
    if (!HasUdfRecognition(fd)) return std::nullopt;
    Sector s;
    if (!ReadSector(fd, 256, s) || TagId(s, 256) != 2) return std::nullopt;  // anchor
    const std::uint64_t length = Le32(s, 16) / kSector;
    const std::uint64_t start = Le32(s, 20);
    for (std::uint64_t n = start; n < start + length && n < start + 64; ++n) {
        if (!ReadSector(fd, n, s)) return std::nullopt;
        const std::uint32_t tag = TagId(s, n);
        if (tag == 6) return DecodeDString(s, 84, 128);  // logical volume descriptor
        if (tag == 8 || tag == 0) break;                 // terminator, or no descriptor
    }
    return std::nullopt;
}

std::optional<std::string> IsoLabel(int fd) {
    Sector s;
    for (std::uint64_t n = 16; n < 16 + 64 && ReadSector(fd, n, s); ++n) {
        if (std::string(reinterpret_cast<const char*>(s.data()) + 1, 5) != "CD001") break;
        if (s[0] == 255) break;  // set terminator
        if (s[0] != 1) continue;
        // Volume identifiers are meant to be plain ASCII, but discs carry UTF-8 and
        // Latin-1 too: bytes that are not UTF-8 are read as Latin-1, so whatever a disc
        // holds comes out as valid UTF-8.
        const std::string raw =
            TrimEnd(std::string(reinterpret_cast<const char*>(s.data()) + 40, 32));
        if (IsUtf8(raw)) return raw;
        std::string label;
        for (unsigned char c : raw) AppendUtf8(label, c);
        return label;
    }
    return std::nullopt;
}

}  // namespace

std::optional<VolumeLabel> ReadVolumeLabel(int fd) {
    if (auto udf = UdfLabel(fd)) return VolumeLabel{*udf, "udf"};
    if (auto iso = IsoLabel(fd)) return VolumeLabel{*iso, "iso9660"};
    return std::nullopt;
}

}  // namespace orv::lnx
