// The icon pictures of the tray icon: every colour frame, the padlock and the open padlock,
// each built once at start-up as a QIcon at the sizes desktops ask for, and the handles the
// core writes into the icon record to name them.
#pragma once

#include <QIcon>
#include <cstdint>
#include <map>

#include "core/seam.h"

namespace orv::lnx {

class Pictures {
public:
    Pictures();  // draws every picture; needs a QGuiApplication

    // 0 for a picture the program has not got (a colour outside 0 to 3, a frame past its
    // set's end).
    std::uint32_t handleOf(const Picture& picture) const;
    // The icon for a handle. Handle 0 and unknown handles give a fully transparent icon, so
    // that an icon "without a picture" still holds its place in the tray.
    const QIcon& iconOf(std::uint32_t handle) const;

private:
    std::map<std::uint32_t, QIcon> icons_;
    QIcon blank_;
};

}  // namespace orv::lnx
