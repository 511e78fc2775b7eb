// Gamepads on the real SDL platform, with SDL's virtual game controllers in
// place of pads: what each control stands for, the dead zones, the repeats of
// a held push, pads plugged in and pulled out, pads beside the keyboard, the
// rumble, and a stick described only by SDL_GAMECONTROLLERCONFIG. No window
// is needed. The platform's clock is the test's: SDL_GetTicks64 is wrapped
// at link time, so repeats are timed to the millisecond without waiting.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/support/virtualpad.h"

namespace {
Uint64 clockms = 1000;  // what the platform reads as the time; the test moves it
}  // namespace

// The platform's calls of SDL_GetTicks64 reach here (the program is linked
// with --wrap); SDL's own, inside the library, keep the real clock.
extern "C" Uint64 __wrap_SDL_GetTicks64(void) { return clockms; }

namespace {

constexpr unsigned VK_P = 'P';

// Every message waiting, polled as the main loop polls.
std::vector<Message> drain() {
    std::vector<Message> out;
    Message m;
    while (peekmessage(&m)) out.push_back(m);
    return out;
}

// The keys of the key-down messages waiting; any other message fails the test.
std::vector<unsigned> keysdown() {
    std::vector<unsigned> keys;
    for (const Message& m : drain()) {
        EXPECT_EQ(m.message, static_cast<unsigned>(WM_KEYDOWN)) << "unexpected message " << m.message;
        keys.push_back(m.wparam);
    }
    return keys;
}

using Keys = std::vector<unsigned>;

// The three keys the simulation polls, in its order, as held or not.
struct Polled {
    bool right, left, fire;
    bool operator==(const Polled& o) const { return right == o.right && left == o.left && fire == o.fire; }
};
std::ostream& operator<<(std::ostream& out, const Polled& p) {
    return out << "{right " << p.right << ", left " << p.left << ", fire " << p.fire << "}";
}
Polled polled() { return {keyheld(VK_RIGHT), keyheld(VK_LEFT), keyheld(VK_RCONTROL)}; }
constexpr Polled none{false, false, false};

// Hands what was set on the pads so far to SDL's queue, as a poll by the
// game would, without the game seeing it yet.
void pump() { SDL_PumpEvents(); }

// Every case starts with SDL's events running, pads looked for, nothing
// waiting and no key held or latched, and leaves it so.
class Pads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");  // no real pads of the machine in the way
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        drain();
        ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the first poll without a window looks for pads";
    }
    void SetUp() override { settle(); }
    void TearDown() override { settle(); }
    static void settle() {
        drain();
        polled();
        EXPECT_EQ(polled(), none);
    }
};

// What each control stands for: pushed, it sends these key-downs and holds
// these polled keys; let go, it sends nothing more and holds nothing.
struct Control {
    const char* name;
    int button;  // an SDL_GameControllerButton, or -1 for an axis
    int axis;    // an SDL_GameControllerAxis when button is -1
    int value;   // the axis's value pushed
    Keys sends;
    Polled holds;
};

class PadControls : public Pads, public ::testing::WithParamInterface<Control> {};

TEST_P(PadControls, SendAndHoldTheirKeys) {
    const Control c = GetParam();
    Virtualpad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    EXPECT_EQ(keysdown(), Keys{}) << "plugging a pad in sends nothing";
    const auto set = [&](bool pushed) {
        if (c.button >= 0) pad.button(static_cast<SDL_GameControllerButton>(c.button), pushed);
        else pad.axis(static_cast<SDL_GameControllerAxis>(c.axis), pushed ? c.value : 0);
    };
    set(true);
    EXPECT_EQ(keysdown(), c.sends);
    if (c.button < 0) {
        EXPECT_EQ(pad.reads(static_cast<SDL_GameControllerAxis>(c.axis)), c.value);
    }
    EXPECT_EQ(polled(), c.holds) << "while pushed";
    EXPECT_EQ(polled(), c.holds) << "still pushed at the next tick";
    set(false);
    EXPECT_EQ(keysdown(), Keys{}) << "letting go sends nothing";
    EXPECT_EQ(polled(), none) << "let go";
}

constexpr int deadzone = 32767 * 3 / 10;
constexpr Polled left{false, true, false}, right{true, false, false}, fire{false, false, true};

