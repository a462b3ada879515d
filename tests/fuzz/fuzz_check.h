// What the fuzz targets share: a check that stops the run with a message (libFuzzer then
// keeps the input that broke it), and the input cut into lines, so that one input can
// carry several texts (a delimiter and a source, a template and a document).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define FUZZ_CHECK(condition, what)                                                            \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace orv::fuzz {

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input's lines, without their "\n"; the last line may be empty.
inline std::vector<std::string> Lines(const std::string& input) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = input.find('\n'); at != std::string::npos; at = input.find('\n', from)) {
        lines.push_back(input.substr(from, at - from));
        from = at + 1;
    }
    lines.push_back(input.substr(from));
    return lines;
}

}  // namespace orv::fuzz
