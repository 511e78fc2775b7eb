// Start-up in its fixed order (sound check, window and context, font, timer,
// light, music) and the teardown after the main loop has ended.
#include "shell/startup.h"

#include "backdrop/skycube.h"
#include "models/gamefiles.h"
#include "models/newfont.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/game.h"
#include "shell/globals.h"
#include "shell/lighting.h"
#include "shell/replay.h"

int musicretrypause(int failures) {
    // A piece that fails for good (no file, no device, one the synthesiser
    // rejects) is tried some fifteen times in a ten-minute game, not forty
    // times a second: the synthesiser reports each rejection, and a game
    // left running would fill its output. Doubling stops at a minute.
    constexpr int first = 1000, longest = 60000;
    int pause = first;
    for (int f = 1; f < failures && pause < longest; ++f) pause *= 2;
    return pause < longest ? pause : longest;
}

void MusicThread() {
    // Whether the open worked or not, the game may go on: without the piece
    // or a device it runs silently.
    openmusic(gamefile(gamemusicfile).c_str());
    musicrolling = true;
    int failures = 0;
    for (;;) {
        if (playmusic())
            failures = 0;
        else
            sleepms(musicretrypause(++failures));
    }
}

namespace {
// Start-up cannot go on: closes the window, then shows the text in the
// error box. Returns the exit code that says so.
int abandon(void* window, const char* text) {
    closewindow(window);
    showerror(text);
    return 1;
}
}  // namespace

int orbivanemain() {
    // Without its sound the program will not start; no window is made yet.
    if (!hassound("explosion")) {
        showerror("could not load sound resource");
        return 0;
    }
    startupmark("sound");
    // Making the synthesiser with its soundfont takes a good part of
    // start-up and needs nothing else, so it runs beside the next steps and
    // the game; nothing here waits for it.
    readmusicahead(gamefile(gamemusicfile).c_str());

    void* window = openwindow("Orbivane", window_width, window_height, gamefile(gameiconfile).c_str(), WndProc);
    if (window == nullptr) {
        showerror("could not open the game window");
        return 1;
    }
    startupmark("window");

    // The font reads its files now; a missing one is reported and the game
    // goes on with whatever glyphs were read.
    nf = new Newfont(gamefile(gamefontobj).c_str(), gamefile(gamefontmtl).c_str(), 1.0f);
    startupmark("font");

    // The sky box paints and uploads its texture: it needs the context too.
    skycube = new Skycube;
    startupmark("sky box");

    // The game cannot go on without its timer or its music thread: the first
    // frame waits for the music. Out of threads, the window goes, so that it
    // is not left behind the box.
    if (!startticker(14, cbFunct)) return abandon(window, "could not start the game's timer");
    setuplighting();
    startupmark("ticker and light");

    if (threadsrun()) {
        if (!startthread(MusicThread)) return abandon(window, "could not start the music");
        // The first frame waits until the music thread has issued its open,
        // which waits for no device, synthesiser or soundfont.
        while (!musicrolling) sleepms(1);
    } else {
        // Without threads the piece is opened here, and the music side plays
        // its rounds by itself.
        openmusic(gamefile(gamemusicfile).c_str());
        musicrolling = true;
    }
    startupmark("music");

    // A replay asked for starts in play with the first frame, without the
    // menu: none of its ticks fall due while the window is being made.
    beginreplay();
    const int code = mainloop(window);

    // The font, the timer and the music thread live on: the caller ends the
    // process through endprocess, which ends them all at once and runs no destructor.
    closewindow(window);
    return code;
}
