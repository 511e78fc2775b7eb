// What the platform's SDL files share among themselves, and nothing above
// the platform sees: each service's file gives the others the few calls
// they need of it. All of it is the main thread's unless it says otherwise.
#pragma once

#include <SDL.h>
#include <fluidsynth.h>

#include <atomic>
#include <mutex>

#include "platform/platform.h"

// --- window and events (sdl_window.cpp)

// Adds a translated message to the queue peekmessage hands out.
void queuemessage(const Message& m);

// The first frame has been shown: pads may be looked for.
extern bool firstframeshown;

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
// its line, as does a server killed while Mesa's GLX waits on it, which
// crashes in Mesa: that segmentation fault, and no other, is caught while
// the watch lives. SDL sets a handler of its own around some of its requests (the
// context's making, the making current): those errors come to SDL, which
// fails the call, and the rest come here. Does nothing off X.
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

// True when the window can be made fullscreen: off X always, on X when a
// window manager there says it does fullscreen.
bool fullscreenpossible(SDL_Window* window);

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

// Sends the repeats of Up and Down held on a pad that are due.
void repeatpads();

// --- the mixer (sdl_mixer.cpp)

// The audio device, opened once for the whole run by whichever thread first
// wants sound, 44.1 kHz 16-bit stereo (SDL converts where the card differs),
// and mixed by the game's own callback: the piece of music as the
// synthesiser plays it, and one carried sound at a time over it. False for
// good when no device can be had, or the program runs headless.
bool audioready();

constexpr int devicerate = 44100;  // frames a second

// Every FluidSynth function the platform calls. The synthesiser, with the
// dozens of libraries it pulls in, is loaded when the music is first read,
// on the thread that reads it ahead, instead of by the loader before the
// game's first line; the game is not linked with it.
#define ORBIVANE_FLUID_FUNCTIONS(X)                                                                            \
    X(fluid_set_log_function) X(new_fluid_settings) X(fluid_settings_setint) X(fluid_settings_setnum)          \
    X(new_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_set_gain) X(fluid_synth_write_float)                \
    X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem) X(fluid_player_play)                    \
    X(fluid_player_stop) X(fluid_player_set_loop) X(fluid_player_get_status) X(fluid_player_get_current_tick) \
    X(fluid_player_get_total_ticks)

// FluidSynth's functions, all found or none: set once by synthready(), and
// only called once it has said yes.
struct Fluid {
#define ORBIVANE_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    ORBIVANE_FLUID_FUNCTIONS(ORBIVANE_FLUID_POINTER)
#undef ORBIVANE_FLUID_POINTER
};
extern Fluid fluid;

// The synthesiser the music plays through, made once with its General MIDI
// soundfont, whichever thread first asks (the read-ahead, or the music
// thread's open), after the device; false for good when the library, the
// device or every soundfont is missing.
bool synthready();
extern fluid_synth_t* synth;  // set by synthready(); the audio thread renders it

// The music player the audio thread renders, and how its rounds go. Any
// thread but the audio one changes it only under the device's lock
// (lockaudio). A round ends when the player's position goes back to the
// start: it plays the piece once more, on the same frame, with no gap.
struct Musicplay {
    fluid_player_t* player = nullptr;  // the piece playing; null when none
    bool over = false;                 // the player gave up (a piece it cannot read): silence
    bool looping = false;              // the next round is asked for, so the piece goes on seamlessly
    int lasttick = -1;                 // its position after the last block rendered
    Uint64 startframe = 0;             // the frame the player was started on
};
extern Musicplay musicplay;

// Raised by the audio thread at each round's end and when the player gives
// up; roundsended counts both, lastroundfail says which the last one was.
extern SDL_sem* roundended;
extern std::atomic<unsigned> roundsended;
extern std::atomic<bool> lastroundfailed;
extern std::atomic<Uint64> lastroundframe;  // the frame it happened on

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

// Holds the audio thread off the state above while it is changed.
void lockaudio();
void unlockaudio();

// After a piece was rejected, the synthesiser's messages about it are held
// back: its retries say nothing more. Any thread.
void holdsynthesiser();
