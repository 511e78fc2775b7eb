// A virtual game controller for the tests that play with a pad: SDL's own
// virtual joystick, with every button and axis a pad has, and a rumble motor
// or none. It can be driven from any thread (SDL guards every joystick call
// with its own lock); the game picks the changes up in its message poll.
#pragma once

#include <SDL.h>

#include <vector>

class Virtualpad {
public:
    explicit Virtualpad(bool canrumble = true) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.name = "Virtual test pad";
        d.userdata = this;
        if (canrumble) d.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<Virtualpad*>(self)->rumbles.push_back({low, high, SDL_GetTicks()});
            return 0;
        };
        const int index = SDL_JoystickAttachVirtualEx(&d);
        joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    }
    ~Virtualpad() { pullout(); }
    Virtualpad(const Virtualpad&) = delete;
    Virtualpad& operator=(const Virtualpad&) = delete;

    bool attached() const { return joystick != nullptr; }
    // The game's own handle on this pad, null until the game has taken it up.
    SDL_GameController* controller() const {
        return SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick));
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down); }
    // The value is what the game reads: SDL stretches a trigger's joystick
    // axis, -32768 to 32767, onto 0 to 32767, so a trigger is set to match.
    void axis(SDL_GameControllerAxis a, int value) {
        const bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(trigger ? 2 * value - 32767 : value));
    }
    // What the game reads of an axis now.
    int reads(SDL_GameControllerAxis a) const { return SDL_GameControllerGetAxis(controller(), a); }

    // Unplugs the pad; the game sees it go at its next poll.
    void pullout() {
        if (joystick == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    struct Rumble {
        Uint16 low, high;
        // SDL's own milliseconds, the clock it times a rumble's end by, so
        // a rumble of 150 ms shows as 150 or more. (A test that winds the
        // game's clock by hand wraps SDL_GetTicks64, not this.)
        Uint32 at;
    };
    std::vector<Rumble> rumbles;  // every rumble asked of the pad, in order

private:
    SDL_Joystick* joystick = nullptr;
};
