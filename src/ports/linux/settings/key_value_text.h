// Text of key=value lines under [section] headers, as the settings file, desktop entries
// and mimeapps.list are all written: the one line reader and trim both formats share. What
// a name means (escapes, case) and what counts as damage differ, so each format's reader
// judges the lines it is given.
#pragma once

#include <string>
#include <vector>

namespace orv::lnx {

struct KeyValueLine {
    enum class Kind { Section, Pair, Other };
    Kind kind = Kind::Other;
    std::string text;    // the whole line, trimmed
    std::string name;    // a section's name as written between the brackets, or a pair's key
    std::string value;   // a pair's value
    bool closed = true;  // a section line ends in "]"
};

// Blanks, tabs and carriage returns off both ends.
std::string TrimBlanks(const std::string& text);

// The lines of `text` that are neither blank nor comments ("#" or ";" first), each trimmed,
// in file order; a byte order mark at the start is skipped and a CR before a line break
// dropped. A line starting with "[" is a section (`closed` tells whether it ends in "]"),
// one holding "=" a pair (key and value each trimmed), any other line Other.
std::vector<KeyValueLine> ReadKeyValueLines(const std::string& text);

}  // namespace orv::lnx
