// Entry point of the Win32 OS tests. Started with "--report-start FILE ARGS...", the program
// is instead the child that the launcher tests start: it writes down how it was started
// (window state, arguments) and ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int ReportStart(int argc, char** argv) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoA(&startup);
    const std::string report = argv[2];
    const std::string partial = report + ".part";
    FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) return 2;
    std::fprintf(out, "flags=%lu\nshow=%u\n", static_cast<unsigned long>(startup.dwFlags),
                 static_cast<unsigned>(startup.wShowWindow));
    for (int k = 3; k < argc; ++k) std::fprintf(out, "arg=%s\n", argv[k]);
    std::fclose(out);
    // Renamed whole, so the waiting test never reads half a report.
    return MoveFileA(partial.c_str(), report.c_str()) ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--report-start") == 0) return ReportStart(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
