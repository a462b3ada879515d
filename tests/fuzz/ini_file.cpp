// Fuzz target: the settings file. Any bytes may be in it (the user, another program, a
// crash, a full disc), so: a file that reads must write back to text that reads the same;
// any values written must read back; an escaped text must unescape to itself; and the
// store must answer from a file that reads and never lose a damaged file's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/settings/settings_keys.h"
#include "ports/linux/ini_text.h"
#include "ports/linux/settings_store.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using orv::lnx::IniDocument;
namespace fs = std::filesystem;

// Every value of `from` reads the same in `in`.
bool ValuesKept(const IniDocument& from, const IniDocument& in) {
    for (const IniDocument::Section& section : from.sections()) {
        for (const auto& [key, value] : section.values) {
            const auto found = in.get(section.name, key);
            if (!found || *found != value) return false;
        }
    }
    return true;
}

void CheckReadWriteRoundTrip(const std::string& bytes) {
    const auto document = orv::lnx::ParseIni(bytes);
    if (!document) return;
    const std::string text = orv::lnx::SerializeIni(*document);
    const auto again = orv::lnx::ParseIni(text);
    FUZZ_CHECK(again.has_value(), "a file that read does not read once written back");
    FUZZ_CHECK(ValuesKept(*document, *again) && ValuesKept(*again, *document),
               "written back, the file reads other values");
    FUZZ_CHECK(orv::lnx::SerializeIni(*again) == text, "writing the file twice differs");
}

void CheckWrittenValuesReadBack(const std::vector<std::string>& lines) {
    IniDocument document;
    for (std::size_t k = 0; k + 2 < lines.size(); k += 3) {
        // The program never uses an empty section or key name.
        if (lines[k].empty() || lines[k + 1].empty()) continue;
        document.set(lines[k], lines[k + 1], lines[k + 2]);
    }
    const auto read = orv::lnx::ParseIni(orv::lnx::SerializeIni(document));
    FUZZ_CHECK(read.has_value(), "a written file does not read");
    FUZZ_CHECK(ValuesKept(document, *read) && ValuesKept(*read, document),
               "written values read back otherwise");
}

void CheckEscapes(const std::string& text) {
    for (bool isName : {false, true}) {
        FUZZ_CHECK(orv::lnx::UnescapeIniText(orv::lnx::EscapeIniText(text, isName)) == text,
                   "an escaped text does not unescape to itself");
    }
}

// A folder of this process's own, removed when it exits. The path is never destroyed, so
// the removal at exit can still read it.
const fs::path& Folder() {
    static const fs::path* const folder = [] {
        // In memory where there is such a place: every write is flushed to its disc.
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "orvane-fuzz-ini-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        const auto* made = new fs::path(pattern);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Folder(), ignored);
        });
        return made;
    }();
    return *folder;
}

std::string FileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void CheckStore(const std::string& bytes) {
    const fs::path folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    const fs::path path = folder / "Orvane.ini";
    std::ofstream(path, std::ios::binary) << bytes;

    const auto document = orv::lnx::ParseIni(bytes);
    orv::lnx::IniSettingsStore store(path.string());
    for (const orv::KeyInfo& info : orv::kKeys) {
        const auto value = store.read(orv::kAppName, info.section, info.name);
        FUZZ_CHECK(value.has_value(), "a read of the settings file failed");
        if (document) {
            FUZZ_CHECK(*value == document->get(info.section, info.name).value_or(""),
                       "the store reads another value than the file holds");
        }
    }
    FUZZ_CHECK(store.write(orv::kAppName, "Settings", "Speed", "20"), "a write failed");

    orv::lnx::IniSettingsStore fresh(path.string());
    FUZZ_CHECK(fresh.read(orv::kAppName, "Settings", "Speed") == "20",
               "a written value does not read back");
    if (document) {
        for (const orv::KeyInfo& info : orv::kKeys) {
            if (std::string(info.name) == "Speed") continue;
            FUZZ_CHECK(fresh.read(orv::kAppName, info.section, info.name) ==
                           document->get(info.section, info.name).value_or(""),
                       "a write changed another value");
        }
        return;
    }
    // A file that does not read is kept byte for byte somewhere beside the new one.
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path() != path && FileBytes(entry.path()) == bytes) kept = true;
    }
    FUZZ_CHECK(kept, "a damaged settings file was lost");
}

}  // namespace

// Input: the file's bytes; its lines also serve as section, key, value triples.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = orv::fuzz::Bytes(data, size);
    CheckReadWriteRoundTrip(bytes);
    CheckWrittenValuesReadBack(orv::fuzz::Lines(bytes));
    CheckEscapes(bytes);
    CheckStore(bytes);
    return 0;
}
