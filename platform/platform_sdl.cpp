// The platform services on SDL2: window and GL context, messages translated
// into the game's own records, key state with a latch for short taps, the
// error box, sleeping, threads, and the sound and music through SDL_mixer.
// The only file of the game that sees SDL.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/icon.h"
#include "platform/midilength.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/startupmark.h"

namespace {

// SDL_mixer, with the synthesiser and codecs it pulls in (some thirty
// libraries), is loaded when sound is first wanted, on the thread that reads
// the music ahead, instead of by the loader before the game's first line.
// Set once by loadmixer(), before any mixer function is called.
void* mixerlibrary = nullptr;

bool loadmixer() {
    static std::once_flag once;
    std::call_once(once, [] { mixerlibrary = SDL_LoadObject("libSDL2_mixer-2.0.so.0"); });
    return mixerlibrary != nullptr;
}

// The mixer's function of this name. Only called once audioready() has
// said yes, so the mixer is there.
template <typename Function>
Function mixerfunction(const char* name) {
    return reinterpret_cast<Function>(SDL_LoadFunction(mixerlibrary, name));
}

}  // namespace

// Every mixer function the platform calls, each looked up on its first call
// at that place. The game is not linked with SDL_mixer: a function missing
// from this list fails to link.
#define MIXERCALL(name) ([] { static const auto f = mixerfunction<decltype(&name)>(#name); return f; }())
#define Mix_AllocateChannels MIXERCALL(Mix_AllocateChannels)
#define Mix_CloseAudio MIXERCALL(Mix_CloseAudio)
#define Mix_FreeChunk MIXERCALL(Mix_FreeChunk)
#define Mix_FreeMusic MIXERCALL(Mix_FreeMusic)
#define Mix_HaltChannel MIXERCALL(Mix_HaltChannel)
#define Mix_HaltMusic MIXERCALL(Mix_HaltMusic)
#define Mix_HookMusicFinished MIXERCALL(Mix_HookMusicFinished)
#define Mix_LoadMUS MIXERCALL(Mix_LoadMUS)
#define Mix_LoadWAV_RW MIXERCALL(Mix_LoadWAV_RW)
#define Mix_OpenAudioDevice MIXERCALL(Mix_OpenAudioDevice)
#define Mix_PlayChannel MIXERCALL(Mix_PlayChannel)
#define Mix_Playing MIXERCALL(Mix_Playing)
#define Mix_PlayMusic MIXERCALL(Mix_PlayMusic)
#define Mix_PlayingMusic MIXERCALL(Mix_PlayingMusic)
#define Mix_SetPostMix MIXERCALL(Mix_SetPostMix)
#define Mix_SetSoundFonts MIXERCALL(Mix_SetSoundFonts)
#define Mix_Volume MIXERCALL(Mix_Volume)
#define Mix_VolumeMusic MIXERCALL(Mix_VolumeMusic)

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WindowProc proc = nullptr;
};

std::deque<Message> queue;  // translated messages not yet taken; main thread only

// Keys the simulation polls, and whether each was pressed since it was last asked about.
struct Polledkey {
    unsigned vk;
    SDL_Scancode scancode;
    bool pressed;
};
Polledkey polledkeys[] = {
    {VK_LEFT, SDL_SCANCODE_LEFT, false},
    {VK_RIGHT, SDL_SCANCODE_RIGHT, false},
    {VK_RCONTROL, SDL_SCANCODE_RCTRL, false},
};

// Finding no display, SDL falls back to drawing off screen, where nobody
// could see or play the game; that counts as no display unless asked for.
bool unseendriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool unseen =
        driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return unseen && (asked == nullptr || std::strstr(asked, driver) == nullptr);
}

bool videoready() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // An X server with no other client resets itself when the last one
    // leaves, such as an error box shown before the window: a connection
    // made during the reset fails and SDL falls back to off screen. A short
    // wait and another try find the display; without one, the three tries
    // cost a tenth of a second before the game says so.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) SDL_Delay(50);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) continue;
        if (!unseendriver()) return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    return false;
}

