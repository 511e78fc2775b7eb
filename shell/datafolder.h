// Where the game's files are: the folder named by --data (the installed
// launcher names the installed files); without it, the working folder when
// it holds any of them, else the folder the installation (or the build) put
// them in. Found before the models are read, which read from the working
// folder.
#pragma once

#include <string>
#include <vector>

// True when the folder holds at least one of the files the game reads from
// its folder: the models and their materials, the font, the music, the icon.
bool holdsgamefile(const std::string& folder);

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
    std::vector<std::string> lookedin;  // every folder looked in, the working one first
};
Datafolder finddatafolder(const std::string& working, const std::vector<std::string>& candidates);

// The one line said when the game's files are nowhere: it names every folder
// looked in. The error box says the same, without the program's name.
std::string nodatafolderline(const Datafolder& d);
std::string nodatafoldertext(const Datafolder& d);
