// Where the game looks for its files when started from a folder without
// them: the working folder with any of them stays, the first candidate with
// any is moved to, and with none anywhere every folder looked in is named,
// once. With --data, each file comes from the last folder named that holds
// it, then from the installed files behind it; a folder of the player's
// holding none is refused, the installed one emptied counts as not named.
#include "shell/datafolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "models/gamefiles.h"
#include "tests/support/casename.h"

namespace fs = std::filesystem;

namespace {

// Three folders to play working folder and candidates, each holding the
// files a case puts there.
class Datafolders : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("datafolder-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* name : {"work", "installed", "source", "mine", "theirs", "empty"})
            fs::create_directories(root / name);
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

// The folder the game runs in is often its program's own on Windows: it is
// looked in, and named, once, however it is written.
TEST_F(Datafolders, EachFolderIsNamedOnceHoweverItIsWritten) {
    const std::string work = folder("work");
    for (const std::string& same : {work, work + "/", work + "/.", (root / "installed" / ".." / "work").string()}) {
        SCOPED_TRACE(same);
        const Datafolder d = finddatafolder(work, {same, folder("installed")});
        EXPECT_FALSE(d.found);
        EXPECT_EQ(d.lookedin, (std::vector<std::string>{work, folder("installed")}));
        EXPECT_NE(nodatafolderline(d).find(": " + work + " and " + folder("installed") + ";"), std::string::npos)
            << nodatafolderline(d);
    }
    // A link to the folder is the folder too.
    fs::create_directory_symlink(root / "work", root / "link");
    EXPECT_TRUE(samefolder((root / "link").string(), work));
    EXPECT_FALSE(samefolder(folder("installed"), work));
    EXPECT_EQ(finddatafolder(work, {(root / "link").string()}).lookedin, std::vector<std::string>{work});
}

// --data folders in the order given: what is moved to, what lies behind it,
// what is refused.
struct Layering {
    const char* name;
    std::vector<const char*> data;    // the --data folders, in order
    std::vector<const char*> holding; // the folders holding some of the files
    bool found;
    const char* moveto;                // "" to stay
    std::vector<const char*> behind;
    int refused;                       // the --data folder refused, by its place; -1 none
    std::vector<const char*> lookedin;
};

const Layering layerings[] = {
    // A folder of one's own models, over the installed files.
    {"one folder over the installed files", {"mine"}, {"mine", "installed", "source"}, true, "mine", {"installed"}, -1,
     {"mine", "installed"}},
    // The installed launcher names the installed files, the player's own after them.
    {"the launcher's then the player's", {"installed", "mine"}, {"mine", "installed", "source"}, true, "mine",
     {"installed"}, -1, {"mine", "installed"}},
    {"three deep", {"installed", "theirs", "mine"}, {"mine", "theirs", "installed"}, true, "mine",
     {"theirs", "installed"}, -1, {"mine", "theirs", "installed"}},
    // No installation: the build's files lie behind.
    {"over the build's files", {"mine"}, {"mine", "source"}, true, "mine", {"source"}, -1,
     {"mine", "installed", "source"}},
    {"nothing behind", {"mine"}, {"mine"}, true, "mine", {}, -1, {"mine", "installed", "source"}},
    {"one named twice counts last", {"mine", "theirs", "mine"}, {"mine", "theirs", "installed"}, true, "mine",
     {"theirs", "installed"}, -1, {"mine", "theirs", "installed"}},
    // A folder of the player's holding none of the files is a mistake.
    {"the player's holding none", {"installed", "empty"}, {"installed"}, true, "", {}, 1, {}},
    {"an early one holding none", {"empty", "mine"}, {"mine", "installed"}, true, "", {}, 0, {}},
    // The installed files emptied, named by the launcher: as if not named,
    // and with nothing else the game looks for its files as without --data.
    {"the installed emptied, alone", {"installed"}, {"source"}, true, "source", {}, -1, {"work", "installed", "source"}},
    {"the installed emptied, nowhere else", {"installed"}, {}, false, "", {}, -1, {"work", "installed", "source"}},
    {"the installed emptied, the player's over", {"installed", "mine"}, {"mine", "source"}, true, "mine", {"source"},
     -1, {"mine", "installed", "source"}},
};

class Layered : public Datafolders, public ::testing::WithParamInterface<Layering> {};

TEST_P(Layered, EachFileFromTheLastFolderNamedThatHoldsIt) {
    const Layering& c = GetParam();
    for (const char* f : c.holding) put(f, "plane.obj");
    std::vector<std::string> data;
    for (const char* f : c.data) data.push_back(folder(f));
    const Datafolder d = choosedatafolders(folder("work"), data, {folder("installed"), folder("source")});
    if (c.refused >= 0) {
        EXPECT_EQ(d.refused, static_cast<std::size_t>(c.refused));
        return;
    }
    EXPECT_EQ(d.refused, Datafolder::nonerefused);
    EXPECT_EQ(d.found, c.found);
    EXPECT_EQ(d.moveto, *c.moveto == '\0' ? std::string() : folder(c.moveto));
    std::vector<std::string> behind, lookedin;
    for (const char* f : c.behind) behind.push_back(folder(f));
    for (const char* f : c.lookedin) lookedin.push_back(folder(f));
    EXPECT_EQ(d.behind, behind);
    EXPECT_EQ(d.lookedin, lookedin);
}

INSTANTIATE_TEST_SUITE_P(Datafolders, Layered, ::testing::ValuesIn(layerings), casename::byname());

// Each file is read from the working folder when it stands there, else from
// the first folder behind that holds it, else named in the working folder,
// where its box says it is missing.
TEST_F(Datafolders, EachFileIsLookedForInTheWorkingFolderThenBehindIt) {
    put("work", "plane.obj");
    put("mine", "plane.mtl");
    put("mine", "ufo.obj");
    put("installed", "plane.obj");
    put("installed", "plane.mtl");
    put("installed", "ufo.obj");
    put("installed", "ufo.mtl");
    const fs::path was = fs::current_path();
    fs::current_path(root / "work");
    const std::string plane = gamefile("plane.obj");
    setgamefolders({folder("mine"), folder("installed")});
    const std::vector<std::string> got = {gamefile("plane.obj"), gamefile("plane.mtl"), gamefile("ufo.obj"),
                                          gamefile("ufo.mtl"), gamefile("bomb.obj")};
    setgamefolders({});
    fs::current_path(was);
    EXPECT_EQ(plane, "plane.obj") << "with nothing behind, every file is the working folder's";
    EXPECT_EQ(got, (std::vector<std::string>{"plane.obj", (root / "mine" / "plane.mtl").string(),
                                             (root / "mine" / "ufo.obj").string(),
                                             (root / "installed" / "ufo.mtl").string(), "bomb.obj"}));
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