// The virtual-key code of an SDL key; 0xFF for keys the game has no code for.
std::uint32_t virtualkey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>('0' + (key - SDLK_0));
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return ' ';
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LCTRL: return 0xA2;
    default: return 0xFF;
    }
}

// Gamepads, played as the keys the game already understands (the table is in
// platform.h). Each pad's buttons and axes are kept as its events tell them,
// not read back from SDL, so a press and release that arrive in one poll
// still count as a press.
constexpr int stickdeadzone = 32767 * 3 / 10;  // about 30 % of the stick's throw
constexpr int triggerhalf = 16384;             // a trigger past half its travel
constexpr Uint64 padrepeatdelay = 660;         // ms a push is held before it repeats, as X's keyboard
constexpr Uint64 padrepeatinterval = 40;       // ms between repeats: 25 a second

// The keys a pad's controls stand for; the first three are polled, the last two sent.
enum Padkey { padleft, padright, padfire, padup, paddown, padkeys };
constexpr unsigned padvirtualkey[padkeys] = {VK_LEFT, VK_RIGHT, VK_RCONTROL, VK_UP, VK_DOWN};

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    Uint32 buttons = 0;  // a bit for each SDL_GameControllerButton held
    int axes[SDL_CONTROLLER_AXIS_MAX] = {};
    bool holds[padkeys] = {};
    Uint64 nextrepeat[padkeys] = {};  // for Up and Down: when the held push next repeats
};
std::vector<Pad> pads;      // main thread only
bool padsstarted = false;   // the game-controller subsystem has been asked for
bool firstframeshown = false;

bool padbutton(const Pad& p, SDL_GameControllerButton b) { return (p.buttons >> b & 1) != 0; }

bool padholds(const Pad& p, Padkey k) {
    const int x = p.axes[SDL_CONTROLLER_AXIS_LEFTX], y = p.axes[SDL_CONTROLLER_AXIS_LEFTY];
    switch (k) {
    case padleft: return padbutton(p, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -stickdeadzone;
    case padright: return padbutton(p, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > stickdeadzone;
    case padfire:
        return padbutton(p, SDL_CONTROLLER_BUTTON_A) || padbutton(p, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) ||
               p.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] >= triggerhalf;
    // The stick's y axis grows downwards.
    case padup: return padbutton(p, SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -stickdeadzone;
    case paddown: return padbutton(p, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > stickdeadzone;
    default: return false;
    }
}

void keydown(std::uint32_t vk) { queue.push_back({WM_KEYDOWN, vk, 0}); }

// After a pad's controls changed: a newly held steering or fire key is
// latched as a key press is, a newly held Up or Down sends its key at once
// and repeats from 660 ms on.
void padchanged(Pad& p) {
    const Uint64 now = SDL_GetTicks64();
    for (int k = 0; k < padkeys; ++k) {
        const bool held = padholds(p, static_cast<Padkey>(k));
        if (held && !p.holds[k]) {
            if (k == padup || k == paddown) {
                keydown(padvirtualkey[k]);
                p.nextrepeat[k] = now + padrepeatdelay;
            } else {
                for (Polledkey& key : polledkeys)
                    if (key.vk == padvirtualkey[k]) key.pressed = true;
            }
        }
        p.holds[k] = held;
    }
}

// Up and Down held on a pad repeat on the message poll's clock, at most once a
// poll: a late poll does not bring a burst.
void repeatpads() {
    const Uint64 now = SDL_GetTicks64();
    for (Pad& p : pads) {
        for (const Padkey k : {padup, paddown}) {
            if (!p.holds[k] || now < p.nextrepeat[k]) continue;
            keydown(padvirtualkey[k]);
            p.nextrepeat[k] += padrepeatinterval;
            if (p.nextrepeat[k] <= now) p.nextrepeat[k] = now + padrepeatinterval;
        }
    }
}

Pad* findpad(SDL_JoystickID id) {
    for (Pad& p : pads)
        if (p.id == id) return &p;
    return nullptr;
}

// A pad plugged in (or found there when pads were first looked for). What it
// holds as it comes counts as held, but is not a press.
void takeuppad(int deviceindex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceindex);
    if (c == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (findpad(id) != nullptr) {
        SDL_GameControllerClose(c);  // told twice: it is open already
        return;
    }
    Pad p;
    p.controller = c;
    p.id = id;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
        if (SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)))
            p.buttons |= Uint32{1} << b;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        p.axes[a] = SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a));
    for (int k = 0; k < padkeys; ++k) p.holds[k] = padholds(p, static_cast<Padkey>(k));
    pads.push_back(p);
}

