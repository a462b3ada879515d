// The settings file's text: sections of key=value lines, with an escape scheme that lets a
// value of any bytes round-trip (line breaks, NUL, outer blanks, bytes that are not UTF-8).
// Parsing is strict so that a damaged or foreign file is recognised rather than half read.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::lnx {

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

// nullopt when `bytes` is not a settings file: a NUL byte, text that is not UTF-8, a line
// that is none of blank, comment, [section] or key=value, or a value outside any section.
std::optional<IniDocument> ParseIni(const std::string& bytes);
std::string SerializeIni(const IniDocument& document);

// Text as a name or value is stored: "\\" for a backslash, \n \r \t, \xHH for other control
// bytes and bytes that are not UTF-8, and \x20 for a blank at either end. Names also
// escape "=", "[", "]", ";" and "#", which would otherwise change the line's meaning.
std::string EscapeIniText(const std::string& text, bool isName);
std::string UnescapeIniText(const std::string& stored);

}  // namespace orv::lnx
