// Fuzz target: the counted lists that hold the system's answers (the drive listing, the
// volume label buffer). Any count text and any answer must give a count within 0..100,
// pieces that put together give back the answer, and a compacted list without blanks.
#include "core/drives/counted_list.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "core/settings/decimal_text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using orv::CountedList;
using orv::kCountedListLast;

bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// The delimiter as the splitter reads it: "NULL" in any case, blanks around, is the NUL.
std::string DelimiterOf(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    std::string word = first == std::string::npos
                           ? std::string()
                           : text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word == "NULL" ? std::string(1, '\0') : text;
}

void CheckSplit(const std::string& delimiter, const std::string& source,
                const CountedList& before) {
    CountedList pieces = before;
    orv::SplitToArray(source, delimiter, pieces, false);
    const int n = orv::CountOf(pieces);
    FUZZ_CHECK(pieces[0] == std::to_string(n), "the count is not the number of pieces");
    const std::string at = DelimiterOf(delimiter);
    if (at.empty()) {
        FUZZ_CHECK(n == 0, "an empty delimiter split the answer");
        return;
    }
    std::string joined;
    for (int k = 1; k <= n; ++k) {
        const std::string& piece = pieces[static_cast<std::size_t>(k)];
        FUZZ_CHECK(piece.find(at) == std::string::npos, "a piece holds the delimiter");
        joined += piece + at;
    }
    FUZZ_CHECK(source.compare(0, joined.size(), joined) == 0,
               "the pieces do not put the answer back together");
    FUZZ_CHECK(n == kCountedListLast || source.find(at, joined.size()) == std::string::npos,
               "a piece was left out below the list's limit");
    for (std::size_t k = static_cast<std::size_t>(n) + 1; k < pieces.size(); ++k) {
        FUZZ_CHECK(pieces[k] == before[k], "an element past the count changed");
    }

    // Compacting keeps the non-blank elements of the whole list, in order.
    CountedList compacted = pieces;
    orv::CompactArray(compacted);
    std::size_t kept = 0;
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        if (Blank(pieces[k])) continue;
        ++kept;
        FUZZ_CHECK(compacted[kept] == pieces[k], "compacting lost or moved an entry");
    }
    FUZZ_CHECK(compacted[0] == std::to_string(kept), "the compacted count is wrong");
    for (std::size_t k = kept + 1; k < pieces.size(); ++k) {
        FUZZ_CHECK(compacted[k] == pieces[k], "compacting changed an element past its count");
    }
}

void CheckLabelBuffer(const std::string& label) {
    // The volume query writes the label and a NUL at the start of 1024 blanks, or nothing.
    std::string buffer(1024, ' ');
    const std::string written = orv::TrimAtNull(label);
    if (written.size() < buffer.size()) {
        buffer.replace(0, written.size() + 1, written + '\0');
        FUZZ_CHECK(orv::CleanVolumeLabel(buffer) == written, "a written label read otherwise");
    }
    FUZZ_CHECK(orv::CleanVolumeLabel(std::string(1024, ' ')) == orv::kNoDisc,
               "an untouched buffer is not \"No Disc\"");
}

}  // namespace

// Input lines: the delimiter, the text of element 0, then the answer (the rest, line
// breaks included).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = orv::fuzz::Bytes(data, size);
    const std::size_t first = input.find('\n');
    const std::size_t second = first == std::string::npos ? first : input.find('\n', first + 1);
    const std::string delimiter = input.substr(0, first);
    const std::string countText =
        first == std::string::npos ? std::string() : input.substr(first + 1, second - first - 1);
    const std::string source =
        second == std::string::npos ? std::string() : input.substr(second + 1);

    CountedList list{};
    list[0] = countText;
    const int count = orv::CountOf(list);
    FUZZ_CHECK(count >= 0 && count <= kCountedListLast, "a count outside 0..100");
    const auto number = orv::DecimalToInteger(countText, orv::Rounding::TowardZero);
    FUZZ_CHECK(!number ? count == 0 : count == std::clamp<std::int64_t>(*number, 0, 100),
               "the count is not the number's integer part");

    // Elements past the count hold earlier text, as a reused list does.
    CountedList before{};
    for (std::size_t k = 0; k < before.size(); ++k) before[k] = k % 3 ? "old" : "  ";
    CheckSplit(delimiter, source, before);
    CheckLabelBuffer(source);
    return 0;
}
