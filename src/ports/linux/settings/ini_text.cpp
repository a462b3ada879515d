// Parsing and writing the settings file's text, and its escapes.
#include "ports/linux/settings/ini_text.h"

#include <cctype>

#include "ports/linux/settings/key_value_text.h"
#include "ports/linux/utf8.h"

namespace orv::lnx {

// Names of different byte lengths never match; equal lengths are compared byte by byte after
// std::tolower.
bool SameIniName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(a[k])) !=
            std::tolower(static_cast<unsigned char>(b[k]))) {
            return false;
        }
    }
    return true;
}

namespace {

// Example: byte 0x1F gives "\x1F" with upper-case digits; HexDigit reads either case back.
std::string Hex(unsigned char byte) {
    static const char* const kDigits = "0123456789ABCDEF";
    return std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Every section with a matching name is searched, so a key under a second header that has the same
// name is still found.
std::optional<std::string> IniDocument::get(const std::string& section,
                                            const std::string& key) const {
    for (const Section& s : sections_) {
        if (!SameIniName(s.name, section)) continue;
        for (const auto& [name, value] : s.values) {
            if (SameIniName(name, key)) return value;
        }
    }
    return std::nullopt;
}

// An existing key is replaced wherever it is; a new key goes to the first matching section, and a
// new section goes at the end, named as the caller spelled it.
void IniDocument::set(const std::string& section, const std::string& key,
                      const std::string& value) {
    Section* target = nullptr;
    for (Section& s : sections_) {
        if (!SameIniName(s.name, section)) continue;
        for (auto& [name, stored] : s.values) {
            if (SameIniName(name, key)) {
                stored = value;
                return;
            }
        }
        if (!target) target = &s;
    }
    // The reference returned by emplace_back is used at once, before sections_ can grow again.
    if (!target) target = &sections_.emplace_back(Section{section, {}});
    target->values.emplace_back(key, value);
}

// Keys that are new to this document are added in the order in which `other` holds them.
void IniDocument::overlay(const IniDocument& other) {
    for (const Section& s : other.sections_) {
        for (const auto& [key, value] : s.values) set(s.name, key, value);
    }
}

IniReading ReadIni(const std::string& bytes) {
    IniReading reading;
    // Which section the lines belong to; nullopt before the first and after one whose
    // name cannot be read, so that its keys are not filed under the section before it.
    std::optional<std::string> section;
    for (const KeyValueLine& line : ReadKeyValueLines(bytes)) {
        // A NUL never comes from this program (it writes \x00): the line is not text.
        const bool text = line.text.find('\0') == std::string::npos;
        if (line.kind == KeyValueLine::Kind::Section) {
            // The whole line must be UTF-8 and non-empty between closed brackets; otherwise the
            // keys below it are skipped until the next readable section.
            const bool readable = text && line.closed && !line.name.empty() && IsUtf8(line.text);
            section = readable ? std::optional(UnescapeIniText(line.name)) : std::nullopt;
            if (!readable) reading.complete = false;
            continue;
        }
        if (!text || line.kind != KeyValueLine::Kind::Pair || !section || line.name.empty() ||
            !IsUtf8(line.name)) {
            reading.complete = false;
            continue;
        }
        const std::string keyName = UnescapeIniText(line.name);
        // The first of two equal keys is the one a reader has always seen; keep it. The
        // second is lost at the next rewrite, so the file counts as not wholly read.
        if (reading.document.get(*section, keyName)) {
            reading.complete = false;
            continue;
        }
        // The value is not checked for UTF-8: its bytes are kept as they are, after unescaping.
        reading.document.set(*section, keyName, UnescapeIniText(line.value));
    }
    return reading;
}

std::optional<IniDocument> ParseIni(const std::string& bytes) {
    IniReading reading = ReadIni(bytes);
    if (!reading.complete) return std::nullopt;
    return std::move(reading.document);
}

// Example: sections A (x=1) and B give "[A]\nx=1\n\n[B]\n": a blank line separates sections, but
// none comes before the first.
std::string SerializeIni(const IniDocument& document) {
    std::string out;
    for (const IniDocument::Section& s : document.sections()) {
        if (!out.empty()) out += '\n';
        out += '[' + EscapeIniText(s.name, true) + "]\n";
        for (const auto& [key, value] : s.values) {
            out += EscapeIniText(key, true) + '=' + EscapeIniText(value, false) + '\n';
        }
    }
    return out;
}

// Works per UTF-8 sequence: a valid multi-byte sequence is copied whole, and only single bytes are
// candidates for an escape.
std::string EscapeIniText(const std::string& text, bool isName) {
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        const std::size_t length = Utf8SequenceLength(text, k);
        // Only the first and last bytes count as edges. Example: " a b " gives "\x20a b\x20",
        // since a bare blank there would be trimmed by the line reader.
        const bool atEdge = k == 0 || k + 1 == text.size();
        if (length == 0) {
            out += Hex(c);  // not UTF-8: kept byte for byte
            ++k;
            continue;
        }
        if (length > 1) {
            out.append(text, k, length);
            k += length;
            continue;
        }
        // Doubling keeps a literal "\x41" in a value from being read back as "A".
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || (c == ' ' && atEdge) ||
                   (isName &&
                    std::string("=[];#").find(static_cast<char>(c)) != std::string::npos)) {
            out += Hex(c);
        } else {
            out += static_cast<char>(c);
        }
        ++k;
    }
    return out;
}

// Example: "\x3D" gives "="; a backslash with fewer than two hex digits after it stays literal.
std::string UnescapeIniText(const std::string& stored) {
    std::string out;
    for (std::size_t k = 0; k < stored.size(); ++k) {
        if (stored[k] != '\\' || k + 1 == stored.size()) {
            out += stored[k];
            continue;
        }
        const char next = stored[k + 1];
        if (next == '\\' || next == 'n' || next == 'r' || next == 't') {
            out += next == '\\' ? '\\' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\t';
            ++k;
        } else if (next == 'x' && k + 3 < stored.size() && HexDigit(stored[k + 2]) >= 0 &&
                   HexDigit(stored[k + 3]) >= 0) {
            out += static_cast<char>(HexDigit(stored[k + 2]) * 16 + HexDigit(stored[k + 3]));
            k += 3;
        } else {
            // Only the backslash is appended here; the next pass copies the following character as
            // ordinary text.
            out += '\\';  // not one of ours: a hand-written backslash stays as it is
        }
    }
    return out;
}

}  // namespace orv::lnx
