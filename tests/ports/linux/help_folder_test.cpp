// Finding the help page: beside the program (build tree), in <prefix>/share/orvane when the
// program runs from <prefix>/bin (installed), and the program's folder when neither holds it.
#include "ports/linux/launch/help_folder.h"

#include <gtest/gtest.h>

#include <vector>

#include "os_test_folder.h"

namespace orv::lnx {
namespace {

struct HelpFolderCase {
    const char* name;
    std::vector<std::string> pages;  // where Help.htm files exist, relative to the scratch root
    const char* programFolder;       // relative to the scratch root
    const char* expected;            // relative to the scratch root
};

class HelpFolderTest : public ::testing::TestWithParam<HelpFolderCase> {};

TEST_P(HelpFolderTest, FindsThePage) {
    const HelpFolderCase& c = GetParam();
    test::ScratchFolder folder;
    folder.write(std::string(c.programFolder) + "/orvane", "program");
    for (const std::string& page : c.pages) folder.write(page, "<html></html>");
    EXPECT_EQ(HelpFolder(folder / c.programFolder), folder / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, HelpFolderTest,
    ::testing::Values(
        HelpFolderCase{"BuildTree", {"build/linux/Help.htm"}, "build/linux", "build/linux"},
        HelpFolderCase{
            "InstalledInUsr", {"usr/share/orvane/Help.htm"}, "usr/bin", "usr/share/orvane"},
        HelpFolderCase{"InstalledInUsrLocal",
                       {"usr/local/share/orvane/Help.htm"},
                       "usr/local/bin",
                       "usr/local/share/orvane"},
        HelpFolderCase{"BesideTheProgramComesFirst",
                       {"usr/bin/Help.htm", "usr/share/orvane/Help.htm"},
                       "usr/bin",
                       "usr/bin"},
        // Only a bin folder stands for an installed program; other folders are not guessed at.
        HelpFolderCase{"NotABinFolder", {"opt/share/orvane/Help.htm"}, "opt/orvane", "opt/orvane"},
        HelpFolderCase{"FolderEndingInBin", {"ca/share/orvane/Help.htm"}, "cabin", "cabin"},
        HelpFolderCase{"NowhereToBeFound", {}, "usr/bin", "usr/bin"},
        // A folder of that name is not the page.
        HelpFolderCase{"FolderNamedLikeThePage",
                       {"usr/share/orvane/Help.htm/index.htm"},
                       "usr/bin",
                       "usr/bin"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orv::lnx
