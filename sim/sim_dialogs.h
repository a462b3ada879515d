// A recording Properties dialog for the core's tests: it keeps every widget's state, lets a
// test act as the user (tick, pick, leave a list, press OK), and a factory that remembers
// the last dialog it made. The presenter owns the view; the factory only points at it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/seam.h"

namespace orv::sim {

class SimPropertiesView : public PropertiesView {
public:
    explicit SimPropertiesView(PropertiesEvents& events);

    // ---- PropertiesView (what the presenter sets and reads) ------------------------------
    void setChecked(DialogCheck box, bool on) override { checks[Index(box)] = on; }
    bool isChecked(DialogCheck box) const override { return checks[Index(box)]; }
    void setSelection(DialogCombo combo, int index) override;
    int selection(DialogCombo combo) const override { return selections[Index(combo)]; }
    void addComboItem(DialogCombo combo, const std::string& text) override {
        lists[Index(combo)].push_back(text);
    }
    void clearComboItems(DialogCombo combo) override {
        lists[Index(combo)].clear();
        selections[Index(combo)] = -1;
    }
    int comboCount(DialogCombo combo) const override {
        return static_cast<int>(lists[Index(combo)].size());
    }
    void setComboText(DialogCombo combo, const std::string& text) override {
        texts[Index(combo)] = text;
    }
    std::string comboText(DialogCombo combo) const override { return texts[Index(combo)]; }
    void setText1(const std::string& text) override { text1Value = text; }
    std::string text1() const override { return text1Value; }
    void setText1Enabled(bool enabled) override { text1IsEnabled = enabled; }
    bool text1Enabled() const override { return text1IsEnabled; }
    void setHideItemChecked(HideItem item, bool on) override { hideChecks[Index(item)] = on; }
    bool hideItemChecked(HideItem item) const override { return hideChecks[Index(item)]; }
    std::optional<DialogCombo> focusedList() const override { return focus; }
    void show() override {
        ++showCalls;
        shown = true;
    }
    void popupMoreMenu(int xTwips, int yTwips) override { popups.push_back({xTwips, yTwips}); }
    void close() override {
        closed = true;
        shown = false;
    }

    // ---- The user's actions, each raising what the real dialog raises ---------------------
    void clickCheck(DialogCheck box);         // toggles; Check1 reports its click
    void pick(DialogCombo combo, int index);  // a list entry; Combo2..4 report a click
    void leave(DialogCombo combo);            // focus moves on: Combo1..3 validate
    // Enter, or OK pressed where the focus is: a list the user picked in keeps the focus
    // until leave(). A mouse click on OK is leave() of that list first, then pressOk().
    void type(const std::string& text) { text1Value = text; }
    void pressOk() { events_.onOkClick(); }
    void pressClose() { events_.onCloseButton(); }
    void pressMore() { events_.onMoreClick(); }
    void chooseCheckForUpdates() { events_.onCheckUpdatesClick(); }
    void chooseHideItem(HideItem item) { events_.onHideItemClick(item); }

    // Text of the selected entry, "" when nothing is selected.
    std::string selectedText(DialogCombo combo) const;

    std::array<bool, 6> checks{};
    std::array<int, 4> selections{-1, -1, -1, -1};
    std::array<std::vector<std::string>, 4> lists;
    std::array<std::string, 4> texts;
    std::string text1Value = "5";  // the design text
    bool text1IsEnabled = true;
    std::array<bool, 6> hideChecks{};
    bool shown = false;
    int showCalls = 0;
    bool closed = false;
    std::optional<DialogCombo> focus;  // set by pick, cleared by leave
    struct Popup {
        int x, y;
    };
    std::vector<Popup> popups;

private:
    template <typename E>
    static std::size_t Index(E e) {
        return static_cast<std::size_t>(e);
    }

    PropertiesEvents& events_;
};

class SimDialogs : public DialogFactory {
public:
    std::unique_ptr<PropertiesView> createPropertiesView(PropertiesEvents& events) override;

    SimPropertiesView* last = nullptr;  // the dialog made last; owned by its presenter
    int created = 0;
};

}  // namespace orv::sim
