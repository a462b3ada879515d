// PLACEHOLDER until the recording dialog view is written.
#pragma once
#include "core/seam.h"
namespace orv::sim {
class SimDialogs : public DialogFactory {
public:
    std::unique_ptr<PropertiesView> createPropertiesView(PropertiesEvents&) override { return nullptr; }
};
}  // namespace orv::sim
