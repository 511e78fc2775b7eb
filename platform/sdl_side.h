// What the platform's SDL files share among themselves, and nothing above
// the platform sees: each service's file gives the others the few calls
// they need of it. All of it is the main thread's unless it says otherwise.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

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

// Every mixer function the platform calls, taken from the library when
// sound is first wanted. The game is not linked with SDL_mixer.
#define ORBIVANE_MIXER_FUNCTIONS(X)                                                                            \
    X(Mix_AllocateChannels)                                                                                    \
    X(Mix_FreeMusic) X(Mix_HaltMusic) X(Mix_HookMusicFinished) X(Mix_LoadMUSType_RW) X(Mix_LoadWAV_RW)        \
    X(Mix_OpenAudioDevice) X(Mix_PlayChannel) X(Mix_PlayMusic) X(Mix_PlayingMusic) X(Mix_SetPostMix)           \
    X(Mix_SetSoundFonts) X(Mix_Volume) X(Mix_VolumeMusic)

// The mixer's functions, all found or none: set once by audioready(), and
// only called once it has said yes.
struct Mixer {
#define ORBIVANE_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    ORBIVANE_MIXER_FUNCTIONS(ORBIVANE_MIXER_POINTER)
#undef ORBIVANE_MIXER_POINTER
};
extern Mixer mixer;

// Opens the audio device once for the whole run, whichever thread asks
// first; false for good when the mixer or a device is missing.
bool audioready();

// Every mixer call made off the audio thread holds this: the sound and music
// threads' reading and playing and the main thread's plays. Reading the
// music ahead holds it for as long as the soundfont takes to load.
extern std::mutex mixerlock;

constexpr int devicerate = 44100;  // frames a second
constexpr Uint64 never = ~Uint64{0};

// The frames the mixer has made since the device opened: the clock the
// music's rounds are timed by. Written on the audio thread.
extern std::atomic<Uint64> mixedframes;
// The frame at which the piece now playing reaches its end; never, when its
// length is unknown. Set by the music thread, taken by the audio thread.
extern std::atomic<Uint64> musicendframe;
// Raised by the audio thread when it has mixed the piece to its end.
extern SDL_sem* musicended;
// The frame at which the player last stopped, by its own end or halted: set
// on the audio thread as it happens, however late the music thread looks.
extern std::atomic<Uint64> musicstopframe;

// After a piece was rejected, the synthesiser's messages about it are held
// back: its retries say nothing more. Any thread.
void holdsynthesiser();
