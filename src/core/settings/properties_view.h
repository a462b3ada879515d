// The Properties dialog as the core sees it: a view that a port draws (Qt widgets, a Win32
// dialog, or a recording fake in tests) and the events it reports back to the presenter.
// The view holds widget state only; every decision lives in PropertiesPresenter.
#pragma once

#include <optional>
#include <string>

namespace orv {

// The dialog's controls keep the numbered names the program gives them; what each one is:
enum class DialogCheck {
    Check1,  // "Close CD Tray after" (Text1 seconds): the auto-close countdown
    Check2,  // load at start-up: the start-with-the-system entry
    Check3,  // close the tray when the pointer moves over the icon
    Check4,  // explore the disc when its tray is closed
    Check5,  // eject the primary drive at log-off or shut-down
    Check6,  // the disc information balloon at start-up
};
enum class DialogCombo {
    Combo1,  // what a click on the icon does: "Explore CD" or "Eject CD"
    Combo2,  // the spinning disc's colour: Gold, Silver, Bronze, DarkSilver
    Combo3,  // the spin speed: Slow, Medium, Fast, Fastest
    Combo4,  // the primary drive: a list of the CD drives with an editable text
};
// The six items of the "Add/Remove Main Menu" submenu, in their menu order.
enum class HideItem { Explore, Lock, DiscInfo, Help, EjectOpen, Close };

// Calls from the presenter to the view. Setting a value from here never raises the matching
// event back into the presenter: the presenter runs the click actions itself where the
// program wants them (a port must block its own change signals while applying these).
class PropertiesView {
public:
    virtual ~PropertiesView() = default;

    virtual void setChecked(DialogCheck box, bool on) = 0;
    virtual bool isChecked(DialogCheck box) const = 0;

    // -1 selects nothing. Lists were filled by the view itself with the fixed captions,
    // except Combo4, which the presenter fills with addComboItem.
    virtual void setSelection(DialogCombo combo, int index) = 0;
    virtual int selection(DialogCombo combo) const = 0;
    virtual void addComboItem(DialogCombo combo, const std::string& text) = 0;
    // Empties the list of a combo with an editable text (Combo4); its edit text stays.
    virtual void clearComboItems(DialogCombo combo) = 0;
    virtual int comboCount(DialogCombo combo) const = 0;
    // The edit text of Combo4 (the drop-down combo with an editable text).
    virtual void setComboText(DialogCombo combo, const std::string& text) = 0;
    virtual std::string comboText(DialogCombo combo) const = 0;

    // Text1: the seconds after an eject before the tray closes (beside Check1).
    virtual void setText1(const std::string& text) = 0;
    virtual std::string text1() const = 0;
    virtual void setText1Enabled(bool enabled) = 0;
    virtual bool text1Enabled() const = 0;

    virtual void setHideItemChecked(HideItem item, bool on) = 0;
    virtual bool hideItemChecked(HideItem item) const = 0;

    // The list that holds the keyboard focus inside the dialog (a drop-down combo's edit
    // field counts as its combo), or nothing when the focus is on any other control.
    virtual std::optional<DialogCombo> focusedList() const = 0;

    // Shows the dialog modeless, without an owner, centred (no-op when already shown).
    virtual void show() = 0;
    // Pops up the hidden "More >>" menu with its top-left corner at (x, y), in twips of
    // the dialog's client coordinates.
    virtual void popupMoreMenu(int xTwips, int yTwips) = 0;
    // Destroys the dialog's window; the presenter has already run its unload steps.
    virtual void close() = 0;
};

// Events from the view to the presenter, one per user action the dialog reacts to.
class PropertiesEvents {
public:
    virtual ~PropertiesEvents() = default;
    virtual void onCheck1Click() = 0;
    virtual void onCombo1Validate() = 0;  // focus left Combo1 for another control of the dialog
    virtual void onCombo2Click() = 0;     // user picked a list entry
    virtual void onCombo2Validate() = 0;
    virtual void onCombo3Click() = 0;
    virtual void onCombo3Validate() = 0;
    virtual void onCombo4Click() = 0;  // user picked a list entry (typing is no click)
    virtual void onMoreClick() = 0;
    virtual void onCheckUpdatesClick() = 0;
    virtual void onHideItemClick(HideItem item) = 0;
    virtual void onOkClick() = 0;
    virtual void onCloseButton() = 0;  // title-bar close button or Escape
};

}  // namespace orv
