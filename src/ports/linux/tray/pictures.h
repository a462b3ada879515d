// The icon pictures of the tray icon: every colour frame, the padlock and the open padlock,
// and the handles the core writes into the icon record to name them. Each picture becomes a
// QIcon on first use and stays for the whole run; its pixels are drawn per size on demand.
#pragma once

#include <QIcon>
#include <cstdint>
#include <map>
#include <optional>

#include "core/seam.h"

namespace orv::lnx {

class Pictures {
public:
    Pictures();  // draws nothing yet: the icon's first picture is drawn when first shown

    // 0 for a picture the program has not got (a colour outside 0 to 3, a frame past its
    // set's end).
    std::uint32_t handleOf(const Picture& picture) const;
    // The icon for a handle, the same QIcon every time for the same handle. Handle 0 and
    // unknown handles give a fully transparent icon, so that an icon "without a picture"
    // still holds its place in the tray. Needs a QGuiApplication.
    const QIcon& iconOf(std::uint32_t handle) const;

private:
    static std::optional<Picture> PictureOf(std::uint32_t handle);

    mutable std::map<std::uint32_t, QIcon> icons_;
    mutable QIcon blank_;
};

}  // namespace orv::lnx
