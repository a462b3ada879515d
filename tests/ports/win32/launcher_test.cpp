// The Win32 launcher under Wine: association values read raw from HKEY_CLASSES_ROOT, new
// processes started with the asked window state, and a document opened end to end through
// the core's association lookup.
#include "ports/win32/launch/launcher.h"

#include <windows.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/automation/launch.h"
#include "registry_fixture.h"

namespace orv::w32::test {
namespace {

// Written straight to HKEY_CLASSES_ROOT: Windows puts a user's writes there into the user's
// own classes, Wine into the machine's (it shows no per-user classes in that root).
const std::string kExt = ".orvanetest";
const std::string kClass = "OrvaneTest.Document";

std::string SelfPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::string FreshReportPath(const char* tag) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "orvane-" + tag + "-" +
                             std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(path.c_str());
    return path;
}

// The child's report, waited for at most about 30 seconds (Wine may start a process slowly).
std::string WaitForReport(const std::string& path) {
    for (int k = 0; k < 300; ++k) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
        Sleep(100);
    }
    return "(no report)";
}

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kExt.c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kClass.c_str());
    }
    Win32Launcher launcher;
};

TEST_F(LauncherTest, ClassesValuesComeBackRawWithTheirType) {
    WriteRaw(HKEY_CLASSES_ROOT, kExt, "", REG_SZ, kClass + '\0');
    WriteRaw(HKEY_CLASSES_ROOT, kExt, "NoNul", REG_SZ, "abc");
    WriteRaw(HKEY_CLASSES_ROOT, kExt, "Number", REG_DWORD, std::string("\x78\x56\x34\x12", 4));
    WriteRaw(HKEY_CLASSES_ROOT, kExt, "Blob", REG_BINARY, std::string("\x01\x00\x02", 3));
    const struct {
        const char* name;
        std::string subKey;
        std::string valueName;
        bool keyOpened, present;
        DWORD type;
        bool readOk;
        std::string data;
    } cases[] = {
        {"default string value", kExt, "", true, true, REG_SZ, true, kClass + '\0'},
        {"32-bit number, four bytes", kExt, "Number", true, true, REG_DWORD, true,
         std::string("\x78\x56\x34\x12", 4)},
        {"another type", kExt, "Blob", true, true, REG_BINARY, true,
         std::string("\x01\x00\x02", 3)},
        {"missing value", kExt, "Nothing", true, false, 0, false, ""},
        {"missing key", ".orvanenosuchext", "", false, false, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClassesValue v = launcher.queryClassesValue(c.subKey, c.valueName);
        EXPECT_EQ(v.keyOpened, c.keyOpened);
        EXPECT_EQ(v.present, c.present);
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.readOk, c.readOk);
        EXPECT_EQ(v.data, c.data);
    }
    // What the core makes of them: a string up to its NUL, the number in decimal.
    EXPECT_EQ(QueryRegValue(launcher, kExt, ""), kClass);
    EXPECT_EQ(QueryRegValue(launcher, kExt, "Number"), "305419896");
    // Stored without its NUL, a string may come back with one added; the text is the same.
    EXPECT_EQ(QueryRegValue(launcher, kExt, "NoNul"), "abc");
    EXPECT_EQ(QueryRegValue(launcher, kExt, "Blob"), "");
}