// A pad pulled out: everything it held is let go.
void letgopad(SDL_JoystickID id) {
    for (auto it = pads.begin(); it != pads.end(); ++it) {
        if (it->id != id) continue;
        SDL_GameControllerClose(it->controller);
        pads.erase(it);
        return;
    }
}

void padbuttonevent(const SDL_ControllerButtonEvent& e) {
    Pad* p = findpad(e.which);
    if (p == nullptr || e.button >= 32) return;
    const Uint32 bit = Uint32{1} << e.button;
    if (e.state == SDL_PRESSED) {
        p->buttons |= bit;
        switch (e.button) {
        case SDL_CONTROLLER_BUTTON_A: keydown(VK_RETURN); break;
        case SDL_CONTROLLER_BUTTON_START:
            keydown('P');
            keydown(VK_RETURN);
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: keydown(VK_ESCAPE); break;
        default: break;
        }
    } else {
        p->buttons &= ~bit;
    }
    padchanged(*p);
}

void padaxisevent(const SDL_ControllerAxisEvent& e) {
    Pad* p = findpad(e.which);
    if (p == nullptr || e.axis >= SDL_CONTROLLER_AXIS_MAX) return;
    p->axes[e.axis] = e.value;
    padchanged(*p);
}

bool padheld(unsigned vk) {
    for (const Pad& p : pads)
        for (int k = 0; k < padkeys; ++k)
            if (p.holds[k] && padvirtualkey[k] == vk) return true;
    return false;
}

// Looking for pads enumerates the machine's input devices, some milliseconds
// that are kept out of the wait for the first frame: pads are taken up on the
// first poll after it, or on the first poll at all when no window is open.
// SDL then tells of each pad already plugged in as if it had just come.
void startpads() {
    if (padsstarted || !(firstframeshown || SDL_GL_GetCurrentWindow() == nullptr)) return;
    padsstarted = true;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // The window's close box, or the system asking the program to end.
        queue.push_back({WM_CLOSE, 0, 0});
        break;
    case SDL_KEYDOWN:
        for (Polledkey& k : polledkeys)
            if (k.scancode == e.key.keysym.scancode) k.pressed = true;
        queue.push_back({WM_KEYDOWN, virtualkey(e.key.keysym.sym), 0});
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
            const auto x = static_cast<std::uint32_t>(e.button.x) & 0xffff;
            const auto y = static_cast<std::uint32_t>(e.button.y) & 0xffff;
            queue.push_back({WM_LBUTTONDOWN, 0, static_cast<std::int32_t>((y << 16) | x)});
        }
        break;
    case SDL_CONTROLLERDEVICEADDED: takeuppad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: letgopad(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: padbuttonevent(e.cbutton); break;
    case SDL_CONTROLLERAXISMOTION: padaxisevent(e.caxis); break;
    case SDL_WINDOWEVENT:
        // Uncovered, mapped again or restored from the task bar: the picture
        // the window held is gone until a frame is drawn.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
            queue.push_back({WM_PAINT, 0, 0});
        break;
    default:
        break;
    }
}

// The General MIDI soundfonts the music may be played with, the first one
// present taken: the one the build was told of (ORBIVANE_SOUNDFONT), then
// where the common distributions put theirs (Debian, Ubuntu and openSUSE
// under sounds/sf2, Fedora and Arch under soundfonts, each with a default
// link to the one the system prefers). The small one comes first: opening
// the music loads the whole soundfont, and the game waits for that before
// its first frame. SDL_SOUNDFONTS, when set, overrides them all.
const char* const soundfonts[] = {
#ifdef ORBIVANE_SOUNDFONT
    ORBIVANE_SOUNDFONT,
#endif
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/default.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/soundfonts/default.sf3",
};

