// The autostart entry: on writes a Desktop Entry that starts the program by its path, off
// keeps the file and hides it, a linked entry stays a link, a FIFO is never waited on, and
// calls for other keys change nothing.
#include "ports/linux/settings/startup_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os_test_folder.h"
#include "ports/linux/settings/desktop_entry.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;

// The key path the entry answers to; a call naming another root, key or value leaves the file
// alone, as OtherKeysAndValuesAreNotOurs checks.
const char* const kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The program the entry would start, as a desktop would read the Exec key.
std::string StartedProgram(const std::string& fileText) {
    // Reads the Exec line the way a desktop would: find it in the [Desktop Entry] group, undo the
    // string escapes, then split it into arguments.
    const auto exec = FindKey(ReadGroup(fileText, "Desktop Entry"), "Exec");
    // Sentinel strings instead of a crash, so a failing EXPECT_EQ shows why no program was found.
    if (!exec) return "<no Exec>";
    const auto arguments = SplitExecLine(UnescapeString(*exec));
    // The path must come back as exactly one argument; a blank left unquoted would split it in
    // two.
    if (!arguments || arguments->size() != 1) return "<not one argument>";
    std::string program = arguments->front();
    // Each doubled percent stands for one. Erasing one character leaves the survivor at at, so the
    // search resumes at at+1: "%%%%" becomes "%%%" and then "%%", two percent signs as intended.
    for (std::size_t at = program.find("%%"); at != std::string::npos;
         at = program.find("%%", at + 1)) {
        program.erase(at, 1);
    }
    return program;
}

class AutostartTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // The autostart folder does not exist yet; the store must create it on the first write.
    AutostartEntry entry{folder / "config/autostart/orvane.desktop"};
    // Yields "<missing>" when there is no file, which several tests below compare against.
    std::string file() const { return folder.read("config/autostart/orvane.desktop"); }
};

TEST_F(AutostartTest, OnWritesADesktopEntryForTheProgram) {
    entry.saveString(kHkeyCurrentUser, kRunKey, "Orvane", "/usr/local/bin/orvane");
    // Switching on writes exactly these five lines, in this order.
    EXPECT_EQ(file(),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Orvane\n"
              "Exec=/usr/local/bin/orvane\n"
              "X-GNOME-Autostart-enabled=true\n");
}

// Each path carries characters the Exec line must escape or quote; StartedProgram must recover it
// unchanged.
TEST_F(AutostartTest, PathsWithBlanksQuotesAndPercentStartTheSameProgram) {
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"blank", "/home/u/My Programs/orvane"},
        {"double quotes", "/home/u/\"quoted\" dir/orvane"},
        {"single quote and dollar", "/home/o'neil/$bin/orvane"},
        {"backslash and percent", "/opt/a\\b/100%/orvane"},
    };
    // All cases rewrite the same entry, so each one also checks that switching on over an existing
    // entry leaves no Hidden key.
    for (const auto& c : cases) {
        entry.saveString(kHkeyCurrentUser, kRunKey, "Orvane", c.path);
        EXPECT_EQ(StartedProgram(file()), c.path) << c.name;
        EXPECT_EQ(file().find("Hidden"), std::string::npos) << c.name;
    }
}

TEST_F(AutostartTest, OffKeepsTheEntryDisabledAndOnAgainRestoresIt) {
    const std::string path = "/opt/My Apps/orvane";
    entry.saveString(kHkeyCurrentUser, kRunKey, "Orvane", path);
    // An empty value switches off, keeping the file and its Exec line.
    entry.saveString(kHkeyCurrentUser, kRunKey, "Orvane", "");
    const KeyValues off = ReadGroup(file(), "Desktop Entry");
    EXPECT_EQ(FindKey(off, "Hidden"), "true");
    EXPECT_EQ(FindKey(off, "X-GNOME-Autostart-enabled"), "false");
    EXPECT_EQ(StartedProgram(file()), path);  // the file still says what it would start

    // Switching on again must remove Hidden, not merely set it to false.
    entry.saveString(kHkeyCurrentUser, kRunKey, "Orvane", path);
    EXPECT_EQ(FindKey(ReadGroup(file(), "Desktop Entry"), "Hidden"), std::nullopt);
}

