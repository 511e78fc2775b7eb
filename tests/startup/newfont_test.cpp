// The glyph font: reading glyphs into their bands, the character map, and
// text layout. The GL calls the font makes are recorded here instead of
// drawn, so that what drawstring lays out can be set against getwidth.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "models/newfont.h"
#include "tests/support/fakeplatform.h"

namespace {

// What the font sent to GL: the pen is the x of the current translation.
struct Drawn {
    float pen;                  // translation when the glyph's triangles began
    std::vector<float> xs;      // x of every corner sent, in the glyph's own frame
};
struct Recorder {
    std::vector<float> stack;
    float pen = 0;
    float beforepop = 0;  // the pen just before the last pop
    bool offaxis = false;  // a translation off the x axis
    int begins = 0, ends = 0, normals = 0;
    std::vector<Drawn> glyphs;
};
Recorder gl;

}  // namespace

// The few GL entry points the font uses, standing in for the library's.
extern "C" {
void glPushMatrix() { gl.stack.push_back(gl.pen); }
void glPopMatrix() {
    gl.beforepop = gl.pen;
    gl.pen = gl.stack.back();
    gl.stack.pop_back();
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    gl.pen = gl.pen + x;
    if (y != 0 || z != 0) gl.offaxis = true;
}
void glBegin(GLenum) {
    ++gl.begins;
    gl.glyphs.push_back({gl.pen, {}});
}
void glEnd() { ++gl.ends; }
void glNormal3f(GLfloat, GLfloat, GLfloat) { ++gl.normals; }
void glVertex3f(GLfloat x, GLfloat, GLfloat) { gl.glyphs.back().xs.push_back(x); }
}

namespace {

constexpr float spacing = 0.05f;     // what every screen passes
constexpr float spacewidth = 0.3f;

// Feeds the two halves of loading from text, as loadfile does from files.
void loadfrom(Newfont& font, const std::string& mtl, const std::string& obj, float scale = 1.0f) {
    font.resetextents();
    std::FILE* m = fmemopen(const_cast<char*>(mtl.data()), mtl.size(), "r");
    const bool ok = font.readmaterials(m);
    std::fclose(m);
    if (ok) {
        std::FILE* o = fmemopen(const_cast<char*>(obj.data()), obj.size(), "r");
        font.readgeometry(o, scale);
        std::fclose(o);
    }
    font.buildcharmap();
}

const char* const onematerial = "newmtl white\nKa 1 1 1\n";

// An empty font: no file of these names exists, so the load stops at once.
class Font : public ::testing::Test {
protected:
    void SetUp() override { gl = Recorder{}; }
    // The records are cleared before the font is made, so its message is kept.
    bool cleared = (fake::reset(), true);
    Newfont font{"no-such-font.obj", "no-such-font.mtl", 1.0f};
};

// A font of two glyphs: A from x 0.25 to 1.25 (1 wide), B from -0.5 to 1
// (1.5 wide); C has no triangles.
class Twoglyphs : public Font {
protected:
    void SetUp() override {
        Font::SetUp();
        loadfrom(font, onematerial,
                 "v 0.25 -0.2 0\nv 1.25 -0.8 0\nv 0.5 -0.5 0\n"
                 "v -0.5 -1.2 0\nv 1.0 -1.8 0\nv 0 -1.5 0\n"
                 "vn 0 0 1\n"
                 "f 1//1 2//1 3//1\nf 4//1 5//1 6//1\n");
        gl = Recorder{};
    }
};

TEST_F(Font, FailedLoadStillMapsCharactersAndMeasuresSafely) {
    EXPECT_EQ(fake::errors, std::vector<std::string>{"could not open material file"});
    EXPECT_EQ(font.charmap[static_cast<unsigned char>('z')], 51);
    EXPECT_EQ(font.charmap[static_cast<unsigned char>('%')], 67);
    EXPECT_EQ(font.leftx[0], 9999999.0f);
    EXPECT_EQ(font.rightx[99], -9999999.0f);
    // Nothing to draw, and the pen moves as for any glyph without triangles.
    font.drawstring("Hi", spacing, spacewidth);
    EXPECT_EQ(gl.normals, 0);
    EXPECT_EQ(gl.pen, 0.0f);
    EXPECT_FLOAT_EQ(font.getwidth("H", spacing, spacewidth), -19999998.0f);
}

// Font files written for a test, in a folder of its own that goes with it.
class Fontfiles : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("orbivane-newfont-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        write("good.mtl", onematerial);
        write("empty.mtl", "");
        write("good.obj", "v 0 -0.5 0\nv 1 -0.5 0\nv 0 -0.2 0\nvn 0 0 -1\nf 1//1 2//1 3//1\n");
        fake::reset();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(Fontfiles, EachMissingFileHasItsOwnMessage) {
    Newfont nomaterials(path("good.obj").c_str(), path("empty.mtl").c_str(), 1.0f);
    EXPECT_EQ(fake::errors, std::vector<std::string>{"could not find any materials in material file"});
    fake::reset();
    Newfont nogeometry(path("missing.obj").c_str(), path("good.mtl").c_str(), 1.0f);
    EXPECT_EQ(fake::errors, std::vector<std::string>{"could not open file"});
    EXPECT_EQ(nogeometry.materials.size(), 1u);
    EXPECT_EQ(nogeometry.charmap[static_cast<unsigned char>('B')], 1);
    fake::reset();
    Newfont good(path("good.obj").c_str(), path("good.mtl").c_str(), 1.0f);
    EXPECT_TRUE(fake::errors.empty());
    EXPECT_EQ(good.glyphs[0].size(), 1u);
}

// A path the font would otherwise read for ever (a device that never ends),
// wait on for ever (a pipe nobody writes to) or read as nothing (a folder)
// reads as a file that cannot be opened, and the load ends at once.
TEST_F(Fontfiles, PathsThatAreNoRegularFileCannotBeOpened) {
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path& path);
    } cases[] = {
        {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"link to /dev/urandom",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/urandom", p); }},
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "odd");
        c.make(dir / "odd");
        fake::reset();
        Newfont nomaterials(path("good.obj").c_str(), path("odd").c_str(), 1.0f);
        EXPECT_EQ(fake::errors, std::vector<std::string>{"could not open material file"});
        EXPECT_TRUE(nomaterials.materials.empty());
        EXPECT_EQ(nomaterials.leftx[0], 9999999.0f);
        EXPECT_EQ(nomaterials.charmap[static_cast<unsigned char>('B')], 1);
        fake::reset();
        Newfont nogeometry(path("odd").c_str(), path("good.mtl").c_str(), 1.0f);
        EXPECT_EQ(fake::errors, std::vector<std::string>{"could not open file"});
        EXPECT_EQ(nogeometry.materials.size(), 1u);
        EXPECT_TRUE(nogeometry.vertices.empty());
        EXPECT_EQ(nogeometry.charmap[static_cast<unsigned char>('B')], 1);
    }
}

