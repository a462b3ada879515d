// Mounting and unmounting through UDisks2 on the system bus, as file managers do: a user
// at the desktop may unmount and mount removable discs there without root. Where UDisks2
// does not answer, the plain mounter is asked instead.
// Usage: `auto mounter = std::make_shared<UDisksMounter>();`
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ports/linux/mounter.h"

namespace orv::lnx {

class UDisksMounter : public Mounter {
public:
    explicit UDisksMounter(std::shared_ptr<Mounter> fallback = std::make_shared<PlainMounter>());

    bool unmount(const std::string& device) override;
    std::optional<std::string> mount(const std::string& device) override;

private:
    std::shared_ptr<Mounter> fallback_;
};

}  // namespace orv::lnx
