// UTF-8 checks and encoding, shared by the settings file (which must tell text from bytes)
// and the disc label reader (which turns disc character sets into UTF-8).
#pragma once

#include <cstdint>
#include <string>

namespace orv::lnx {

// Length of the well-formed UTF-8 sequence that starts at `at`; 0 when there is none.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at);
bool IsUtf8(const std::string& text);
// Appends the code point `code` in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t code);

}  // namespace orv::lnx
