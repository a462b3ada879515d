// The label of a data disc, read from its own descriptors: the UDF logical volume
// identifier when the disc carries UDF, else the ISO 9660 primary volume identifier.
// Usage: `if (auto v = ReadVolumeLabel(fd)) use(v->label, v->fileSystem);`
#pragma once

#include <optional>
#include <string>

namespace orv::lnx {

struct VolumeLabel {
    std::string label;       // UTF-8, trailing blanks removed
    std::string fileSystem;  // "udf" or "iso9660"
};

// Reads the open disc or image `fd` (2048-byte sectors). nullopt when neither file system
// is recognised (a blank or audio disc, any other file) or the reads fail.
std::optional<VolumeLabel> ReadVolumeLabel(int fd);

}  // namespace orv::lnx
