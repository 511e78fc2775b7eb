// The sky box in a real GL context (run under Xvfb): the uploaded texture
// read back equals the painted image, drawing shows in every direction the
// sky colour of that direction turned by the scroll angle, drawing leaves
// the GL state the game screen expects, and the angle grows 0.2 per tick.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "backdrop/noise.h"
#include "backdrop/skycube.h"
#include "platform/platform.h"
#include "screens/screens.h"

namespace {

constexpr int skysize = 1024;
constexpr double pi = 3.14159265358979323846;

class SkyGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As in the game: the image is painted while the window is made.
        paintskyahead();
        window = openwindow("Orbivane sky test", 800, 600, nullptr, defaultwindowproc);
        ASSERT_NE(window, nullptr) << "no GL window; run under tests/support/with-xvfb.sh";
        sky = new Skycube;
        skycube = sky;
    }
    static void TearDownTestSuite() {
        skycube = nullptr;
        delete sky;
        sky = nullptr;
        closewindow(window);
    }
    void SetUp() override {
        ASSERT_NE(sky, nullptr);
        sky->angle = 0;
    }

    // One game frame's worth of the backdrop: the perspective of the main
    // loop, then the game screen's own backdrop step at the play plane.
    static void drawframe() {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        gluPerspective(60.0, 800.0 / 600.0, 0.1f, 100.0);
        glPushMatrix();
        glTranslatef(0, 0, -1);
        drawbackdrop();
        glPopMatrix();
        glFinish();
    }

    static void* window;
    static Skycube* sky;
};
void* SkyGl::window;
Skycube* SkyGl::sky;

TEST_F(SkyGl, BuiltOnceAndKeptLight) {
    EXPECT_EQ(sky->triangles.size(), 12u);
    EXPECT_EQ(sky->atlas.pixels, nullptr) << "the image is released after the upload";
    EXPECT_EQ(sky->atlas.width, skysize);
    EXPECT_EQ(sky->atlas.height, skysize);
    EXPECT_EQ(sky->atlas.count, 12);
    EXPECT_EQ(sky->atlas.cols, 3);
    EXPECT_EQ(sky->atlas.cellwidth, 341);
    EXPECT_NE(sky->texture, 0u);
}

TEST_F(SkyGl, UploadedTextureIsThePaintedImage) {
    // The texture is left bound, nearest-filtered, with texturing still off.
    GLint bound = 0, minfilter = 0, magfilter = 0, width = 0, height = 0, hint = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), sky->texture);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &hint);
    EXPECT_EQ(hint, GL_NICEST);

    glBindTexture(GL_TEXTURE_2D, sky->texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minfilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magfilter);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(minfilter, GL_NEAREST);
    EXPECT_EQ(magfilter, GL_NEAREST);
    EXPECT_EQ(width, skysize);
    EXPECT_EQ(height, skysize);

    std::vector<std::uint8_t> uploaded(static_cast<std::size_t>(skysize) * skysize * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, uploaded.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    init();
    const std::vector<Triangle> triangles = buildskytriangles();
    TextureManager painted(skysize, skysize, 12);
    paintskyreference(painted, triangles, buildskysamples());
    mendsky(painted, 12);
    EXPECT_EQ(std::memcmp(uploaded.data(), painted.pixels, uploaded.size()), 0);

    // A sky built with nothing painted ahead paints the same image itself.
    const Skycube again;
    std::vector<std::uint8_t> repainted(uploaded.size());
    glBindTexture(GL_TEXTURE_2D, again.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, repainted.data());
    EXPECT_NE(again.texture, sky->texture);
    EXPECT_EQ(std::memcmp(repainted.data(), painted.pixels, repainted.size()), 0);
    glBindTexture(GL_TEXTURE_2D, sky->texture);
}

// The sky colour seen through window pixel (px, py): the eye's ray through
// the pixel's centre, turned back by the scroll angle about x into the
// cube's frame, coloured by its direction.
Color expected(const GLint viewport[4], int px, int py, float angle) {
    const double aspect = 800.0 / 600.0, half = std::tan(pi / 6);
    const double ex = ((px + 0.5 - viewport[0]) / viewport[2] * 2 - 1) * half * aspect;
    const double ey = ((py + 0.5 - viewport[1]) / viewport[3] * 2 - 1) * half;
    const double ez = -1;
    const double a = angle * pi / 180;
    const double dx = ex, dy = ey * std::cos(a) - ez * std::sin(a), dz = ey * std::sin(a) + ez * std::cos(a);
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    return procmap(static_cast<float>(dx / length), static_cast<float>(dy / length), static_cast<float>(dz / length));
}

TEST_F(SkyGl, DrawingShowsTheSkyOfEachDirection) {
    init();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    ASSERT_GT(viewport[2], 0);
    ASSERT_GT(viewport[3], 0);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(viewport[2]) * viewport[3] * 3);
    // Straight ahead the face z = 0; a quarter turn on, the face y = 1; and
    // an angle reached only after many games.
    for (float angle : {0.0f, 90.0f, 4321.4f}) {
        sky->angle = angle;
        drawframe();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, frame.data());
        int checked = 0, close = 0;
        for (int py = 3; py < viewport[3]; py += 17)
            for (int px = 5; px < viewport[2]; px += 19) {
                const std::uint8_t* got = &frame[(static_cast<std::size_t>(py) * viewport[2] + px) * 3];
                const Color want = expected(viewport, px + viewport[0], py + viewport[1], angle);
                ASSERT_EQ(got[2], 255) << "pixel " << px << ", " << py << " at angle " << angle << " is not sky";
                ASSERT_EQ(got[0], got[1]) << "pixel " << px << ", " << py;
                ++checked;
                // Nearest filtering shows a texel up to two texels away from
                // the exact direction: a shade or two of difference.
                close += std::abs(got[0] - want.r) <= 3;
            }
        EXPECT_GE(close, checked * 98 / 100) << "at angle " << angle << ": " << close << " of " << checked;
    }
}

TEST_F(SkyGl, DrawingLeavesTheStateTheGameScreenExpects) {
    glLoadIdentity();
    gluPerspective(60.0, 800.0 / 600.0, 0.1f, 100.0);
    GLfloat before[16], after[16], colour[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glColor3f(0.2f, 0.3f, 0.4f);
    sky->draw();
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting is on after the sky, even if it was off before";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << "the matrix is restored";
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), sky->texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyGl, AngleGrowsAFifthOfADegreePerTick) {
    struct {
        int ticks;
        float angle, tolerance;
    } const marks[] = {
        {1, 0.2f, 0},
        {450, 90, 1e-3f},      // the face above now straight ahead
        {1800, 360, 1e-2f},    // a full turn, 25.2 s of play; no wrap
        {43250, 8650, 9},      // a whole game, rounding and all; the next one goes on from here
    };
    int done = 0;
    for (const auto& m : marks) {
        for (; done < m.ticks; ++done) sky->scrolldown();
        EXPECT_NEAR(sky->angle, m.angle, m.tolerance) << "after " << m.ticks << " ticks";
    }
}

}  // namespace
