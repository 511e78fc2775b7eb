// The ticker callback, the window procedure and the main loop.
#include "shell/game.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <chrono>

#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/globals.h"
#include "shell/replay.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

// How often the main loop hands the heap's free pages back: often enough that
// a long session's resident memory does not creep, rarely enough to cost nothing.
constexpr std::chrono::seconds trimperiod{10};

// The menu entries' click bands, in client pixels shifted by the frame
// offsets below (4 at the side, 25 for the caption) into window pixels. They
// are fixed numbers laid over the three menu lines as drawn in the 792 by 571
// client area of the 800 by 600 window; lower bounds exclusive, upper bounds
// inclusive.
constexpr int clickdx = 4, clickdy = 25;
constexpr int bandleft = 162, bandright = 608;
constexpr int playtop = 262, playbottom = 321;
constexpr int instructionstop = 325, instructionsbottom = 389;
constexpr int exittop = 390, exitbottom = 458;

bool inband(int x, int y, int top, int bottom) {
    return top < y && y <= bottom && bandleft < x && x <= bandright;
}

void onkeydown(std::uint32_t key) {
    const int state = gamestate;
    switch (key) {
    case VK_GAMEPAD_A:
        // A chooses where Enter does, on the menu and the instructions, and
        // fires in play; on the paused and end screens it does nothing. A
        // press that chose does not fire the game it starts, nor one taken
        // anywhere but in play the game it comes back to.
        if (state != stateplaying) spendpadpress();
        if (state == statemenu || state == stateinstructions) onkeydown(VK_RETURN);
        break;
    case 'M':
        soundmuted = !soundmuted;
        setmuted(soundmuted);
        break;
    case VK_RETURN:
        if (state == stateinstructions) {
            gamestate = statemenu;
        } else if (state == statelost || state == statewon) {
            reseteverything();
        } else if (state == statemenu) {
            if (menusel == 0) gamestate = stateplaying;
            else if (menusel == 1) gamestate = stateinstructions;
            else if (menusel == 2) postquitmessage(0);
        }
        break;
    case VK_ESCAPE:
        // Left in play or paused, the game's recording is made whole; Play
        // then goes on with the same game, and its recording with it.
        if (state == stateplaying || state == statepaused) endrecording(Ending::left);
        gamestate = statemenu;
        break;
    case VK_UP:
        if (state == statemenu) menusel = menusel == 0 ? 2 : menusel - 1;
        break;
    case VK_DOWN:
        if (state == statemenu) menusel = menusel == 2 ? 0 : menusel + 1;
        break;
    case 'P':
        // Auto-repeat is not filtered: holding P toggles on every repeat.
        if (state == stateplaying) gamestate = statepaused;
        else if (state == statepaused) gamestate = stateplaying;
        break;
    default:
        break;
    }
}

void onleftbutton(std::int32_t lparam) {
    const int state = gamestate;
    if (state == statelost || state == statewon) {
        // The win screen answers a click like the loss screen does.
        reseteverything();
    } else if (state == stateinstructions) {
        gamestate = statemenu;
    } else if (state == statemenu) {
        const int x = static_cast<int>(lparam & 0xffff) + clickdx;
        const int y = static_cast<int>((static_cast<std::uint32_t>(lparam) >> 16) & 0xffff) + clickdy;
        if (inband(x, y, playtop, playbottom)) gamestate = stateplaying;
        if (inband(x, y, instructionstop, instructionsbottom)) gamestate = stateinstructions;
        if (inband(x, y, exittop, exitbottom)) postquitmessage(0);
    }
}

// Everything a frame shows that can change between two frames: the state,
// the highlight, the cursor's phase, and the world, which only a tick (or a
// reset, which changes the state too) changes.
struct Shown {
    int state = -1;
    int selection = -1;
    float phase = -1;
    long ticks = -1;
    bool operator==(const Shown& o) const {
        return state == o.state && selection == o.selection && phase == o.phase && ticks == o.ticks;
    }
};

// Read before the frame is drawn: the ticker may turn the cursor on while the
// menu is drawn, and the next frame then shows it turned, never less.
Shown shownnow() {
    Shown s;
    s.state = gamestate;
    s.selection = menusel;
    s.phase = menuselrotatetime;
    s.ticks = physicsactual;
    return s;
}

}  // namespace

void cbFunct(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    if (gamestate == stateplaying) ++physicsgoal;
    // Read again: each test acts on the value it sees.
    if (gamestate == statemenu) menuselrotatetime = static_cast<float>(menuselrotatetime + 0.03);
}

