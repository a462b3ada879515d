// The spinning disc on the tray icon: the start-up spin (Timer6 then Timer7, slowing to a
// stop and handing over to the disc watch) and the spin runs of Timer4 that user actions
// start, at the speed and length the speed setting selects.
#include "core/app/app.h"
#include "core/settings/properties_presenter.h"

namespace orv {

namespace {

// One turn of the disc is pictures 0 to 5 of a set; the extra pictures some sets carry
// are never shown.
constexpr int kFramesPerTurn = 6;

// Timer6 hands over to Timer7 at or below this interval; Timer7 slows by 1 ms a tick and
// ends the start-up spin at or above its limit.
constexpr std::uint32_t kTimer6HandOverMs = 60;
constexpr std::uint32_t kTimer7StopMs = 70;

struct SpinSpeed {
    std::uint32_t intervalMs;
    std::int32_t frames;
};

// By Set_Speed: Slow, Medium, Fast, Fastest.
constexpr SpinSpeed kSpinSpeeds[] = {{65, 100}, {45, 250}, {25, 400}, {1, 600}};

}  // namespace

bool App::OverRideSPOOL() const {
    return dialog_ && dialog_->OverRideSPOOL;
}

void App::FrameAdvance() {
    ++state.i;
    if (state.i >= kFramesPerTurn || state.i < 0) state.i = 0;
    // A colour without a picture set shows nothing, but the frame index still moves on.
    if (!IsColourIndex(state.Change_Colour)) return;
    tray.TrayUpdateIcon("Orvane " + state.PRIM_DRIVE,
                        Picture::frameOf(state.Change_Colour, state.i));
}

void App::SpinStep() {
    // While the Properties dialog is open the disc always turns, so a chosen colour or
    // speed can be seen even with no disc in the drive or the drives locked.
    if (!OverRideSPOOL()) {
        if (!state.DiscPresent) return;
        if (state.DrivesLocked) {
            tray.TrayUpdateIcon("CD Drives are now locked", Picture::lock());
            return;
        }
    }
    FrameAdvance();
}

void App::onTimer6() {
    FrameAdvance();
    Timer6.SetInterval(Timer6.Interval() - 1);
    if (Timer6.Interval() <= kTimer6HandOverMs) {
        Timer7.SetEnabled(true);
        Timer6.SetEnabled(false);
    }
}

void App::onTimer7() {
    FrameAdvance();
    Timer7.SetInterval(Timer7.Interval() + 1);
    if (Timer7.Interval() >= kTimer7StopMs) {
        Timer7.SetEnabled(false);
        Timer2.SetEnabled(true);
        if (startupCommand_) {
            const ProgramCommand command = *startupCommand_;
            startupCommand_.reset();
            // What it cannot do, its balloon says; no process waits for an answer.
            onCommand(command, [](CommandOutcome) {});
        }
    }
}

void App::onTimer4() {
    // The speed in force at this tick sets the interval of the ticks that follow and the
    // run's length. A speed outside the table keeps the interval and ends the run now.
    std::int32_t frames = 1;
    if (state.Set_Speed >= 0 && state.Set_Speed <= 3) {
        const SpinSpeed& speed = kSpinSpeeds[state.Set_Speed];
        if (Timer4.Interval() != speed.intervalMs) Timer4.SetInterval(speed.intervalMs);
        frames = speed.frames;
    }
    ++state.j;
    SpinStep();
    // "Reached" rather than "equal": a switch to a shorter speed during a run ends it at
    // once instead of leaving it to run on forever past its length.
    if (state.j >= frames) {
        Timer4.SetEnabled(false);
        state.j = 0;
    }
}

}  // namespace orv
