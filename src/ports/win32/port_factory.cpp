// Building the Win32 port. The tray needs 16-pixel pictures, made as they are first
// shown; everything else is the OS side's classes, used as they are.
#include "ports/win32/port_factory.h"

namespace orv::w32 {

namespace {
constexpr int kTrayPictureSize = 16;
}

PortFactory::PortFactory(HINSTANCE instance)
    : pictures_(kTrayPictureSize),
      shell_(instance, pictures_),
      loop_(shell_.window()),
      dialogs_(instance, shell_.window(), loop_),
      machine_{shell_, loop_, drives_, store_, startup_, launcher_, regional_, dialogs_} {}

void PortFactory::connect(CoreEvents& events) {
    shell_.connect(events, loop_);
    loop_.connect(events);
}

}  // namespace orv::w32