TEST_F(AutostartTest, OffWithoutAnEntryWritesNothing) {
    // With no entry, switching off must not create one.
    entry.saveString(kHkeyCurrentUser, kRunKey, "Orvane", "");
    EXPECT_EQ(file(), "<missing>");
}

TEST_F(AutostartTest, OtherKeysAndValuesAreNotOurs) {
    const struct {
        const char* name;
        std::uint32_t root;
        std::string key;
        std::string value;
    } cases[] = {
        {"other root", kHkeyClassesRoot, kRunKey, "Orvane"},
        {"other key", kHkeyCurrentUser, "Software\\Orvane", "Orvane"},
        {"other value", kHkeyCurrentUser, kRunKey, "Other"},
    };
    // Every case must leave no file at all, not just an unchanged one.
    for (const auto& c : cases) {
        entry.saveString(c.root, c.key, c.value, "/usr/bin/orvane");
        EXPECT_EQ(file(), "<missing>") << c.name;
    }
}

TEST_F(AutostartTest, ALinkedEntryStaysALinkOnAndOff) {
    MakeFolders(folder / "config/autostart");
    MakeFolders(folder / "dotfiles");
    // The target is relative to the link's own folder, so it names folder/dotfiles/orvane.desktop.
    ASSERT_EQ(::symlink("../../dotfiles/orvane.desktop",
                        (folder / "config/autostart/orvane.desktop").c_str()),
              0);
    // On comes first, so off has a path to keep; both times the text lands in the target while the
    // link itself stays a link.
    for (const std::string program : {"/usr/bin/orvane", ""}) {
        SCOPED_TRACE(program);
        entry.saveString(kHkeyCurrentUser, kRunKey, "Orvane", program);
        struct stat link {};
        ASSERT_EQ(::lstat((folder / "config/autostart/orvane.desktop").c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
        EXPECT_EQ(folder.read("dotfiles/orvane.desktop"),
                  AutostartFileText("/usr/bin/orvane", !program.empty()));
    }
}

// Runs in a child process, so that a blocking open ends in the alarm, not in a hung test.
void SwitchOffBesideAFifo(const std::string& path) {
    ::alarm(20);
    // Off and then on, each through a new entry object; after both, the FIFO must still be a FIFO,
    // and a blocking open ends in the alarm.
    AutostartEntry(path).saveString(kHkeyCurrentUser, kRunKey, "Orvane", "");
    AutostartEntry(path).saveString(kHkeyCurrentUser, kRunKey, "Orvane", "/usr/bin/orvane");
    struct stat info {};
    std::exit(::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode) ? 0 : 1);
}

TEST_F(AutostartTest, AFifoInTheEntrysPlaceIsNeitherWaitedOnNorReplaced) {
    MakeFolders(folder / "config/autostart");
    ASSERT_EQ(::mkfifo((folder / "config/autostart/orvane.desktop").c_str(), 0600), 0);
    EXPECT_EXIT(SwitchOffBesideAFifo(folder / "config/autostart/orvane.desktop"),
                ::testing::ExitedWithCode(0), "");
}

// "blocker" is a plain file, so the autostart folder can never be made inside it.
TEST_F(AutostartTest, AnUnwritableFolderFailsWithTheFileAndTheSystemsReason) {
    folder.write("blocker", "plain file");
    const std::string path = folder / "blocker/autostart/orvane.desktop";
    AutostartEntry blocked(path);
    EXPECT_FALSE(blocked.saveString(kHkeyCurrentUser, kRunKey, "Orvane", "/usr/bin/orvane"));
    EXPECT_EQ(blocked.lastWriteFailure().where, path);
    EXPECT_EQ(blocked.lastWriteFailure().reason, std::strerror(ENOTDIR));
    // Switching off fails here too, unlike SwitchingOffWithNoEntryIsNoFailure, where the folder
    // could exist.
    EXPECT_FALSE(blocked.saveString(kHkeyCurrentUser, kRunKey, "Orvane", ""));
    EXPECT_EQ(folder.read("blocker"), "plain file");
}

TEST_F(AutostartTest, SwitchingOffWithNoEntryIsNoFailure) {
    // Nothing to hide counts as success, not as a failed write.
    EXPECT_TRUE(AutostartEntry(folder / "config/autostart/orvane.desktop")
                    .saveString(kHkeyCurrentUser, kRunKey, "Orvane", ""));
}

}  // namespace
}  // namespace orv::lnx
