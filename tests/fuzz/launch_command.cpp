// Fuzz target: the open command of a document's class, whose template any program may have
// written. The document must reach the program as one argument wherever the template puts
// "%1" (bare or quoted) or appends it, and the drive handed to the explorer must stay one
// argument whatever the settings store holds.
#include <cstdint>
#include <string>
#include <vector>

#include "core/automation/launch.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Splits a command line as the C runtime of a Windows program does for argv: blanks and
// tabs part arguments outside quotation marks; 2n backslashes before a quote give n and
// the quote toggles quoting, 2n+1 give n and a literal quote; other backslashes are plain.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false;
    bool inArgument = false;
    for (std::size_t k = 0; k < line.size();) {
        const char c = line[k];
        if (c == '\\') {
            std::size_t slashes = 0;
            while (k < line.size() && line[k] == '\\') {
                ++slashes;
                ++k;
            }
            inArgument = true;
            if (k < line.size() && line[k] == '"') {
                current.append(slashes / 2, '\\');
                if (slashes % 2) {
                    current += '"';
                    ++k;
                }
            } else {
                current.append(slashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            inQuotes = !inQuotes;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
        ++k;
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

// A word that stands as one argument on its own.
bool PlainWord(const std::string& word) {
    return !word.empty() && word.find_first_of(" \t\"\\") == std::string::npos &&
           word.find("%1") == std::string::npos;
}

// A document as the program opens them: a path or address, no quotation marks or tabs, not
// ending in a backslash (a quoted path never does: it names a file).
bool UsualDocument(const std::string& document) {
    return !document.empty() && document.find_first_of("\t\"") == std::string::npos &&
           document.back() != '\\' && document.find_first_not_of(' ') != std::string::npos &&
           document.front() != ' ' && document.back() != ' ';
}

void CheckTemplate(const std::vector<std::string>& lines) {
    if (lines.size() < 2 || !UsualDocument(lines[0]) || !PlainWord(lines[1])) return;
    const std::string& document = lines[0];
    std::string commandTemplate = lines[1];
    std::vector<std::string> expected{lines[1]};
    bool marker = false;
    for (std::size_t k = 2; k < lines.size(); ++k) {
        if (lines[k] == "%") {
            commandTemplate += " %1";
            expected.push_back(document);
            marker = true;
        } else if (lines[k] == "\"") {
            commandTemplate += " \"%1\"";
            expected.push_back(document);
            marker = true;
        } else if (PlainWord(lines[k])) {
            commandTemplate += " " + lines[k];
            expected.push_back(lines[k]);
        }
    }
    if (!marker) expected.push_back(document);
    const std::string command = orv::BuildDocumentCommand(commandTemplate, document);
    FUZZ_CHECK(SplitCommandLine(command) == expected,
               "the document does not reach the program as one argument");
}

}  // namespace

// Input lines: the document, the program, then the template's arguments: a word, or "%" for
// a bare "%1", or a quotation mark for "\"%1\"".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = orv::fuzz::Bytes(data, size);
    // The explorer's argument: the drive as held, or one quoted run with no quotation mark
    // inside that could end it early.
    const std::string explorer = orv::ExplorerArgument(input);
    if (input.find_first_of(" \t\"") == std::string::npos) {
        FUZZ_CHECK(explorer == input, "a drive without blanks or quotes is not sent as held");
    } else {
        FUZZ_CHECK(explorer.size() >= 2 && explorer.front() == '"' && explorer.back() == '"' &&
                       explorer.find('"', 1) == explorer.size() - 1,
                   "a drive with blanks is not one quoted run");
    }

    const std::string extension = orv::GetFileExtension(input);
    FUZZ_CHECK(extension.find('.') == std::string::npos, "an extension holds a dot");
    if (input.find('.') != std::string::npos) {
        FUZZ_CHECK(input.size() > extension.size() &&
                       input.compare(input.size() - extension.size() - 1, std::string::npos,
                                     "." + extension) == 0,
                   "the extension is not what follows the last dot");
    }

    // Any template at all: the sanitizers judge.
    const auto lines = orv::fuzz::Lines(input);
    if (lines.size() >= 2) orv::BuildDocumentCommand(lines[1], lines[0]);
    CheckTemplate(lines);
    return 0;
}
