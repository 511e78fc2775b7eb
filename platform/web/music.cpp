// The music in the page: the MIDI piece handed to FluidSynth (npm's
// js-synthesizer) in an AudioWorklet of its own (page/music-worklet.js),
// which plays it round after round with no gap on the browser's audio
// thread, through the page's master gain; its General MIDI soundfont
// fetched from beside the page once the first frame is on show.
// The page has one thread: everything here runs on it, and no call waits.
#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "platform/regularfile.h"
#include "platform/web/sound_side.h"
#include "platform/web/web_side.h"

namespace {

// Music files are small: the game's own is a few kilobytes. One over this is
// not read at all, as on the desktop.
constexpr std::size_t musicfilelimit = std::size_t{16} << 20;

// Starts making the synthesiser once, beside the game: after the first
// frame, the soundfont is fetched and FluidSynth's worklet scripts are
// loaded into the page's audio context, all from the page's own folder; a
// piece already handed over then starts. Each thing missing (the worklet,
// the soundfont, a piece the synthesiser rejects) is said once in the
// console, and the game plays on without music.
EM_JS(void, webmusicmake, (), {
    var audio = Module["orbivaneaudio"];
    if (Module["orbivanemusic"]) return;
    // playing: the synthesiser has started the piece (it is heard once the
    // page's audio is awake).
    var music = {node : null, piece : null, playing : false, said : {}};
    Module["orbivanemusic"] = music;
    music.say = function(what, line) {
        if (music.said[what]) return;
        music.said[what] = true;
        console.warn("orbivane: " + line + "; the game plays without it");
    };
    if (!audio || !audio.context) return;  // already said: no audio at all
    var context = audio.context;
    if (!context.audioWorklet || typeof AudioWorkletNode == "undefined") {
        music.say("synthesiser", "no synthesiser plays the music (the page gets no audio worklet: it needs https or " +
                                 "localhost)");
        return;
    }
    // Everything the music needs, beside the page: FluidSynth in
    // WebAssembly, js-synthesizer's worklet, and the game's own scripts.
    var scripts = [ "libfluidsynth-2.4.6.js", "js-synthesizer.worklet.js", "music-synth.js", "music-worklet.js" ];
    // The General MIDI soundfont cut at build time to what the piece plays.
    var soundfontfile = "TimGM6mb-cut.sf2";
    var start = function() {
        var loaded = scripts.reduce(function(before, script) {
            return before.then(function() { return context.audioWorklet.addModule(script); });
        }, Promise.resolve());
        // Made, or said to be missing: either way the soundfont may follow.
        var made = loaded.then(
            function() {
                var node = new AudioWorkletNode(context, "orbivane-music",
                                                {numberOfInputs : 0, numberOfOutputs : 1, outputChannelCount : [2]});
                node.onprocessorerror = function() {
                    music.say("synthesiser", "no synthesiser plays the music (its worklet failed)");
                };
                node.port.onmessage = function(event) {
                    if (event.data && event.data.playing) music.playing = true;
                    var failed = event.data && event.data.failed;
                    if (failed == "soundfont")
                        music.say("soundfont", "no soundfont to play the music with (" + soundfontfile + ": " +
                                                   event.data.why + ")");
                    else if (failed)
                        music.say("piece", "the music cannot be played (" + event.data.why + ")");
                };
                node.connect(audio.master);
                music.node = node;
                if (music.piece) node.port.postMessage({piece : music.piece});
            })
            .catch(function(why) {
                music.node = null;
                music.say("synthesiser", "no synthesiser plays the music (" + String(why) + ")");
            });
        fetch(soundfontfile)
            .then(function(response) {
                if (!response.ok) throw new Error("HTTP " + response.status);
                return response.arrayBuffer();
            })
            .then(
                function(soundfont) {
                    return made.then(function() {
                        if (music.node) music.node.port.postMessage({soundfont : soundfont}, [soundfont]);
                    });
                },
                function(why) {
                    music.say("soundfont",
                              "no soundfont to play the music with (" + soundfontfile + ": " + String(why) + ")");
                });
    };
    // After the first frame: the page's first picture does not wait for
    // the soundfont and the synthesiser. The game draws in the browser's animation frames:
    // the second one's callback runs once the first has been shown.
    requestAnimationFrame(function() { requestAnimationFrame(function() { setTimeout(start, 0); }); });
});

// Hands the piece's bytes to the synthesiser, now or once it is made; it
// starts from its beginning, dropping one playing.
EM_JS(void, webmusicplay, (const unsigned char* bytes, int size), {
    var music = Module["orbivanemusic"];
    if (!music) return;
    music.piece = HEAPU8.slice(bytes, bytes + size).buffer;
    if (music.node) music.node.port.postMessage({piece : music.piece});
});

// True when the page is known to have no audio or no synthesiser: then no
// piece is read. Whether the worklet loads is known only after the first frame.
EM_JS(bool, webmusicmissing, (), {
    var audio = Module["orbivaneaudio"];
    return !audio || !audio.context || !Module["orbivanemusic"] || Module["orbivanemusic"].said["synthesiser"] == true;
});

// A headless replay (under node, say) plays nothing and makes no audio.
void startwebmusic() {
    if (headless) return;
    startwebaudio();
    webmusicmake();
}

}  // namespace

void readmusicahead(const char*) { startwebmusic(); }

bool openmusic(const char* file) {
    if (headless) return false;
    startwebmusic();
    if (webmusicmissing()) return false;
    bool toolarge = false;
    std::optional<std::vector<unsigned char>> bytes = readregularfile(file, musicfilelimit, &toolarge);
    if (toolarge)
        std::fprintf(stderr, "orbivane: %s is larger than %zu MiB, more than any music; the game plays without it\n",
                     file, musicfilelimit >> 20);
    if (!bytes || bytes->empty()) return false;
    webmusicplay(bytes->data(), static_cast<int>(bytes->size()));
    return true;
}

// The page's rounds go on by themselves once openmusic has handed the piece
// over, with no gap and no one to wait on them: there is nothing here to
// play or wait for, and a music thread that would wait on its play is told
// so, and sleeps instead of turning round without end.
bool playmusic() { return false; }
