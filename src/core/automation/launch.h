// Starting the program associated with a document: the extension, the class, the open
// command template and the command line that results. Pure text work over the Launcher seam.
#pragma once

#include <string>

#include "core/seam.h"

namespace orv {

std::string GetFileExtension(const std::string& filePath);
// Replaces every occurrence of `pattern`; inserted text is not searched again.
bool ReplaceText(std::string& target, const std::string& pattern, const std::string& replacement);
// The text of a string value, the decimal number of a 32-bit value, else the empty text.
std::string QueryRegValue(Launcher& launcher, const std::string& subKey,
                          const std::string& valueName);
// The command line for `document` with `commandTemplate`, quoting the document where it
// holds a blank and the template does not already quote the marker.
std::string BuildDocumentCommand(const std::string& commandTemplate, const std::string& document);
// True when a command was started; false for no extension, class or command.
bool LaunchDocument(Launcher& launcher, const std::string& document);
// A command-line argument in double quotes (Windows rules: backslashes before a quote or
// the end are doubled, embedded quotes escaped).
std::string QuoteArgument(const std::string& argument);

}  // namespace orv
