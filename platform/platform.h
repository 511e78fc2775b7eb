// The services Orbivane needs from the machine it runs on: one window with a
// GL context, its messages, a steady 14 ms ticker, key state, sound, music
// and an error box. The sdl_*.cpp files provide them on SDL2, a file for each
// service (window and events, keys and pads, the mixer, sound and music, the
// system); the tests link a headless stand-in with scripted keys and
// recorded sounds and boxes instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Windows' own headers, which its GL header brings in, give these names, with
// the same values, as macros: here they are the game's own constants.
#undef WM_CREATE
#undef WM_DESTROY
#undef WM_KILLFOCUS
#undef WM_PAINT
#undef WM_CLOSE
#undef WM_QUIT
#undef WM_KEYDOWN
#undef WM_LBUTTONDOWN
#undef VK_RETURN
#undef VK_ESCAPE
#undef VK_LEFT
#undef VK_UP
#undef VK_RIGHT
#undef VK_DOWN
#undef VK_RCONTROL
#undef VK_GAMEPAD_A

// Message numbers, as the window procedure receives them.
enum : unsigned {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_KILLFOCUS = 0x0008,  // the window lost the keyboard's focus or was minimised
    WM_PAINT = 0x000F,      // the window was uncovered, shown again or resized and must be drawn anew
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_KEYDOWN = 0x0100,
    WM_LBUTTONDOWN = 0x0201,
};

// Virtual-key codes of the keys the game knows.
enum : unsigned {
    VK_RETURN = 13,
    VK_ESCAPE = 27,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_RCONTROL = 0xA3,
    VK_GAMEPAD_A = 0xC3,  // a gamepad's A button, pressed (see the pads below)
};

// One message from the window: for a key its virtual-key code is in wparam
// (and keyrepeated in lparam for a repeat),
// for a click the client coordinates are packed into lparam (x low 16 bits,
// y high 16 bits), for the quit message its exit code is in wparam.
struct Message {
    unsigned message;
    std::uint32_t wparam;
    std::int32_t lparam;
};

// In a key-down's lparam: the key was already down, and this is the
// keyboard's repeat of it while held.
constexpr std::int32_t keyrepeated = 1 << 30;

// The window procedure every dispatched message goes to.
using WindowProc = std::int32_t (*)(void* window, unsigned message, std::uint32_t wparam, std::int32_t lparam);

// ===== Window and events (sdl_window.cpp)

// How the window is to open, asked for before openwindow: its client area
// scale times the size openwindow is given (1, the default, is that size
// exactly), and whether it opens in desktop fullscreen.
void setwindowoptions(int scale, bool fullscreen);

// The largest scale whose window, client area and frame, fits the usable
// part of the first screen, at least 1; the client area is width - 8 by
// height - 29 at scale 1, as openwindow makes it.
int largestwindowscale(int width, int height);

// Where the picture goes in the window's drawable, in its pixels from the
// bottom left: the picture of the client area at scale 1 scaled uniformly by
// the largest factor that fits, centred. The rest of the drawable is black
// bars. At scale 1 in a window it is the whole client area.
struct Picturearea {
    int x, y, width, height;
};
Picturearea picturearea(void* window);

// Puts the window in desktop fullscreen or back; a frame is due after it
// (a WM_PAINT follows once the size has changed). It takes a window manager
// that does fullscreen: without one, the window stays as it is and the game
// says so once on standard error.
void setfullscreen(void* window, bool on);

// F11 and Alt+Enter toggle desktop fullscreen on the display the window is
// on (the desktop's own resolution, never a mode switch); leaving it gives
// back the window where it was. Clicks, wherever the picture stands, reach
// the window procedure in the client area's coordinates at scale 1; a click
// on a bar reaches it not at all.

// True when there is a display to open a window on.
bool hasdisplay();

// Why hasdisplay() found none, for the player's line: that nothing names a
// display, or which of those named does not answer.
std::string nodisplayreason();

