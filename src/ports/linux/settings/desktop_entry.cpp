// Desktop Entry text work: groups and keys, string escapes, Exec quoting and splitting.
// The escapes of the string value and of the Exec quoting are two separate layers: a
// backslash in a quoted Exec argument is written "\\\\" in the file.
#include "ports/linux/settings/desktop_entry.h"

#include "ports/linux/settings/key_value_text.h"

namespace orv::lnx {

namespace {

// Whether QuoteExecArgument must wrap an argument in double quotes; a percent sign is not in the
// set, because it is doubled whether or not the argument is quoted.
bool IsReservedInExec(char c) {
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
    return kReserved.find(c) != std::string::npos;
}

}  // namespace

// Every section line resets inGroup, so a group ends at the next header. An unclosed header such
// as "[Desktop Entry" never matches. Pairs under a repeated header of the same group are appended
// again.
KeyValues ReadGroup(const std::string& text, const std::string& group) {
    KeyValues entries;
    bool inGroup = false;
    for (const KeyValueLine& line : ReadKeyValueLines(text)) {
        if (line.kind == KeyValueLine::Kind::Section) {
            inGroup = line.closed && line.name == group;
        } else if (inGroup && line.kind == KeyValueLine::Kind::Pair) {
            entries.emplace_back(line.name, line.value);
        }
    }
    return entries;
}

// Compares names exactly, ASCII case included; the first match wins.
std::optional<std::string> FindKey(const KeyValues& entries, const std::string& key) {
    for (const auto& [name, value] : entries) {
        if (name == key) return value;
    }
    return std::nullopt;
}

std::string EscapeString(const std::string& value) {
    std::string out;
    for (std::size_t k = 0; k < value.size(); ++k) {
        const char c = value[k];
        // The backslash is doubled first, so an escape written here cannot be read back as
        // something else.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == ' ' && k == 0) {
            out += "\\s";  // a leading blank would be trimmed when the file is read
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeString(const std::string& stored) {
    std::string out;
    for (std::size_t k = 0; k < stored.size(); ++k) {
        // A backslash as the last character has nothing to escape and is copied as is.
        if (stored[k] != '\\' || k + 1 == stored.size()) {
            out += stored[k];
            continue;
        }
        switch (stored[k + 1]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            // Example: "\q" stays "\q", both characters kept, so unknown escapes survive a round
            // trip.
            default: out += stored.substr(k, 2); break;
        }
        // Skips the escaped character, which was already handled.
        ++k;
    }
    return out;
}

// Example: `a\b c` needs quotes because of the blank and gives `"a\\b c"`; EscapeString then
// doubles each backslash again in the file. "50%" stays bare as "50%%".
std::string QuoteExecArgument(const std::string& argument) {
    // An empty argument is written as "" so that it still counts as an argument when the line is
    // split.
    bool needsQuotes = argument.empty();
    for (char c : argument) needsQuotes = needsQuotes || IsReservedInExec(c);
    std::string out = needsQuotes ? "\"" : "";
    for (char c : argument) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        // Only inside quotes: a bare argument cannot hold these characters, since each of them is
        // reserved and would have forced quotes.
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
    }
    if (needsQuotes) out += '"';
    return out;
}

// Quotes may sit inside a word: `a"b c"d` gives the one argument "ab cd", and `""` gives one empty
// argument.
std::optional<std::vector<std::string>> SplitExecLine(const std::string& line) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (quoted) {
            // A backslash before any other character, or at the end of the line, is kept
            // literally.
            const bool escape = c == '\\' && k + 1 < line.size() &&
                                std::string("\"`$\\").find(line[k + 1]) != std::string::npos;
            if (escape) {
                current += line[++k];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            // Runs of blanks add no empty arguments, because inArgument is false until a character
            // or a quote is seen.
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // Arguments gathered before an unterminated quote are dropped as well.
    if (quoted) return std::nullopt;
    if (inArgument) arguments.push_back(current);
    if (arguments.empty()) return std::nullopt;
    return arguments;
}

}  // namespace orv::lnx
