// The renderer test's screens: the menu, the instructions, the sky alone,
// play at fixed ticks of the committed whole game and at a busy moment, the
// pause and both end screens, each drawn exactly as the game's frame draws it.
#include "tests/web/renderer/scenes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "backdrop/skycube.h"
#include "models/modeltable.h"
#include "models/newfont.h"
#include "screens/screens.h"
#include "shell/game.h"
#include "shell/lighting.h"
#include "shell/replay.h"
#include "sim/world.h"
#include "tests/sim/busyworld.h"

namespace {

const int windowwidth = 800, windowheight = 600;  // the game's window, outside; its aspect

// The late game, mid-swing, with a damaged saucer and the mothership, over
// a sky turned well past its first face.
void busy() {
    simtest::busyworld();
    theta = 37;
    shipx = 0.21f;
    shipangle = -3;
    enemies[1].hits = 1;
    enemies[1].damaged = &ufodamaged;
    Enemy mother(0.2f, 0.35f);
    mother.model = &bigufo;
    mother.damaged = &bigufodamaged;
    mother.hits = 1;
    enemies.push_back(mother);
    health = 40;
    if (skycube != nullptr) skycube->angle = 123.4f;
}

// The committed whole game replayed from its start through the game's own
// ticks, with the recording's keys, to just after the given tick; the sky
// as the game leaves it. A replay that parts from its recording is said on
// standard error: its frames would not be the game's.
bool replayfault = false;  // the last replay parted from its recording or ended short of its tick

void replayto(long tick) {
    beginreplay();
    while (physicsactual < tick && !replayrunout()) runtick();
    const std::string parting = partingline();
    replayfault = !parting.empty() || physicsactual != tick;
    if (!parting.empty()) std::fprintf(stderr, "renderer scenes: %s\n", parting.c_str());
    if (physicsactual != tick) std::fprintf(stderr, "renderer scenes: the game ends before tick %ld\n", tick);
    if (skycube != nullptr) skycube->angle = 0;
}

// As replayto, where the mothership must be in the fight, hit but not yet
// down: a recording made again could put its end before the tick.
void replaytomothership(long tick) {
    replayto(tick);
    bool there = false;
    for (const Enemy& e : enemies) there = there || e.model == &bigufo;
    if (!there) std::fprintf(stderr, "renderer scenes: no mothership at tick %ld\n", tick);
    replayfault = replayfault || !there;
}

// The frame as the game's loop makes it: cleared, the perspective in the
// model-view matrix, then the state's screen.
void frame() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(windowwidth) / static_cast<double>(windowheight),
                   static_cast<double>(0.1f), 100.0);
    switch (gamestate) {
    case statemenu: drawgamemenu(); break;
    case stateplaying: drawgamescreen(); break;
    case statepaused:
        drawgamescreen();
        drawpausedscreen();
        break;
    case stateinstructions: drawinstructions(); break;
    case statelost:
        drawgamescreen();
        drawyoulose();
        break;
    case statewon:
        drawgamescreen();
        drawyouwin();
        break;
    default: break;
    }
    glFlush();
}

// The sky alone, where the game screen puts it, at two angles.
void sky(float angle) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(windowwidth) / static_cast<double>(windowheight),
                   static_cast<double>(0.1f), 100.0);
    if (skycube != nullptr) skycube->angle = angle;
    glPushMatrix();
    glTranslatef(0, 0, -1);
    drawbackdrop();
    glPopMatrix();
    glFlush();
}

// Not a screen of the game but what its drawing leans on where no screen
// shows it today: a replayed list leaves its last colour and normal current
// (a saucer's last face colours the unlit text after it, the text's last
// normal lights the triangle after that), and back faces are culled (of
// two triangles wound opposite ways only one shows).
void leftovers() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(windowwidth) / static_cast<double>(windowheight),
                   static_cast<double>(0.1f), 100.0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glPushMatrix();
    glTranslatef(-0.3f, 0.1f, -1);
    ufo.draw();
    glPopMatrix();
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(-2, -1, -8);
    nf->drawstring("Aa", 0.05f, 0.3f);
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(0.1f, -0.1f, -1);
    glColor3f(0.9f, 0.6f, 0.2f);
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(0.3f, 0, 0);
    glVertex3f(0, 0.3f, 0);
    // Seen from its back: culled.
    glVertex3f(0, 0, 0);
    glVertex3f(-0.3f, 0, 0);
    glVertex3f(-0.3f, 0.3f, 0);
    glEnd();
    glPopMatrix();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFlush();
}

struct Scene {
    const char* name;
    void (*draw)();
};

