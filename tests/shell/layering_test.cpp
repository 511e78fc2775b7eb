// The simulation and the geometry stay headless: no file in sim/ or geom/
// includes SDL or GL, and no other file but the platform layer includes SDL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> includes(const fs::path& dir, const std::regex& pattern) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            if (std::regex_search(line, pattern)) found.push_back(entry.path().string() + ": " + line);
    }
    return found;
}

const fs::path source = ORBIVANE_SOURCE_DIR;

TEST(Layering, SimulationAndGeometryIncludeNeitherSdlNorGl) {
    const std::regex graphics(R"(#\s*include\s*[<"](SDL|GL/|SDL2/))");
    for (const char* dir : {"sim", "geom"}) {
        const auto found = includes(source / dir, graphics);
        EXPECT_TRUE(found.empty()) << found.front();
    }
}

TEST(Layering, OnlyThePlatformLayerIncludesSdl) {
    const std::regex sdl(R"(#\s*include\s*[<"](SDL|SDL2/))");
    for (const char* dir : {"sim", "geom", "models", "backdrop", "screens", "shell"}) {
        for (const auto& hit : includes(source / dir, sdl))
            EXPECT_NE(hit.find("platform_sdl"), std::string::npos) << hit;
    }
}

}  // namespace