INSTANTIATE_TEST_SUITE_P(
    EachControl, PadControls,
    ::testing::Values(
        Control{"dpad_left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, {}, left},
        Control{"dpad_right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, {}, right},
        Control{"stick_full_left", -1, SDL_CONTROLLER_AXIS_LEFTX, -32768, {}, left},
        Control{"stick_full_right", -1, SDL_CONTROLLER_AXIS_LEFTX, 32767, {}, right},
        Control{"stick_left_at_30_percent", -1, SDL_CONTROLLER_AXIS_LEFTX, -deadzone, {}, none},
        Control{"stick_left_past_30_percent", -1, SDL_CONTROLLER_AXIS_LEFTX, -deadzone - 1, {}, left},
        Control{"stick_right_at_30_percent", -1, SDL_CONTROLLER_AXIS_LEFTX, deadzone, {}, none},
        Control{"stick_right_past_30_percent", -1, SDL_CONTROLLER_AXIS_LEFTX, deadzone + 1, {}, right},
        Control{"a_fires_and_says_it_was_pressed", SDL_CONTROLLER_BUTTON_A, 0, 0, {VK_GAMEPAD_A}, fire},
        Control{"right_shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, 0, {}, fire},
        Control{"right_trigger_below_half", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16383, {}, none},
        Control{"right_trigger_at_half", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384, {}, fire},
        Control{"dpad_up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, {VK_UP}, none},
        Control{"dpad_down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, {VK_DOWN}, none},
        Control{"stick_up", -1, SDL_CONTROLLER_AXIS_LEFTY, -32768, {VK_UP}, none},
        Control{"stick_down", -1, SDL_CONTROLLER_AXIS_LEFTY, 32767, {VK_DOWN}, none},
        Control{"stick_up_at_30_percent", -1, SDL_CONTROLLER_AXIS_LEFTY, -deadzone, {}, none},
        Control{"stick_down_past_30_percent", -1, SDL_CONTROLLER_AXIS_LEFTY, deadzone + 1, {VK_DOWN}, none},
        // P acts only in play and pause and Enter only outside them, so the
        // pair is Enter in the menus and P in play, whatever the state.
        Control{"start_is_p_then_enter", SDL_CONTROLLER_BUTTON_START, 0, 0, {VK_P, VK_RETURN}, none},
        Control{"b_is_escape", SDL_CONTROLLER_BUTTON_B, 0, 0, {VK_ESCAPE}, none},
        Control{"back_is_escape", SDL_CONTROLLER_BUTTON_BACK, 0, 0, {VK_ESCAPE}, none},
        Control{"x_does_nothing", SDL_CONTROLLER_BUTTON_X, 0, 0, {}, none},
        Control{"y_does_nothing", SDL_CONTROLLER_BUTTON_Y, 0, 0, {}, none},
        Control{"guide_does_nothing", SDL_CONTROLLER_BUTTON_GUIDE, 0, 0, {}, none},
        Control{"left_shoulder_does_nothing", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0, {}, none},
        Control{"left_trigger_does_nothing", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}, none},
        Control{"right_stick_does_nothing", -1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}, none}),
    [](const ::testing::TestParamInfo<Control>& info) { return std::string(info.param.name); });

// A press and its release that reach the game in one poll, between two
// ticks, still count once, as a tap of a key does.
TEST_F(Pads, ATapBetweenTwoTicksCountsOnce) {
    Virtualpad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    drain();
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pump();
    drain();
    EXPECT_EQ(polled(), (Polled{false, true, true})) << "the tick after the tap";
    EXPECT_EQ(polled(), none) << "the tick after that";
}

// An A press the game spent (as a choice, or on a screen where it does
// nothing) fires neither while held nor by the tap it latched, whether it is
// still held or was let go within the same poll; A pressed again fires. Other
// fire controls are not spent with it.
TEST_F(Pads, ASpentPressFiresOnlyOncePressedAgain) {
    Virtualpad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    drain();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(keysdown(), Keys{VK_GAMEPAD_A});
    spendpadpress();
    EXPECT_EQ(polled(), none) << "held, spent";
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    drain();
    EXPECT_EQ(polled(), fire) << "the shoulder beside the spent A";
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    drain();
    polled();
    EXPECT_EQ(polled(), none) << "the shoulder let go, A still held and spent";
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    drain();
    EXPECT_EQ(polled(), none) << "let go";
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(keysdown(), Keys{VK_GAMEPAD_A});
    EXPECT_EQ(polled(), fire) << "pressed again";
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    drain();
    polled();

    // Pressed and let go within one poll, then spent: the tap is forgotten.
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pump();
    EXPECT_EQ(keysdown(), Keys{VK_GAMEPAD_A});
    spendpadpress();
    EXPECT_EQ(polled(), none) << "a tap spent";
}

// A key as SDL tells it, pressed or repeated.
void keyboard(SDL_Scancode scancode, SDL_Keycode sym, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A keyboard's Right Ctrl tap and a pad's A press in the same instant: the A
// spent is the pad's to forget, the keyboard's tap still fires once.
TEST_F(Pads, ASpentPressKeepsTheKeyboardsTap) {
    Virtualpad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    drain();
    keyboard(SDL_SCANCODE_RCTRL, SDLK_RCTRL, false);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(keysdown(), (Keys{VK_RCONTROL, VK_GAMEPAD_A}));
    spendpadpress();
    EXPECT_EQ(polled(), fire) << "the keyboard's tap, A spent";
    EXPECT_EQ(polled(), none) << "the tick after";
}

// The keyboard's repeats of a held key are marked as such; its press is not.
TEST_F(Pads, KeyRepeatsAreMarked) {
    keyboard(SDL_SCANCODE_M, SDLK_m, false);
    keyboard(SDL_SCANCODE_M, SDLK_m, true);
    const std::vector<Message> m = drain();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].wparam, static_cast<unsigned>('M'));
    EXPECT_EQ(m[0].lparam & keyrepeated, 0);
    EXPECT_EQ(m[1].wparam, static_cast<unsigned>('M'));
    EXPECT_NE(m[1].lparam & keyrepeated, 0);
}

// A push of Up or Down sends one key-down at once; held, it repeats from
// 660 ms on, 25 times a second, at most once a poll; let go, it stops. A
// second control pushed the same way on the same pad adds nothing.
TEST_F(Pads, AHeldPushRepeatsLikeAKey) {
    Virtualpad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    drain();
    const Uint64 t = clockms = 50000;
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_EQ(keysdown(), Keys{VK_UP});
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_EQ(keysdown(), Keys{}) << "the stick pushed the same way as the held d-pad";
    struct Step {
        Uint64 at;  // ms after the push
        Keys sends;
    };
    const Step steps[] = {{0, {}},       {659, {}},   {660, {VK_UP}}, {660, {}},      {699, {}},
                          {700, {VK_UP}}, {740, {VK_UP}},
                          // A poll 200 ms late sends one, not five, and the beat starts again from it.
                          {980, {VK_UP}}, {1019, {}}, {1020, {VK_UP}}};
    for (const Step& s : steps) {
        clockms = t + s.at;
        EXPECT_EQ(keysdown(), s.sends) << "at " << s.at << " ms";
    }
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(keysdown(), Keys{}) << "the stick still holds it";
    clockms = t + 1060;
    EXPECT_EQ(keysdown(), Keys{VK_UP}) << "the stick still holds it";
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    clockms = t + 5000;
    EXPECT_EQ(keysdown(), Keys{}) << "let go";

    // Down, pushed anew, starts its own count.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_EQ(keysdown(), Keys{VK_DOWN});
    clockms = t + 5659;
    EXPECT_EQ(keysdown(), Keys{});
    clockms = t + 5660;
    EXPECT_EQ(keysdown(), Keys{VK_DOWN});
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    clockms = t + 6000;
    EXPECT_EQ(keysdown(), Keys{});
}

// A pad plugged in with Up or Down already held on it holds it, but it was
// never pushed: it sends nothing and does not repeat, however long it is
// held, until it is let go and pushed again.
TEST_F(Pads, AHoldAPadComesWithIsNoPush) {
    Virtualpad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    pump();
    const Uint64 t = clockms = 70000;
    EXPECT_EQ(keysdown(), Keys{}) << "taken up holding Down";
    ASSERT_NE(pad.controller(), nullptr);
    for (const Uint64 at : {0, 660, 700, 2000}) {
        clockms = t + at;
        EXPECT_EQ(keysdown(), Keys{}) << "held " << at << " ms";
    }
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(keysdown(), Keys{});
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_EQ(keysdown(), Keys{VK_DOWN}) << "pushed again";
    clockms = t + 2000 + 660;
    EXPECT_EQ(keysdown(), Keys{VK_DOWN}) << "and held, it repeats";
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(keysdown(), Keys{});
}

// Pulled out, a pad lets go of everything it held and its push stops
// repeating; one plugged in later plays at once. A key pressed since the
// last tick still counts at the next one, as a tapped key does.
TEST_F(Pads, PulledOutLetsGoAndPluggedInPlays) {
    auto pad = std::make_unique<Virtualpad>();
    ASSERT_TRUE(pad->attached()) << SDL_GetError();
    drain();
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    clockms = 80000;
    EXPECT_EQ(keysdown(), Keys{VK_DOWN});
    EXPECT_EQ(polled(), (Polled{true, false, true}));
    pad.reset();
    clockms = 82000;
    EXPECT_EQ(keysdown(), Keys{}) << "no repeat from a pad pulled out";
    EXPECT_EQ(polled(), none);

    // Pressed and pulled out before the tick: the press is not lost.
    pad = std::make_unique<Virtualpad>();
    drain();
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pump();
    pad.reset();
    drain();
    EXPECT_EQ(polled(), left);
    EXPECT_EQ(polled(), none);

    Virtualpad later;
    drain();
    later.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    drain();
    EXPECT_EQ(polled(), left);
    later.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
}

// Two pads and the keyboard play together: a key stays held while anything
// holds it, whatever else lets it go.
TEST_F(Pads, PadsAndKeyboardHoldTogether) {
    Virtualpad one, two;
    ASSERT_TRUE(one.attached() && two.attached()) << SDL_GetError();
    drain();
    one.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    two.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    drain();
    EXPECT_EQ(polled(), right);
    one.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    drain();
    EXPECT_EQ(polled(), right) << "the second pad still holds it";

    // The keyboard's Right held as SDL keeps it: SDL writes its key state
    // into this array when a key goes down, and nothing else here does.
    auto* keyboard = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
    keyboard[SDL_SCANCODE_RIGHT] = 1;
    two.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    drain();
    EXPECT_EQ(polled(), right) << "the keyboard still holds it";
    two.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    drain();
    keyboard[SDL_SCANCODE_RIGHT] = 0;
    EXPECT_EQ(polled(), right) << "the pad still holds it";
    two.pullout();
    drain();
    EXPECT_EQ(polled(), none);
}

// The plane hit: every pad that can shakes for the time asked, at full
// strength, and SDL stops it when that time is up; a pad without a motor is
// passed over.
TEST_F(Pads, RumbleShakesEveryPadThatCan) {
    Virtualpad shaker, still(false), other;
    ASSERT_TRUE(shaker.attached() && still.attached() && other.attached()) << SDL_GetError();
    drain();
    rumble(150);
    for (Virtualpad* p : {&shaker, &other}) {
        ASSERT_EQ(p->rumbles.size(), 1u);
        EXPECT_EQ(p->rumbles[0].low, 0xFFFF);
        EXPECT_EQ(p->rumbles[0].high, 0xFFFF);
    }
    // SDL ends the rumble on the poll after its time, by its own clock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shaker.rumbles.size() < 2 && std::chrono::steady_clock::now() < end) {
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(shaker.rumbles.size(), 2u) << "the rumble did not stop";
    EXPECT_EQ(shaker.rumbles[1].low, 0);
    EXPECT_EQ(shaker.rumbles[1].high, 0);
    EXPECT_GE(shaker.rumbles[1].at - shaker.rumbles[0].at, 150u);
}

// Plugs in a virtual arcade stick, two axes, three buttons and a hat, that
// no controller database knows; returns its device index.
int attachstick() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_ARCADE_STICK;
    d.naxes = 2;
    d.nbuttons = 3;
    d.nhats = 1;
    d.name = "Orbivane test stick";
    return SDL_JoystickAttachVirtualEx(&d);
}

// A stick that no database knows plays once SDL_GAMECONTROLLERCONFIG
// describes it: its hat is the d-pad. Runs in a process of its own, as the
// mapping is read when pads are first looked for.
void mappedbytheenvironment() {
    // The stick's identity as SDL makes it, without the check sum of its
    // name that mappings carry apart (bytes 2 and 3).
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) std::exit(2);
    SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(attachstick());
    guid.data[2] = guid.data[3] = 0;
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof text);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    const std::string mapping = std::string(text) +
                                ",Orbivane test stick,a:b0,b:b1,start:b2,dpup:h0.1,dpright:h0.2,dpdown:h0.4,"
                                "dpleft:h0.8,leftx:a0,lefty:a1,";

    setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) std::exit(3);
    drain();
    SDL_Joystick* stick = SDL_JoystickOpen(attachstick());
    if (stick == nullptr) std::exit(4);
    drain();
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFT);
    drain();
    if (!keyheld(VK_LEFT)) std::exit(5);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_UP);
    if (keysdown() != Keys{VK_UP}) std::exit(6);
    if (keyheld(VK_LEFT)) std::exit(7);
    SDL_JoystickSetVirtualButton(stick, 2, 1);
    if (keysdown() != (Keys{VK_P, VK_RETURN})) std::exit(8);
    std::exit(0);
}

// The same stick without the mapping is no pad to the game.
void unknownwithoutamapping() {
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) std::exit(3);
    drain();
    SDL_Joystick* stick = SDL_JoystickOpen(attachstick());
    if (stick == nullptr) std::exit(4);
    drain();
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFT);
    SDL_JoystickSetVirtualButton(stick, 2, 1);
    if (!drain().empty()) std::exit(5);
    std::exit(keyheld(VK_LEFT) ? 6 : 0);
}

class PadMappings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PadMappings, AStickDescribedInTheEnvironmentPlays) {
    EXPECT_EXIT(mappedbytheenvironment(), ::testing::ExitedWithCode(0), "");
}

TEST_F(PadMappings, AStickNobodyDescribedIsNoPad) {
    EXPECT_EXIT(unknownwithoutamapping(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
