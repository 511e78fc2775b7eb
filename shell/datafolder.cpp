// Finding the game's files before anything reads them.
#include "shell/datafolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "models/gamefiles.h"
#include "platform/platform.h"

namespace {

// A path as its text (UTF-8), normalised as the system's paths are: one
// kind of separator, no "." or "..", no trailing separator. Two spellings
// the text does not tell apart (a letter's case on Windows, a link) are
// left to the folders on disk.
std::string normalised(const std::string& path) {
    std::string s = std::filesystem::u8path(path).lexically_normal().generic_u8string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool lookedin(const Datafolder& d, const std::string& folder) {
    return std::any_of(d.lookedin.begin(), d.lookedin.end(),
                       [&](const std::string& f) { return samefolder(f, folder); });
}

}  // namespace

bool holdsgamefile(const std::string& folder) {
    for (const char* file : gamefiles)
        if (pathexists(joinpath(folder, file))) return true;
    return false;
}

bool samefolder(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return a == b;
    if (normalised(a) == normalised(b)) return true;
    // Through links, or two spellings of one folder. Paths are UTF-8.
    std::error_code e;
    return std::filesystem::equivalent(std::filesystem::u8path(a), std::filesystem::u8path(b), e) && !e;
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
        // On Windows the program's folder is often the working one: it is
        // looked in, and named, once.
        if (lookedin(d, folder)) continue;
        d.lookedin.push_back(folder);
        if (holdsgamefile(folder)) {
            d.moveto = folder;
            return d;
        }
    }
    d.found = false;
    return d;
}

Datafolder choosedatafolders(const std::string& working, const std::vector<std::string>& data,
                             const std::vector<std::string>& candidates) {
    std::vector<std::string> layers;  // the last named first
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::string& folder = data[i];
        if (!holdsgamefile(folder)) {
            const bool installed = std::any_of(candidates.begin(), candidates.end(),
                                               [&](const std::string& c) { return samefolder(c, folder); });
            if (installed) continue;
            Datafolder d;
            d.refused = i;
            return d;
        }
        // A folder named twice counts where it was named last.
        layers.erase(std::remove_if(layers.begin(), layers.end(),
                                    [&](const std::string& l) { return samefolder(l, folder); }),
                     layers.end());
        layers.insert(layers.begin(), folder);
    }
    if (layers.empty()) return finddatafolder(working, candidates);
    Datafolder d;
    d.moveto = layers.front();
    d.lookedin = layers;
    d.behind.assign(layers.begin() + 1, layers.end());
    // Behind them the installed files, or the build's, found as without
    // --data; when the launcher has named them, they are behind already.
    for (const std::string& folder : candidates) {
        if (lookedin(d, folder)) break;
        d.lookedin.push_back(folder);
        if (holdsgamefile(folder)) {
            d.behind.push_back(folder);
            break;
        }
    }
    return d;
}

std::string nodatafolderline(const Datafolder& d) { return "orbivane: " + nodatafoldertext(d); }

std::string nodatafoldertext(const Datafolder& d) {
    std::string line = "the game's files (its models, font and music) are in none of the folders looked in: ";
    for (std::size_t i = 0; i < d.lookedin.size(); ++i) {
        // The last name is joined with "and", the ones between with commas: three folders read "A,
        // B and C", two read "A and B".
        if (i > 0) line += i + 1 == d.lookedin.size() ? " and " : ", ";
        line += d.lookedin[i].empty() ? "(the working folder, which cannot be read)" : d.lookedin[i];
    }
    return line + "; is the game installed whole?";
}
