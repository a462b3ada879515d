// The build-time icon tool: writes the program's icon (the gold disc, first frame) as PNG
// files for the desktop's icon theme and as the .ico of the Windows program.
// Usage: orvane_icons png SIZE FILE | orvane_icons ico FILE SIZE...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "art/icon_files.h"

namespace {

int Usage() {
    std::fputs("usage: orvane_icons png SIZE FILE | orvane_icons ico FILE SIZE...\n", stderr);
    return 2;
}

int ParseSize(const char* text) {
    char* end = nullptr;
    const long size = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && size > 0 && size <= 256 ? static_cast<int>(size) : 0;
}

orv::art::Image Icon(int size) {
    return orv::art::DrawPicture(orv::Picture::frameOf(0, 0), size);
}

int Write(const std::string& path, const std::string& bytes) {
    if (bytes.empty()) {
        std::fprintf(stderr, "orvane_icons: nothing to write for %s\n", path.c_str());
        return 1;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "orvane_icons: cannot write %s\n", path.c_str());
        std::remove(path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "png") {
        const int size = ParseSize(args[1].c_str());
        return size ? Write(args[2], orv::art::PngFile(Icon(size))) : Usage();
    }
    if (args.size() >= 3 && args[0] == "ico") {
        std::vector<orv::art::Image> images;
        for (std::size_t i = 2; i < args.size(); ++i) {
            const int size = ParseSize(args[i].c_str());
            if (!size) return Usage();
            images.push_back(Icon(size));
        }
        return Write(args[1], orv::art::IcoFile(images));
    }
    return Usage();
}