// The mix, set by measure: a whole round of the music plays at about
// -26 dBFS RMS and the first 400 ms of an explosion 6 dB above it, so a hit
// stands out without drowning the tune. The explosion's own peak is what
// limits both: one started every 200 ms over the loudest bar still peaks
// below -1.5 dBFS.
constexpr int musicvolume = 31;  // of MIX_MAX_VOLUME, 128
constexpr int soundvolume = 85;

constexpr int devicerate = 44100;  // frames a second
constexpr int framebytes = 4;      // 16-bit stereo

// The frames the mixer has made since the device opened: the clock the
// music's rounds are timed by, exact whether the device runs in real time or not.
std::atomic<Uint64> mixedframes{0};
// The frame at which the piece now playing reaches its end; never, when its length is unknown.
constexpr Uint64 never = ~Uint64{0};
std::atomic<Uint64> musicendframe{never};
// Raised by the audio thread when it has mixed the piece to its end.
SDL_sem* musicended = nullptr;
// The frame at which the player last stopped, by its own end or halted: set
// on the audio thread as it happens, however late the music thread looks.
std::atomic<Uint64> musicstopframe{never};

void musicstopped() { musicstopframe = mixedframes.load(); }

// Runs on the audio thread after each buffer is mixed; touches no mixer state.
void countmixed(void*, Uint8*, int bytes) {
    const Uint64 now = mixedframes.fetch_add(static_cast<Uint64>(bytes / framebytes)) + bytes / framebytes;
    Uint64 end = musicendframe.load();
    // Only the round that set this end is told, and only once.
    if (now >= end && musicendframe.compare_exchange_strong(end, never)) SDL_SemPost(musicended);
}

// Every mixer call made off the audio thread holds this: the sound and music
// threads' reading and playing, the main thread's plays, and the end of the
// program, which takes it for good before it closes the device, so that no
// thread reaches into the mixer once it is closed. Reading the music ahead
// holds it for as long as the soundfont takes to load.
std::timed_mutex mixerlock;
std::atomic<bool> audioopen{false};  // the device was opened; set once

// Opens the audio device once for the whole run, whichever thread asks
// first: the main thread looks for the sound while the music thread opens
// the music. False for good when there is no device; everything audible
// then quietly does nothing.
bool audioready() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (!loadmixer()) return;
        const std::lock_guard<std::timed_mutex> hold(mixerlock);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        // A soundfont named by the user in SDL_SOUNDFONTS is left to SDL_mixer.
        if (std::getenv("SDL_SOUNDFONTS") == nullptr) {
            for (const char* path : soundfonts) {
                if (SDL_RWops* probe = SDL_RWFromFile(path, "rb")) {
                    SDL_RWclose(probe);
                    Mix_SetSoundFonts(path);
                    break;
                }
            }
        }
        // 44.1 kHz 16-bit stereo exactly, converted by SDL where the device
        // differs; 1024 frames a buffer keeps an explosion within 25 ms of its hit.
        musicended = SDL_CreateSemaphore(0);
        if (musicended == nullptr || Mix_OpenAudioDevice(devicerate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        // The sound has one channel of its own, so a new start cuts off the one still playing.
        Mix_AllocateChannels(1);
        Mix_Volume(0, soundvolume);
        Mix_VolumeMusic(musicvolume);
        Mix_SetPostMix(countmixed, nullptr);
        Mix_HookMusicFinished(musicstopped);
        ready = true;
        audioopen = true;
    });
    return ready;
}

// Each carried sound, decoded on its first play and kept for the whole run;
// null for one that could not be decoded, which is then not tried again on
// every explosion. A sound is never freed: the mixer may be playing it until
// the device closes at the program's end, which frees nothing. (A piece of
// music is freed only when another is opened in its place.)
std::map<const Resource*, Mix_Chunk*> chunks;  // under mixerlock

// The carried sound decoded for the device, made once and kept. The caller
// holds mixerlock.
Mix_Chunk* decoded(const Resource* r) {
    const auto found = chunks.find(r);
    if (found != chunks.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(r->data, static_cast<int>(r->size)), 1);
    chunks.emplace(r, chunk);
    return chunk;
}

