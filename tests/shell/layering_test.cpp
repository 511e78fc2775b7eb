// The house's floors: every include runs downward, from the shell at the top
// through the screens, the simulation, the models and the sky to the geometry
// and the platform at the ground. The simulation and the geometry stay
// headless, no file but the platform layer's SDL one includes SDL, only
// the platform knows whether it runs on Linux or Windows, and only its web
// side that it runs in a browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/casename.h"

namespace fs = std::filesystem;

namespace {

const fs::path source = ORBIVANE_SOURCE_DIR;

// Each folder of the game and its floor: a file includes only from its own
// folder and from folders on a lower floor, never from one beside it.
const std::map<std::string, int> floors = {
    {"geom", 0}, {"platform", 0},                //
    {"models", 1}, {"backdrop", 1},              //
    {"sim", 2}, {"screens", 3}, {"shell", 4},    //
};

// Folders outside the game, which may include from any folder of it.
const std::vector<std::string> outside = {"tests", "tools", "bench"};

bool isoutside(const std::string& folder) {
    return std::find(outside.begin(), outside.end(), folder) != outside.end();
}

// Whether a file in folder `from` may include a header of folder `to`.
bool mayinclude(const std::string& from, const std::string& to) {
    if (isoutside(from)) return floors.count(to) != 0 || isoutside(to);
    const auto fromfloor = floors.find(from);
    const auto tofloor = floors.find(to);
    if (fromfloor == floors.end() || tofloor == floors.end()) return false;
    return from == to || tofloor->second < fromfloor->second;
}

bool issource(const fs::path& file) {
    const auto ext = file.extension();
    return ext == ".cpp" || ext == ".h" || ext == ".c";
}

// A build tree configured inside the source tree holds made sources of its own.
// A build folder, configured or still being configured beside the test (the
// test command builds its other folders while tests run): CMake makes its
// CMakeFiles/ first and writes CMakeCache.txt at the end.
bool isbuildtree(const fs::path& dir) {
    return fs::exists(dir / "CMakeCache.txt") || fs::is_directory(dir / "CMakeFiles");
}

struct Include {
    std::string where;   // file:line, the file relative to the source tree
    std::string line;    // the include as written
    std::string target;  // what it names, for a quoted include
};

// Every line of the folder's sources that matches the pattern; its first
// group, when it has one, is kept as the target.
std::vector<Include> includes(const std::string& folder, const std::regex& pattern) {
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
        if (!entry.is_regular_file() || !issource(entry.path())) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, pattern)) continue;
            const auto file = entry.path().lexically_relative(source).generic_string();
            found.push_back({file + ":" + std::to_string(number), line, match.size() > 1 ? match[1].str() : ""});
        }
    }
    return found;
}

const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]*)")re");

struct Rule {
    const char* name;
    const char* from;
    const char* to;
    bool allowed;
};

class LayeringTable : public ::testing::TestWithParam<Rule> {};

// The table itself: a floor that let a folder include upward or sideways
// would let every such include through unseen.
TEST_P(LayeringTable, AllowsOnlyDownward) {
    const Rule& rule = GetParam();
    EXPECT_EQ(mayinclude(rule.from, rule.to), rule.allowed) << rule.from << " including " << rule.to;
}

const Rule rules[] = {
    {"ShellIncludesPlatform", "shell", "platform", true},
    {"ShellIncludesScreens", "shell", "screens", true},
    {"ScreensIncludeSim", "screens", "sim", true},
    {"SimIncludesBackdrop", "sim", "backdrop", true},
    {"ModelsIncludePlatform", "models", "platform", true},
    {"SimIncludesItself", "sim", "sim", true},
    {"TestsIncludeShell", "tests", "shell", true},
    {"SimIncludesShell", "sim", "shell", false},
    {"SimIncludesScreens", "sim", "screens", false},
    {"ModelsIncludeBackdrop", "models", "backdrop", false},
    {"BackdropIncludesModels", "backdrop", "models", false},
    {"GeomIncludesPlatform", "geom", "platform", false},
    {"PlatformIncludesGeom", "platform", "geom", false},
    {"PlatformIncludesShell", "platform", "shell", false},
    {"ScreensIncludeTests", "screens", "tests", false},
    {"ShellIncludesAnUnknownFolder", "shell", "nowhere", false},
};

