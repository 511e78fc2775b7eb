// Where the game's files are: without --data, the working folder when it
// holds any of them, else the folder the installation (or the build) put
// them in; with --data, each file from the last folder named that holds it,
// then the ones named before, then the installed files (the installed
// launcher names them first). Found before the models are read, which read
// from the working folder and the folders behind it (models/gamefiles.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// True when the folder holds at least one of the files the game reads from
// its folder: the models and their materials, the font, the music, the icon.
bool holdsgamefile(const std::string& folder);

// True when the two paths name the same folder: the same text once
// normalised, or the same folder on disk (through a link, or in another
// case on Windows).
bool samefolder(const std::string& a, const std::string& b);

// The folders the game's files may be in besides the working folder, in the
// order they are tried: beside the installed program (programfolder joined
// with the path from the program's folder to the data folder that the build
// was configured with), then the source tree's assets when the build was
// told of them. A candidate is given only when its part is known.
std::vector<std::string> datafoldercandidates(const std::string& programfolder);

// What to do about the working folder before the models are read.
struct Datafolder {
    bool found = true;                  // false: nowhere holds the game's files
    std::string moveto;                 // the folder to change to; empty to stay
    std::vector<std::string> lookedin;  // every folder looked in, the working one first, each once
    std::vector<std::string> behind;    // with --data: where the files moveto lacks are read from, in order
    static constexpr std::size_t nonerefused = static_cast<std::size_t>(-1);
    std::size_t refused = nonerefused;  // the --data folder, by its place, that holds none of the files
};

// Without --data: the working folder when it holds any of the files, else
// the first candidate that does.
Datafolder finddatafolder(const std::string& working, const std::vector<std::string>& candidates);

// With the --data folders in the order given (as absolute paths): the last
// one holding any of the files is moved to, the others holding any and then
// the first candidate holding any lie behind it. A folder holding none is
// refused, but for one of the candidates (the installed launcher names the
// installed files, which may have been emptied): it counts as not named, and
// with no other folder the game looks for its files as without --data.
Datafolder choosedatafolders(const std::string& working, const std::vector<std::string>& data,
                             const std::vector<std::string>& candidates);

// The one line said when the game's files are nowhere: it names every folder
// looked in. The error box says the same, without the program's name.
std::string nodatafolderline(const Datafolder& d);
std::string nodatafoldertext(const Datafolder& d);
