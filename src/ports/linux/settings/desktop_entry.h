// The Desktop Entry file format as this port needs it: reading a group's keys (also the
// format of mimeapps.list), the escapes of string values, and the quoting rules of the
// Exec key, both ways. Pure text work; nothing here touches a file.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::lnx {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// The keys of group `group` ("Desktop Entry") in file text, values as written (still
// escaped), in file order. Localised keys ("Name[de]") keep their brackets.
KeyValues ReadGroup(const std::string& text, const std::string& group);
// The first raw value of `key` in `entries`, nullopt when absent.
std::optional<std::string> FindKey(const KeyValues& entries, const std::string& key);

// A string value as stored: backslash, line breaks, tabs and a leading blank escaped.
std::string EscapeString(const std::string& value);
// Undoes EscapeString (\s \n \t \r \\); an unknown escape is kept as written.
std::string UnescapeString(const std::string& stored);

// One argument as the Exec key wants it: bare when it holds no reserved character, else in
// double quotes with " ` $ \ escaped; a percent sign doubled in both cases.
std::string QuoteExecArgument(const std::string& argument);
// Splits an Exec-style command line (already unescaped as a string value) into arguments:
// blanks separate, double quotes group, and inside them \" \` \$ \\ stand for the second
// character. nullopt for an unterminated quote or a line with no argument.
std::optional<std::vector<std::string>> SplitExecLine(const std::string& line);

}  // namespace orv::lnx
