// Records every event a Properties dialog view reports to its presenter, by name, so the
// ports' dialog tests can check that a user's action arrives once and a value the program
// sets arrives not at all.
#pragma once

#include <string>
#include <vector>

#include "core/seam.h"

namespace orv::sim {

struct RecordingPropertiesEvents : PropertiesEvents {
    std::vector<std::string> seen;
    void onCheck1Click() override { seen.push_back("Check1Click"); }
    void onCombo1Validate() override { seen.push_back("Combo1Validate"); }
    void onCombo2Click() override { seen.push_back("Combo2Click"); }
    void onCombo2Validate() override { seen.push_back("Combo2Validate"); }
    void onCombo3Click() override { seen.push_back("Combo3Click"); }
    void onCombo3Validate() override { seen.push_back("Combo3Validate"); }
    void onCombo4Click() override { seen.push_back("Combo4Click"); }
    void onMoreClick() override { seen.push_back("MoreClick"); }
    void onCheckUpdatesClick() override { seen.push_back("CheckUpdatesClick"); }
    void onHideItemClick(HideItem item) override {
        seen.push_back("HideItemClick" + std::to_string(static_cast<int>(item)));
    }
    void onOkClick() override { seen.push_back("OkClick"); }
    void onCloseButton() override { seen.push_back("CloseButton"); }
};

}  // namespace orv::sim
