// The tray menus as Win32 builds them from the core's model: which items appear, in what
// order, with which ids, and how a chosen id maps back to the core's item.
#include "ports/win32/tray/popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::w32 {
namespace {

// One entry as read back; `id` is 0 for separators and submenu headers, which carry no command.
struct Drawn {
    std::string text;  // "-" for a separator, "> caption" for a submenu
    UINT id;
};

// Flattens depth first: a submenu's header comes first, then each child with two blanks before its
// text, so nesting shows in the strings alone.
std::vector<Drawn> Read(HMENU menu) {
    std::vector<Drawn> out;
    const int n = GetMenuItemCount(menu);
    for (int k = 0; k < n; ++k) {
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        // TRUE looks the item up by position; `cch` gives the buffer size in characters, 256 here,
        // terminator included.
        GetMenuItemInfoA(menu, static_cast<UINT>(k), TRUE, &info);
        // Separators are tested before submenus and carry no text.
        if (info.fType & MFT_SEPARATOR) {
            out.push_back({"-", 0});
        } else if (info.hSubMenu != nullptr) {
            out.push_back({std::string("> ") + text, 0});
            for (const Drawn& child : Read(info.hSubMenu))
                out.push_back({"  " + child.text, child.id});
        } else {
            out.push_back({text, info.wID});
        }
    }
    return out;
}

// A main item with drive index 0 and no children, visible unless told otherwise.
MenuItem Item(MenuItemId id, const std::string& caption, bool visible = true) {
    MenuItem item{id, caption, visible, 0, {}};
    return item;
}

// Every drive entry carries the same id and is told apart by its index.
MenuItem Drive(int index, const std::string& caption) {
    return MenuItem{MenuItemId::DriveEntry, caption, true, index, {}};
}

TEST(PopupMenu, LeavesHiddenItemsOutAndNestsTheDriveEntries) {
    Menu menu;
    menu.items = {
        Item(MenuItemId::Explore, "Explore CD", false),    Item(MenuItemId::Sep7, "-", false),
        Item(MenuItemId::Properties, "Orvane Properties"), Item(MenuItemId::Sep2, "-"),
        Item(MenuItemId::EjectOpen, "Eject / Open"),       Item(MenuItemId::Exit, "Exit Orvane")};
    // Children of "Eject / Open" (items[4]); the "-" entries are drawn as separators.
    menu.items[4].children = {Drive(0, "-"), Drive(1, "Eject D:\\ (R&D )"),
                              Drive(2, "Close D:\\ (R&D )"), Drive(3, "-")};
    HMENU built = BuildPopupMenu(menu);
    ASSERT_NE(built, nullptr);
    // Read before DestroyMenu, which frees the submenu as well.
    const std::vector<Drawn> drawn = Read(built);
    DestroyMenu(built);

    std::vector<std::string> texts;
    for (const Drawn& d : drawn) texts.push_back(d.text);
    // A volume label's '&' is shown as it is, not taken for a mnemonic marker.
    EXPECT_EQ(texts, (std::vector<std::string>{"Orvane Properties", "-", "> Eject / Open", "  -",
                                               "  Eject D:\\ (R&&D )", "  Close D:\\ (R&&D )",
                                               "  -", "Exit Orvane"}));
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(MenuChoiceOf(drawn[4].id)->id, MenuItemId::DriveEntry);
    EXPECT_EQ(MenuChoiceOf(drawn[4].id)->index, 1);
    EXPECT_EQ(MenuChoiceOf(drawn[5].id)->index, 2);
    EXPECT_EQ(MenuChoiceOf(drawn[7].id)->id, MenuItemId::Exit);
}

// One separator child is still enough to make the item a submenu rather than a plain entry.
TEST(PopupMenu, EjectOpenIsASubmenuEvenWithOnlyItsSeparator) {
    Menu menu;
    menu.items = {Item(MenuItemId::EjectOpen, "Eject / Open")};
    menu.items[0].children = {Drive(0, "-")};
    HMENU built = BuildPopupMenu(menu);
    ASSERT_NE(built, nullptr);
    const std::vector<Drawn> drawn = Read(built);
    DestroyMenu(built);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "> Eject / Open");
    EXPECT_EQ(drawn[1].text, "  -");
}

TEST(PopupMenu, EveryChoosableItemMapsBackToItself) {
    struct Row {
        const char* name;
        MenuItem item;
    };
    const Row rows[] = {
        {"first main item", Item(MenuItemId::Explore, "Explore CD")},
        {"exit", Item(MenuItemId::Exit, "Exit Orvane")},
        {"unlock", Item(MenuItemId::Unlock, "Unlock CD Drives")},
        {"cancel, the last id", Item(MenuItemId::Cancel, "Cancel")},
        {"first drive entry", Drive(1, "Eject D:\\ (X )")},
        {"a late drive entry", Drive(300, "Close Z:\\ (X )")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Round trip: MenuCommandId gives the id a built menu would carry, and MenuChoiceOf must
        // return the same id and index, also for a drive index as high as 300.
        const auto choice = MenuChoiceOf(MenuCommandId(row.item));
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->id, row.item.id);
        EXPECT_EQ(choice->index, row.item.index);
    }
}

TEST(PopupMenu, IdsThatNoItemCarriesMapToNothing) {
    // 0 is what a dismissed menu reports; IDOK and IDCANCEL come from dialogs.
    for (UINT id : {0u, 1u, 2u, 99u, 100u + static_cast<UINT>(MenuItemId::DriveEntry), 999u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(MenuChoiceOf(id).has_value());
    }
}

}  // namespace
}  // namespace orv::w32