// Opens the fixed-size window with the given title and outer size and a
// double-buffered RGBA context (24 colour bits, 16 depth bits) current on the
// calling thread. The outer size counts a frame of 4 pixels at the sides and
// bottom and a caption of 25 above, so the client area, where GL draws and
// clicks are measured, is width - 8 by height - 29. The icon file is optional:
// when it cannot be read the window keeps the default icon. Returns the
// window, or null when none could be made, a request the X server refused on
// the way among the reasons. When the display is lost while the window is
// made, no box can be shown any more: the process ends with status 1 and the
// line "error: could not open the game window" on standard error.
void* openwindow(const char* title, int width, int height, const char* iconfile, WindowProc proc);

// Releases the context and destroys the window.
void closewindow(void* window);

// Takes one message off the queue without ever waiting; false when empty.
bool peekmessage(Message* out);

// Sends a message to the window procedure and returns its result.
std::int32_t dispatchmessage(void* window, const Message& m);

// What the window does with messages the game does not handle itself.
std::int32_t defaultwindowproc(void* window, unsigned message, std::uint32_t wparam, std::int32_t lparam);

// Queues the quit message with the given exit code.
void postquitmessage(int code);

// Shows the back buffer.
void swapbuffers(void* window);

// The main loop says, after each swap, what the frame just shown was drawn
// from: the game's state, the plane's horizontal position, the missiles in
// flight, and the ticks due so far in this game. The desktop keeps nothing
// of it; a page shows it to its tests, with a line when the first frame is
// on show.
void frameshown(int state, float planex, int missiles, long ticksdue);

// A recording the player hands the game while it runs, to be watched at
// once: in a page, a file dropped on it, picked with its button or named by
// its address. The desktop hands none; it takes its recording on the
// command line. path is where the game reads it, name what the player
// knows it by.
bool takeofferedreplay(std::string* path, std::string* name);

// What a recording being watched came to, in the headless check's words,
// when it ends or parts, or why one handed over cannot be watched: a page
// shows it beside the picture. The desktop keeps nothing of it: its
// standard error says what it needs to. How it stands:
enum class Replayline {
    agreed,   // the replay has ended, agreeing with its recording at every hash and in its summary
    parted,   // the replay has ended, parted from its recording
    refused,  // the recording handed over cannot be watched
    note,     // said as it plays on: where it parts, that its models differ
};
void showreplayline(const std::string& line, Replayline stands);

// ===== Keys and pads (sdl_input.cpp)

// True when the key is down now, or was pressed since the last time this key
// was asked about, so a tap shorter than a tick still counts. A gamepad's
// controls count as the keys they stand for (see below), on every pad at once
// and beside the keyboard.
bool keyheld(unsigned vk);

// Gamepads: any pad SDL's controller database knows, or that a mapping in
// SDL_GAMECONTROLLERCONFIG describes, is taken up when plugged in and let go,
// with all it held, when pulled out. Its controls stand for keys:
//   d-pad left/right, left stick past 30 % sideways  hold Left / Right
//   A, right shoulder, right trigger past half        hold Right Ctrl
//   d-pad up/down, left stick past 30 % up/down       Up / Down, one key-down a push,
//                                                     repeating after 660 ms at 25 a second
//   A                                                 VK_GAMEPAD_A, which the game takes
//                                                     as a choice or ignores; it fires
//                                                     only until spendpadpress()
//   Start                                             P, then Enter: P acts only in play
//                                                     and pause, Enter only outside them
//   B, Back                                           Escape
// Pads are looked for once the first frame is on show (at once when no
// window is open), so the search adds nothing to the wait for the window.

// The A press just taken was used as a choice, or is to do nothing: held on,
// it does not fire, and the tap it latched is forgotten, until A is
// released and pressed again.
void spendpadpress();

// Shakes every pad that can for about this many milliseconds.
void rumble(int ms);

