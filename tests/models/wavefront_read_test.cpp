// Reading OBJ/MTL pairs: a table of small files held in memory, each with
// what the model must hold afterwards, the three error boxes of files that
// cannot be read, and paths that are no regular file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "models/wavefront.h"
#include "tests/support/fakeplatform.h"

namespace {

namespace fs = std::filesystem;

// Deletes through fclose. unique_ptr skips its deleter when it holds null, so a failed fmemopen
// never leads to fclose on a null pointer.
struct Fileclose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Fileclose>;

File memoryfile(const std::string& text) {
    // fmemopen takes a non-const buffer, hence the cast; mode "r" never writes to it. The stream
    // reads straight from the string's own bytes, so the text must outlive the File returned here.
    return File(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

// A model that has read nothing yet: its constructor finds no files. The
// box it reports for that is cleared away with the other records.
std::unique_ptr<Wavefront> blankmodel() {
    // The empty paths make the constructor stop at its material file, so no list is filled and the
    // box stays all zeros.
    auto model = std::make_unique<Wavefront>("", "", 1.0f);
    fake::reset();
    return model;
}

// Reads the two texts as the constructor reads its files: materials first,
// geometry only when they gave at least one material. Without mtl the
// material file is skipped, to show what geometry does without any.
std::unique_ptr<Wavefront> readtext(const std::optional<std::string>& mtl, const std::string& obj, float scale) {
    auto model = blankmodel();
    // A missing optional and a text without a Ka line take different ways: with nullopt the
    // materials are skipped and the geometry is still read, while a text that yields no material
    // returns here with the geometry untouched.
    if (mtl && !model->readmaterials(memoryfile(*mtl).get())) return model;
    // The temporary File lives to the end of this statement, so the stream is open for the whole
    // call and closed right after it.
    model->readgeometry(memoryfile(obj).get(), scale);
    return model;
}

struct Case {
    const char* name;
    // nullopt means no material reading at all, which is not the same as an empty text.
    std::optional<std::string> mtl;
    std::string obj;
    float scale;
    // The exact messages expected, in order; an empty list demands a quiet read.
    std::vector<std::string> errors;
    std::function<void(const Wavefront&)> check;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The single material has index 0, which is also what a face gets before any usemtl line.
const std::string onematerial = "newmtl white\nKa 1 1 1\n";
// Gives the corners 1 to 3 and the normal 1 that the face lines below name. Both strings must stay
// defined above the table, which copies them while the program's globals are being set up in
// order.
const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\n";

// Indices are expected as stored, counted from 0, while the files count from 1: "f 1//2 2//1 3//2"
// is {0, 1, 2} with normals {1, 0, 1}. The arrays are turned into vectors so that they compare by
// content.
void expectface(const Wavefront::Face& f, std::vector<int> vertex, std::vector<int> normal, int material) {
    EXPECT_EQ(std::vector<int>(f.vertex, f.vertex + 3), vertex);
    EXPECT_EQ(std::vector<int>(f.normal, f.normal + 3), normal);
    EXPECT_EQ(f.material, material);
}

void expectmaterial(const Wavefront::Material& m, const std::string& name, float r, float g, float b) {
    EXPECT_EQ(std::string(m.name), name);
    EXPECT_EQ(m.ambient[0], r);
    EXPECT_EQ(m.ambient[1], g);
    EXPECT_EQ(m.ambient[2], b);
}

// Takes the smaller bound before the larger for x, y and z in turn. Equality treats -0 and +0 as
// the same, so a case that cares about the sign of zero must check it separately.
void expectbox(const Box& b, float minx, float maxx, float miny, float maxy, float minz, float maxz) {
    EXPECT_EQ(b.minx, minx);
    EXPECT_EQ(b.maxx, maxx);
    EXPECT_EQ(b.miny, miny);
    EXPECT_EQ(b.maxy, maxy);
    EXPECT_EQ(b.minz, minz);
    EXPECT_EQ(b.maxz, maxz);
}

std::vector<int> materialsoffaces(const Wavefront& w) {
    std::vector<int> list;
    for (const auto& f : w.faces) list.push_back(f.material);
    return list;
}

const Case cases[] = {
    {"MaterialsEnterThroughTheirKaLines",
     "# a comment\nnewmtl red\nKd 0.1 0.1 0.1\nKa 1 0.5 0.25\nnewmtl lonely\nnewmtl twice\nKa 0 0 1\nKa 0 1 0\n",
     triangle, 1, {},
     [](const Wavefront& w) {
         // "lonely" has no Ka line and leaves no entry, while "twice" has two and leaves two,
         // which makes three. The assertion returns from the lambda on a wrong count, so the
         // indexing below stays in range.
         ASSERT_EQ(w.materials.size(), 3u);
         expectmaterial(w.materials[0], "red", 1, 0.5f, 0.25f);
         expectmaterial(w.materials[1], "twice", 0, 0, 1);
         expectmaterial(w.materials[2], "twice", 0, 1, 0);
     }},
    {"KaBeforeAnyNameAndShortKaLines", "Ka 0.5 0.5 0.5\nnewmtl a\nKa 1 1 1\nnewmtl b\nKa 0.25\n", triangle, 1, {},
     [](const Wavefront& w) {
         ASSERT_EQ(w.materials.size(), 3u);
         expectmaterial(w.materials[0], "", 0.5f, 0.5f, 0.5f);
         // Numbers a short line leaves out are 0, not the last material's.
         expectmaterial(w.materials[2], "b", 0.25f, 0, 0);
     }},
    {"NoKaLineStopsBeforeTheGeometry", "newmtl red\nKd 1 0 0\n", triangle + "f 1//1 2//1 3//1\n", 1,
     {"could not find any materials in material file"},
     [](const Wavefront& w) {
         EXPECT_TRUE(w.materials.empty() && w.vertices.empty() && w.normals.empty() && w.faces.empty());
         // The bounds are still zero, not the large sentinels, because geometry reading never
         // began.
         expectbox(w.box, 0, 0, 0, 0, 0, 0);
     }},
    {"PositionsAreScaledAndGrowTheBox", onematerial, "v 100 -50 10\nv -20 30 -5\n", 0.002f, {},
     [](const Wavefront& w) {
         ASSERT_EQ(w.vertices.size(), 2u);
         // The expected value is the same float product the scaling gives, so it can be compared
         // exactly; the looser check against 0.2 below guards the arithmetic itself.
         EXPECT_EQ(w.vertices[0][0], 100 * 0.002f);
         EXPECT_EQ(w.vertices[0][1], -50 * 0.002f);
         EXPECT_EQ(w.vertices[0][2], 10 * 0.002f);
         EXPECT_NEAR(w.vertices[0][0], 0.2f, 1e-7f);
         // Each bound may come from a different position: here the smallest x is -20 and the
         // largest is 100, giving about -0.04 to 0.2 after scaling.
         expectbox(w.box, -20 * 0.002f, 100 * 0.002f, -50 * 0.002f, 30 * 0.002f, -5 * 0.002f, 10 * 0.002f);
     }},
    {"NoPositionsLeaveTheSentinels", onematerial, "vn 0 0 1\n", 1, {},
     [](const Wavefront& w) { expectbox(w.box, 9999999, -9999999, 9999999, -9999999, 9999999, -9999999); }},
    {"OnlyStrictlyLargerOrSmallerValuesMoveTheBox", onematerial, "v 0 0 0\nv -0 -0 -0\n", 1, {},
     [](const Wavefront& w) {
         // -0 equals +0, so the bounds the first position set stay +0.
         ASSERT_EQ(w.vertices.size(), 2u);
         // Proves that the minus sign survived reading; otherwise the bounds below would be +0
         // whatever the comparison did.
         EXPECT_TRUE(std::signbit(w.vertices[1][0]));
         for (float bound : {w.box.minx, w.box.maxx, w.box.miny, w.box.maxy, w.box.minz, w.box.maxz})
             EXPECT_FALSE(std::signbit(bound));
     }},
    {"NormalsAreNotScaled", onematerial, "vn 0 0 2\nvn0.5 0 0\n", 0.001f, {},
     [](const Wavefront& w) {
         // With this scale a scaled normal would read 0.002 instead of 2.
         ASSERT_EQ(w.normals.size(), 2u);
         EXPECT_EQ(w.normals[0][2], 2.0f);
         // "vn" is two characters: the numbers may follow with no blank.
         EXPECT_EQ(w.normals[1][0], 0.5f);
     }},
    {"UsemtlPicksTheLastMatchAndIgnoresUnknownNames",
     "newmtl red\nKa 1 0 0\nnewmtl green\nKa 0 1 0\nnewmtl red\nKa 0.5 0 0\n",
     triangle + "f 1//1 2//1 3//1\nusemtl green\nf 1//1 2//1 3//1\nusemtl blue\nf 1//1 2//1 3//1\n"
                "usemtl red\nf 1//1 2//1 3//1\nusemtl\nf 1//1 2//1 3//1\nusemtl gree\nf 1//1 2//1 3//1\n",
     1, {},
     [](const Wavefront& w) { EXPECT_EQ(materialsoffaces(w), (std::vector<int>{0, 1, 1, 2, 2, 2})); }},
    {"BothFaceFormsGiveTheSameFace", onematerial,
     triangle + "vn 1 0 0\nf 1/7/2 2/8/1 3/9/2\nf 1//2 2//1 3//2\n", 1, {},
     [](const Wavefront& w) {
         ASSERT_EQ(w.faces.size(), 2u);
         // In "1/7/2" the middle number is a texture index. It is left out of the face, and no vt
         // line has to exist for it.
         expectface(w.faces[0], {0, 1, 2}, {1, 0, 1}, 0);
         expectface(w.faces[1], {0, 1, 2}, {1, 0, 1}, 0);
     }},
    {"FourCornersKeepTheFirstTriangle", onematerial, triangle + "v 1 1 0\nf 1//1 2//1 4//1 3//1\n", 1, {},
     [](const Wavefront& w) {
         // The corners 1, 2 and 4 are kept and the fourth, 3, is ignored: no second triangle is
         // made from it.
         ASSERT_EQ(w.faces.size(), 1u);
         expectface(w.faces[0], {0, 1, 3}, {0, 0, 0}, 0);
     }},
    {"CarriageReturnsReadLikeLineFeeds", "newmtl a\r\nKa 1 0 0\r\nnewmtl b\r\nKa 0 1 0\r\n",
     "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nvn 0 0 1\r\nusemtl b\r\nf 1//1 2//1 3//1\r\nf 1/1/1 2/1/1 3/1/1\r\n", 1, {},
     [](const Wavefront& w) {
         // The name must be "b" alone, without the carriage return that ends its line.
         expectmaterial(w.materials[1], "b", 0, 1, 0);
         EXPECT_EQ(w.vertices.size(), 3u);
         EXPECT_EQ(materialsoffaces(w), (std::vector<int>{1, 1}));
     }},
    {"KeywordsCountOnlyAtTheStartOfALine", onematerial,
     " v 5 5 5\nV 5 5 5\nvt 0 0\n" + triangle + " f 1//1 2//1 3//1\nF 1//1 2//1 3//1\n#f 1//1 2//1 3//1\n", 1, {},
     [](const Wavefront& w) {
         // Just the triangle's own three positions count: the others start with a blank, a capital
         // or "vt".
         EXPECT_EQ(w.vertices.size(), 3u);
         EXPECT_EQ(w.normals.size(), 1u);
         EXPECT_TRUE(w.faces.empty());
     }},
    {"LongLinesAreReadInPiecesOf2047", onematerial,
     // A comment that just fits, then one that runs over: its continuation
     // starts with "v " and is read as a position of its own.
     "#" + std::string(2045, 'x') + "\n" + "#" + std::string(2046, 'x') + "v 1 2 3\n", 1, {},
     [](const Wavefront& w) {
         // The second comment's '#' and 2046 letters fill one piece of 2047 exactly, so the next
         // piece begins at the "v". With pieces one character longer or shorter, no position would
         // appear.
         ASSERT_EQ(w.vertices.size(), 1u);
         EXPECT_EQ(w.vertices[0][2], 3.0f);
     }},
    {"LongNamesAreCutAt79Characters",
     "newmtl short\nKa 0 0 0\nnewmtl " + std::string(100, 'n') + "\nKa 1 1 1\n",
     triangle + "usemtl " + std::string(100, 'n') + "\nf 1//1 2//1 3//1\n", 1, {},
     [](const Wavefront& w) {
         ASSERT_EQ(w.materials.size(), 2u);
         EXPECT_EQ(std::string(w.materials[1].name), std::string(79, 'n'));
         // The usemtl name is cut at the same length as the stored one, so the two still match.
         // "short" comes first so that a failed match would show as 0.
         EXPECT_EQ(materialsoffaces(w), (std::vector<int>{1}));
     }},
    {"FacesThatNameNothingAreDropped", onematerial,
     triangle +
         "f 1//1 2//1 3//1\n"      // kept
         "f 0//1 2//1 3//1\n"      // zero
         "f -1//1 2//1 3//1\n"     // negative
         "f 1//1 2//1 4//1\n"      // no fourth position
         "f 1//2 2//1 3//1\n"      // no second normal
         "f 1 2 3\n"               // positions only
         "f 1/1 2/1 3/1\n"         // positions and texture only
         "f 1//1 2//1\n"           // two corners
         "f a//b c//d e//f\n"      // no numbers
         "f 99999999999//1 2//1 3//1\n"
         "f 3//1 2//1 1//1\n",     // kept
     1, {},
     [](const Wavefront& w) {
         // The last kept line follows all the bad ones, which shows that a dropped face does not
         // stop the reading.
         ASSERT_EQ(w.faces.size(), 2u);
         expectface(w.faces[0], {0, 1, 2}, {0, 0, 0}, 0);
         // The corners keep the order of the line, 3 2 1, and are not sorted.
         expectface(w.faces[1], {2, 1, 0}, {0, 0, 0}, 0);
     }},
    {"FacesMayNamePositionsGivenLater", onematerial, "vn 0 0 1\nf 1//1 2//1 3//1\nv 0 0 0\nv 1 0 0\nv 0 1 0\n", 1,
     {}, [](const Wavefront& w) { EXPECT_EQ(w.faces.size(), 1u); }},
    {"FacesWithoutAnyMaterialAreDropped", std::nullopt, triangle + "f 1//1 2//1 3//1\n", 1, {},
     [](const Wavefront& w) {
         EXPECT_EQ(w.vertices.size(), 3u);
         EXPECT_TRUE(w.faces.empty());
     }},
    {"UnreadableNumbersAreZero", onematerial, "v 1 x 3\n", 1, {},
     [](const Wavefront& w) {
         ASSERT_EQ(w.vertices.size(), 1u);
         EXPECT_EQ(w.vertices[0][0], 1.0f);
         EXPECT_EQ(w.vertices[0][1], 0.0f);
         // The 3 is never reached: reading the line's numbers ends at the "x", and what remains is
         // 0.
         EXPECT_EQ(w.vertices[0][2], 0.0f);
     }},
};

class Reading : public testing::TestWithParam<Case> {};

TEST_P(Reading, HoldsWhatTheFilesSay) {
    const Case& c = GetParam();
    auto model = readtext(c.mtl, c.obj, c.scale);
    // readtext clears the records before it reads, so these are this case's messages alone. A
    // mismatch does not stop the check below from running.
    EXPECT_EQ(fake::errors, c.errors);
    c.check(*model);
}

// Each case's name becomes part of its test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Wavefront, Reading, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The constructor's own path: files by name, and a box for each failure.
class Files : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folders.
        dir = fs::temp_directory_path() / ("orbivane-wavefront-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        write("good.mtl", "newmtl red\nKa 1 0 0\n");
        // Names a material but has no Ka line, so it opens well and still yields none.
        write("empty.mtl", "newmtl red\n");
        write("good.obj", triangle + "f 1//1 2//1 3//1\n");
        fake::reset();
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // test loads it.
    void write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::unique_ptr<Wavefront> load(const char* obj, const char* mtl, float scale = 1) {
        return std::make_unique<Wavefront>((dir / obj).c_str(), (dir / mtl).c_str(), scale);
    }
};

TEST_F(Files, EachFailureShowsItsMessageAndLeavesItsBox) {
    {
        auto w = load("good.obj", "missing.mtl");
        EXPECT_EQ(fake::errors, std::vector<std::string>{"could not open material file"});
        EXPECT_TRUE(w->materials.empty() && w->vertices.empty() && w->faces.empty());
        expectbox(w->box, 0, 0, 0, 0, 0, 0);
    }
    // The records add up until cleared; without this the next comparison would also find the first
    // block's message.
    fake::reset();
    {
        auto w = load("good.obj", "empty.mtl");
        EXPECT_EQ(fake::errors, std::vector<std::string>{"could not find any materials in material file"});
        EXPECT_TRUE(w->vertices.empty() && w->faces.empty());
        expectbox(w->box, 0, 0, 0, 0, 0, 0);
    }
    fake::reset();
    {
        auto w = load("missing.obj", "good.mtl");
        EXPECT_EQ(fake::errors, std::vector<std::string>{"could not open file"});
        ASSERT_EQ(w->materials.size(), 1u);
        EXPECT_TRUE(w->vertices.empty() && w->normals.empty() && w->faces.empty());
        // The materials were already read, so the box has left its zeros and holds the inverted
        // sentinels, each minimum above its maximum.
        expectbox(w->box, 9999999, -9999999, 9999999, -9999999, 9999999, -9999999);
    }
}

TEST_F(Files, AGoodPairLoadsQuietlyWithItsScale) {
    auto w = load("good.obj", "good.mtl", 0.5f);
    EXPECT_TRUE(fake::errors.empty());
    EXPECT_EQ(w->faces.size(), 1u);
    expectbox(w->box, 0, 0.5f, 0, 0.5f, 0, 0);
}

// The check for regular files must look at what a link points to, not at the link itself.
TEST_F(Files, LinksToRegularFilesAreRead) {
    fs::create_symlink(dir / "good.obj", dir / "link.obj");
    fs::create_symlink(dir / "good.mtl", dir / "link.mtl");
    auto w = load("link.obj", "link.mtl");
    EXPECT_TRUE(fake::errors.empty());
    EXPECT_EQ(w->faces.size(), 1u);
}

// A path the game would otherwise read for ever (a device that never ends),
// wait on for ever (a pipe nobody writes to) or read as nothing (a folder).
struct Oddpath {
    const char* name;
    // Creates the odd path, which must not exist yet. The table's lambdas capture nothing and so
    // convert to this plain pointer.
    void (*make)(const fs::path& path);
};
void PrintTo(const Oddpath& c, std::ostream* out) { *out << c.name; }

const Oddpath oddpaths[] = {
    {"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    {"LinkToDevUrandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }},
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"Folder", [](const fs::path& p) { fs::create_directory(p); }},
};

// Files brings the folder, the good files and load(); the interface adds only the parameter, since
// a second fixture base would bring in testing::Test twice.
class Notregular : public Files, public testing::WithParamInterface<Oddpath> {};

// Each reads as a file that cannot be opened, with that file's box, and the
// reading ends at once instead of hanging.
TEST_P(Notregular, ReadsAsAFileThatCannotBeOpened) {
    GetParam().make(dir / "odd");
    {
        auto w = load("good.obj", "odd");
        // On Linux a folder can be opened for reading and fails only when read, so merely opening
        // it would end in the message about finding no materials instead.
        EXPECT_EQ(fake::errors, std::vector<std::string>{"could not open material file"});
        EXPECT_TRUE(w->materials.empty() && w->vertices.empty() && w->faces.empty());
        expectbox(w->box, 0, 0, 0, 0, 0, 0);
    }
    fake::reset();
    {
        // The same path now stands in for the geometry, after a material file that reads well, so
        // both places that open a file are tested.
        auto w = load("odd", "good.mtl");
        EXPECT_EQ(fake::errors, std::vector<std::string>{"could not open file"});
        ASSERT_EQ(w->materials.size(), 1u);
        EXPECT_TRUE(w->vertices.empty() && w->normals.empty() && w->faces.empty());
        expectbox(w->box, 9999999, -9999999, 9999999, -9999999, 9999999, -9999999);
    }
}

INSTANTIATE_TEST_SUITE_P(Wavefront, Notregular, testing::ValuesIn(oddpaths),
                         [](const testing::TestParamInfo<Oddpath>& info) { return std::string(info.param.name); });

}  // namespace
