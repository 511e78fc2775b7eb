// The files the installation names, read by CMake from models/gamefiles.h,
// are the ones the game reads, in the same order: the install rule and the
// game cannot come apart.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "models/gamefiles.h"

namespace {

TEST(Gamefiles, TheInstalledListIsTheListTheGameReads) {
    std::vector<std::string> installed;
    std::istringstream in(ORBIVANE_INSTALLED_GAMEFILES);
    for (std::string name; std::getline(in, name, ',');) installed.push_back(name);
    const std::vector<std::string> read(std::begin(gamefiles), std::end(gamefiles));
    EXPECT_EQ(installed, read);
}

}  // namespace
