// Where each game file is read from: the working folder first, then each
// folder behind it, so that a folder of one's own models lies over the
// installed ones, file by file.
#include "models/gamefiles.h"

#include "platform/platform.h"

namespace {

// Made on first use and never destroyed: the folders are set, and the first
// models read, before the ordinary static objects are made.
std::vector<std::string>& folders() {
    static std::vector<std::string>* f = new std::vector<std::string>;
    return *f;
}

}  // namespace

void setgamefolders(const std::vector<std::string>& behind) { folders() = behind; }

std::string gamefile(const char* name) {
    // Anything at all standing under the name is the player's, as the search
    // for the data folder counts it: a file that cannot be read has its box.
    if (folders().empty() || pathexists(name)) return name;
    for (const std::string& folder : folders()) {
        std::string path = joinpath(folder, name);
        if (pathexists(path)) return path;
    }
    return name;
}
