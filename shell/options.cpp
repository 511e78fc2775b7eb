// The command line, read without a display, a window or a sound: a player
// who mistypes an option hears of it at once, in one line.
#include "shell/options.h"

#include <charconv>
#include <cstring>

#ifndef ORBIVANE_VERSION
#error "the build sets ORBIVANE_VERSION, the game's version, in one place"
#endif

namespace {

std::string pointathelp(const std::string& what) { return "orbivane: " + what + "; see orbivane --help"; }

// A whole number from 1 to the largest scale, written in plain digits.
bool readscale(const char* text, int* scale) {
    const char* end = text + std::strlen(text);
    int n = 0;
    const auto [at, failed] = std::from_chars(text, end, n);
    if (failed != std::errc{} || at != end || n < 1 || n > largestscale) return false;
    *scale = n;
    return true;
}

}  // namespace

Commandline readcommandline(int argc, const char* const* argv) {
    Commandline line;
    Options& o = line.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            const bool joined = arg != "--scale";
            if (!joined && i + 1 >= argc) {
                line.fault = pointathelp("--scale needs a whole number from 1 to " + std::to_string(largestscale));
                return line;
            }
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
    return line;
}

std::string usagetext() {
    return "Usage: orbivane [OPTION]...\n"
           "Orbivane, a small 3D arcade shooter: steer your plane along the bottom of the\n"
           "sky, shoot the saucers down and hold out to the mothership's end.\n"
           "\n"
           "Options:\n"
           "  --fullscreen   start in fullscreen on the desktop's own resolution\n"
           "  --scale N      open the window N times its size (N from 1 to 8)\n"
           "  --mute         start with all sound off\n"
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

std::string versiontext() { return std::string("orbivane ") + ORBIVANE_VERSION + "\n"; }
