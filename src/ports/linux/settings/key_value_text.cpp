// Splitting key=value text into trimmed, classified lines.
#include "ports/linux/settings/key_value_text.h"

namespace orv::lnx {

// A line of nothing but blanks, tabs or CRs gives an empty string.
std::string TrimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<KeyValueLine> ReadKeyValueLines(const std::string& text) {
    std::vector<KeyValueLine> lines;
    // rfind from position 0 acts as a starts-with test.
    std::size_t from = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a byte order mark
    while (from < text.size()) {
        std::size_t to = text.find('\n', from);
        if (to == std::string::npos) to = text.size();
        KeyValueLine line;
        line.text = TrimBlanks(text.substr(from, to - from));
        // A last line without a trailing line break is still read, and the loop ends once `from`
        // passes the end of the text.
        from = to + 1;
        // The comment test comes after trimming, so an indented "#" line is a comment; a "#" later
        // in a line stays part of it.
        if (line.text.empty() || line.text[0] == ';' || line.text[0] == '#') continue;
        const std::size_t equals = line.text.find('=');
        // Tested before the "=" check: "[a=b]" is a section. A lone "[" gives an unclosed section
        // with an empty name.
        if (line.text.front() == '[') {
            line.kind = KeyValueLine::Kind::Section;
            line.closed = line.text.size() >= 2 && line.text.back() == ']';
            line.name = line.text.substr(1, line.text.size() - (line.closed ? 2 : 1));
        } else if (equals != std::string::npos) {
            line.kind = KeyValueLine::Kind::Pair;
            // The split is at the first "=", so a value may itself contain "=".
            line.name = TrimBlanks(line.text.substr(0, equals));
            line.value = TrimBlanks(line.text.substr(equals + 1));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace orv::lnx