TEST_F(Font, CharacterMapFollowsTheGlyphOrder) {
    const struct {
        char c;
        int glyph;
    } cases[] = {{'A', 0}, {'Z', 25}, {'a', 26}, {'z', 51}, {'0', 52}, {'9', 61}, {';', 62}, {'!', 63},
                 {'.', 64}, {':', 65}, {'$', 66}, {'%', 67}, {',', 0}, {'?', 0}, {'\x80', 0}, {'\xff', 0}};
    for (const auto& c : cases) EXPECT_EQ(font.charmap[static_cast<unsigned char>(c.c)], c.glyph) << c.c;
}

// A position's y after loading: moved into the band around 0.
TEST_F(Font, PositionsMoveIntoTheirBand) {
    const struct {
        float y, banded;
    } cases[] = {
        {-1.0f, 0.5f},    {-0.75f, -0.25f}, {-0.2f, 0.3f},   {0.0f, 0.5f},     {-67.5f, 0.0f},
        {0.5f, 1.0f},     {1.25f, 0.75f},   {-99.9f, -0.4f}, {-2.0f, 0.5f},
    };
    std::string obj;
    for (const auto& c : cases) obj += "v 3 " + std::to_string(c.y) + " 2\n";
    loadfrom(font, onematerial, obj, 1.0f);
    ASSERT_EQ(font.vertices.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(font.vertices[i][1], cases[i].banded, 1e-5f) << "y " << cases[i].y;
        EXPECT_EQ(font.vertices[i][0], 3.0f);
        EXPECT_EQ(font.vertices[i][2], 2.0f);
    }
}

