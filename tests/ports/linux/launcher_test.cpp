// The launcher through GIO against a private XDG tree: a recording program is the default
// application for web pages, folders and https addresses; documents and folders whose names
// hold shell and quoting characters reach it as one unchanged argument; with no application
// for a type nothing starts. Then Explore's mount, which may answer later, on a stand-in
// mounter. GIO reads the XDG folders once per process, so one tree serves every test here.
#include "ports/linux/launch/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "os_test_folder.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;

// The private desktop: set up before any test touches GIO, removed after the last.
class PrivateDesktop : public ::testing::Environment {
public:
    void SetUp() override {
        folder = std::make_unique<ScratchFolder>();
        const ScratchFolder& f = *folder;
        // Writes its arguments, one a line, to $RECORD_OUT once it has run.
        const std::string record = f.write(
            "bin/record",
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$RECORD_OUT.part\" "
            "&& mv \"$RECORD_OUT.part\" \"$RECORD_OUT\"\n");
        ::chmod(record.c_str(), 0755);
        f.write("data/applications/orvane-record-files.desktop",
                "[Desktop Entry]\nType=Application\nName=Record files\nExec=" + record +
                    " %f\nMimeType=text/html;inode/directory;\n");
        f.write("data/applications/orvane-record-urls.desktop",
                "[Desktop Entry]\nType=Application\nName=Record addresses\nExec=" + record +
                    " %u\nMimeType=x-scheme-handler/https;\n");
        f.write("config/mimeapps.list",
                "[Default Applications]\ntext/html=orvane-record-files.desktop\n"
                "inode/directory=orvane-record-files.desktop\n"
                "x-scheme-handler/https=orvane-record-urls.desktop\n");
        // The type of a page by its name, as the shared MIME database says it.
        f.write("data/mime/globs2", "50:text/html:*.htm\n50:text/html:*.html\n");
        // Nothing of this machine's own desktop: its applications would really start.
        setenv("XDG_DATA_HOME", (f / "data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (f / "sysdata").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (f / "config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (f / "sysconfig").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
    void TearDown() override { folder.reset(); }
    static inline std::unique_ptr<ScratchFolder> folder;
};

[[maybe_unused]] const auto* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new PrivateDesktop);

class LauncherTest : public ::testing::Test {
protected:
    const ScratchFolder& desktop() const { return *PrivateDesktop::folder; }
    // Each launch records into a file of its own, named afresh for every call.
    std::string freshRecord() {
        const std::string out = scratch / ("record-" + std::to_string(++records_));
        setenv("RECORD_OUT", out.c_str(), 1);
        return out;
    }
    // What the recorder wrote; waits for the started program, which runs on its own.
    std::string recorded(const std::string& out) const {
        for (int k = 0; k < 400 && ::access(out.c_str(), F_OK) != 0; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ReadWholeFile(out).value_or("<never ran>");
    }
    ScratchFolder scratch;

private:
    int records_ = 0;
};

// A folder name that a shell or a command-line splitter would take apart.
const std::string kAwkwardName = "say \"hi\" back\\slash $HOME `id`";

TEST_F(LauncherTest, DocumentsAndFoldersReachTheDefaultApplicationUnchanged) {
    const std::string page = scratch.write(kAwkwardName + "/Help.htm", "<html></html>");
    const std::string folder = scratch / (kAwkwardName + "/disc");
    MakeFolders(folder);
    const struct {
        const char* name;
        std::string document;
        std::string argument;  // what the application receives
    } rows[] = {
        {"help page", page, page},
        {"folder", folder, folder},
        {"web address", "https://orvane.example/updates.html?a=1&b=$x",
         "https://orvane.example/updates.html?a=1&b=$x"},
    };
    LinuxLauncher launcher(nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string out = freshRecord();
        EXPECT_TRUE(launcher.openDocument(row.document));
        EXPECT_EQ(recorded(out), row.argument + "\n");
    }
}

TEST_F(LauncherTest, WithoutAnApplicationForTheTypeNothingStarts) {
    const std::string other = scratch.write("notes.orvane-unknown", "\x01\x02 bytes");
    const struct {
        const char* name;
        std::string document;
    } rows[] = {
        {"file of a type nobody opens", other},
        {"address of a scheme nobody handles", "orvane-nothing://page"},
        {"missing file", scratch / "gone.htm-not"},
        {"empty text", ""},
    };
    LinuxLauncher launcher(nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string out = freshRecord();
        EXPECT_FALSE(launcher.openDocument(row.document));
        EXPECT_NE(::access(out.c_str(), F_OK), 0) << "something was started";
    }
}

// Answers as told: at once, or later when the test calls finish (as UDisks2 does).
class StandInMounter : public Mounter {
public:
    void unmount(const std::string&, UnmountDone done) override { done(false, "not here"); }
    void mount(const std::string& device, MountDone done) override {
        asked.push_back(device);
        pending = std::move(done);
    }
    void finish(const std::optional<std::string>& folder, const std::string& reason) {
        MountDone done = std::move(pending);
        pending = nullptr;
        done(folder, reason);
    }
    std::vector<std::string> asked;
    MountDone pending;
};

TEST_F(LauncherTest, ExploreOpensTheFolderWhenTheMountFinishesOrSaysWhyNot) {
    const std::string device = scratch.write("dev/sr0", "");
    const std::string mounted = scratch / (kAwkwardName + "/media");
    MakeFolders(mounted);
    scratch.write("mountinfo", "");
    auto mounter = std::make_shared<StandInMounter>();
    LinuxLauncher launcher(mounter, scratch / "mountinfo");
    std::vector<std::string> reports;
    launcher.setFailureReport(
        [&](DriveWork work, const std::string& drive, const std::string& reason) {
            reports.push_back((work == DriveWork::Explore ? "explore " : "tray ") + drive + ": " +
                              reason);
        });

    // Mounted later: the call returns at once, the folder opens when the mount is done.
    std::string out = freshRecord();
    EXPECT_TRUE(launcher.openDriveFolder(device));
    EXPECT_EQ(mounter->asked, std::vector<std::string>{device});
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
    mounter->finish(mounted, "");
    EXPECT_EQ(recorded(out), mounted + "\n");
    EXPECT_TRUE(reports.empty());

    // Refused: nothing opens, and the reason goes to the report.
    out = freshRecord();
    EXPECT_TRUE(launcher.openDriveFolder(device));
    mounter->finish(std::nullopt, "Not authorized to perform operation");
    EXPECT_EQ(reports, std::vector<std::string>{"explore " + device +
                                                ": Not authorized to perform operation"});
    EXPECT_NE(::access(out.c_str(), F_OK), 0);

    // Already mounted (the table escapes blanks and backslashes): no mount is asked for,
    // the folder opens at once.
    mounter->asked.clear();
    std::string escaped;
    for (char c : mounted) {
        if (c == ' ') {
            escaped += "\\040";
        } else if (c == '\\') {
            escaped += "\\134";
        } else {
            escaped += c;
        }
    }
    scratch.write("mountinfo", "30 1 11:0 / " + escaped + " ro - iso9660 " + device + " ro\n");
    out = freshRecord();
    EXPECT_TRUE(launcher.openDriveFolder(device));
    EXPECT_EQ(recorded(out), mounted + "\n");
    EXPECT_TRUE(mounter->asked.empty());
    EXPECT_FALSE(launcher.openDriveFolder(""));
}

TEST_F(LauncherTest, StartProcessSplitsAsAShellWouldButRunsNoShell) {
    const std::string out = freshRecord();
    const std::string record = desktop() / "bin/record";
    LinuxLauncher launcher(nullptr);
    ASSERT_TRUE(launcher.startProcess(record + " \"a b\" '$HOME' ;x", WindowState::NormalFocused));
    EXPECT_EQ(recorded(out), "a b\n$HOME\n;x\n");
    EXPECT_FALSE(
        launcher.startProcess("orvane-no-such-program-anywhere", WindowState::NormalFocused));
    EXPECT_FALSE(launcher.startProcess("\"/usr/bin/true", WindowState::NormalFocused));
    EXPECT_FALSE(launcher.startProcess("", WindowState::NormalFocused));
}

TEST_F(LauncherTest, ProgramFolderAndNameComeFromTheExecutableLink) {
    const std::string exe = scratch.write("opt/my apps/orvane", "");
    ::symlink(exe.c_str(), (scratch / "exe").c_str());
    LinuxLauncher launcher(nullptr, "/proc/self/mountinfo", scratch / "exe");
    EXPECT_EQ(launcher.programFolder(), scratch / "opt/my apps");
    EXPECT_EQ(launcher.programName(), "orvane");
    // An upgrade replaced the file: the link now names a deleted file, the path stays.
    ASSERT_EQ(::unlink((scratch / "exe").c_str()), 0);
    ASSERT_EQ(::symlink((exe + " (deleted)").c_str(), (scratch / "exe").c_str()), 0);
    EXPECT_EQ(launcher.programFolder(), scratch / "opt/my apps");
    EXPECT_EQ(launcher.programName(), "orvane");
    LinuxLauncher missing(nullptr, "/proc/self/mountinfo", scratch / "no-link");
    EXPECT_EQ(missing.programFolder(), "");
    EXPECT_EQ(missing.programName(), "");
}

TEST_F(LauncherTest, HelpFolderFollowsTheRunningProgram) {
    scratch.write("prefix/bin/orvane", "program");
    scratch.write("prefix/share/orvane/Help.htm", "<html></html>");
    ASSERT_EQ(::symlink((scratch / "prefix/bin/orvane").c_str(), (scratch / "exe").c_str()), 0);
    LinuxLauncher launcher(nullptr, "/proc/self/mountinfo", scratch / "exe");
    EXPECT_EQ(launcher.helpFolder(), scratch / "prefix/share/orvane");
    // The autostart entry still names the program itself.
    EXPECT_EQ(launcher.programFolder(), scratch / "prefix/bin");
}

}  // namespace
}  // namespace orv::lnx
