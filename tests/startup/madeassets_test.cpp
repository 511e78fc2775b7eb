// The committed font, music and icon files against what their tools make
// now, byte for byte. The font is remade from the system's DejaVu Sans
// Condensed Bold through the system's FreeType, so it matches only with the
// versions it was made with: these checks carry a label of their own
// (assets), run by the test command but not with the unit tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

struct Tool {
    std::string name;
    // The command making the files into the folder given.
    std::string (*command)(const std::string& out);
    std::vector<std::string> files;
};

const Tool tools[] = {
    {"font",
     [](const std::string& out) {
         return quoted(FONTGEN) + " " + quoted(FONTFACE) + " " + quoted(out + "/myfont.obj") + " " +
                quoted(out + "/myfont.mtl") + " >/dev/null";
     },
     {"myfont.obj", "myfont.mtl"}},
    {"music", [](const std::string& out) { return quoted(MIDIGEN) + " " + quoted(out + "/music.mid") + " >/dev/null"; },
     {"music.mid"}},
    {"icon", [](const std::string& out) { return quoted(ICONGEN) + " " + quoted(out + "/ufoicon.ico"); },
     {"ufoicon.ico"}},
};

class Madeassets : public testing::TestWithParam<Tool> {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orbivane-assets.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        out = pattern;
    }
    void TearDown() override {
        if (!out.empty()) std::filesystem::remove_all(out);
    }
    std::string out;
};

TEST_P(Madeassets, ToolMakesTheCommittedFiles) {
    const Tool& t = GetParam();
    if (t.name == "font" && !std::filesystem::is_regular_file(FONTFACE))
        GTEST_SKIP() << "no DejaVu Sans Condensed Bold to make the font from (" << FONTFACE
                     << "); name one with -DORBIVANE_FONTFACE=<file>";
    const std::string command = t.command(out);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const std::string& name : t.files)
        EXPECT_TRUE(readfile(out + "/" + name) == readfile(name)) << name << " differs from what its tool makes";
}

INSTANTIATE_TEST_SUITE_P(Committed, Madeassets, testing::ValuesIn(tools),
                         [](const testing::TestParamInfo<Tool>& info) { return info.param.name; });

}  // namespace
