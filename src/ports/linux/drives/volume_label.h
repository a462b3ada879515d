// The label and file system of a data disc, as libblkid's low-level probe reads them from
// the opened device: ISO 9660 (with Joliet), UDF, HFS/HFS+ and whatever else it knows.
// Usage: `if (auto v = ReadVolumeLabel(fd)) use(v->label, v->fileSystem, v->size);`
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orv::lnx {

struct VolumeLabel {
    std::string label;       // UTF-8, trailing blanks removed
    std::string fileSystem;  // libblkid's type name: "iso9660", "udf", "hfsplus", ...
    // The file system's own size in bytes where its descriptor states it (ISO 9660's
    // volume space size); nullopt otherwise.
    std::optional<std::uint64_t> size;
};

// Probes the open disc or image `fd`. nullopt when no file system is recognised (a blank
// or audio disc, any other file), when the probe finds two that disagree, or the reads fail.
std::optional<VolumeLabel> ReadVolumeLabel(int fd);

}  // namespace orv::lnx