// ===== Sound and music (sdl_mixer.cpp, sdl_sound.cpp; the music in
// fluid_music.cpp through FluidSynth, or win_music.cpp through Windows' own
// MIDI synthesiser; in a web page web/sound.cpp through WebAudio and
// web/music.cpp through FluidSynth in an AudioWorklet)

// Turns all sound, the music and the explosions, off or on. The music goes
// on silently while off, so turning it on again brings it back where it has
// got to. May be asked before any sound is made.
void setmuted(bool muted);

// The audio device, the synthesiser and its soundfonts are made on threads
// of their own beside the game, and no call here waits for them, whatever
// they do (a sound server that never answers, a device whose opening never
// returns, a soundfont that is a pipe): only playmusic, on the music
// thread, does (on Windows, whose synthesiser is the system's, openmusic
// opens its MIDI device as the media commands do). With no sound device, no synthesiser or no soundfont the
// game plays on in silence, and says once on standard error what is missing.

// True when the program carries a sound of this name (any case). Starts
// opening the audio device and decoding the sound ahead.
bool hassound(const char* name);

// Starts the named sound carried in the program and returns at once; a new
// start cuts off the one still playing. Silent without an audio device, and
// before the device is open.
void playsound(const char* name);

// Starts making the synthesiser and loading the soundfont the music is
// played with, after the audio device, on a thread of its own, and returns
// at once. Nothing plays. Windows' synthesiser needs nothing made ahead:
// there, this does nothing.
void readmusicahead(const char* file);

// Opens a MIDI file for playing, without waiting for the synthesiser: only
// a regular file of at most 16 MiB is read, once. False when it cannot be read, or the device
// or synthesiser is already known to be missing; true when the piece is
// open, though whether it can be played is known only once the synthesiser
// is made (playmusic). A larger file is not read at all and is said so in
// one line; the game plays without music. On Windows, where no MIDI device
// plays, that is said once in one line too.
bool openmusic(const char* file);

// Plays the opened piece from its start and returns when it has ended, on
// the frame its tracks end by its own tempo. The first play waits for the
// synthesiser, the soundfont and the device; the soundfont's samples are
// all loaded with it, so that no round's start loads any. The piece goes straight on into its next round, with no gap, so
// that a play asked for at once waits for that round's end. False when
// nothing is open or it cannot be played (no device, synthesiser or
// soundfont), and false too when the synthesiser gave up on the piece
// within 150 ms, as with one it rejects; its complaint about it is then
// written once, not on every try. Windows' synthesiser starts the next
// round when asked, a moment after the last one ended.
bool playmusic();

// ===== The ticker (ticker.cpp)

// The callback the ticker calls on its own thread every period.
using TickerProc = void (*)(std::uint32_t id, std::uint32_t msg, std::uint32_t user, std::uint32_t dw1,
                            std::uint32_t dw2);

// Calls proc every periodms milliseconds on a thread of its own until the
// process ends, keeping to absolute deadlines so the rate does not drift.
// False when the period or proc is unusable, or no thread can be started.
bool startticker(int periodms, TickerProc proc);

// ===== Files and folders (posix_files.cpp, win_files.cpp)
// Every path the game handles is UTF-8, on every system; '/' separates
// folders everywhere, Windows taking it as its own '\'.

// The folder the game was started in, as an absolute path; empty when the
// system cannot tell (the folder was deleted under it, say).
std::string workingfolder();

// Makes folder the working folder; false with the system's reason in why.
bool changefolder(const std::string& folder, std::string* why);

// True when path does not depend on the working folder: from the root, and
// on Windows also from a drive ("C:\", "C:/") or a network share.
bool absolutepath(const std::string& path);

// The path of name in folder, with the system's own separator between them.
// On Windows a name on a drive but not from its root ("C:x.rec") is that
// drive's own working folder's, as Windows takes it, not folder's.
std::string joinpath(const std::string& folder, const std::string& name);