INSTANTIATE_TEST_SUITE_P(Rules, LayeringTable, ::testing::ValuesIn(rules), casename::byname());

TEST(Layering, EveryIncludeRunsDownward) {
    for (const auto& [folder, floor] : floors) {
        for (const auto& include : includes(folder, quoted)) {
            const auto slash = include.target.find('/');
            if (slash == std::string::npos) {
                ADD_FAILURE() << include.where << ": " << include.line << " names no folder of the game";
                continue;
            }
            const auto to = include.target.substr(0, slash);
            EXPECT_TRUE(mayinclude(folder, to)) << include.where << ": " << include.line << " reaches from "
                                                << folder << " (floor " << floor << ") to " << to;
        }
    }
}

// A new folder of sources must be given its floor, or its includes go unchecked.
TEST(Layering, EveryFolderOfSourcesHasAFloor) {
    for (const auto& entry : fs::directory_iterator(source)) {
        const auto name = entry.path().filename().string();
        if (!entry.is_directory() || name.front() == '.' || isbuildtree(entry.path())) continue;
        if (floors.count(name) != 0 || isoutside(name)) continue;
        // Build folders inside it (the Windows build keeps one for the
        // machine's own tools and one for the game) hold made sources only.
        for (auto file = fs::recursive_directory_iterator(entry.path()); file != fs::recursive_directory_iterator();
             ++file) {
            if (file->is_directory() && isbuildtree(file->path())) {
                file.disable_recursion_pending();
                continue;
            }
            if (file->is_regular_file() && issource(file->path())) {
                ADD_FAILURE() << name << "/ holds " << file->path().lexically_relative(source).generic_string()
                              << " but has no floor in the layering table";
                break;
            }
        }
    }
}

TEST(Layering, SimulationAndGeometryIncludeNeitherSdlNorGl) {
    const std::regex graphics(R"(#\s*include\s*[<"](SDL|GL/|SDL2/))");
    for (const char* folder : {"sim", "geom"})
        for (const auto& include : includes(folder, graphics)) ADD_FAILURE() << include.where << ": " << include.line;
}

// SDL is seen only by the platform's SDL side: its files by service, all
// named platform/sdl_*, and the header they share.
TEST(Layering, OnlyThePlatformLayerIncludesSdl) {
    const std::regex sdl(R"(#\s*include\s*[<"](SDL|SDL2/))");
    const std::regex sdlside(R"(platform/sdl_[a-z]+\.(cpp|h))");
    for (const auto& [folder, floor] : floors)
        for (const auto& include : includes(folder, sdl))
            EXPECT_TRUE(std::regex_match(include.where.substr(0, include.where.find(':')), sdlside))
                << include.where << ": " << include.line;
}

// Where Linux and Windows differ, the platform has a file for each; above
// it, nothing knows which system it runs on.
TEST(Layering, OnlyThePlatformLayerKnowsTheSystem) {
    const std::regex system(R"((#\s*include\s*[<"](windows|winbase|mmsystem|shellapi|io|direct)\.h)|_WIN32|_WIN64|__MINGW|__linux__|__unix__|__APPLE__)",
                            std::regex::icase);
    for (const auto& [folder, floor] : floors)
        if (folder != "platform")
            for (const auto& include : includes(folder, system)) ADD_FAILURE() << include.where << ": " << include.line;
}

// The browser is one more platform: its toolchain's header and macros are
// known in the platform's web side alone, its folder platform/web/; the
// shell, the screens and everything else run in a page without knowing it.
TEST(Layering, OnlyThePlatformsWebSideKnowsTheBrowser) {
    const std::regex browser(R"(emscripten|EMSCRIPTEN|EM_ASM|EM_JS)");
    for (const auto& [folder, floor] : floors)
        for (const auto& include : includes(folder, browser))
            EXPECT_EQ(include.where.rfind("platform/web/", 0), 0u) << include.where << ": " << include.line;
}

}  // namespace
