// Association lookup over the XDG files. Every file is read at each lookup: a lookup is
// rare (help, product page, opening a disc) and the user may have changed a default since.
#include "ports/linux/associations.h"

#include <cctype>
#include <cstdlib>

#include "ports/linux/atomic_file.h"
#include "ports/linux/desktop_entry.h"

namespace orv::lnx {

namespace {

// Casting each byte through unsigned char keeps it in the range std::tolower accepts.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Empty parts are dropped, so every part has at least one character: "a::b:" gives {"a", "b"}, and
// an empty text gives no parts.
std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find(separator, from);
        if (to == std::string::npos) to = text.size();
        if (to > from) parts.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return parts;
}

// A weight of -1 means nothing has matched yet.
struct GlobMatch {
    int weight = -1;
    std::string mimeType;
};

// The best "*.<ext>" match in one globs2 ("weight:type:glob[:flags]") or, without the
// weights, globs ("type:glob") file.
GlobMatch MatchGlobs(const std::string& text, bool weighted, const std::string& extension) {
    GlobMatch best;
    for (const std::string& line : SplitOn(text, '\n')) {
        // SplitOn yields no empty lines, so line[0] always exists; lines starting with '#' are
        // comments.
        if (line[0] == '#') continue;
        const std::vector<std::string> fields = SplitOn(line, ':');
        // first is the index of the MIME type field: 1 in globs2, where the weight comes before
        // it, and 0 in globs; the glob always follows the type.
        const std::size_t first = weighted ? 1 : 0;
        if (fields.size() < first + 2) continue;
        // Every line of an unweighted globs file gets the same weight of 50, so the first matching
        // line wins there.
        const int weight = weighted ? std::atoi(fields[0].c_str()) : 50;
        const std::string& glob = fields[first + 1];
        // The optional flags field after the glob makes the comparison case-sensitive when it
        // contains "cs".
        const bool caseSensitive =
            fields.size() > first + 2 && fields[first + 2].find("cs") != std::string::npos;
        // Only globs beginning with "*." are used; substr(1) keeps the dot, so the pattern is
        // compared with an extension given with its dot, such as ".html".
        if (glob.size() < 2 || glob[0] != '*' || glob[1] != '.') continue;
        const std::string pattern = glob.substr(1);
        const bool match =
            caseSensitive ? pattern == extension : Lower(pattern) == Lower(extension);
        // The comparison is strictly greater, so on equal weights the earlier line stays. For
        // example, with "50:text/html:*.html" and "60:text/x-a:*.HTML", the extension ".html"
        // matches both lines without "cs", and the second wins at 60.
        if (match && weight > best.weight) best = {weight, fields[first]};
    }
    return best;
}

// Returns the first id in a ';'-separated list whose .desktop file is found and not Hidden;
// entries that are not installed are skipped.
std::optional<std::string> FirstInstalled(const std::string& list, const Associations& a) {
    for (const std::string& id : SplitOn(list, ';')) {
        if (a.desktopFile(id)) return id;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> Associations::dataFolders() const {
    std::vector<std::string> folders{dirs_.dataHome};
    folders.insert(folders.end(), dirs_.dataDirs.begin(), dirs_.dataDirs.end());
    return folders;
}

std::optional<std::string> Associations::mimeTypeOfExtension(const std::string& extension) const {
    // The first folder with any match answers, even if a later folder has a heavier glob. A
    // folder's globs file is read only when its globs2 file cannot be read.
    for (const std::string& folder : dataFolders()) {
        GlobMatch match;
        if (auto text = ReadWholeFile(folder + "/mime/globs2")) {
            match = MatchGlobs(*text, true, extension);
        } else if (auto plain = ReadWholeFile(folder + "/mime/globs")) {
            match = MatchGlobs(*plain, false, extension);
        }
        if (match.weight >= 0) return match.mimeType;
    }
    return std::nullopt;
}

std::vector<std::string> Associations::mimeappsFiles() const {
    // Config folders come first, then each data folder's applications folder. Within a folder, the
    // desktop-specific files come in dirs_.desktops order, before the plain mimeapps.list.
    std::vector<std::string> folders{dirs_.configHome};
    folders.insert(folders.end(), dirs_.configDirs.begin(), dirs_.configDirs.end());
    for (const std::string& data : dataFolders()) folders.push_back(data + "/applications");
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        for (const std::string& desktop : dirs_.desktops) {
            files.push_back(folder + "/" + desktop + "-mimeapps.list");
        }
        files.push_back(folder + "/mimeapps.list");
    }
    return files;
}

std::optional<std::string> Associations::defaultApplication(const std::string& mimeType) const {
    // Each file is read once, because each group is searched across all of them.
    std::vector<std::string> texts;
    for (const std::string& file : mimeappsFiles()) {
        if (auto text = ReadWholeFile(file)) texts.push_back(std::move(*text));
    }
    // The group loop is outside the file loop, so [Default Applications] in the lowest-priority
    // file beats [Added Associations] in the highest one. A list whose entries are all uninstalled
    // falls through to the next file.
    for (const char* group : {"Default Applications", "Added Associations"}) {
        for (const std::string& text : texts) {
            if (auto list = FindKey(ReadGroup(text, group), mimeType)) {
                if (auto id = FirstInstalled(*list, *this)) return id;
            }
        }
    }
    // The mimeinfo.cache files are consulted only after every mimeapps.list group has failed; they
    // are taken in data-folder order.
    for (const std::string& folder : dataFolders()) {
        if (auto text = ReadWholeFile(folder + "/applications/mimeinfo.cache")) {
            if (auto list = FindKey(ReadGroup(*text, "MIME Cache"), mimeType)) {
                if (auto id = FirstInstalled(*list, *this)) return id;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> Associations::desktopFile(const std::string& desktopId) const {
    // Ids containing '/' or starting with '.' are refused, so the joined path names a single entry
    // under applications.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos || desktopId[0] == '.') {
        return std::nullopt;
    }
    // "vendor-app.desktop" may also live in applications/vendor/app.desktop.
    std::vector<std::string> relative{desktopId};
    // Each dash turns into '/' on top of the previous candidate: "a-b-c.desktop" gives
    // "a-b-c.desktop", then "a/b-c.desktop", then "a/b/c.desktop".
    for (std::size_t dash = desktopId.find('-'); dash != std::string::npos;
         dash = desktopId.find('-', dash + 1)) {
        std::string nested = relative.back();
        nested[dash] = '/';
        relative.push_back(nested);
    }
    // Folder order outranks name order: every candidate name is tried in one folder before the
    // next folder is tried.
    for (const std::string& folder : dataFolders()) {
        for (const std::string& name : relative) {
            const std::string path = folder + "/applications/" + name;
            const std::optional<std::string> text = ReadWholeFile(path);
            if (!text) continue;
            // The first file found is the one in force: a hidden one in the user's folder
            // deletes the system's entry of the same id.
            if (FindKey(ReadGroup(*text, "Desktop Entry"), "Hidden") == "true") {
                return std::nullopt;
            }
            return path;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Associations::openCommand(const std::string& desktopId) const {
    const std::optional<std::string> path = desktopFile(desktopId);
    if (!path) return std::nullopt;
    // The file found by desktopFile is read again to get its Exec key.
    const std::optional<std::string> text = ReadWholeFile(*path);
    if (!text) return std::nullopt;
    const std::optional<std::string> exec = FindKey(ReadGroup(*text, "Desktop Entry"), "Exec");
    if (!exec || exec->empty()) return std::nullopt;
    return ExecToTemplate(UnescapeString(*exec));
}

// A single pass over the text, in which a '%' consumes the next character as a field code. For
// example, "app --new %U" gives "app --new %1", "50%%" gives "50%", and "app %i %f" gives "app
// %1".
std::string ExecToTemplate(const std::string& exec) {
    std::string out;
    for (std::size_t k = 0; k < exec.size(); ++k) {
        if (exec[k] != '%') {
            out += exec[k];
            continue;
        }
        // A '%' at the very end of the text is dropped.
        if (k + 1 == exec.size()) break;
        const char code = exec[++k];
        if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
            out += "%1";
        } else if (code == '%') {
            out += '%';
        }
        // %i %c %k and the deprecated codes name things this program has no use for.
    }
    return out;
}

}  // namespace orv::lnx
