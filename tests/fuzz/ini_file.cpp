// Fuzz target: the settings file. Any bytes may be in it (the user, another program, a
// crash, a full disc), so: a file that reads must write back to text that reads the same;
// what the salvage reads of a damaged file must too; any values written must read back; an
// escaped text must unescape to itself; and the store must answer what the salvage read,
// keep it through a write and never lose a damaged file's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/settings/settings_keys.h"
#include "ports/linux/settings/ini_text.h"
#include "ports/linux/settings/settings_store.h"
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

// What the salvage reads of any file is itself a file that writes back and reads the same,
// and a file that reads whole is read alike by both readers.
void CheckSalvage(const std::string& bytes) {
    const orv::lnx::IniReading reading = orv::lnx::ReadIni(bytes);
    const auto again = orv::lnx::ParseIni(orv::lnx::SerializeIni(reading.document));
    FUZZ_CHECK(again.has_value(), "what the salvage read does not read once written");
    FUZZ_CHECK(ValuesKept(reading.document, *again) && ValuesKept(*again, reading.document),
               "what the salvage read reads otherwise once written");
    const auto whole = orv::lnx::ParseIni(bytes);
    FUZZ_CHECK(whole.has_value() == reading.complete,
               "the salvage and the whole-file reader disagree on whether the file is whole");
    if (whole) {
        FUZZ_CHECK(ValuesKept(*whole, reading.document) && ValuesKept(reading.document, *whole),
                   "the salvage reads a whole file otherwise");
    }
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

    // What the store answers is what the salvage could read: a key it kept reads its value,
    // any other key reads empty, and only a first-run mark that is missing may fail to read
    // (a file that holds settings but not the mark says nothing about a first run).
    const orv::lnx::IniReading reading = orv::lnx::ReadIni(bytes);
    orv::lnx::IniSettingsStore store(path.string());
    for (const orv::KeyInfo& info : orv::kKeys) {
        const auto value = store.read(orv::kAppName, info.section, info.name);
        const auto kept = reading.document.get(info.section, info.name);
        if (!value) {
            FUZZ_CHECK(std::string(info.name) == "OpenExplore" && !kept,
                       "a read failed though the file holds the value, or not of the mark");
            continue;
        }
        FUZZ_CHECK(*value == kept.value_or(""), "the store reads another value than the file");
    }
    FUZZ_CHECK(store.write(orv::kAppName, "Settings", "Speed", "20"), "a write failed");

    // The write keeps every value the salvage read.
    orv::lnx::IniSettingsStore fresh(path.string());
    FUZZ_CHECK(fresh.read(orv::kAppName, "Settings", "Speed") == "20",
               "a written value does not read back");
    for (const orv::KeyInfo& info : orv::kKeys) {
        if (std::string(info.name) == "Speed") continue;
        const auto kept = reading.document.get(info.section, info.name);
        if (!kept) continue;
        FUZZ_CHECK(fresh.read(orv::kAppName, info.section, info.name) == *kept,
                   "a write changed or lost another value");
    }
    if (reading.complete) return;
    // A file that lost lines to the salvage is kept byte for byte: beside the new one, or
    // in place when the write had nothing to change (the value was already stored).
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (FileBytes(entry.path()) == bytes) keptAside = true;
    }
    FUZZ_CHECK(keptAside, "a damaged settings file was lost");
}

}  // namespace

// Input: the file's bytes; its lines also serve as section, key, value triples.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = orv::fuzz::Bytes(data, size);
    CheckReadWriteRoundTrip(bytes);
    CheckSalvage(bytes);
    CheckWrittenValuesReadBack(orv::fuzz::Lines(bytes));
    CheckEscapes(bytes);
    CheckStore(bytes);
    return 0;
}
