// The models and the glyph font read their files with one reader: the same
// texts give both the same materials, normals and faces. The one place they
// part is written down here too: a glyph's face must come after its corners'
// positions, a model's need not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "models/newfont.h"
#include "models/objreader.h"
#include "models/wavefront.h"
#include "tests/support/casename.h"
#include "tests/support/fakeplatform.h"

namespace {

Objfile memoryfile(const std::string& text) {
    return Objfile(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

struct Read {
    std::vector<Objmaterial> materials;
    std::vector<Vector> normals;
    std::vector<Objface> faces;
};

// What the model reader makes of the pair.
Read asmodel(const std::string& mtl, const std::string& obj) {
    auto model = std::make_unique<Wavefront>("", "", 1.0f);
    if (model->readmaterials(memoryfile(mtl).get())) model->readgeometry(memoryfile(obj).get(), 1.0f);
    return {model->materials, model->normals, model->faces};
}

// What the font reader makes of it, its glyphs' faces in glyph order: the
// texts below keep every position in glyph 0's band, so that is file order.
Read asfont(const std::string& mtl, const std::string& obj) {
    auto font = std::make_unique<Newfont>("", "", 1.0f);
    font->resetextents();
    if (font->readmaterials(memoryfile(mtl).get())) font->readgeometry(memoryfile(obj).get(), 1.0f);
    Read read{font->materials, font->normals, {}};
    for (const auto& glyph : font->glyphs) read.faces.insert(read.faces.end(), glyph.begin(), glyph.end());
    return read;
}

std::string describe(const Read& r) {
    std::string out;
    for (const Objmaterial& m : r.materials)
        out += "material " + std::string(m.name) + " " + std::to_string(m.ambient[0]) + " " +
               std::to_string(m.ambient[1]) + " " + std::to_string(m.ambient[2]) + "\n";
    for (const Vector& n : r.normals)
        out += "normal " + std::to_string(n[0]) + " " + std::to_string(n[1]) + " " + std::to_string(n[2]) + "\n";
    for (const Objface& f : r.faces) {
        out += "face";
        for (int i = 0; i < 3; ++i) out += " " + std::to_string(f.vertex[i]) + "/" + std::to_string(f.normal[i]);
        out += " material " + std::to_string(f.material) + "\n";
    }
    return out;
}

struct Case {
    const char* name;
    std::string mtl;
    std::string obj;
    std::string read;              // what both readers hold afterwards, as describe() puts it
    const char* locale = nullptr;  // the numeric locale they read in, when not the program's own
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string triangle = "v 0 -0.5 0\nv 1 -0.5 0\nv 0 -0.25 0\nvn 0 0 -1\n";
const std::string normal = "normal 0.000000 0.000000 -1.000000\n";

const Case cases[] = {
    // The model reader gave 0.9 0 0, the font reader 0.9 and the rest of
    // the material before it.
    {"AShortKaLineLeavesZeros", "newmtl a\nKa 1 1 1\nnewmtl b\nKa 0.9\n", triangle,
     "material a 1.000000 1.000000 1.000000\nmaterial b 0.900000 0.000000 0.000000\n" + normal},
    // The font reader took an unreadable name for the empty name of a "Ka "
    // line before any "newmtl ".
    {"AUsemtlWithoutANameChangesNothing", "Ka 0.5 0.5 0.5\nnewmtl a\nKa 1 1 1\n",
     triangle + "usemtl a\nf 1//1 2//1 3//1\nusemtl \nf 1//1 2//1 3//1\n",
     "material  0.500000 0.500000 0.500000\nmaterial a 1.000000 1.000000 1.000000\n" + normal +
         "face 0/0 1/0 2/0 material 1\nface 0/0 1/0 2/0 material 1\n"},
    {"UsemtlTakesTheLastOfANameAndKeepsItForUnknownNames",
     "newmtl red\nKa 1 0 0\nnewmtl green\nKa 0 1 0\nnewmtl red\nKa 0.5 0 0\n",
     triangle + "f 1//1 2//1 3//1\nusemtl red\nf 1//1 2//1 3//1\nusemtl blue\nf 1//1 2//1 3//1\n",
     "material red 1.000000 0.000000 0.000000\nmaterial green 0.000000 1.000000 0.000000\n"
     "material red 0.500000 0.000000 0.000000\n" + normal +
         "face 0/0 1/0 2/0 material 0\nface 0/0 1/0 2/0 material 2\nface 0/0 1/0 2/0 material 2\n"},
    // The font reader kept faces naming no normal until it drew them.
    {"FacesNamingNoNormalAreDropped", "Ka 1 1 1\n",
     triangle + "f 1//2 2//1 3//1\nf 1/1/1 2/1/1 3/1/0\nf 1//1 2//1 3//1\n",
     "material  1.000000 1.000000 1.000000\n" + normal + "face 0/0 1/0 2/0 material 0\n"},
    {"NormalsMayComeAfterTheirFaces", "Ka 1 1 1\n", triangle + "f 3//2 2//2 1//1\nvn 0 1 0\n",
     "material  1.000000 1.000000 1.000000\n" + normal + "normal 0.000000 1.000000 0.000000\n" +
         "face 2/1 1/1 0/0 material 0\n"},
    {"FaceLinesInOtherFormsAreDropped", "Ka 1 1 1\n",
     triangle + "f 1 2 3\nf 1/1 2/1 3/1\nf 1//1 2//1\nf 0//1 2//1 3//1\nf 1//1 2//1 3//1 4//1\n",
     "material  1.000000 1.000000 1.000000\n" + normal + "face 0/0 1/0 2/0 material 0\n"},
    {"CarriageReturnsAndLongNames",
     "newmtl a\r\nKa 1 0 0\r\nnewmtl " + std::string(90, 'n') + "\r\nKa 0 1 0\r\n",
     triangle + "usemtl " + std::string(85, 'n') + "\r\nf 1//1 2//1 3//1\r\n",
     "material a 1.000000 0.000000 0.000000\nmaterial " + std::string(79, 'n') +
         " 0.000000 1.000000 0.000000\n" + normal + "face 0/0 1/0 2/0 material 1\n"},
    // A number no float or index can hold is no number: a colour, position
    // or normal line reads 0 from there on and keeps its place, so the faces
    // after it name the corners they meant; a face with an index that
    // large, be it only a texture's, is dropped.
    {"ANumberOutOfRangeReadsAsNoNumber", "newmtl a\nKa 1 1 1\nnewmtl b\nKa 1 1e999 1\n",
     "v 0 -0.5 0\nv -1e999 0 0\nv 1 -0.5 0\nv 0 -0.25 0\nvn 0 0 -1\nvn 0 0 1e-60\n"
     "f 1//1 2//1 3//1\nf 2//1 3//1 4//1\nf 1//2 2//1 3//1\nf 1//1 2//1 99999999999//1\n"
     "f 4294967297//1 2//1 3//1\nf 1/4294967296/1 2/1/1 3/1/1\n",
     "material a 1.000000 1.000000 1.000000\nmaterial b 1.000000 0.000000 0.000000\n" + normal +
         "normal 0.000000 0.000000 0.000000\nface 0/0 1/0 2/0 material 0\nface 1/0 2/0 3/0 material 0\n"
         "face 0/1 1/0 2/0 material 0\n"},
    // As does a line that merely stops short, or has something that is no
    // number where one should be.
    {"AnUnreadableNumberReadsAsZeroAndKeepsItsPlace", "Ka 0.5 , 1\n",
     triangle + "vn x 1 1\nvn 0 1 abc\nf 1//3 2//2 3//1\n",
     "material  0.500000 0.000000 0.000000\n" + normal + "normal 0.000000 0.000000 0.000000\n" +
         "normal 0.000000 1.000000 0.000000\nface 0/2 1/1 2/0 material 0\n"},
    // Blanks of any kind before a number, even after a slash, and a '+' sign
    // are taken; a blank before a slash, or two signs, are not.
    {"SignsTabsAndBlanks", "newmtl \t a\t\nKa +1 \t+.5\t2.5e-1\n",
     "v \t+0 -0.5 +0\nv +1\t\t-0.5\t0\nv  0 -2.5E-1 0\nvn +0.5\t-.25 +1e-1\nvn 1 +-1 1\n"
     "f \t+1//+1 2// 1\t3//1\nf 1/ 7/ 1 2/+7/1\t3/7/\t+1\n"
     "f 1 //1 2//1 3//1\nf +-1//1 2//1 3//1\nf 1/7 /1 2/7/1 3/7/1\n",
     "material a 1.000000 0.500000 0.250000\nnormal 0.500000 -0.250000 0.100000\n"
     "normal 1.000000 0.000000 0.000000\n"
     "face 0/0 1/0 2/0 material 0\nface 0/0 1/0 2/0 material 0\n"},
    // A locale whose decimal point is a comma changes nothing: the files'
    // numbers are read with their '.' all the same.
    {"ADecimalCommaLocaleReadsTheSame", "newmtl a\nKa 0.5 0.25 1.5e-1\n",
     triangle + "vn 0.5 -0.25 1e-1\nf 1//2 2//1 3//1\n",
     "material a 0.500000 0.250000 0.150000\n" + normal + "normal 0.500000 -0.250000 0.100000\n" +
         "face 0/1 1/0 2/0 material 0\n",
     "de_DE.UTF-8"},
};

// A machine that has not made the locale has its sources where the C
// library's tools are installed: it is made in a folder of the test's own,
// looked for there, and the folder removed once the locale is taken up.
// The folder's name, or nothing when it could not be made.
std::string makelocale(const char* name) {
    const std::string folder = "/tmp/orbivane-locales-" + std::to_string(::getpid());
    const std::string language = std::string(name).substr(0, std::string(name).find('.'));
    const std::string make = "mkdir -p " + folder + " && localedef -i " + language + " -f UTF-8 " + folder + "/" +
                             name + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return {};
    setenv("LOCPATH", folder.c_str(), 1);
    return folder;
}

// Reads in the numeric locale named for as long as it lives, then goes back
// to the one before. A locale asked for is held only when the machine has it
// (or can make it) and it writes a decimal comma, or it would show nothing.
class Numericlocale {
public:
    explicit Numericlocale(const char* name) : asked(name != nullptr) {
        if (!asked) return;
        before = std::setlocale(LC_NUMERIC, nullptr);
        changed = std::setlocale(LC_NUMERIC, name) != nullptr;
        if (!changed) {
            const std::string made = makelocale(name);
            changed = std::setlocale(LC_NUMERIC, name) != nullptr;
            if (!made.empty()) std::system(("rm -rf " + made).c_str());
        }
    }
    ~Numericlocale() {
        if (changed) std::setlocale(LC_NUMERIC, before.c_str());
    }
    Numericlocale(const Numericlocale&) = delete;
    Numericlocale& operator=(const Numericlocale&) = delete;
    bool held() const { return !asked || (changed && std::strcmp(std::localeconv()->decimal_point, ",") == 0); }

private:
    bool asked;
    bool changed = false;
    std::string before;
};

class Bothreaders : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { fake::reset(); }
};

TEST_P(Bothreaders, ReadTheSameThing) {
    const Case& c = GetParam();
    Read model, font;
    {
        const Numericlocale locale(c.locale);
        if (!locale.held()) GTEST_SKIP() << "no locale " << c.locale << " with a decimal comma on this machine";
        model = asmodel(c.mtl, c.obj);
        font = asfont(c.mtl, c.obj);
    }
    // Described in the program's own locale again: to_string writes its own
    // decimal point.
    EXPECT_EQ(describe(model), c.read) << "the model reader";
    EXPECT_EQ(describe(font), c.read) << "the font reader";
}

INSTANTIATE_TEST_SUITE_P(Objreader, Bothreaders, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Where the two must differ. A glyph's face is placed when it is read: its
// second corner's band names the glyph and its corners widen the glyph's
// extents then and there, so the positions it names must already be read;
// a face naming a position further down cannot be placed and is left out.
// A model's face has nothing to work out from its positions while reading,
// so it may name them before they come and is checked once the file is in.
TEST(Objreader, OnlyAModelsFaceMayComeBeforeItsPositions) {
    fake::reset();
    const std::string mtl = "Ka 1 1 1\n";
    const std::string obj = "vn 0 0 -1\nv 0 -0.5 0\nf 1//1 2//1 3//1\nv 1 -0.5 0\nv 0 -0.25 0\nf 1//1 2//1 3//1\n";
    EXPECT_EQ(asmodel(mtl, obj).faces.size(), 2u);
    EXPECT_EQ(asfont(mtl, obj).faces.size(), 1u);
}

// A line longer than a read takes (2047 characters, its end included) is
// read in pieces, as ever, and the reader says it met one, so that the
// player hears which file it was: a file of one long line, or of zero bytes
// with no line's end at all, gives little or nothing of what it holds.
struct Longline {
    const char* name;
    std::string text;
    bool cut;          // a line longer than a read takes is met
    std::size_t read;  // positions the geometry reader takes from it
};

const std::string position = "v 1 2 3\n";

const Longline longlines[] = {
    {"short lines", position + position, false, 2},
    {"a line of 2047 characters with its end", std::string(2046, '#') + "\n" + position, false, 1},
    {"a line of 2048 characters with its end", std::string(2047, '#') + "\n" + position, true, 1},
    {"2047 characters at the file's end", position + std::string(2047, '#'), false, 1},
    {"2048 characters at the file's end", position + std::string(2048, '#'), true, 1},
    {"a long comment, then a position", std::string(5000, '#') + "\n" + position, true, 1},
    {"zero bytes and no line's end", std::string(5000, '\0'), true, 0},
    {"zero bytes within a short line", std::string("v 1 2 3\0\0\n", 10) + position, false, 2},
    // Pieces of a long line of positions that happen to begin with "v " are
    // read as positions: the design's splitting, kept.
    {"positions on one line", std::string(2045, ' ') + "\nv 1 2 3 v 4 5 6 " + std::string(2031, 'x') + "v 7 8 9\n", true, 2},
};

class Longlines : public testing::TestWithParam<Longline> {};

TEST_P(Longlines, AreReadInPiecesAndSaid) {
    const Longline& c = GetParam();
    fake::reset();
    const std::vector<Objmaterial> none;
    Objfile obj = memoryfile(c.text);
    Objreader reader(obj.get(), none, 1.0f);
    std::size_t positions = 0;
    for (Objreader::Line l = reader.next(); l != Objreader::Line::end; l = reader.next())
        positions += l == Objreader::Line::position;
    EXPECT_EQ(reader.longline, c.cut);
    EXPECT_EQ(positions, c.read);

    // The material file's reading says the same of the same lines.
    std::vector<Objmaterial> materials;
    bool longline = false;
    const std::string mtltext = "Ka 1 1 1\n" + c.text;  // fmemopen reads it where it lies
    Objfile mtl = memoryfile(mtltext);
    EXPECT_TRUE(readobjmaterials(mtl.get(), materials, &longline));
    EXPECT_EQ(longline, c.cut);

    // And so do the model and the font reading it.
    auto model = std::make_unique<Wavefront>("", "", 1.0f);
    auto font = std::make_unique<Newfont>("", "", 1.0f);
    bool modelcut = false, fontcut = false;
    model->readgeometry(memoryfile(c.text).get(), 1.0f, &modelcut);
    font->readgeometry(memoryfile(c.text).get(), 1.0f, &fontcut);
    EXPECT_EQ(modelcut, c.cut);
    EXPECT_EQ(fontcut, c.cut);
    EXPECT_EQ(model->vertices.size(), c.read);
}

INSTANTIATE_TEST_SUITE_P(Objreader, Longlines, testing::ValuesIn(longlines), casename::byname());

}  // namespace