// FluidSynth, when the mixer plays MIDI through it, writes a line to standard
// error each time it rejects a piece; its log levels and the call that sets
// where each goes, as the library declares them.
enum { fluidpanic = 0, fluiderror = 1, fluidwarning = 2, fluidinfo = 3, fluiddebug = 4 };
using Fluidlog = void (*)(int level, const char* message, void* data);
using Fluidsetlog = Fluidlog (*)(int level, Fluidlog log, void* data);

// After the first rejection has been told, the retries of the same piece
// say nothing: the synthesiser's messages below a panic are dropped. Only
// the library the mixer has loaded already is reached, never another one.
void quietensynthesiser() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : {"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so.1"}) {
            void* library = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
            if (library == nullptr) continue;
            if (auto setlog = reinterpret_cast<Fluidsetlog>(dlsym(library, "fluid_set_log_function"))) {
                const Fluidlog drop = [](int, const char*, void*) {};
                for (int level : {fluiderror, fluidwarning, fluidinfo, fluiddebug}) setlog(level, drop, nullptr);
            }
            dlclose(library);
            return;
        }
    });
}

// The piece the music thread opened and its length in frames, 0 when
// unknown; that thread alone touches them.
Mix_Music* music = nullptr;
Uint64 musicframes = 0;

// The length of a MIDI file in frames of the device, read from its bytes; 0
// when unknown. Music files are small: anything over 16 MiB is not read.
Uint64 musiclength(const char* file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size <= 0 || size > (std::streamoff{16} << 20)) return 0;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return 0;
    const double seconds = midilength(bytes.data(), bytes.size());
    return seconds > 0 ? static_cast<Uint64>(seconds * devicerate + 0.5) : 0;
}

// A piece being read ahead and the file it comes from: set by the main
// thread before the music thread starts, taken by the music thread's open.
std::string aheadfile;
std::future<Mix_Music*> aheadmusic;

// Only a regular file is handed to the mixer: a folder of that name opens
// like a file but cannot be read, and SDL_mixer crashes on it.
bool musicfile(const char* file) {
    std::error_code failed;
    return std::filesystem::is_regular_file(file, failed);
}

}  // namespace

bool hasdisplay() { return videoready(); }

void* openwindow(const char* title, int width, int height, const char* iconfile, WindowProc proc) {
    if (!videoready()) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    auto* w = new Window;
    w->proc = proc;
    // The size given is the outer one, frame and caption included; the game's
    // click bands assume a frame of 4 pixels at the sides and bottom and 25
    // above, so the client area, which SDL sizes, is that much smaller.
    constexpr int framesides = 4, frametop = 25;
    w->window = SDL_CreateWindow(title, 0, 0, width - 2 * framesides, height - frametop - framesides,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (w->window == nullptr) {
        delete w;
        return nullptr;
    }
    // Read without an image library, sparing the game one and its codecs; a
    // missing, damaged or lying icon file leaves the default icon, without a word.
    if (iconfile != nullptr) {
        if (std::optional<Icon> icon = readicon(iconfile)) {
            if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height,
                                                                    32, icon->width * 4, SDL_PIXELFORMAT_RGBA32)) {
                SDL_SetWindowIcon(w->window, s);
                SDL_FreeSurface(s);
            }
        }
    }
    // A window without a GL context would stay black: it is no window, and
    // start-up says so.
    w->context = SDL_GL_CreateContext(w->window);
    if (w->context == nullptr) {
        SDL_DestroyWindow(w->window);
        delete w;
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window, w->context);
    // Wait for the display's refresh where it has one, so play does not burn a core.
    SDL_GL_SetSwapInterval(1);
    if (proc != nullptr) proc(w, WM_CREATE, 0, 0);
    return w;
}

void closewindow(void* window) {
    auto* w = static_cast<Window*>(window);
    if (w == nullptr) return;
    SDL_GL_MakeCurrent(w->window, nullptr);
    if (w->context != nullptr) SDL_GL_DeleteContext(w->context);
    if (w->proc != nullptr) w->proc(w, WM_DESTROY, 0, 0);
    SDL_DestroyWindow(w->window);
    delete w;
}

