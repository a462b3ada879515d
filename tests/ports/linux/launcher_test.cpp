// The launcher against a fake XDG tree: MIME globs, mimeapps.list defaults in their order,
// desktop files with field codes; the core's document launch through it; starting programs
// without a shell; and the drive opened in the file manager.
#include "ports/linux/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/automation/launch.h"
#include "os_test_folder.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;

class RefusingMounter : public Mounter {
public:
    bool unmount(const std::string&) override { return false; }
    std::optional<std::string> mount(const std::string& device) override {
        asked.push_back(device);
        return std::nullopt;
    }
    std::vector<std::string> asked;
};

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("data/mime/globs2",
                     "# weight:type:glob\n"
                     "50:text/html:*.html\n"
                     "50:text/html:*.htm\n"
                     "40:application/x-lesser:*.html\n"
                     "50:text/plain:*.txt\n"
                     "60:text/x-readme:*.TXT:cs\n"
                     "50:image/x-nobody:*.nob\n");
        folder.write("config/mimeapps.list",
                     "[Default Applications]\n"
                     "text/html=not-installed.desktop;browser.desktop;\n"
                     "inode/directory=files.desktop\n");
        folder.write("data/applications/browser.desktop",
                     "[Desktop Entry]\nType=Application\nName=Browser\nExec=browser --new %U\n");
        folder.write("data/applications/files.desktop",
                     "[Desktop Entry]\nExec=files --select %f %i --class %c\n");
        folder.write("sysdata/applications/mimeinfo.cache",
                     "[MIME Cache]\ntext/plain=editor.desktop;\n");
        folder.write("sysdata/applications/editor.desktop",
                     "[Desktop Entry]\nExec=\"/opt/my editor/ed\" --line=100%% %F\n");
        folder.write("sysdata/applications/vendor/viewer.desktop",
                     "[Desktop Entry]\nExec=viewer %u\n");
        folder.write("sysdata/applications/gone.desktop", "[Desktop Entry]\nExec=gone %u\n");
        folder.write("data/applications/gone.desktop", "[Desktop Entry]\nHidden=true\n");
        folder.write("proc/mountinfo", "");
    }
    XdgDirs dirs(std::vector<std::string> desktops = {}) const {
        return {folder / "config",
                {folder / "sysconfig"},
                folder / "data",
                {folder / "sysdata"},
                std::move(desktops)};
    }
    LinuxLauncher launcher(std::vector<std::string> desktops = {}) const {
        return LinuxLauncher(dirs(std::move(desktops)), mounter, folder / "proc/mountinfo",
                             folder / "exe");
    }
    // A program that writes its arguments, one a line, to `out` once it has run.
    std::string recorder(const std::string& out) const {
        const std::string script = folder.write(
            "bin/record", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                              ".part' && mv '" + out + ".part' '" + out + "'\n");
        ::chmod(script.c_str(), 0755);
        return script;
    }
    // What the recorder wrote; waits for the started program, which runs on its own.
    std::string recorded(const std::string& out) const {
        for (int k = 0; k < 200 && ::access(out.c_str(), F_OK) != 0; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ReadWholeFile(out).value_or("<never ran>");
    }

    ScratchFolder folder;
    std::shared_ptr<RefusingMounter> mounter = std::make_shared<RefusingMounter>();
};

TEST_F(LauncherTest, AssociationKeysAnswerFromTheXdgFiles) {
    const struct {
        const char* name;
        std::string subKey;
        std::optional<std::string> value;  // nullopt: the key cannot be opened
    } cases[] = {
        {"extension: first installed default", ".html", "browser.desktop"},
        {"extension in other case", ".HTM", "browser.desktop"},
        {"default from the installed cache", ".txt", "editor.desktop"},
        {"case-sensitive glob, type without application", ".TXT", std::nullopt},
        {"unknown extension", ".xyz", std::nullopt},
        {"type nobody opens", ".nob", std::nullopt},
        {"command: URL list code", "browser.desktop\\shell\\open\\command", "browser --new %1"},
        {"command: other codes removed", "files.desktop\\shell\\open\\command",
         "files --select %1  --class "},
        {"command: quoted program, doubled percent", "editor.desktop\\shell\\open\\command",
         "\"/opt/my editor/ed\" --line=100% %1"},
        {"command: id of a desktop file in a vendor folder",
         "vendor-viewer.desktop\\shell\\open\\command", "viewer %1"},
        {"command: hidden by the user's own file", "gone.desktop\\shell\\open\\command",
         std::nullopt},
        {"command: not installed", "not-installed.desktop\\shell\\open\\command", std::nullopt},
        {"command: climbing out of the folder", "../x.desktop\\shell\\open\\command", std::nullopt},
        {"empty key", "", std::nullopt},
        {"a bare dot", ".", std::nullopt},
    };
    LinuxLauncher l = launcher();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClassesValue value = l.queryClassesValue(c.subKey, "");
        ASSERT_EQ(value.keyOpened, c.value.has_value());
        if (!c.value) continue;
        EXPECT_TRUE(value.present && value.readOk);
        EXPECT_EQ(value.type, 1u);
        EXPECT_EQ(value.data, *c.value);
    }
    // Only the default value exists.
    const ClassesValue named = l.queryClassesValue(".html", "Content Type");
    EXPECT_TRUE(named.keyOpened);
    EXPECT_FALSE(named.present);
}