// The glyph a face joins is the band of its second corner, as read.
TEST_F(Font, FacesJoinTheGlyphOfTheirSecondCorner) {
    const struct {
        const char* y;
        int glyph;  // -1: the face is left out
    } cases[] = {
        {"-0.999", 0}, {"0.999", 0}, {"-0.0", 0}, {"-1", 1},  {"1.25", 1},   {"-67.9", 67},
        {"-68", 68},   {"-99.99", 99}, {"-100", -1}, {"250", -1}, {"1e30", -1}, {"nan", -1},
    };
    for (const auto& c : cases) {
        Newfont f("no-such-font.obj", "no-such-font.mtl", 1.0f);
        const std::string obj =
            std::string("v 0.5 -0.5 0\nv 0.75 ") + c.y + " 0\nv 0.25 -0.5 0\nvn 0 0 1\nf 1//1 2//1 3//1\n";
        loadfrom(f, onematerial, obj);
        int found = -1, total = 0;
        for (int g = 0; g < Newfont::glyphcount; ++g) {
            total += static_cast<int>(f.glyphs[g].size());
            if (!f.glyphs[g].empty()) found = g;
        }
        EXPECT_EQ(found, c.glyph) << "second corner at y " << c.y;
        EXPECT_EQ(total, c.glyph < 0 ? 0 : 1) << c.y;
        if (c.glyph >= 0) {
            EXPECT_EQ(f.leftx[c.glyph], 0.25f);
            EXPECT_EQ(f.rightx[c.glyph], 0.75f);
        }
    }
}

TEST_F(Font, FacesNamingCornersNotYetReadAreLeftOut) {
    loadfrom(font, onematerial,
             "v 0 -0.5 0\nv 1 -0.5 0\nvn 0 0 1\n"
             "f 1//1 3//1 2//1\n"   // its second corner comes later
             "f 1//1 2//1 9//1\n"   // its third corner never comes
             "f 0//1 1//1 2//1\n"   // a corner numbered 0
             "f 1//1 2//1\n"        // too short to be a triangle
             "v 0.5 -0.7 0\n"
             "f 1/5/1 2/5/1 3/5/1\n");  // the one good face
    int total = 0;
    for (const auto& g : font.glyphs) total += static_cast<int>(g.size());
    EXPECT_EQ(total, 1);
    ASSERT_EQ(font.glyphs[0].size(), 1u);
    EXPECT_EQ(font.glyphs[0][0].vertex[1], 1);
    EXPECT_EQ(font.glyphs[0][0].normal[2], 0);
}

TEST_F(Font, MaterialsAreReadWithTheModelRules) {
    const std::string longname(120, 'm');
    loadfrom(
        font, "newmtl red\r\nKa 1 0 0\r\nnewmtl " + longname + "\nKa 0 1 0\nnewmtl red\nKa 0 0 1\nnewmtl unused\n",
        "v 0 -0.5 0\nvn 0 0 1\nf 1//1 1//1 1//1\nusemtl red\nf 1//1 1//1 1//1\nusemtl nothing\nf 1//1 1//1 1//1\n");
    ASSERT_EQ(font.materials.size(), 3u);
    EXPECT_STREQ(font.materials[0].name, "red");
    EXPECT_EQ(std::string(font.materials[1].name), longname.substr(0, 79));
    EXPECT_EQ(font.materials[2].ambient[2], 1.0f);
    ASSERT_EQ(font.glyphs[0].size(), 3u);
    EXPECT_EQ(font.glyphs[0][0].material, 0);  // before any usemtl
    EXPECT_EQ(font.glyphs[0][1].material, 2);  // the later of two records named red
    EXPECT_EQ(font.glyphs[0][2].material, 2);  // an unknown name keeps the last one
}

// drawstring moves the pen by exactly getwidth, and each glyph's left edge
// lands on the pen as it stood before the glyph.
TEST_F(Twoglyphs, DrawingAndMeasuringAgree) {
    const struct {
        const char* text;
        float width;
        std::vector<float> lefts;  // where each drawn glyph's left edge lands
    } cases[] = {
        {"", 0.0f, {}},
        {" ", 0.3f, {}},
        {"AB", 2.6f, {0.0f, 1.05f}},  // 1 + 1.5 + 2 x 0.05: spacing after the last letter too
        {"A B", 2.9f, {0.0f, 1.35f}},  // the blank adds its width and no spacing
        {"  A", 0.6f + 1.05f, {0.6f}},
        {",", 1.05f, {0.0f}},          // a comma is an A
        {"B,?", 1.55f + 2 * 1.05f, {0.0f, 1.55f, 2.6f}},
    };
    for (const auto& c : cases) {
        gl = Recorder{};
        const float width = font.getwidth(c.text, spacing, spacewidth);
        EXPECT_NEAR(width, c.width, 1e-5f) << '"' << c.text << '"';
        font.drawstring(c.text, spacing, spacewidth);
        // Summed in the same single-precision steps, the two agree exactly.
        EXPECT_EQ(gl.beforepop, width) << '"' << c.text << '"';
        EXPECT_TRUE(gl.stack.empty());
        EXPECT_EQ(gl.pen, 0.0f) << "the transform is left as it was";
        EXPECT_FALSE(gl.offaxis);
        ASSERT_EQ(gl.glyphs.size(), c.lefts.size()) << '"' << c.text << '"';
        for (std::size_t i = 0; i < c.lefts.size(); ++i) {
            float left = 1e9f;
            for (float x : gl.glyphs[i].xs) left = std::min(left, gl.glyphs[i].pen + x);
            EXPECT_NEAR(left, c.lefts[i], 1e-5f) << '"' << c.text << "\" glyph " << i;
        }
    }
}

