// Counted lists and the text helpers that fill them. Element 0 may hold any text (a list is
// an array of texts), so every reader goes through CountOf, which never yields an index
// past the last element.
#include "core/drives/counted_list.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/settings/decimal_text.h"

namespace orv {

namespace {

constexpr std::size_t kLabelBufferLength = 1024;

// "NULL" in any letter case, with spaces around it, stands for the NUL character.
std::string DelimiterText(const std::string& delimiter) {
    std::string word = TrimSpaces(delimiter);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return word == "NULL" ? std::string(1, '\0') : delimiter;
}

}  // namespace

int CountOf(const CountedList& list) {
    const auto value = DecimalToInteger(list[0], Rounding::TowardZero);
    if (!value) return 0;
    return static_cast<int>(std::clamp<std::int64_t>(*value, 0, kCountedListLast));
}

void SplitToArray(const std::string& source, const std::string& delimiter, CountedList& pieces,
                  bool compact) {
    const std::string at = DelimiterText(delimiter);
    int n = 0;
    if (!at.empty()) {
        std::size_t start = 0;
        for (std::size_t found = source.find(at);
             found != std::string::npos && n < kCountedListLast; found = source.find(at, start)) {
            pieces[static_cast<std::size_t>(++n)] = source.substr(start, found - start);
            start = found + at.size();
        }
    }
    pieces[0] = std::to_string(n);
    if (compact) CompactArray(pieces);
}

void CompactArray(CountedList& entries) {
    std::vector<std::string> kept;
    for (std::size_t k = 1; k < entries.size(); ++k) {
        if (!TrimSpaces(entries[k]).empty()) kept.push_back(entries[k]);
    }
    for (std::size_t k = 0; k < kept.size(); ++k) entries[k + 1] = std::move(kept[k]);
    entries[0] = std::to_string(kept.size());
}

std::string TrimAtNull(const std::string& source) {
    const auto nul = source.find('\0');
    return nul == std::string::npos ? source : source.substr(0, nul);
}

std::string CleanVolumeLabel(const std::string& source) {
    std::string label = TrimAtNull(source);
    if (label.size() == kLabelBufferLength) return kNoDisc;
    return label;
}

}  // namespace orv
