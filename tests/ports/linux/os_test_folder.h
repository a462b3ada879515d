// A scratch folder for the OS-side tests: created fresh for each test, removed after it,
// with helpers to write and read files in it.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ports/linux/settings/atomic_file.h"

namespace orv::lnx::test {

class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvane-os-XXXXXX";
        path_ = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    ~ScratchFolder() {
        if (path_.empty()) return;
        // Put back permissions a test took away, so the folder can go.
        ::nftw(
            path_.c_str(),
            [](const char* p, const struct stat*, int type, FTW*) {
                if (type == FTW_D || type == FTW_DNR) ::chmod(p, 0700);
                return 0;
            },
            16, FTW_PHYS);
        ::nftw(
            path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); },
            16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes `content` to the relative path, creating its folders.
    std::string write(const std::string& relative, const std::string& content) const {
        const std::string full = *this / relative;
        MakeFolders(ParentFolder(full));
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }
    std::string read(const std::string& relative) const {
        return ReadWholeFile(*this / relative).value_or("<missing>");
    }
    // The names in the folder itself that start with `prefix`.
    std::vector<std::string> names(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            const std::string name = entry.path().filename();
            if (name.rfind(prefix, 0) == 0) found.push_back(name);
        }
        return found;
    }

private:
    std::string path_;
};

// True when the test runs with the powers of root, which ignore file permissions.
inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace orv::lnx::test
