// STUB: placeholder until this concern is written.

#include "core/drives/drive_naming.h"
namespace orv {
std::string LockArgument(DriveNaming, const std::string& r) { return r; }
std::string LockDevicePath(DriveNaming, const std::string& a) { return a; }
std::string EntryDrive(DriveNaming, const std::string& c) { return c; }
std::string SpaceDriveName(DriveNaming, const std::string& d) { return d; }
}