const Scene scenes[] = {
    {"menu", [] { reseteverything(); gamestate = statemenu; menusel = 0; menuselrotatetime = 0.7f; frame(); }},
    {"menuexit", [] { reseteverything(); gamestate = statemenu; menusel = 2; menuselrotatetime = 2.1f; frame(); }},
    {"instructions", [] { reseteverything(); gamestate = stateinstructions; frame(); }},
    {"sky", [] { sky(0); }},
    {"skyturned", [] { sky(123.4f); }},
    // The committed game early on, in its middle stage, and in the final
    // fight with the mothership; the pause in the middle; lost in the final
    // fight with the health run out; won just past the last tick.
    {"game5000", [] { replayto(5000); gamestate = stateplaying; frame(); }},
    {"game23000", [] { replayto(23000); gamestate = stateplaying; frame(); }},
    {"game41600", [] { replaytomothership(41600); gamestate = stateplaying; frame(); }},
    {"gamepaused", [] { replayto(23000); gamestate = statepaused; frame(); }},
    {"gamelost", [] { replaytomothership(41600); health = 0; gamestate = statelost; frame(); }},
    {"gamewon", [] { replayto(lasttick + 1); gamestate = statewon; frame(); }},
    // A busy world no game frame is sure to hold: a damaged saucer beside
    // the mothership, the sky turned.
    {"play", [] { busy(); gamestate = stateplaying; frame(); }},
    {"paused", [] { busy(); gamestate = statepaused; frame(); }},
    {"lost", [] { busy(); health = 0; gamestate = statelost; frame(); }},
    {"won", [] { busy(); gamestate = statewon; frame(); }},
    {"leftovers", [] { leftovers(); }},
};

}  // namespace

const char* const scenenames[] = {"menu", "menuexit", "instructions", "sky", "skyturned", "game5000",
                                  "game23000", "game41600", "gamepaused", "gamelost", "gamewon", "play",
                                  "paused", "lost", "won", "leftovers", nullptr};

bool loadgame(const char* path) {
    std::string fault;
    if (loadreplay(path, &fault)) return true;
    std::fprintf(stderr, "renderer scenes: %s: %s\n", path, fault.c_str());
    return false;
}

void makegame() {
    nf = new Newfont("myfont.obj", "myfont.mtl", 1.0f);
    skycube = new Skycube;
    setuplighting();
}

int matrixwalk(float* out, int capacity) {
    int steps = 0;
    const auto keep = [&] {
        if (steps < capacity) readmodelview(out + 16 * steps++);
    };
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(windowwidth) / static_cast<double>(windowheight),
                   static_cast<double>(0.1f), 100.0);
    keep();
    glPushMatrix();
    glTranslatef(0, 0, -1);
    keep();
    // The sky's turn.
    glPushMatrix();
    glTranslatef(0, 0, 1);
    glRotatef(-123.4f, 1, 0, 0);
    glTranslatef(-0.5f, -0.5f, -0.5f);
    keep();
    glPopMatrix();
    keep();
    // The plane's sway and bank, a missile's spin, a saucer's rocking, a wreck's turn.
    glPushMatrix();
    glTranslatef(0, -0.4f, 0);
    glTranslatef(0.21f, 0, 0);
    glRotatef(static_cast<float>(std::sin(37 / 20.0) * 10.0), 0, 1, 0);
    glRotatef(-9, 0, 1, 0);
    keep();
    glRotatef(185, 0, 1, 0);
    keep();
    glRotatef(static_cast<float>(std::sin(3.0 + 37 / 20.0) * 15.0 + 17.0), 1, 0, 0);
    keep();
    glRotatef(0, 1, 0, 0);
    glRotatef(-70, 1, 0, 0);
    keep();
    glPopMatrix();
    // The health text's pen, moved glyph by glyph.
    glPushMatrix();
    glTranslatef(-8, 5.5f, -10);
    keep();
    for (int i = 0; i < 40; ++i) {
        glTranslatef(-0.0123f * static_cast<float>(i % 7), 0, 0);
        glTranslatef(0.6789f + 0.001f * static_cast<float>(i), 0, 0);
        glTranslatef(0.05f, 0, 0);
    }
    keep();
    glPopMatrix();
    glPopMatrix();
    keep();
    // Last, a long run of turns and moves, where rounding would pile up.
    for (int i = 1; i <= 30; ++i) {
        glRotatef(7.77f * static_cast<float>(i), i % 2 == 0 ? 1.0f : 0.0f, i % 2 == 0 ? 0.0f : 1.0f, 0);
        glTranslatef(0.01f * static_cast<float>(i), -0.02f, 0.003f * static_cast<float>(i));
    }
    keep();
    return steps;
}

bool drawscene(const char* name) {
    for (const Scene& s : scenes)
        if (std::strcmp(s.name, name) == 0) {
            replayfault = false;
            s.draw();
            return !replayfault;
        }
    return false;
}
