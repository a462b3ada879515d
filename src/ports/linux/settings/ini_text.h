// The settings file's text: sections of key=value lines, with an escape scheme that lets a
// value of any bytes round-trip (line breaks, NUL, outer blanks, bytes that are not UTF-8).
// A damaged file is read as far as it can be, and the reader says whether anything was lost.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::lnx {

// Whether two section or key names are the same: ASCII case is not looked at.
bool SameIniName(const std::string& a, const std::string& b);

class IniDocument {
public:
    // The value of `key` in `section`; names compare without regard to ASCII case, as the
    // settings store always has. nullopt when absent.
    std::optional<std::string> get(const std::string& section, const std::string& key) const;
    // Creates or replaces the value, keeping the order of everything else.
    void set(const std::string& section, const std::string& key, const std::string& value);
    // Copies every value of `other` over this document's.
    void overlay(const IniDocument& other);
    bool empty() const { return sections_.empty(); }

    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    const std::vector<Section>& sections() const { return sections_; }

private:
    std::vector<Section> sections_;
};

// What could be read of a settings file, as desktop INI readers read one: every well-formed
// key in a well-formed section keeps its value (a value's bytes as they are, UTF-8 or not),
// and any other line is skipped. `complete` is false when a line was skipped: one holding a
// NUL byte, a section name or key that is not UTF-8, a line that is none of blank, comment,
// [section] or key=value, a key outside any (readable) section, or a second copy of a key.
// A byte order mark and CRLF line ends are read as the text they frame.
struct IniReading {
    IniDocument document;
    bool complete = true;
};
IniReading ReadIni(const std::string& bytes);
// The document when nothing had to be skipped; nullopt otherwise.
std::optional<IniDocument> ParseIni(const std::string& bytes);
std::string SerializeIni(const IniDocument& document);

// Text as a name or value is stored: "\\" for a backslash, \n \r \t, \xHH for other control
// bytes and bytes that are not UTF-8, and \x20 for a blank at either end. Names also
// escape "=", "[", "]", ";" and "#", which would otherwise change the line's meaning.
std::string EscapeIniText(const std::string& text, bool isName);
std::string UnescapeIniText(const std::string& stored);

}  // namespace orv::lnx