bool peekmessage(Message* out) {
    if (queue.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        startpads();
        SDL_Event e;
        while (SDL_PollEvent(&e)) translate(e);
        repeatpads();
    }
    if (queue.empty()) return false;
    *out = queue.front();
    queue.pop_front();
    return true;
}

std::int32_t dispatchmessage(void* window, const Message& m) {
    auto* w = static_cast<Window*>(window);
    if (w == nullptr || w->proc == nullptr) return 0;
    return w->proc(window, m.message, m.wparam, m.lparam);
}

std::int32_t defaultwindowproc(void*, unsigned, std::uint32_t, std::int32_t) { return 0; }

void postquitmessage(int code) { queue.push_back({WM_QUIT, static_cast<std::uint32_t>(code), 0}); }

void swapbuffers(void* window) {
    if (auto* w = static_cast<Window*>(window)) SDL_GL_SwapWindow(w->window);
    static bool first = true;
    if (first) {
        first = false;
        startupmark("first frame");
    }
    firstframeshown = true;
}

void sleepms(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

// The software renderer takes and frees vertex buffers of a few hundred
// kilobytes every frame. The C library keeps the pages of freed heap blocks,
// and as the heap fragments over a long session the game's resident memory
// creeps up by a megabyte now and then; giving back the pages that no block
// holds takes well under a millisecond.
void trimheap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void showerror(const char* text) {
    const SDL_MessageBoxButtonData ok = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_ERROR, nullptr, "error", text, 1, &ok, nullptr};
    int pressed = 0;
    // Without a display the box cannot be shown; the text goes to the terminal instead.
    if (SDL_ShowMessageBox(&box, &pressed) != 0) std::fprintf(stderr, "error: %s\n", text);
}

bool keyheld(unsigned vk) {
    const Uint8* down = SDL_GetKeyboardState(nullptr);
    for (Polledkey& k : polledkeys) {
        if (k.vk != vk) continue;
        const bool held = down[k.scancode] != 0 || k.pressed || padheld(vk);
        k.pressed = false;
        return held;
    }
    return false;
}

void rumble(int ms) {
    for (const Pad& p : pads) SDL_GameControllerRumble(p.controller, 0xFFFF, 0xFFFF, static_cast<Uint32>(ms));
}

bool hassound(const char* name) {
    const Resource* r = findresource(name, "WAVE");
    if (r == nullptr) return false;
    // Loading the mixer, opening the device and decoding the sound take a
    // thread of their own beside the window's making. The music thread's
    // open waits for the device, so all is ready before the first frame and
    // the first explosion waits for none of it.
    const auto warm = [](void* sound) -> int {
        if (!audioready()) return 0;
        const std::lock_guard<std::timed_mutex> hold(mixerlock);
        decoded(static_cast<const Resource*>(sound));
        return 0;
    };
    if (SDL_Thread* thread = SDL_CreateThread(warm, "sound ahead", const_cast<Resource*>(r)))
        SDL_DetachThread(thread);
    else
        warm(const_cast<Resource*>(r));
    return true;
}

void playsound(const char* name) {
    const Resource* r = findresource(name, "WAVE");
    if (r == nullptr || !audioready()) return;
    const std::lock_guard<std::timed_mutex> hold(mixerlock);
    if (Mix_Chunk* chunk = decoded(r)) Mix_PlayChannel(0, chunk, 0);
}

void readmusicahead(const char* file) {
    if (aheadmusic.valid() || !musicfile(file)) return;
    // Reading the piece loads the whole soundfont, the longest part of
    // opening it; the thread waits for the mixer and the device first. On
    // two cores it would take half the window's making from the main thread:
    // it yields to it instead, and takes the time the main thread waits. The
    // device was opened at the usual priority, which its own thread keeps.
    using Reading = std::packaged_task<Mix_Music*()>;
    auto* task = new Reading([name = std::string(file)]() -> Mix_Music* {
        if (!audioready()) return nullptr;
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
        const std::lock_guard<std::timed_mutex> hold(mixerlock);
        return Mix_LoadMUS(name.c_str());
    });
    std::future<Mix_Music*> result = task->get_future();
    // An SDL thread: SDL frees what it kept for the thread when the thread ends.
    const auto run = [](void* data) -> int {
        auto* reading = static_cast<Reading*>(data);
        (*reading)();
        delete reading;
        return 0;
    };
    SDL_Thread* thread = SDL_CreateThread(run, "music ahead", task);
    if (thread == nullptr) {
        delete task;  // no thread to spare: the open reads the piece itself
        return;
    }
    SDL_DetachThread(thread);
    aheadfile = file;
    aheadmusic = std::move(result);
}

