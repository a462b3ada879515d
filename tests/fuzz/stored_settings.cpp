// Fuzz target: stored settings. Any text may be stored under any key (an edited file, an
// older version, a damaged store), so every key of the key table is filled from the input
// and the program run over it with the randomized run's checks after each event; the
// exact decimal reading of stored numbers is checked against an independent reading.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/settings/decimal_text.h"
#include "core/settings/settings_keys.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/soak/soak_world.h"

namespace {

using orv::DecimalToInteger;
using orv::Rounding;

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Plain decimal text ("-12.50", ".5", "7.") short enough for a double to hold every digit
// and decide every rounding: then the library's reading is an independent answer.
bool ShortPlainDecimal(const std::string& text) {
    std::size_t k = text[0] == '+' || text[0] == '-' ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            ++digits;
        } else if (text[k] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0 && digits <= 15;
}

void CheckNumberReading(const std::string& text) {
    const auto even = DecimalToInteger(text, Rounding::HalfToEven);
    const auto zero = DecimalToInteger(text, Rounding::TowardZero);
    FUZZ_CHECK(even.has_value() == zero.has_value(), "the roundings disagree on being a number");
    if (even) {
        FUZZ_CHECK(*even - *zero >= -1 && *even - *zero <= 1,
                   "the roundings differ by more than 1");
    }
    const std::string plain = Trimmed(text);
    if (!plain.empty() && ShortPlainDecimal(plain)) {
        const double value = std::strtod(plain.c_str(), nullptr);
        FUZZ_CHECK(even && *even == static_cast<std::int64_t>(std::nearbyint(value)),
                   "a plain decimal rounds otherwise than to the nearest, halves to even");
        FUZZ_CHECK(zero && *zero == static_cast<std::int64_t>(std::trunc(value)),
                   "a plain decimal's integer part read otherwise");
    }
    const auto stored = orv::ParseStoredNumber(text);
    const bool fits = even && *even >= INT32_MIN && *even <= INT32_MAX;
    FUZZ_CHECK(stored.has_value() == fits && (!fits || *stored == *even),
               "a stored number read into 32 bits otherwise than its rounding");
}

bool Run(orv::soak::SoakRun& run) {
    using orv::MenuItemId;
    return run.start() && run.advance(2500) && run.trayMessage(0x0201) && run.advance(8000) &&
           run.trayMessage(0x0204) && run.menuCommand(MenuItemId::Properties) &&
           run.dialogAction(1) && run.dialogAction(2) && run.dialogAction(4) &&
           run.menuCommand(MenuItemId::LockCD) && run.trayMessage(0x0201) && run.advance(1000) &&
           run.menuCommand(MenuItemId::Unlock) && run.menuCommand(MenuItemId::DiscInfo) &&
           run.menuCommand(MenuItemId::DriveEntry, 1) && run.advance(9000) &&
           run.menuCommand(MenuItemId::Exit) && run.start() && run.advance(3000);
}

}  // namespace

// Input lines: the first picks which reads fail and how drives are named, the next ones
// are the values of the keys in table order (a missing line leaves its key unset).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = orv::fuzz::Lines(orv::fuzz::Bytes(data, size));
    const std::string& mode = lines[0];
    const auto naming =
        !mode.empty() && (mode[0] & 1) ? orv::DriveNaming::DevicePaths : orv::DriveNaming::Letters;
    orv::soak::SoakRun run(size, naming);
    const bool paths = naming == orv::DriveNaming::DevicePaths;
    run.drives().disc(paths ? "/dev/sr0" : "D:\\", "DATA");
    run.drives().add(paths ? "/dev/sr1" : "E:\\");
    for (std::size_t k = 0; k < orv::kKeys.size(); ++k) {
        const orv::KeyInfo& info = orv::kKeys[k];
        // Mode characters after the first make the read of their key fail.
        if (mode.find(static_cast<char>('a' + k)) != std::string::npos) {
            run.store().failingReads.insert(info.name);
        }
        if (k + 1 < lines.size()) {
            run.store().set(info.section, info.name, lines[k + 1]);
            CheckNumberReading(lines[k + 1]);
        }
    }
    if (!Run(run)) {
        std::fprintf(stderr, "%s\nthe last events:\n%s", run.failure().c_str(),
                     run.history().c_str());
        FUZZ_CHECK(false, "a check of the program run broke");
    }
    return 0;
}
