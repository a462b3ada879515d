// Where the help page is: beside the program in a build tree or an unpacked folder, and in
// the prefix's data folder (<prefix>/share/orvane) when the program is installed in
// <prefix>/bin, as Linux programs keep their data apart from their binaries.
#pragma once

#include <string>

namespace orv::lnx {

// The folder holding Help.htm for a program in `programFolder`. When the page is in neither
// place, the program's own folder, so that the help command fails as it would have.
std::string HelpFolder(const std::string& programFolder);

}  // namespace orv::lnx