bool openmusic(const char* file) {
    if (!audioready()) return false;
    if (music != nullptr) {
        const std::lock_guard<std::timed_mutex> hold(mixerlock);
        Mix_FreeMusic(music);
    }
    music = nullptr;
    musicframes = musicfile(file) ? musiclength(file) : 0;
    if (aheadmusic.valid() && aheadfile == file) {
        // Waits for the rest of the reading when it has not finished yet;
        // the reading holds the mixer meanwhile, so the lock is not taken here.
        music = aheadmusic.get();
        if (music != nullptr) return true;
    }
    if (!musicfile(file)) return false;
    const std::lock_guard<std::timed_mutex> hold(mixerlock);
    music = Mix_LoadMUS(file);
    return music != nullptr;
}

bool playmusic() {
    if (music == nullptr) return false;
    // The thread sleeps through the piece and must start the next round the
    // moment the last one ends, however busy the machine: it asks once to be
    // run before the game's other threads. Refused without the right, it
    // runs as before.
    static const bool raised = SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH) == 0;
    static_cast<void>(raised);
    // A round ends when the mixer has made the piece's length in frames: the
    // MIDI player goes on reporting the piece as playing for seconds after
    // its last note, and waiting for it would leave a silence between rounds.
    // Where the length is unknown, the player's own end is waited for.
    musicendframe = never;
    while (SDL_SemTryWait(musicended) == 0) {
    }
    // Once through (SDL_mixer plays a count of 1 once), then back to the
    // caller, which starts it again.
    const auto mixer = [](auto call) {
        const std::lock_guard<std::timed_mutex> hold(mixerlock);
        return call();
    };
    musicstopframe = never;
    const Uint64 startframe = mixedframes;
    if (mixer([] { return Mix_PlayMusic(music, 1); }) != 0) return false;
    if (musicframes > 0) musicendframe = mixedframes + musicframes;
    for (;;) {
        if (SDL_SemWaitTimeout(musicended, 10) == 0) {
            mixer([] { return Mix_HaltMusic(); });
            return true;
        }
        if (!mixer([] { return Mix_PlayingMusic(); })) break;
    }
    musicendframe = never;
    // A piece the synthesiser rejects (not a MIDI file after all, or one cut
    // short) opens and starts like any other, then ends within a buffer or
    // two. Ended within 150 ms by the mixer's clock (within half its length
    // for a piece known to be shorter), it counts as a piece that cannot be
    // played: the caller waits before the next try instead of starting it
    // again at once, and the synthesiser's complaint is heard only once.
    const Uint64 stopframe = musicstopframe != never ? musicstopframe.load() : mixedframes.load();
    const Uint64 played = stopframe > startframe ? stopframe - startframe : 0;
    Uint64 atonce = devicerate * 150 / 1000;
    if (musicframes > 0 && musicframes / 2 < atonce) atonce = musicframes / 2;
    if (played < atonce) {
        quietensynthesiser();
        return false;
    }
    return true;
}

void startthread(void (*fn)()) { std::thread(fn).detach(); }

void endprocess(int code) {
    // The mixer is taken for good: a thread that asks for it from now on
    // waits until the process is gone. A thread still reading the music,
    // which holds it for a soundfont's loading, is not waited for: the
    // device is then left to the system, which closes it with the process.
    if (audioopen && mixerlock.try_lock_for(std::chrono::milliseconds(250))) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        // Waits for SDL's audio thread to end.
        Mix_CloseAudio();
    }
    std::fflush(nullptr);
    std::_Exit(code);
}
