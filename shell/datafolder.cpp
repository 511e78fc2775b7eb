// Finding the game's files before anything reads them.
#include "shell/datafolder.h"

#include <filesystem>

#include "models/gamefiles.h"
#include "platform/platform.h"

bool holdsgamefile(const std::string& folder) {
    for (const char* file : gamefiles)
        if (pathexists(joinpath(folder, file))) return true;
    return false;
}

std::vector<std::string> datafoldercandidates(const std::string& programfolder) {
    std::vector<std::string> folders;
#ifdef ORBIVANE_DATA_FROM_PROGRAM
    // The program's own folder is taken as it is: on Windows its name is
    // UTF-8, which a path made of it would read in the system's code page.
    const std::string beside = ORBIVANE_DATA_FROM_PROGRAM;
    if (!programfolder.empty())
        folders.push_back(beside == "." ? programfolder
                                        : (std::filesystem::path(programfolder) / beside).lexically_normal().string());
#else
    (void)programfolder;
#endif
#ifdef ORBIVANE_SOURCE_ASSETS
    folders.emplace_back(ORBIVANE_SOURCE_ASSETS);
#endif
    return folders;
}

Datafolder finddatafolder(const std::string& working, const std::vector<std::string>& candidates) {
    Datafolder d;
    d.lookedin.push_back(working);
    // Files here, even a few, are the player's: each missing one is said
    // when it is read, and the game goes on from here.
    if (holdsgamefile(working)) return d;
    for (const std::string& folder : candidates) {
        d.lookedin.push_back(folder);
        if (holdsgamefile(folder)) {
            d.moveto = folder;
            return d;
        }
    }
    d.found = false;
    return d;
}

std::string nodatafolderline(const Datafolder& d) { return "orbivane: " + nodatafoldertext(d); }

std::string nodatafoldertext(const Datafolder& d) {
    std::string line = "the game's files (its models, font and music) are in none of the folders looked in: ";
    for (std::size_t i = 0; i < d.lookedin.size(); ++i) {
        if (i > 0) line += i + 1 == d.lookedin.size() ? " and " : ", ";
        line += d.lookedin[i].empty() ? "(the working folder, which cannot be read)" : d.lookedin[i];
    }
    return line + "; is the game installed whole?";
}
