// The command line: what a player may ask of the game as it starts, read
// before anything else is done, and the text --help shows.
#pragma once

#include <string>
#include <vector>

struct Options {
    bool help = false;        // --help: show the usage and end
    bool version = false;     // --version: show the version and end
    bool fullscreen = false;  // --fullscreen: start in desktop fullscreen
    int scale = 1;            // --scale N: the window N times its size, 1 to 8
    bool mute = false;        // --mute: start with all sound off
    std::string record;       // --record FILE: write each game of the run to FILE
    std::string replay;       // --replay FILE: show the game recorded in FILE
    bool headless = false;    // --headless: with --replay, check the recording without a window
    std::vector<std::string> data;  // --data DIR, each in the order given: the game's files DIR holds are read from it
};

// What reading the command line found: the options, or the one line that
// says what was wrong with it (and then the options are not to be used).
struct Commandline {
    Options options;
    std::string fault;
};

// Reads the arguments after the program's name. An option may be given
// more than once; the last one counts, but for --data, where each counts
// (the installed launcher names the installed files, a player's own folder
// after it lies over them). An option's value follows it as the next
// argument or after "=".
Commandline readcommandline(int argc, const char* const* argv);

// The text of --help: the usage, every option and the controls.
std::string usagetext();

// The text of --version: "orbivane" and the version the build carries.
std::string versiontext();

// The version the build carries, such as "1.0.0"; a recording notes it.
std::string gameversion();

constexpr int largestscale = 8;
