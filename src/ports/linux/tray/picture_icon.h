// A QIcon whose pixels are drawn only when a size is first asked for. It answers exactly as
// an icon holding every size of the picture set would (same size chosen, same scaling), but
// a start-up that shows one picture at one size no longer pays for all of them.
#pragma once

#include <QIcon>
#include <QImage>
#include <functional>

namespace orv::lnx {

// The sizes a picture exists at, as desktops ask for them; smallest first.
constexpr int kPictureSizes[] = {16, 22, 24, 32, 48};

// `draw(size)` gives the picture as a size x size image; it is called at most once per size
// for the icon and every copy of it, the first time that size is needed.
QIcon DrawnOnDemandIcon(std::function<QImage(int size)> draw);

}  // namespace orv::lnx
