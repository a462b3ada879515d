// Finding and starting the program associated with a document (the help page, the product
// page), and the drive as the explorer's command line takes it.
#include "core/automation/launch.h"

namespace orv {

namespace {

constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegDword = 4;
const std::string kMarker = "%1";

std::string Quoted(const std::string& text) {
    return '"' + text + '"';
}

}  // namespace

std::string GetFileExtension(const std::string& filePath) {
    const std::size_t dot = filePath.rfind('.');
    if (dot == std::string::npos) return {};
    return filePath.substr(dot + 1);
}

bool ReplaceText(std::string& target, const std::string& pattern, const std::string& replacement) {
    // An empty pattern would match everywhere and never move on.
    if (pattern.empty()) return false;
    std::string out;
    bool replaced = false;
    std::size_t from = 0;
    for (std::size_t at = target.find(pattern); at != std::string::npos;
         at = target.find(pattern, from)) {
        out.append(target, from, at - from);
        out += replacement;
        from = at + pattern.size();
        replaced = true;
    }
    if (!replaced) return false;
    out.append(target, from, std::string::npos);
    target = std::move(out);
    return true;
}

std::string QueryRegValue(Launcher& launcher, const std::string& subKey,
                          const std::string& valueName) {
    const ClassesValue value = launcher.queryClassesValue(subKey, valueName);
    if (!value.keyOpened || !value.present || !value.readOk) return {};
    if (value.type == kRegSz) return value.data.substr(0, value.data.find('\0'));
    if (value.type == kRegDword && value.data.size() >= 4) {
        std::uint32_t number = 0;
        for (int k = 3; k >= 0; --k) {
            number =
                (number << 8) | static_cast<unsigned char>(value.data[static_cast<std::size_t>(k)]);
        }
        return std::to_string(number);
    }
    return {};
}

std::string BuildDocumentCommand(const std::string& commandTemplate, const std::string& document) {
    const bool hasBlank = document.find(' ') != std::string::npos;
    const std::string quotedDocument = hasBlank ? Quoted(document) : document;
    // One pass over the template, marker by marker: the document goes in bare where the
    // template already puts the marker in quotation marks (as browser templates do), so a
    // path with blanks is quoted once, never twice. Inserted text is not searched again.
    std::string command;
    bool replaced = false;
    std::size_t from = 0;
    for (std::size_t at = commandTemplate.find(kMarker); at != std::string::npos;
         at = commandTemplate.find(kMarker, from)) {
        const std::size_t after = at + kMarker.size();
        const bool markerQuoted = at > 0 && commandTemplate[at - 1] == '"' &&
                                  after < commandTemplate.size() && commandTemplate[after] == '"';
        command.append(commandTemplate, from, at - from);
        command += markerQuoted ? document : quotedDocument;
        from = after;
        replaced = true;
    }
    command.append(commandTemplate, from, std::string::npos);
    if (!replaced) command += ' ' + quotedDocument;
    return command;
}

std::string OpenCommandTemplate(Launcher& launcher, const std::string& extension) {
    // The association service knows the user's own choice, which the class registry does
    // not show, and commands that the registry stores in other forms.
    if (std::optional<std::string> command = launcher.associatedOpenCommand(extension)) {
        return *command;
    }
    const std::string className = QueryRegValue(launcher, extension, "");
    if (className.empty()) return {};
    return QueryRegValue(launcher, className + "\\shell\\open\\command", "");
}

bool LaunchDocument(Launcher& launcher, const std::string& document) {
    const std::string extension = "." + GetFileExtension(document);
    // A dot in a folder's name gives no type: nothing can say what would open it.
    if (extension == "." || extension.find_first_of("\\/") != std::string::npos) return false;
    const std::string commandTemplate = OpenCommandTemplate(launcher, extension);
    // No command line to build (no class, or a class served by a shell handler alone): the
    // system's own document opening still finds the program.
    if (commandTemplate.empty()) return launcher.openDocument(document);
    return launcher.startProcess(BuildDocumentCommand(commandTemplate, document),
                                 WindowState::MaximizedFocused);
}

std::string ExplorerArgument(const std::string& drive) {
    if (drive.find_first_of(" \t\"") == std::string::npos) return drive;
    // No folder name can hold a quotation mark, so one in the value is dropped rather than
    // let it close the argument and start another.
    std::string out = "\"";
    for (char c : drive) {
        if (c != '"') out += c;
    }
    out += '"';
    return out;
}

}  // namespace orv