TEST_F(LauncherTest, StartsProcessWithTheAskedWindowState) {
    const struct {
        const char* name;
        WindowState state;
        const char* show;
    } cases[] = {
        {"normal with focus", WindowState::NormalFocused, "show=1\n"},
        {"maximized with focus", WindowState::MaximizedFocused, "show=3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = FreshReportPath("state");
        const std::string command =
            "\"" + SelfPath() + "\" --report-start \"" + report + "\" one \"two words\"";
        ASSERT_TRUE(launcher.startProcess(command, c.state));
        const std::string text = WaitForReport(report);
        EXPECT_NE(text.find("flags=1\n"), std::string::npos) << text;  // STARTF_USESHOWWINDOW
        EXPECT_NE(text.find(c.show), std::string::npos) << text;
        EXPECT_NE(text.find("arg=one\narg=two words\n"), std::string::npos) << text;
        DeleteFileA(report.c_str());
    }
}

TEST_F(LauncherTest, MissingProgramIsReportedAsNotStarted) {
    EXPECT_FALSE(launcher.startProcess("C:\\no\\such\\program.exe", WindowState::NormalFocused));
    EXPECT_FALSE(launcher.startProcess("", WindowState::MaximizedFocused));
}

TEST_F(LauncherTest, DocumentOpensThroughItsAssociationMaximized) {
    const std::string report = FreshReportPath("document");
    WriteRaw(HKEY_CLASSES_ROOT, kExt, "", REG_SZ, kClass + '\0');
    WriteRaw(HKEY_CLASSES_ROOT, kClass + "\\shell\\open\\command", "", REG_SZ,
             "\"" + SelfPath() + "\" --report-start \"" + report + "\" %1" + '\0');
    // A folder with a blank: the document must arrive as one argument.
    ASSERT_TRUE(LaunchDocument(launcher, "C:\\Help Folder\\Help.orvanetest"));
    const std::string text = WaitForReport(report);
    EXPECT_NE(text.find("show=3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("arg=C:\\Help Folder\\Help.orvanetest\n"), std::string::npos) << text;
    DeleteFileA(report.c_str());
}

TEST_F(LauncherTest, BareProgramNameRunsOnlyFromTheSystemOrPathFolders) {
    // Copies of this program under names no system folder holds: one in the current folder,
    // one beside this program, one in a folder of PATH. A command naming the program bare
    // (as an association may) runs only the PATH copy, with its command line unchanged.
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string base =
        std::string(temp) + "orvane-bare-" + std::to_string(GetCurrentProcessId());
    const std::string current = base + "-current";
    const std::string onPath = base + "-path";
    CreateDirectoryA(current.c_str(), nullptr);
    CreateDirectoryA(onPath.c_str(), nullptr);
    const std::string self = SelfPath();
    const std::string ownFolder = self.substr(0, self.find_last_of('\\'));
    char oldCurrent[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, oldCurrent);
    const DWORD pathSize = GetEnvironmentVariableA("PATH", nullptr, 0);
    std::string oldPath(pathSize, '\0');
    oldPath.resize(GetEnvironmentVariableA("PATH", oldPath.data(), pathSize));
    SetCurrentDirectoryA(current.c_str());
    SetEnvironmentVariableA("PATH", (onPath + ";" + oldPath).c_str());

    const struct {
        const char* name;
        std::string folder;
        const char* program;  // without ".exe", as the command names it
        bool runs;
    } cases[] = {
        {"in the current folder", current, "orvanebarecurrent", false},
        {"beside this program", ownFolder, "orvanebareown", false},
        {"in a PATH folder", onPath, "orvanebarepath", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = c.folder + "\\" + c.program + ".exe";
        ASSERT_TRUE(CopyFileA(self.c_str(), copy.c_str(), FALSE)) << copy;
        const std::string report = FreshReportPath(c.program);
        const std::string command =
            std::string(c.program) + " --report-start \"" + report + "\" one";
        EXPECT_EQ(launcher.startProcess(command, WindowState::NormalFocused), c.runs);
        if (c.runs) {
            const std::string text = WaitForReport(report);
            EXPECT_NE(text.find("arg=one\n"), std::string::npos) << text;
        }
        DeleteFileA(report.c_str());
    }

    SetCurrentDirectoryA(oldCurrent);
    SetEnvironmentVariableA("PATH", oldPath.c_str());
    for (const auto& c : cases) {
        const std::string copy = c.folder + "\\" + c.program + ".exe";
        // The started copy may still be ending; its file goes once it has.
        for (int k = 0; k < 300 && !DeleteFileA(copy.c_str()) &&
                        GetFileAttributesA(copy.c_str()) != INVALID_FILE_ATTRIBUTES;
             ++k) {
            Sleep(100);
        }
    }
    RemoveDirectoryA(current.c_str());
    RemoveDirectoryA(onPath.c_str());
}

// One test scratch folder under the temporary folder, removed with what it holds.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        path = std::string(temp) + "orvane-" + tag + "-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~ScratchFolder() {
        for (auto it = files.rbegin(); it != files.rend(); ++it) DeleteWhenFree(*it);
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryA(it->c_str());
        RemoveDirectoryA(path.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string folder(const std::string& name) {
        const std::string made = path + "\\" + name;
        CreateDirectoryA(made.c_str(), nullptr);
        folders.push_back(made);
        return made;
    }
    // A copy of this test program at `target`, to be started and report itself.
    bool copyOfSelf(const std::string& target) {
        files.push_back(target);
        return CopyFileA(SelfPath().c_str(), target.c_str(), FALSE) != FALSE;
    }
    // A started copy may still be ending; its file goes once it has.
    static void DeleteWhenFree(const std::string& file) {
        for (int k = 0; k < 300 && !DeleteFileA(file.c_str()) &&
                        GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
             ++k) {
            Sleep(100);
        }
    }
    std::string path;
    std::vector<std::string> files;
    std::vector<std::string> folders;
};

std::string SelfLine(const std::string& report) {
    const std::size_t at = report.find("self=");
    if (at == std::string::npos) return {};
    return report.substr(at + 5, report.find('\n', at) - at - 5);
}

TEST_F(LauncherTest, UnquotedProgramPathWithBlanksRunsTheLongestExistingProgram) {
    // "<scratch>\Tools Dir\viewer.exe ..." unquoted, with "<scratch>\Tools.exe" lying there
    // too: CreateProcessA alone would run the latter.
    ScratchFolder scratch("blankpath");
    const std::string viewer = scratch.folder("Tools Dir") + "\\viewer.exe";
    ASSERT_TRUE(scratch.copyOfSelf(viewer));
    ASSERT_TRUE(scratch.copyOfSelf(scratch.path + "\\Tools.exe"));
    const struct {
        const char* name;
        std::string program;  // as the command line names it
    } rows[] = {
        {"with its extension", viewer},
        {"without its extension", viewer.substr(0, viewer.size() - 4)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string report = FreshReportPath("blankpath");
        const std::string command = row.program + " --report-start \"" + report + "\" one";
        ASSERT_TRUE(launcher.startProcess(command, WindowState::NormalFocused));
        const std::string text = WaitForReport(report);
        EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, SelfLine(text).c_str(), -1,
                                 viewer.c_str(), -1),
                  CSTR_EQUAL)
            << text;
        // Its own arguments arrive as they were written, the program path not split.
        EXPECT_NE(text.find("\narg=one\n"), std::string::npos) << text;
        DeleteFileA(report.c_str());
    }
}

TEST_F(LauncherTest, BareNameComesFromTheSystemFolderBeforeTheWindowsFolder) {
    char windows[MAX_PATH] = {};
    char system[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string name = "orvanebareorder" + std::to_string(GetCurrentProcessId());
    const std::string inWindows = std::string(windows) + "\\" + name + ".exe";
    const std::string inSystem = std::string(system) + "\\" + name + ".exe";
    ASSERT_TRUE(CopyFileA(SelfPath().c_str(), inWindows.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(SelfPath().c_str(), inSystem.c_str(), FALSE));
    const std::string report = FreshReportPath("bareorder");
    EXPECT_TRUE(launcher.startProcess(name + " --report-start \"" + report + "\"",
                                      WindowState::NormalFocused));
    const std::string text = WaitForReport(report);
    // A 32-bit program on 64-bit Windows sees the system folder under its real name.
    char wow64[MAX_PATH] = {};
    const UINT wowLength = GetSystemWow64DirectoryA(wow64, MAX_PATH);
    const std::string inWow64 = std::string(wow64, wowLength) + "\\" + name + ".exe";
    const auto same = [](const std::string& a, const std::string& b) {
        return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
               CSTR_EQUAL;
    };
    const std::string started = SelfLine(text);
    EXPECT_TRUE(same(started, inSystem) || (wowLength > 0 && same(started, inWow64))) << text;
    EXPECT_FALSE(same(started, inWindows)) << text;
    DeleteFileA(report.c_str());
    ScratchFolder::DeleteWhenFree(inWindows);
    ScratchFolder::DeleteWhenFree(inSystem);
}

TEST_F(LauncherTest, TheAssociationServiceGivesTheOpenCommandExpanded) {
    // Stored as an expandable string naming its program through a variable, as installers
    // write it; the class registry alone refuses that type.
    SetEnvironmentVariableA("ORVANE_TEST_PROGRAM", SelfPath().c_str());
    const std::string report = FreshReportPath("assoc");
    WriteRaw(HKEY_CLASSES_ROOT, kExt, "", REG_SZ, kClass + '\0');
    WriteRaw(HKEY_CLASSES_ROOT, kClass + "\\shell\\open\\command", "", REG_EXPAND_SZ,
             "\"%ORVANE_TEST_PROGRAM%\" --report-start \"" + report + "\" \"%1\"" + '\0');
    const std::optional<std::string> command = launcher.associatedOpenCommand(kExt);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(*command, "\"" + SelfPath() + "\" --report-start \"" + report + "\" \"%1\"");
    EXPECT_EQ(launcher.associatedOpenCommand(".orvanenosuchext"), std::string());
    // End to end through the core: the page opens, maximized, as one argument.
    ASSERT_TRUE(LaunchDocument(launcher, "C:\\Help Folder\\Help" + kExt));
    const std::string text = WaitForReport(report);
    EXPECT_NE(text.find("show=3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("arg=C:\\Help Folder\\Help" + kExt + "\n"), std::string::npos) << text;
    DeleteFileA(report.c_str());
    SetEnvironmentVariableA("ORVANE_TEST_PROGRAM", nullptr);
}

TEST_F(LauncherTest, TheShellOpensADocumentMaximized) {
    ScratchFolder scratch("shellopen");
    const std::string document = scratch.path + "\\page" + kExt;
    HANDLE file =
        CreateFileA(document.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    scratch.files.push_back(document);
    const std::string report = FreshReportPath("shellopen");
    WriteRaw(HKEY_CLASSES_ROOT, kExt, "", REG_SZ, kClass + '\0');
    WriteRaw(HKEY_CLASSES_ROOT, kClass + "\\shell\\open\\command", "", REG_SZ,
             "\"" + SelfPath() + "\" --report-start \"" + report + "\" \"%1\"" + '\0');
    ASSERT_TRUE(launcher.openDocument(document));
    const std::string text = WaitForReport(report);
    EXPECT_NE(text.find("show=3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("arg=" + document + "\n"), std::string::npos) << text;
    DeleteFileA(report.c_str());
}

TEST_F(LauncherTest, ProgramFolderAndNameDescribeThisExecutable) {
    const std::string folder = launcher.programFolder();
    const std::string name = launcher.programName();
    EXPECT_EQ(name, "orvane_win32_os_tests");
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    // Joined the way the Run value joins them, they name a file that exists.
    const std::string joined = folder + "\\" + name + ".exe";
    EXPECT_NE(GetFileAttributesA(joined.c_str()), INVALID_FILE_ATTRIBUTES) << joined;
}

}  // namespace
}  // namespace orv::w32::test
