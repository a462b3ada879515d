// Entry point of the Win32 OS tests. Started with "--report-start FILE ARGS...", the program
// is instead the child that the launcher tests start: it writes down how it was started
// (window state, its own path, arguments) and ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// `at` is where "--report-start" stands: first, unless the child's command line was split
// wrongly (a program path with blanks), when it must still report and never run the tests.
int ReportStart(int argc, char** argv, int at) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoA(&startup);
    const std::string report = argv[at + 1];
    const std::string partial = report + ".part";
    FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) return 2;
    std::fprintf(out, "flags=%lu\nshow=%u\n", static_cast<unsigned long>(startup.dwFlags),
                 static_cast<unsigned>(startup.wShowWindow));
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::fprintf(out, "self=%s\n", self);
    for (int k = at + 2; k < argc; ++k) std::fprintf(out, "arg=%s\n", argv[k]);
    std::fclose(out);
    // Renamed whole, so the waiting test never reads half a report.
    return MoveFileA(partial.c_str(), report.c_str()) ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    for (int k = 1; k + 1 < argc; ++k) {
        if (std::strcmp(argv[k], "--report-start") == 0) return ReportStart(argc, argv, k);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