// True when anything at all stands at path.
bool pathexists(const std::string& path);

// What a path names, looked at without opening it.
enum class Pathkind { missing, unreadable, folder, pipe, device, regular, other };

// The kind of thing at path; for a regular file its size in bytes goes to
// size, and for one that cannot be looked at the system's reason to why.
Pathkind pathkind(const char* path, std::uintmax_t* size, std::string* why);

// ===== The system: the error box, sleeping, threads, memory and the end
// (sdl_system.cpp, with posix_system.cpp or win_system.cpp)

// The command line, the program's name first, in UTF-8: as given on POSIX
// systems, and on Windows read from the system's own wide command line, so
// that any name a player types reaches the game whole. Ready before main
// and the static objects where the system tells it that early (glibc and
// Windows do); otherwise null until main hands its own to keepcommandline.
const std::vector<std::string>* commandline();
void keepcommandline(int argc, char** argv);

// Opens each of the standard descriptors 0, 1 and 2 that is closed on
// /dev/null (0 for reading, 1 and 2 for writing). Started with one closed,
// the next file the game opened would take its number, and a library's
// message meant for the terminal would land in it: in the X connection, it
// stops the game. On Windows a windowed program has no terminal of its
// own: its output goes where it was sent, or else to the console of the
// command prompt it was started from, if any, writing UTF-8. Called first
// of all, before anything is opened.
void openstandardstreams();

// Shows text in a modal box captioned "error" with an OK button and waits for
// it to be closed. Works before any window exists. Headless, and where no
// box can be shown, the text goes to standard error as "error: text".
void showerror(const char* text);

// TERM and INT (Ctrl+C) end the game at any moment: in its main loop as
// the window's close box does (status 0), and where the loop is not reading
// its messages (start-up, a display that does not answer, an error box), or
// has not ended three seconds later, at once, with status 128 plus the
// signal's number. A process the game starts ends with it. PIPE is
// ignored, so that a write to a reader that has gone fails and is said; an
// ALRM sent from outside does nothing. Asked for first of all, before the
// static objects are made.
void watchendsignals();

// The program runs without a window from now on (a replay checked
// headless): no box is shown, no sound played, no pad shaken, and no
// display or audio device is opened for them. Asked before anything else,
// before the static objects are made.
void runheadless();

// Puts the calling thread to sleep for about this many milliseconds.
void sleepms(int ms);

// The folder the running program's file is in, as an absolute path without a
// trailing slash; empty when the system cannot tell. Works before anything
// else is set up.
std::string programfolder();

// Runs fn on a new thread that is never joined; false when no thread can be
// started (the system's limit of processes or memory reached).
bool startthread(void (*fn)());

// What a main loop's step returns to be called again: any other value is
// the exit code the loop ends with.
constexpr int goon = -1;

// Runs the game's main loop: step is called over and over, once a frame,
// until it returns an exit code. On a desktop that is a plain loop, and the
// code is returned. Where the system's own loop must have control back
// between frames (a browser's page), step is handed to it, called once
// each frame it shows, and this does not return: the program ends with the
// step's code through endprocess.
int runmainloop(int (*step)());

// False where the program gets no threads beside the main one (a page
// served without cross-origin isolation): startthread then always fails.
// The services that run threads of their own on a desktop (the ticker,
// the sound and the music) do without them there, and the music's rounds
// are the music side's own, once the piece is open: playmusic is never
// called.
bool threadsrun();

// Gives the pages of freed heap blocks back to the system; the main loop calls it every ten seconds.
void trimheap();

// Ends the program with this exit code: flushes the standard streams and
// ends the process, every thread with it, without running the destructors
// of static objects, which the threads that are never joined (ticker,
// music, sky painter, read-ahead) could still be reaching. The audio device
// is left to the system to close, as with any process that ends. Every way
// out of the program goes through here.
[[noreturn]] void endprocess(int code);