TEST_F(Twoglyphs, EmptyStringOnlyPushesAndPops) {
    font.drawstring("", spacing, spacewidth);
    EXPECT_EQ(gl.begins, 0);
    EXPECT_EQ(gl.pen, 0.0f);
    EXPECT_EQ(font.getwidth("", spacing, spacewidth), 0.0f);
}

TEST_F(Twoglyphs, GlyphWithoutTrianglesSendsTheRestFarLeft) {
    // C has no triangles: its extents are still the sentinels.
    const float width = font.getwidth("CA", spacing, spacewidth);
    EXPECT_FLOAT_EQ(width, -19999998.0f + 1.05f);
    font.drawstring("CA", spacing, spacewidth);
    ASSERT_EQ(gl.glyphs.size(), 2u);
    EXPECT_TRUE(gl.glyphs[0].xs.empty());
    EXPECT_LT(gl.glyphs[1].pen, -1e7f);
}

TEST_F(Twoglyphs, DrawSendsEachCornerWithItsNormal) {
    font.drawchar('B');
    EXPECT_EQ(gl.begins, 1);
    EXPECT_EQ(gl.ends, 1);
    EXPECT_EQ(gl.normals, 3);
    ASSERT_EQ(gl.glyphs.size(), 1u);
    EXPECT_EQ(gl.glyphs[0].xs, (std::vector<float>{-0.5f, 1.0f, 0.0f}));
    gl = Recorder{};
    font.draw(100);  // there is no glyph 100: nothing is sent
    font.draw(-1);
    EXPECT_EQ(gl.begins, 0);
}

// The font the game ships: all 68 glyphs present, within their bands, and
// sized like text (a W is wider than an i).
TEST(Shippedfont, EveryCharacterHasItsGlyph) {
    fake::reset();
    Newfont font("myfont.obj", "myfont.mtl", 1.0f);
    EXPECT_TRUE(fake::errors.empty()) << fake::errors.front();
    std::FILE* obj = std::fopen("myfont.obj", "r");
    ASSERT_NE(obj, nullptr);
    char line[2048];
    std::size_t facelines = 0;
    while (std::fgets(line, sizeof line, obj)) facelines += line[0] == 'f' && line[1] == ' ';
    std::fclose(obj);
    std::size_t faces = 0;
    for (int g = 0; g < Newfont::glyphcount; ++g) {
        faces += font.glyphs[g].size();
        if (g < 68) {
            EXPECT_FALSE(font.glyphs[g].empty()) << "glyph " << g;
            EXPECT_LT(font.leftx[g], font.rightx[g]) << "glyph " << g;
        } else {
            EXPECT_TRUE(font.glyphs[g].empty()) << "glyph " << g;
        }
    }
    EXPECT_EQ(faces, facelines) << "every face lands in a glyph";
    // Lit text keeps the ambient grey only with normals along -z (the
    // perspective sits in the model-view matrix and turns them round).
    for (const Vector& n : font.normals) EXPECT_EQ(n[2], -1.0f);
    for (const Vector& v : font.vertices) {
        EXPECT_GE(v[1], -0.5f);
        EXPECT_LE(v[1], 0.5f);
    }
    const auto width = [&](char c) {
        const int g = font.charmap[static_cast<unsigned char>(c)];
        return font.rightx[g] - font.leftx[g];
    };
    EXPECT_GT(width('W'), 3 * width('i'));
    EXPECT_GT(width('m'), width('n'));
    // The longest line the screens centre fits the view at its distance.
    EXPECT_LT(font.getwidth("Press Enter to return to main menu", spacing, spacewidth), 13.5f);
}

}  // namespace
