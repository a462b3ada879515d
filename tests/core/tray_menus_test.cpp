// The tray menus and clicks on the simulated machine.
#include <gtest/gtest.h>

#include "sim/sim_machine.h"

namespace orv {
namespace {

TEST(TrayMenus, MainMenuItemsInOrder) {
    TrayMenus menus;
    const Menu main = menus.Main();
    std::vector<std::string> captions;
    for (const auto& item : main.items) captions.push_back(item.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{
                            "Explore CD", "-", "Lock CD Drives", "-", "Disc Info:", "-",
                            "Orvane Properties", "-", "Eject - Primary CD", "Close - Primary CD",
                            "-", "Eject / Open", "Help", "-", "Exit Orvane"}));
}

}  // namespace
}  // namespace orv
