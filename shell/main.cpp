// The program's entry: reads the command line, finds the game's files,
// checks for a display, then runs the game (or checks a replay headless), and
// ends the process through the platform on every way out. With
// ORBIVANE_STARTUP_TIMES set it also marks when the program was loaded and
// when the models, read before main, were done.
#include <cstdio>
#include <string>
#include <vector>

#include "backdrop/skycube.h"
#include "models/gamefiles.h"
#include "platform/platform.h"
#include "shell/datafolder.h"
#include "shell/game.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "shell/output.h"
#include "shell/replay.h"
#include "shell/startup.h"

namespace {

bool commandlineread = false;

// Made on first use and never destroyed: the command line is read before
// the static objects are made.
Options& options() {
    static Options* o = new Options;
    return *o;
}

// A file the player names is found from where the player stands, which is
// where the game starts: it may move to its data folder next.
std::string playerfile(const std::string& path) {
    if (path.empty() || absolutepath(path)) return path;
    const std::string here = workingfolder();
    return here.empty() ? path : joinpath(here, path);
}

[[noreturn]] void refuse(const std::string& line) {
    std::fprintf(stderr, "orbivane: %s\n", line.c_str());
    endprocess(2);
}

// --help and --version answer, and a command line with a fault is refused,
// before anything is opened or shown: the models are read before main, and
// a folder without them would have them say so first. So is a recording
// that cannot be read, or a file that cannot be recorded to; and a headless
// replay asks the platform for no window before the models could show one.
void takecommandline(const std::vector<std::string>& args) {
    if (commandlineread) return;
    commandlineread = true;
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const Commandline line = readcommandline(static_cast<int>(argv.size()), argv.data());
    if (!line.fault.empty()) {
        std::fprintf(stderr, "%s\n", line.fault.c_str());
        endprocess(2);
    }
    if (line.options.help || line.options.version) {
        // An answer that cannot be written (a full disk, a closed pipe) is a failure.
        std::string why;
        if (!writeoutput(line.options.help ? usagetext() : versiontext(), &why))
            refuse("could not write to standard output: " + why);
        endprocess(0);
    }
    options() = line.options;
    const Options& o = options();
    if (o.headless) runheadless();
    std::string fault;
    if (!o.replay.empty() && !loadreplay(playerfile(o.replay).c_str(), &fault))
        refuse("cannot replay " + o.replay + ": " + fault);
    if (!o.record.empty() && !startrecording(playerfile(o.record).c_str(), gameversion(), &fault))
        refuse("cannot record to " + o.record + ": " + fault);
}

// The models read their files from the working folder as the program
// starts. Asked for folders with --data (the installed launcher asks for
// the installed files, and a player's own folder lies over them), the game
// moves to the last one and reads from there each file it holds, every
// other from the folders behind it; otherwise, run from a folder that holds
// none of the game's files, it moves to the folder its installation or its
// build put them in first.
void movetodatafolder() {
    static bool moved = false;
    if (moved) return;
    moved = true;
    const Options& o = options();
    Datafolder d;
    if (!o.data.empty()) {
        // Named from where the player stands, before the game moves.
        std::vector<std::string> data;
        for (const std::string& folder : o.data) data.push_back(playerfile(folder));
        d = choosedatafolders(workingfolder(), data, datafoldercandidates(programfolder()));
        if (d.refused != Datafolder::nonerefused)
            refuse("--data " + o.data[d.refused] + " holds none of the game's files");
    } else {
        d = finddatafolder(workingfolder(), datafoldercandidates(programfolder()));
    }
    if (!d.found) {
        // Started from a desktop's menu, nobody reads standard error: the box says it too.
        std::fprintf(stderr, "%s\n", nodatafolderline(d).c_str());
        if (!o.headless) showerror(nodatafoldertext(d).c_str());
        // Headless, 1 would say the replay differs: it cannot be replayed at all.
        endprocess(o.headless ? 2 : 1);
    }
    std::string why;
    if (!d.moveto.empty() && !changefolder(d.moveto, &why)) {
        std::fprintf(stderr, "orbivane: could not change to the game's folder %s: %s\n", d.moveto.c_str(),
                     why.c_str());
        endprocess(options().headless ? 2 : 1);
    }
    setgamefolders(d.behind);
}

// Runs before every ordinary static object (the models among them), so it
// marks the end of loading the program and its libraries. The standard
// streams are made sure of first: the models open their files before main.
// The platform keeps the command line before this runs, where the system
// tells it this early.
__attribute__((constructor(102))) void markloaded() {
    openstandardstreams();
    watchendsignals();
    if (const std::vector<std::string>* args = commandline()) {
        takecommandline(*args);
        movetodatafolder();
    }
    startupmark("loaded");
}

}  // namespace

int main(int argc, char** argv) {
    keepcommandline(argc, argv);
    takecommandline(*commandline());
    movetodatafolder();
    startupmark("models");
    const Options& o = options();
    // Headless, the replay runs here and now, with no window and no sound.
    if (o.headless) endprocess(checkreplay(gameversion()));
    // The sky's image takes no window to paint: a thread of its own paints
    // it while the display, the window and the GL context are being set up.
    paintskyahead();
    if (!hasdisplay()) {
        std::fprintf(stderr, "orbivane: %s\n", nodisplayreason().c_str());
        // The sky is still being painted: the process ends without waiting for it.
        endprocess(1);
    }
    startupmark("display");
    if (o.scale > 1) {
        const int largest = largestwindowscale(window_width, window_height);
        if (o.scale > largest) {
            std::fprintf(stderr, "orbivane: --scale %d does not fit this screen; the largest that fits is %d\n",
                         o.scale, largest);
            endprocess(2);
        }
    }
    setwindowoptions(o.scale, o.fullscreen);
    if (o.mute) startmuted();
    // Never returns: the threads still running must not see the static
    // objects destroyed (see shell/globals.h).
    endprocess(orbivanemain());
}