std::int32_t WndProc(void* window, unsigned message, std::uint32_t wparam, std::int32_t lparam) {
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
        return 0;
    case WM_CLOSE:
        // The window itself is destroyed after the main loop ends.
        postquitmessage(0);
        return 0;
    case WM_KEYDOWN:
        // Sound goes off or on once a press: a held M does not flip it on
        // every repeat. The other keys act on repeats as they always have.
        if (wparam == 'M' && (lparam & keyrepeated) != 0) return 0;
        onkeydown(wparam);
        return 0;
    case WM_LBUTTONDOWN:
        onleftbutton(lparam);
        return 0;
    case WM_KILLFOCUS:
        // The player switched away or minimised the window: play waits, as
        // after P, until P (or Start) resumes it.
        if (gamestate == stateplaying) gamestate = statepaused;
        return 0;
    default:
        return defaultwindowproc(window, message, wparam, lparam);
    }
}

void runticks() {
    // No upper bound on the batch: after any stall every due tick runs
    // before the next frame. physicsgoal is read afresh each time round.
    while (physicsactual < physicsgoal && !replayrunout()) runtick();
    if (replaying()) {
        if (replayrunout()) endreplay();
        return;
    }
    if (health == 0) gamestate = statelost;
    // Tested after the loss, so a frame that meets both ends won.
    if (physicsactual > lasttick) gamestate = statewon;
    if (gamestate == statelost) endrecording(Ending::lost);
    if (gamestate == statewon) endrecording(Ending::won);
}

void drawframe() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // The matrix mode is never changed: the perspective lands in the
    // model-view matrix, and lighting is computed in that space.
    gluPerspective(60.0, static_cast<double>(window_width) / static_cast<double>(window_height),
                   static_cast<double>(0.1f), 100.0);
    switch (gamestate) {
    case statemenu:
        drawgamemenu();
        // Handed to the renderer now, the menu is rasterised during the sleep
        // rather than at the swap.
        glFlush();
        sleepms(20);
        break;
    case stateplaying:
        drawgamescreen();
        break;
    case statepaused:
        drawgamescreen();
        drawpausedscreen();
        break;
    case stateinstructions:
        drawinstructions();
        break;
    case statelost:
        drawgamescreen();
        drawyoulose();
        break;
    case statewon:
        drawgamescreen();
        drawyouwin();
        break;
    default:
        break;
    }
}

namespace {

// What the main loop keeps from one frame's step to the next.
struct Loop {
    void* window = nullptr;
    Shown last{};
    // The window has shown nothing yet.
    bool exposed = true;
    std::chrono::steady_clock::time_point lasttrim{};
};
Loop loop;

}  // namespace

int mainstep() {
    // A recording handed over since the last frame is watched from this one.
    watchofferedreplay();
    Message m;
    // Every waiting message is handled before the frame is drawn.
    while (peekmessage(&m)) {
        if (m.message == WM_QUIT) {
            closerecording();
            return static_cast<int>(m.wparam);
        }
        // What the window showed is gone, whatever else has changed.
        if (m.message == WM_PAINT) loop.exposed = true;
        dispatchmessage(loop.window, m);
    }
    // Where the display does not wait for its refresh, the same picture
    // would be drawn and swapped several times a tick; it is drawn only
    // when it would differ from the one on show. Skipping one leaves play
    // as it is: the last frame drawn has cleared shipa, and no tick has
    // run since to set it again.
    const Shown now = shownnow();
    if (loop.exposed || !(now == loop.last)) {
        // The picture fills the window at its size, or stands scaled
        // between black bars, which the frame's clear paints.
        const Picturearea area = picturearea(loop.window);
        glViewport(area.x, area.y, area.width, area.height);
        drawframe();
        swapbuffers(loop.window);
        frameshown(now.state, shipx, static_cast<int>(missiles.size()), physicsgoal);
        loop.last = now;
        loop.exposed = false;
    }
    if (gamestate == stateplaying) runticks();
    keeprecording();
    const auto clock = std::chrono::steady_clock::now();
    if (clock - loop.lasttrim >= trimperiod) {
        trimheap();
        loop.lasttrim = clock;
    }
    sleepms(1);
    return goon;
}

int mainloop(void* window) {
    loop = Loop{};
    loop.window = window;
    loop.lasttrim = std::chrono::steady_clock::now();
    return runmainloop(mainstep);
}

void startmuted() {
    soundmuted = true;
    setmuted(true);
}
