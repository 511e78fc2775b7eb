// Keys and gamepads on SDL2: the state of the keys the simulation polls,
// with a latch so a tap shorter than a tick still counts; key presses
// translated into the game's virtual-key codes; and gamepads played as the
// keys the game knows, with rumble.
// Threads: the main thread alone. keyheld is asked on the main thread by the
// tick batches the ticker has made due.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/sdl_side.h"

namespace {

// Keys the simulation polls, and whether each was pressed since it was last asked about.
// The keyboard's press and a pad's are latched apart: a pad's A press spent
// forgets the pad's tap, never the keyboard's of the same instant.
struct Polledkey {
    unsigned vk;
    SDL_Scancode scancode;
    bool pressed;     // by the keyboard
    bool padpressed;  // by a pad
};
Polledkey polledkeys[] = {
    {VK_LEFT, SDL_SCANCODE_LEFT, false, false},
    {VK_RIGHT, SDL_SCANCODE_RIGHT, false, false},
    {VK_RCONTROL, SDL_SCANCODE_RCTRL, false, false},
};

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
    bool apressed = false;            // A was pressed since its press was last spent
    bool aspent = false;              // A's press was spent: it fires only once pressed again
};
std::vector<Pad> pads;
bool padsstarted = false;  // the game-controller subsystem has been asked for

bool padbutton(const Pad& p, SDL_GameControllerButton b) { return (p.buttons >> b & 1) != 0; }

bool padholds(const Pad& p, Padkey k) {
    const int x = p.axes[SDL_CONTROLLER_AXIS_LEFTX], y = p.axes[SDL_CONTROLLER_AXIS_LEFTY];
    switch (k) {
    case padleft: return padbutton(p, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -stickdeadzone;
    case padright: return padbutton(p, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > stickdeadzone;
    case padfire:
        return (padbutton(p, SDL_CONTROLLER_BUTTON_A) && !p.aspent) ||
               padbutton(p, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) ||
               p.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] >= triggerhalf;
    // The stick's y axis grows downwards.
    case padup: return padbutton(p, SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -stickdeadzone;
    case paddown: return padbutton(p, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > stickdeadzone;
    default: return false;
    }
}

void keydown(std::uint32_t vk) { queuemessage({WM_KEYDOWN, vk, 0}); }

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
                    if (key.vk == padvirtualkey[k]) key.padpressed = true;
            }
        }
        p.holds[k] = held;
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
    // Up or Down held as the pad comes was never pushed, so it does not repeat
    // either, until it is let go and pushed again.
    for (int k = 0; k < padkeys; ++k) {
        p.holds[k] = padholds(p, static_cast<Padkey>(k));
        if (p.holds[k]) p.nextrepeat[k] = std::numeric_limits<Uint64>::max();
    }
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
        case SDL_CONTROLLER_BUTTON_A:
            p->apressed = true;
            keydown(VK_GAMEPAD_A);
            break;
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
        if (e.button == SDL_CONTROLLER_BUTTON_A) p->aspent = false;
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

}  // namespace

// What SDL knows of a pad's sticks and triggers that no event told: SDL
// takes the first reading of each axis as where it rests and sends no event
// for it, which costs nothing where a pad's driver reads every axis as the
// pad is opened; the browser's tells nothing until an axis moves, so the
// first push of each would be lost. SDL keeps that reading all the same,
// and it is taken up here after each poll as if an event had told it.
void followpadaxes() {
    for (Pad& p : pads) {
        bool moved = false;
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            const int value = SDL_GameControllerGetAxis(p.controller, static_cast<SDL_GameControllerAxis>(a));
            if (value == p.axes[a]) continue;
            p.axes[a] = value;
            moved = true;
        }
        if (moved) padchanged(p);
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

// Looking for pads enumerates the machine's input devices, some milliseconds
// that are kept out of the wait for the first frame: pads are taken up on the
// first poll after it, or on the first poll at all when no window is open.
// SDL then tells of each pad already plugged in as if it had just come.
void startpads() {
    if (padsstarted || !(firstframeshown || SDL_GL_GetCurrentWindow() == nullptr)) return;
    padsstarted = true;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void keyevent(const SDL_KeyboardEvent& e) {
    for (Polledkey& k : polledkeys)
        if (k.scancode == e.keysym.scancode) k.pressed = true;
    queuemessage({WM_KEYDOWN, virtualkey(e.keysym.sym), e.repeat != 0 ? keyrepeated : 0});
}

bool padevent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: takeuppad(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: letgopad(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: padbuttonevent(e.cbutton); return true;
    case SDL_CONTROLLERAXISMOTION: padaxisevent(e.caxis); return true;
    default: return false;
    }
}

bool keyheld(unsigned vk) {
    const Uint8* down = SDL_GetKeyboardState(nullptr);
    for (Polledkey& k : polledkeys) {
        if (k.vk != vk) continue;
        const bool held = down[k.scancode] != 0 || k.pressed || k.padpressed || padheld(vk);
        k.pressed = false;
        k.padpressed = false;
        return held;
    }
    return false;
}

void rumble(int ms) {
    if (headless) return;
    for (const Pad& p : pads) SDL_GameControllerRumble(p.controller, 0xFFFF, 0xFFFF, static_cast<Uint32>(ms));
}

// A press and its release may come in one poll: the tap it latched is
// forgotten all the same; a keyboard's tap is not the pad's to forget.
void spendpadpress() {
    bool spent = false;
    for (Pad& p : pads) {
        if (!p.apressed && !padbutton(p, SDL_CONTROLLER_BUTTON_A)) continue;
        spent = true;
        p.apressed = false;
        p.aspent = padbutton(p, SDL_CONTROLLER_BUTTON_A);
        p.holds[padfire] = padholds(p, padfire);
    }
    if (!spent) return;
    for (Polledkey& key : polledkeys)
        if (key.vk == VK_RCONTROL) key.padpressed = false;
}
