// The game's heartbeat: the ticker callback, the window procedure that turns
// keys and clicks into state changes, and the main loop that draws frames and
// catches the simulation up with the clock.
#pragma once

#include <cstdint>

// More than this many ticks performed wins the game.
constexpr long lasttick = 43250;

// Called by the ticker every 14 ms: counts a due tick while playing and
// advances the menu cursor's phase while in the menu.
void cbFunct(std::uint32_t id, std::uint32_t msg, std::uint32_t user, std::uint32_t dw1, std::uint32_t dw2);

// Handles one window message; see the key and click tables in game.cpp.
std::int32_t WndProc(void* window, unsigned message, std::uint32_t wparam, std::int32_t lparam);

// Performs every due tick, then tests for the loss and, after it, the win,
// and writes the recording's summary when the game has ended. A replay runs
// no more ticks than it holds and is judged at its end alone: its last batch
// may have run past the tick that ended it, as the recorded game's did.
void runticks();

// Clears, sets the perspective and draws the current state's screen.
void drawframe();

// One pass of the main loop: takes every waiting message and dispatches it,
// then draws a frame if it would differ from the one on show (a tick ran,
// the state, the highlight or the cursor's phase changed, or the window was
// exposed) and catches the simulation up with the clock. Returns goon, or
// the quit message's exit code once it has arrived.
int mainstep();

// Runs mainstep once a frame through the platform until the quit message
// arrives; returns its exit code where the platform's loop returns (see
// runmainloop).
int mainloop(void* window);

// --mute: the game starts with its sound off, as if M had been pressed, so
// that one press of M turns it on.
void startmuted();
