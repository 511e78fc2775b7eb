// Where the game looks for its files when started from a folder without
// them: the working folder with any of them stays, the first candidate with
// any is moved to, and with none anywhere every folder looked in is named.
#include "shell/datafolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Three folders to play working folder and candidates, each holding the
// files a case puts there.
class Datafolders : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("datafolder-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* name : {"work", "installed", "source"}) fs::create_directories(root / name);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string folder(const char* name) const { return (root / name).string(); }
    void put(const char* name, const char* file) const {
        std::FILE* f = std::fopen((root / name / file).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }

    fs::path root;
};

TEST_F(Datafolders, AWorkingFolderWithAnyOfTheFilesIsKept) {
    // One file of thirty is enough: the rest are the player's to miss, each
    // with its own box, as ever.
    for (const char* file : {"music.mid", "myfont.mtl", "ufo4damaged.obj", "ufoicon.ico"}) {
        SCOPED_TRACE(file);
        SetUp();
        put("work", file);
        put("installed", "plane.obj");
        const Datafolder d = finddatafolder(folder("work"), {folder("installed")});
        EXPECT_TRUE(d.found);
        EXPECT_EQ(d.moveto, "");
    }
}

TEST_F(Datafolders, TheFirstCandidateHoldingTheFilesIsMovedTo) {
    put("source", "plane.obj");
    // Files that are not the game's do not count.
    put("work", "plane.blend");
    put("installed", "notes.txt");
    const Datafolder d = finddatafolder(folder("work"), {folder("installed"), folder("source")});
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.moveto, folder("source"));
    EXPECT_EQ(d.lookedin, (std::vector<std::string>{folder("work"), folder("installed"), folder("source")}));

    put("installed", "bomb.mtl");
    EXPECT_EQ(finddatafolder(folder("work"), {folder("installed"), folder("source")}).moveto, folder("installed"));
}

TEST_F(Datafolders, NoFolderWithTheFilesIsSaidNamingEveryFolderLookedIn) {
    const std::string gone = folder("gone");
    const Datafolder d = finddatafolder(folder("work"), {folder("installed"), gone});
    EXPECT_FALSE(d.found);
    EXPECT_EQ(nodatafolderline(d),
              "orbivane: the game's files (its models, font and music) are in none of the folders looked in: " +
                  folder("work") + ", " + folder("installed") + " and " + gone + "; is the game installed whole?");
    // No candidates at all (a package's program copied elsewhere): the
    // working folder alone is named.
    const Datafolder alone = finddatafolder(folder("work"), {});
    EXPECT_FALSE(alone.found);
    EXPECT_EQ(alone.lookedin, std::vector<std::string>{folder("work")});
}

TEST(Datafoldercandidates, BesideTheProgramAsInstalledThenTheSourceTree) {
    const std::vector<std::string> c = datafoldercandidates("/opt/games/" ORBIVANE_PROGRAMDIR);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c[0], "/opt/games/" ORBIVANE_DATADIR);
#ifdef ORBIVANE_SOURCE_ASSETS
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1], ORBIVANE_SOURCE_ASSETS);
#endif
    // A program that cannot tell where it is looks in the source tree alone.
    EXPECT_EQ(datafoldercandidates("").size(), c.size() - 1);
}

}  // namespace
