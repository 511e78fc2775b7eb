// The command line, read without a display, a window or a sound: a player
// who mistypes an option hears of it at once, in one line.
#include "shell/options.h"

#include <charconv>
#include <cstring>

#ifndef ORBIVANE_VERSION
#error "the build sets ORBIVANE_VERSION, the game's version, in one place"
#endif

namespace {

// Every fault goes through here, so each has the same one-line shape; the newline is left to the
// caller that prints it.
std::string pointathelp(const std::string& what) { return "orbivane: " + what + "; see orbivane --help"; }

// A whole number from 1 to the largest scale, written in plain digits.
bool readscale(const char* text, int* scale) {
    const char* end = text + std::strlen(text);
    int n = 0;
    // from_chars skips no leading space and takes no plus sign, so " 2" and "+2" fail here. A
    // minus sign is read, which leaves "-1" to the range test below.
    const auto [at, failed] = std::from_chars(text, end, n);
    // For "4x" parsing stops at the x, short of the end, and is refused; empty text and a number
    // too big for an int come back as errors. The caller's scale is written only after every test
    // has passed.
    if (failed != std::errc{} || at != end || n < 1 || n > largestscale) return false;
    *scale = n;
    return true;
}

// An option with a value: "--name VALUE" or "--name=VALUE". False when the
// argument is not this option; when it is but its value is missing or
// empty, the fault says what it needs.
bool takevalue(const std::string& name, const std::string& needs, int argc, const char* const* argv, int* i,
               std::string* value, std::string* fault) {
    const std::string arg = argv[*i];
    // Searching back from position 0 can match only at the very start, and the "=" keeps a longer
    // name such as "--recording=x" from passing for --record.
    const bool joined = arg.rfind(name + "=", 0) == 0;
    if (arg != name && !joined) return false;
    if (!joined && *i + 1 >= argc) {
        *fault = pointathelp(name + " needs " + needs);
        // True even with a fault: the argument was recognised, and false would send the caller on
        // to report it as an unknown option. Callers therefore test the fault after a true.
        return true;
    }
    *value = joined ? arg.substr(name.size() + 1) : argv[++*i];
    // Reached by "--record=" and by an empty next argument alike. A next argument is taken
    // whatever it looks like, so "--record --mute" names a file "--mute".
    if (value->empty()) *fault = pointathelp(name + " needs " + needs);
    return true;
}

}  // namespace

// Reading stops at the first fault, with the options before it already filled in. The tests of
// options against each other wait until the loop is done, so the order they were given in does not
// matter.
Commandline readcommandline(int argc, const char* const* argv) {
    Commandline line;
    Options& o = line.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Reading goes on after this, so a later unknown option still makes a fault, which
            // takecommandline tests before it answers help.
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (takevalue("--record", "a file to write the games to", argc, argv, &i, &o.record, &line.fault) ||
                   takevalue("--replay", "a recording to show", argc, argv, &i, &o.replay, &line.fault)) {
            if (!line.fault.empty()) return line;
        } else if (std::string folder;
                   takevalue("--data", "a folder holding the game's files", argc, argv, &i, &folder, &line.fault)) {
            // Tested before the folder is added, so an empty name never gets into the list.
            if (!line.fault.empty()) return line;
            o.data.push_back(folder);
        } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            const bool joined = arg != "--scale";
            if (!joined && i + 1 >= argc) {
                line.fault = pointathelp("--scale needs a whole number from 1 to " + std::to_string(largestscale));
                return line;
            }
            // "--scale=" is 8 characters long, so "--scale=3" leaves "3". With nothing after the
            // "=" the value is empty, and readscale refuses it.
            const std::string value = joined ? arg.substr(8) : argv[++i];
            if (!readscale(value.c_str(), &o.scale)) {
                line.fault = pointathelp("--scale takes a whole number from 1 to " + std::to_string(largestscale) +
                                         ", not \"" + value + "\"");
                return line;
            }
        } else {
            line.fault = pointathelp("unknown option \"" + arg + "\"");
            return line;
        }
    }
    // This needs an empty replay and the next test a filled one, so at most one of the two sets
    // the fault.
    if (o.headless && o.replay.empty()) line.fault = pointathelp("--headless goes with --replay FILE");
    if (!o.record.empty() && !o.replay.empty()) line.fault = pointathelp("--record and --replay do not go together");
    return line;
}

std::string usagetext() {
    // The range "1 to 8" is written out in the text, not built from largestscale: a change to that
    // constant has to be made here too.
    return "Usage: orbivane [OPTION]...\n"
           "Orbivane, a small 3D arcade shooter: steer your plane along the bottom of the\n"
           "sky, shoot the saucers down and hold out to the mothership's end.\n"
           "\n"
           "Options:\n"
           "  --fullscreen   start in fullscreen on the desktop's own resolution\n"
           "  --scale N      open the window N times its size (N from 1 to 8)\n"
           "  --mute         start with all sound off\n"
           "  --record FILE  write each game played to FILE, a new game in place of the last\n"
           "  --replay FILE  show the game recorded in FILE (P pauses, Escape leaves)\n"
           "  --headless     with --replay: no window, no sound; replay at full speed, print\n"
           "                 \"<ticks> ticks, health <h>%, <won|lost|left>\" and end with 0\n"
           "                 when the replay agrees with the recording at every hash and\n"
           "                 in that line, 1 when it parts from it\n"
           "  --data DIR     read those of the game's models, font, music and icon that DIR\n"
           "                 holds from DIR, the others from the installed ones\n"
           "  --help         show this text and end\n"
           "  --version      show the version and end\n"
           "\n"
           "Controls:              keyboard           gamepad\n"
           "  steer left / right   Left / Right       d-pad, left stick\n"
           "  fire                 Right Ctrl         A, right shoulder, right trigger\n"
           "  menu up / down       Up / Down          d-pad, left stick\n"
           "  choose, start        Enter              A, Start\n"
           "  pause, resume        P                  Start\n"
           "  back to the menu     Escape             B, Back\n"
           "  fullscreen           F11, Alt+Enter\n"
           "  sound off / on       M\n"
           "  a menu entry         left click\n";
}

std::string versiontext() { return "orbivane " + gameversion() + "\n"; }

std::string gameversion() { return ORBIVANE_VERSION; }
