// The recording Properties dialog of the simulated machine.
#include "sim/sim_dialogs.h"

namespace orv::sim {

// Combo1 to Combo3 start with fixed entries and Combo4 starts with only its edit text; every
// selection stays -1 until a test or the presenter picks one.
SimPropertiesView::SimPropertiesView(PropertiesEvents& events) : events_(events) {
    lists[Index(DialogCombo::Combo1)] = {"Explore CD", "Eject CD"};
    lists[Index(DialogCombo::Combo2)] = {"Gold", "Silver", "Bronze", "DarkSilver"};
    lists[Index(DialogCombo::Combo3)] = {"Slow", "Medium", "Fast", "Fastest"};
    texts[Index(DialogCombo::Combo4)] = "Combo4";  // the design text
}

void SimPropertiesView::setSelection(DialogCombo combo, int index) {
    const int count = comboCount(combo);
    // An index outside the list clears the selection instead of keeping the old one: with Combo3's
    // four entries, index 4 or -2 both give -1.
    selections[Index(combo)] = index >= 0 && index < count ? index : -1;
    // A drop-down combo shows the picked entry in its edit text.
    if (combo == DialogCombo::Combo4 && selections[Index(combo)] >= 0) {
        texts[Index(combo)] = lists[Index(combo)][static_cast<std::size_t>(index)];
    }
}

std::string SimPropertiesView::selectedText(DialogCombo combo) const {
    const int k = selections[Index(combo)];
    return k < 0 ? std::string() : lists[Index(combo)][static_cast<std::size_t>(k)];
}

// Every box toggles, but only Check1 raises an event, and it does so after the toggle, so the
// handler reads the new state.
void SimPropertiesView::clickCheck(DialogCheck box) {
    checks[Index(box)] = !checks[Index(box)];
    if (box == DialogCheck::Check1) events_.onCheck1Click();
}

void SimPropertiesView::pick(DialogCombo combo, int index) {
    // The focus is set before the selection and the event, so a handler that asks focusedList()
    // sees this list.
    focus = combo;
    setSelection(combo, index);
    switch (combo) {
        case DialogCombo::Combo1: break;  // reacts only when the focus leaves it
        case DialogCombo::Combo2: events_.onCombo2Click(); break;
        case DialogCombo::Combo3: events_.onCombo3Click(); break;
        case DialogCombo::Combo4: events_.onCombo4Click(); break;
    }
}

void SimPropertiesView::leave(DialogCombo combo) {
    // The focus is cleared before the validate event, so the handler sees no focused list; leaving
    // a list that never had the focus still validates it.
    if (focus == combo) focus.reset();
    switch (combo) {
        case DialogCombo::Combo1: events_.onCombo1Validate(); break;
        case DialogCombo::Combo2: events_.onCombo2Validate(); break;
        case DialogCombo::Combo3: events_.onCombo3Validate(); break;
        case DialogCombo::Combo4: break;
    }
}

std::unique_ptr<PropertiesView> SimDialogs::createPropertiesView(PropertiesEvents& events) {
    auto view = std::make_unique<SimPropertiesView>(events);
    // The factory keeps a raw pointer only; the returned view owns itself through its caller, so
    // last dangles once that presenter drops it.
    last = view.get();
    ++created;
    return view;
}

}  // namespace orv::sim
