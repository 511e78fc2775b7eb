// The game's own frames drawn from compiled models and glyphs against the
// same frames sent vertex by vertex, in a real window under Xvfb: every
// screen must come out identical to the last pixel, and so must the colour,
// normal and material left current after each model.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "backdrop/skycube.h"
#include "models/modeltable.h"
#include "models/newfont.h"
#include "models/wavefront.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/game.h"
#include "shell/lighting.h"
#include "sim/world.h"
#include "tests/sim/busyworld.h"

namespace {

const int screenw = 800, screenh = 600;  // the game's window, outside

using Image = std::vector<unsigned char>;

// The back buffer as the frame left it, before any swap: the whole drawing
// area, which the window's frame and caption make smaller than the window.
Image readframe() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Image image(static_cast<std::size_t>(viewport[2]) * viewport[3] * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, image.data());
    return image;
}

int differing(const Image& a, const Image& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); i += 3)
        if (std::memcmp(&a[i], &b[i], 3) != 0) ++count;
    return count;
}

// The frame benchmark's busy scene, mid-swing, with damaged saucers, every
// other saucer kind and the mothership in view too.
void busyworld() {
    simtest::busyworld();
    theta = 37;
    enemies[1].hits = 1;
    enemies[1].damaged = &ufodamaged;
    Enemy mother(0.2f, 0.35f);
    mother.model = &bigufo;
    mother.damaged = &bigufodamaged;
    mother.hits = 1;
    enemies.push_back(mother);
    for (Wavefront* kind : {&ufo2, &ufo4, &ufo4damaged, &ufo3damaged}) {
        Enemy e(-0.5f + 0.3f * static_cast<float>(enemies.size() % 4), -0.1f);
        e.model = kind;
        enemies.push_back(e);
    }
    health = 40;
}

struct Scene {
    const char* name;
    std::function<void()> setup;  // the world and state the frame shows
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

const Scene scenes[] = {
    {"FirstSeconds", [] { reseteverything(); gamestate = stateplaying; }},
    {"BusyLateGame", [] { busyworld(); gamestate = stateplaying; }},
    {"PausedOverTheBusyGame", [] { busyworld(); gamestate = statepaused; }},
    {"Lost", [] { busyworld(); health = 0; gamestate = statelost; }},
    {"Won", [] { busyworld(); gamestate = statewon; }},
    {"MenuOnPlay", [] { reseteverything(); menusel = 0; menuselrotatetime = 0.7f; }},
    {"MenuOnExit", [] { reseteverything(); menusel = 2; menuselrotatetime = 2.1f; }},
    {"Instructions", [] { reseteverything(); gamestate = stateinstructions; }},
};

// Opens the game's window with its font, sky and light.
void* opengame() {
    void* window = openwindow("Orbivane", screenw, screenh, nullptr, nullptr);
    if (window == nullptr) return nullptr;
    nf = new Newfont("myfont.obj", "myfont.mtl", 1.0f);
    skycube = new Skycube;
    setuplighting();
    return window;
}

void closegame(void* window) {
    delete nf;
    nf = nullptr;
    delete skycube;
    skycube = nullptr;
    if (window != nullptr) closewindow(window);
}

class Compiled : public testing::TestWithParam<Scene> {
protected:
    static void* window;

    // Each suite has a window of its own, and the models are the game's
    // static ones, compiled in whichever window drew them first.
    static void SetUpTestSuite() {
        window = opengame();
        forgetcompiledgeometry();
    }
    static void TearDownTestSuite() {
        drawcompiled = true;
        closegame(window);
    }

    void SetUp() override { ASSERT_NE(window, nullptr) << "no window: is there a display?"; }

    // One frame of the scene, drawn the given way.
    static Image frame(const Scene& scene, bool compiled) {
        scene.setup();
        drawcompiled = compiled;
        drawframe();
        Image image = readframe();
        drawcompiled = true;
        return image;
    }
};
void* Compiled::window = nullptr;

TEST_P(Compiled, FrameIsIdenticalToTheLastPixel) {
    const Scene& scene = GetParam();
    const Image sent = frame(scene, false);
    // The first compiled frame may compile what it draws, the next replays it.
    const Image first = frame(scene, true);
    const Image replayed = frame(scene, true);
    EXPECT_EQ(differing(sent, first), 0);
    EXPECT_EQ(differing(sent, replayed), 0);
    // Something was drawn at all: the frame is not the cleared black.
    EXPECT_GT(differing(sent, Image(sent.size(), 0)), 1000);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(GameScreens, Compiled, testing::ValuesIn(scenes),
                         [](const testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

// What a model leaves current: the colour and normal of its last corner, and
// through colour tracking the material's ambient and diffuse.
struct Leftover {
    GLfloat colour[4], normal[3], ambient[4], diffuse[4];
};

Leftover leftover() {
    Leftover l{};
    glGetFloatv(GL_CURRENT_COLOR, l.colour);
    glGetFloatv(GL_CURRENT_NORMAL, l.normal);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, l.ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, l.diffuse);
    return l;
}

bool operator==(const Leftover& a, const Leftover& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(Compiled, EveryModelAndGlyphLeavesTheSameStateBothWays) {
    Wavefront* const models[] = {&planemesh, &ufo, &ufodamaged, &ufo2, &ufo3, &ufo3damaged, &ufo4,
                                 &ufo4damaged, &bombmesh, &bigufo, &bigufodamaged, &explodemesh, &missile};
    auto after = [](bool compiled, const std::function<void()>& draw) {
        glColor3f(0.3f, 0.6f, 0.9f);
        glNormal3f(0, 1, 0);
        drawcompiled = compiled;
        draw();
        drawcompiled = true;
        return leftover();
    };
    for (std::size_t i = 0; i < std::size(models); ++i) {
        const Wavefront& m = *models[i];
        ASSERT_FALSE(m.faces.empty()) << "model " << i;
        const Leftover sent = after(false, [&] { m.draw(); });
        EXPECT_TRUE(sent == after(true, [&] { m.draw(); })) << "model " << i;
        EXPECT_TRUE(sent == after(true, [&] { m.draw(); })) << "model " << i << ", replayed";
        // The last face's colour stays current, whichever way it was sent.
        const Wavefront::Material& last = m.materials[m.faces.back().material];
        EXPECT_EQ(sent.colour[0], last.ambient[0]) << "model " << i;
    }
    for (char c : std::string("AZaz09;!.:$%")) {
        const Leftover sent = after(false, [&] { nf->drawchar(c); });
        EXPECT_TRUE(sent == after(true, [&] { nf->drawchar(c); })) << c;
        // Glyphs set no colour: the caller's stays.
        EXPECT_EQ(sent.colour[1], 0.6f) << c;
    }
}

// The window's lists end with its context: a new window compiles everything
// again once told the old context is gone.
TEST_F(Compiled, ANewWindowCompilesEverythingAgain) {
    const Scene& busy = scenes[1];
    frame(busy, true);  // compiled in the first window
    closegame(window);
    window = opengame();
    ASSERT_NE(window, nullptr);
    forgetcompiledgeometry();
    const Image sent = frame(busy, false);
    EXPECT_EQ(differing(sent, frame(busy, true)), 0);
    EXPECT_EQ(differing(sent, frame(busy, true)), 0);
}

}  // namespace
