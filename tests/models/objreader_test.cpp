// The models and the glyph font read their files with one reader: the same
// texts give both the same materials, normals and faces. The one place they
// part is written down here too: a glyph's face must come after its corners'
// positions, a model's need not.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "models/newfont.h"
#include "models/objreader.h"
#include "models/wavefront.h"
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
    std::string read;  // what both readers hold afterwards, as describe() puts it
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
};

class Bothreaders : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { fake::reset(); }
};

TEST_P(Bothreaders, ReadTheSameThing) {
    const Case& c = GetParam();
    EXPECT_EQ(describe(asmodel(c.mtl, c.obj)), c.read) << "the model reader";
    EXPECT_EQ(describe(asfont(c.mtl, c.obj)), c.read) << "the font reader";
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

}  // namespace
