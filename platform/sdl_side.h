// What the platform's SDL files share among themselves, and nothing above
// the platform sees: each service's file gives the others the few calls
// they need of it. All of it is the main thread's unless it says otherwise.
#pragma once

// The game has a main of its own, in the shell: SDL's is not wanted.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <atomic>
#include <mutex>

#include "platform/platform.h"

// --- window and events (sdl_window.cpp)

// Adds a translated message to the queue peekmessage hands out.
void queuemessage(const Message& m);

// The first frame has been shown: pads may be looked for, and a display
// lost from then on is no longer start-up's failure. Read by the fault's
// signal handler too.
extern std::atomic<bool> firstframeshown;

// --- the X server itself: the watch while the window is made, and
// fullscreen (sdl_xwatch.cpp)

// Watches the X server while the window and its context are made, and puts
// back the handlers it found (SDL's own among them) when it goes. Without it
// Xlib answers for the game: a request the server refuses, such as an
// indirect context Xvfb will not make, ends the process with the protocol's
// raw text; a server that dies ends it with a line of Xlib's own. Both go
// through exit(), which destroys static objects under the threads still
// running (see endprocess). With it, a refused request makes the window
// fail, which start-up says in its box, and a lost server ends the game with
// its line (a server killed while Mesa's GLX waits on it crashes in Mesa:
// see watchdisplayfaults). SDL sets a handler of its own around some of its
// requests (the context's making, the making current): those errors come
// to SDL, which fails the call, and the rest come here. Does nothing off X.
class Xwatch {
public:
    using Errorhandler = int (*)(void* display, void* event);
    using Ioerrorhandler = int (*)(void* display);

    Xwatch();
    ~Xwatch();
    Xwatch(const Xwatch&) = delete;
    Xwatch& operator=(const Xwatch&) = delete;

    // False once the server has refused a request.
    bool clean() const;

    // Waits until the server has answered every request made so far on the
    // current context's display, so that a refusal still on its way is seen
    // here and not by the handler put back later; then as clean().
    bool settled() const;

private:
    Errorhandler (*seterror)(Errorhandler) = nullptr;  // null when nothing is watched
    Ioerrorhandler (*setioerror)(Ioerrorhandler) = nullptr;
    int (*sync)(void* display, int discard) = nullptr;
    Errorhandler olderror = nullptr;
    Ioerrorhandler oldioerror = nullptr;
};

// For the whole run from before the display is opened: a connection to the X
// server lost at any time ends the game with its own line on standard
// error and status 1 (start-up's "could not open the game window" until the
// first frame), through endprocess, never through Xlib's own words and
// exit(). Does nothing without an X display named.
void watchdisplayloss();

// For the rest of the run once SDL has opened the X display: a segmentation
// fault while the connection to it is gone (Mesa's GLX reads through the
// null a dead server's missing reply left it) ends the game with the line
// of a lost display and status 1. Every other fault, and every SIGSEGV sent
// from outside, ends it as SIGSEGV does, a core where they are kept. Does
// nothing off X, or when the connection's descriptor cannot be found, and
// nothing on Windows, which has no X.
void watchdisplayfaults();

// Whether a fullscreen key (F11, Return, keypad Enter) is down on the
// keyboard now, as the X server has it, in down; false when the window is
// not on X (on Windows always), and nothing is asked.
bool xfullscreenkeysdown(SDL_Window* window, bool* down);

// True when the window can be made fullscreen: off X always, on X when a
// window manager there says it does fullscreen.
bool fullscreenpossible(SDL_Window* window);

// Registers the game's window class under this name before SDL's video
// starts, which then takes it instead of its own: on Windows, with a device
// context of its own for the window (CS_OWNDC). X names the window's class
// through SDL_VIDEO_X11_WMCLASS instead: nothing to do there.
void registerwindowclass(const char* name);

// Puts the just-made window's outer top left where SDL was told to put it:
// Windows puts the client area there and the caption above the screen's
// edge, so the window goes down and right by its frame. X's window manager
// places the frame itself: nothing to do there.
void placeframe(SDL_Window* window);

// --- the system (sdl_system.cpp)

// Set by runheadless: nothing is to be shown, played or shaken. Any thread reads it.
extern std::atomic<bool> headless;
// Set once the main loop reads its messages: from then on TERM and INT are
// the loop's to end the game with. Any thread, and the signal handler.
extern std::atomic<bool> loopreading;
// The TERM or INT received while the loop reads messages, 0 before; the
// loop turns it into a close once.
extern std::atomic<int> endsignal;

// --- keys and pads (sdl_input.cpp)

// A key went down: latched for keyheld when the simulation polls it, and
// queued as WM_KEYDOWN with its virtual-key code.
void keyevent(const SDL_KeyboardEvent& e);

// Takes a game controller's event (plugged in, pulled out, a button or an
// axis); false for any other event.
bool padevent(const SDL_Event& e);

// Asks for the pads once the first frame is on show (see platform.h).
void startpads();

// Takes up the moves of a pad's axes that SDL holds but told no event of.
void followpadaxes();

// Sends the repeats of Up and Down held on a pad that are due.
void repeatpads();

// --- the mixer (sdl_mixer.cpp), and the music that plays through it
// (fluid_music.cpp) or beside it (win_music.cpp)

// The audio device, opened once for the whole run on a thread of its own,
// which startaudio starts when first asked (the sound's warm-up asks before
// the window is made), 44.1 kHz 16-bit stereo (SDL converts where the card
// differs), and mixed by the game's own callback: the piece of music as the
// synthesiser plays it, and one carried sound at a time over it. A device
// whose opening never returns holds that thread alone. No device is said
// once on standard error. Nothing is opened when the program runs headless.
void startaudio();

// True once the device is open; never waits. Any thread.
bool audioup();

// Starts the opening if need be and waits for its outcome: true once the
// device is open, false for good when none can be had, or the program runs
// headless. Only for the threads beside the game that may wait on the
// device (the synthesiser's making, the music thread's play).
bool audioready();

constexpr int devicerate = 44100;  // frames a second

// The music's next n frames, for the mix on the audio thread, the device's
// lock held: false, with nothing written, when no music plays through the
// mix (none is playing, or the system's own synthesiser plays it, as on
// Windows). end is the count of frames mixed once these are.
bool mixmusic(float* left, float* right, int n, Uint64 end);

// All sound turned off or on, for music that does not play through the mix.
void mutemusic(bool muted);

// The frames mixed since the device opened: the clock rounds are timed by.
extern std::atomic<Uint64> mixedframes;

// The carried sound playing, one at a time: its samples (interleaved
// stereo, the device's format) and how far it has got. Changed under the
// device's lock, like the music.
struct Soundplay {
    const Sint16* samples = nullptr;
    Uint32 frames = 0;
    Uint32 played = 0;
};
extern Soundplay soundplay;

// Holds the audio thread off the state above while it is changed; only
// once audioup() or audioready() has said the device is open.
void lockaudio();
void unlockaudio();

