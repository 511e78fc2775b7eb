// Drawing models in a real GL context (run under Xvfb): flat colours per
// material, normals from the right entries, a copy per call, the game's
// lighting showing about half of each colour, and nothing for a model
// without faces; each case both from a compiled list and vertex by vertex.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "models/wavefront.h"
#include "platform/platform.h"
#include "shell/lighting.h"

namespace {

namespace fs = std::filesystem;

const int screenw = 800, screenh = 600;  // the game's window, outside

using Pixel = std::array<int, 3>;

// The colour at (x, y), counted from the bottom left as GL does.
Pixel pixelat(int x, int y) {
    unsigned char p[3];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The parameter: whether models are drawn from their compiled lists.
class Drawing : public testing::TestWithParam<bool> {
protected:
    static void* window;
    fs::path dir;

    static void SetUpTestSuite() { window = openwindow("model drawing", screenw, screenh, nullptr, nullptr); }
    static void TearDownTestSuite() { closewindow(window); }

    void SetUp() override {
        ASSERT_NE(window, nullptr) << "no window: is there a display?";
        drawcompiled = GetParam();
        dir = fs::temp_directory_path() / ("orbivane-draw-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Plain colours straight to the screen, coordinates as they are.
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        drawcompiled = true;
        fs::remove_all(dir);
    }

    std::unique_ptr<Wavefront> model(const std::string& mtl, const std::string& obj) {
        std::ofstream(dir / "m.mtl") << mtl;
        std::ofstream(dir / "m.obj") << obj;
        return std::make_unique<Wavefront>((dir / "m.obj").c_str(), (dir / "m.mtl").c_str(), 1.0f);
    }
};
void* Drawing::window = nullptr;

// A square from -0.5 to 0.5, cut along its rising diagonal: the lower right
// half red, the upper left half green, the two sharing two corners.
const char* twocolours = "newmtl red\nKa 1 0 0\nnewmtl green\nKa 0 1 0\n";
const char* square =
    "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0.5 0.5 0\nv -0.5 0.5 0\nvn 0 0 1\n"
    "usemtl red\nf 1//1 2//1 3//1\nusemtl green\nf 1//1 3//1 4//1\n";

TEST_P(Drawing, EachFaceTakesItsMaterialsFlatColour) {
    model(twocolours, square)->draw();
    EXPECT_EQ(pixelat(500, 200), (Pixel{255, 0, 0}));
    EXPECT_EQ(pixelat(300, 400), (Pixel{0, 255, 0}));
    EXPECT_EQ(pixelat(50, 50), (Pixel{0, 0, 0}));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    // The last face's colour stays the current colour.
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(current[0], 0.0f);
    EXPECT_EQ(current[1], 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(Drawing, TheLastFacesColourAndNormalStayCurrent) {
    // Faces of three colours and normals; the third is the last one sent.
    const auto m = model("newmtl a\nKa 0.2 0.4 0.6\nnewmtl b\nKa 0.9 0.1 0.3\nnewmtl c\nKa 0.25 0.5 0.75\n",
                         "v 0 0 0\nv 0.1 0 0\nv 0 0.1 0\nvn 0 0 1\nvn 0.5 0.5 0.5\nvn 0.3 0.2 0.1\n"
                         "usemtl b\nf 1//1 2//1 3//1\nusemtl c\nf 1//2 2//3 3//2\nusemtl a\nf 1//1 2//2 3//3\n");
    glColor3f(1, 1, 1);
    glNormal3f(0, 1, 0);
    for (int round = 0; round < 2; ++round) {  // the compiling call, then a replay
        m->draw();
        GLfloat colour[4], normal[3];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        EXPECT_EQ(colour[0], 0.2f) << "round " << round;
        EXPECT_EQ(colour[1], 0.4f);
        EXPECT_EQ(colour[2], 0.6f);
        EXPECT_EQ(normal[0], 0.3f);
        EXPECT_EQ(normal[1], 0.2f);
        EXPECT_EQ(normal[2], 0.1f);
        // Colour tracking has carried the colour into the material as well.
        GLfloat ambient[4];
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        EXPECT_EQ(ambient[1], 0.4f);
        glColor3f(1, 1, 1);
        glNormal3f(0, 1, 0);
    }
}

TEST_P(Drawing, EveryCallDrawsAnotherCopy) {
    const auto m = model(twocolours, square);
    for (float x : {-0.5f, 0.5f}) {
        glPushMatrix();
        glTranslatef(x, 0, 0);
        glScalef(0.5f, 0.5f, 1);
        m->draw();
        glPopMatrix();
    }
    EXPECT_EQ(pixelat(220, 280), (Pixel{255, 0, 0}));
    EXPECT_EQ(pixelat(620, 280), (Pixel{255, 0, 0}));
    EXPECT_EQ(pixelat(400, 300), (Pixel{0, 0, 0}));
}

TEST_P(Drawing, AModelWithoutFacesDrawsNothing) {
    glDisable(GL_COLOR_MATERIAL);
    // GL hands list names out in rising order here: a list made by the
    // model would be the next one.
    const GLuint before = glGenLists(1);
    model(twocolours, "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0.5 0.5 0\nvn 0 0 1\n")->draw();
    EXPECT_FALSE(glIsList(before + 1)) << "no list for a model without faces";
    glDeleteLists(before, 1);
    // The whole client area, which the frame and caption make smaller than the window.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<unsigned char> frame(static_cast<std::size_t>(viewport[2]) * viewport[3] * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, frame.data());
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), static_cast<long>(frame.size()));
    // Still a balanced, empty batch, and colour tracking switched on.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
}

// The game's frame: its perspective in the model-view matrix, the faint light
// behind the scene and the global ambient of one half.
void gamelighting() {
    glLoadIdentity();
    setuplighting();
    gluPerspective(60.0, 800.0 / 600.0, static_cast<double>(0.1f), 100.0);
    glTranslatef(0, 0, -1);
}

// The colour where the point (x, y, 0) of the current transform lands,
// whatever size the window's drawing area has.
Pixel seenat(float x, float y) {
    GLdouble modelview[16], projection[16], wx, wy, wz;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(x, y, 0, modelview, projection, viewport, &wx, &wy, &wz);
    return pixelat(static_cast<int>(wx), static_cast<int>(wy));
}

TEST_P(Drawing, UnderTheGameLightsAFaceShowsAboutHalfItsColour) {
    gamelighting();
    // Two halves of one colour; the left one's normal faces the viewer, the
    // right one's faces away.
    const auto m = model("newmtl orange\nKa 1 0.5 0\n",
                         "v -0.2 -0.1 0\nv 0 -0.1 0\nv 0 0.1 0\nv 0.2 -0.1 0\nv 0.2 0.1 0\nvn 0 0 1\nvn 0 0 -1\n"
                         "f 1//1 2//1 3//1\nf 2//2 4//2 5//2\n");
    m->draw();
    glDisable(GL_LIGHTING);
    const Pixel facing = seenat(-0.05f, -0.07f), away = seenat(0.15f, -0.07f);
    for (const Pixel& p : {facing, away}) {
        EXPECT_GE(p[0], 110);
        EXPECT_LE(p[0], 190);
        EXPECT_NEAR(p[1], p[0] / 2, 2);
        EXPECT_EQ(p[2], 0);
    }
    // The faint light reaches only through the normals, each corner's own.
    EXPECT_GT(facing[0], away[0]);
}

INSTANTIATE_TEST_SUITE_P(BothWays, Drawing, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Compiled" : "Immediate";
                         });

}  // namespace
