// Building the Win32 port. The tray needs pictures at the system's small-icon size, made as
// they are first shown; everything else is the OS side's classes, used as they are.
#include "ports/win32/port_factory.h"

namespace orv::w32 {

namespace {
// 16 pixels at 96 DPI, more at a higher system DPI: the program declares itself DPI aware in
// its manifest, so Windows shows the icon as drawn instead of stretching a 16-pixel one.
int TrayPictureSize() {
    const int size = GetSystemMetrics(SM_CXSMICON);
    return size > 0 ? size : 16;
}
}  // namespace

PortFactory::PortFactory(HINSTANCE instance)
    : pictures_(TrayPictureSize()),
      shell_(instance, pictures_),
      loop_(shell_.window()),
      dialogs_(instance, shell_.window(), loop_),
      machine_{shell_, loop_, drives_, store_, startup_, launcher_, regional_, dialogs_} {}

void PortFactory::connect(CoreEvents& events) {
    shell_.connect(events, loop_);
    loop_.connect(events);
}

}  // namespace orv::w32