TEST_F(LauncherTest, MimeappsFilesCountInTheirStandardOrder) {
    folder.write("data/applications/gnome-browser.desktop", "[Desktop Entry]\nExec=gb %u\n");
    folder.write("data/applications/system-browser.desktop", "[Desktop Entry]\nExec=sb %u\n");
    folder.write("sysconfig/mimeapps.list",
                 "[Default Applications]\ntext/html=system-browser.desktop\n"
                 "text/plain=system-browser.desktop\n");
    folder.write("config/gnome-mimeapps.list",
                 "[Default Applications]\ntext/html=gnome-browser.desktop\n");
    // The desktop's own list comes before the general one; the user's before the system's.
    EXPECT_EQ(launcher({"gnome"}).queryClassesValue(".html", "").data, "gnome-browser.desktop");
    EXPECT_EQ(launcher({"kde"}).queryClassesValue(".html", "").data, "browser.desktop");
    // A default in any list beats the cache of what is merely able to open the type.
    EXPECT_EQ(launcher().queryClassesValue(".txt", "").data, "system-browser.desktop");
}

TEST_F(LauncherTest, TheHelpPageOpensWithTheDefaultBrowserAsOneArgument) {
    const std::string out = folder / "args";
    folder.write("data/applications/browser.desktop",
                 "[Desktop Entry]\nExec=" + recorder(out) + " --new-window %U\n");
    const std::string help = folder.write("My Program Files/Help.htm", "<html></html>");
    LinuxLauncher l = launcher();
    ASSERT_TRUE(LaunchDocument(l, help));
    EXPECT_EQ(recorded(out), "--new-window\n" + help + "\n");
}

TEST_F(LauncherTest, StartProcessUsesNoShell) {
    const std::string out = folder / "args";
    const std::string script = recorder(out);
    LinuxLauncher l = launcher();
    ASSERT_TRUE(l.startProcess(script + " \"a b\" '$HOME' ;x `id`", WindowState::NormalFocused));
    EXPECT_EQ(recorded(out), "a b\n'$HOME'\n;x\n`id`\n");
}

TEST_F(LauncherTest, StartProcessFailsForWhatCannotStart) {
    const struct {
        const char* name;
        std::string commandLine;
    } cases[] = {
        {"missing program", "orvane-no-such-program-anywhere --flag"},
        {"missing absolute path", "/nonexistent/folder/program"},
        {"unterminated quote", "\"/usr/bin/true"},
        {"empty", ""},
        {"a folder", "/tmp"},
    };
    LinuxLauncher l = launcher();
    for (const auto& c : cases) {
        EXPECT_FALSE(l.startProcess(c.commandLine, WindowState::MaximizedFocused)) << c.name;
    }
}

TEST_F(LauncherTest, TheFolderCommandPutsTheFolderInAsOneArgument) {
    const std::string disc = "/media/u/My \"Disc\" $1";
    EXPECT_EQ(launcher().folderCommand(disc),
              (std::vector<std::string>{"files", "--select", disc, "--class"}));
    ::unlink((folder / "config/mimeapps.list").c_str());
    EXPECT_EQ(launcher().folderCommand(disc), (std::vector<std::string>{"xdg-open", disc}));
}

TEST_F(LauncherTest, OpenDriveFolderOpensTheMountPointOrMountsFirst) {
    const std::string out = folder / "args";
    folder.write("data/applications/files.desktop",
                 "[Desktop Entry]\nExec=" + recorder(out) + " %U\n");
    const std::string device = folder.write("dev/sr0", "");
    folder.write("proc/mountinfo",
                 "31 25 11:0 / /media/u/MY\\040DISC ro - iso9660 " + device + " ro\n");
    LinuxLauncher l = launcher();
    ASSERT_TRUE(l.openDriveFolder(device));
    EXPECT_EQ(recorded(out), "/media/u/MY DISC\n");
    EXPECT_TRUE(mounter->asked.empty());

    // Not mounted, and the mount is refused: nothing opens.
    EXPECT_FALSE(l.openDriveFolder(folder / "dev/sr1"));
    EXPECT_EQ(mounter->asked, (std::vector<std::string>{folder / "dev/sr1"}));
    EXPECT_FALSE(l.openDriveFolder(""));
}

TEST_F(LauncherTest, ProgramFolderAndNameComeFromTheExecutableLink) {
    ASSERT_EQ(::symlink("/opt/orvane dir/orvane", (folder / "exe").c_str()), 0);
    LinuxLauncher l = launcher();
    EXPECT_EQ(l.programFolder(), "/opt/orvane dir");
    EXPECT_EQ(l.programName(), "orvane");
    // An upgrade replaced the file: the link now names a deleted file, the path stays.
    ASSERT_EQ(::unlink((folder / "exe").c_str()), 0);
    ASSERT_EQ(::symlink("/opt/orvane dir/orvane (deleted)", (folder / "exe").c_str()), 0);
    EXPECT_EQ(l.programFolder(), "/opt/orvane dir");
    EXPECT_EQ(l.programName(), "orvane");

    LinuxLauncher missing(dirs(), mounter, folder / "proc/mountinfo", folder / "no-link");
    EXPECT_EQ(missing.programFolder(), "");
    EXPECT_EQ(missing.programName(), "");
}

}  // namespace
}  // namespace orv::lnx
