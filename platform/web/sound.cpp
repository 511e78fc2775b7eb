// The sound in the page: the explosion the program carries played through
// WebAudio, one at a time at the desktop's level, and all sound, music and
// explosions, muted and unmuted through one master gain.
// The page has one thread: everything here runs on it, and no call waits.
#include <emscripten.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/web/sound_side.h"
#include "platform/web/web_side.h"

namespace {

// The explosion's level over the music, as the desktop's mix adds it: 85
// steps of 128 (sdl_mixer.cpp), so that a hit stands 6 dB above a round.
constexpr int soundvolume = 85;  // of 128

// A carried sound's samples as its WAVE file holds them.
struct Wave {
    std::vector<std::int16_t> samples;  // interleaved when there are two channels
    int channels = 0;
    int rate = 0;  // frames a second
};

std::uint32_t little(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// Reads a RIFF WAVE file of 16-bit PCM, mono or stereo, at any rate; no
// samples for anything else, or a file cut short before its first sample.
Wave readwave(const unsigned char* data, std::size_t size) {
    Wave wave;
    if (size < 12 || little(data, 4) != 0x46464952u || little(data + 8, 4) != 0x45564157u) return wave;  // RIFF, WAVE
    int format = 0, bits = 0;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const std::uint32_t id = little(data + at, 4);
        const std::size_t length = little(data + at + 4, 4);
        const unsigned char* body = data + at + 8;
        const std::size_t left = size - at - 8;
        if (id == 0x20746d66u && length >= 16 && left >= 16) {  // "fmt "
            format = static_cast<int>(little(body, 2));
            wave.channels = static_cast<int>(little(body + 2, 2));
            wave.rate = static_cast<int>(little(body + 4, 4));
            bits = static_cast<int>(little(body + 14, 2));
        } else if (id == 0x61746164u) {  // "data"; a length past the file's end keeps what is there
            if (format != 1 || bits != 16 || wave.channels < 1 || wave.channels > 2 || wave.rate <= 0) break;
            const std::size_t bytes = length < left ? length : left;
            const std::size_t count = bytes / 2 / static_cast<std::size_t>(wave.channels) *
                                      static_cast<std::size_t>(wave.channels);
            wave.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                wave.samples[i] = static_cast<std::int16_t>(little(body + 2 * i, 2));
            return wave;
        }
        // Chunks are padded to an even length.
        if (length > size) break;
        at += 8 + length + (length & 1);
    }
    wave.samples.clear();
    return wave;
}

// The page's audio, kept on the module for the page's life: its context,
// the master gain everything plays through, the explosion's own level, the
// sounds made ready and the one playing. Made once, whoever asks first.
EM_JS(void, webaudiomake, (int soundvolume), {
    if (Module["orbivaneaudio"]) return;
    var audio = {context : null, master : null, soundgain : null, sounds : [], playing : null, muted : false,
                 said : false};
    Module["orbivaneaudio"] = audio;
    // What is missing, said once in the console for the whole run.
    audio.nosound = function(why) {
        if (audio.said) return;
        audio.said = true;
        console.warn("orbivane: no sound device plays the game's sound (" + why + "); the game plays without it");
    };
    var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) {
        audio.nosound("the browser gives the page no audio");
        return;
    }
    try {
        // The desktop's rate; the browser converts where its device differs.
        audio.context = new Context({sampleRate : 44100});
    } catch (e) {
        try {
            audio.context = new Context();
        } catch (e2) {
            audio.nosound(String(e2));
            return;
        }
    }
    audio.master = audio.context.createGain();
    audio.master.gain.value = audio.muted ? 0 : 1;
    audio.master.connect(audio.context.destination);
    audio.soundgain = audio.context.createGain();
    audio.soundgain.gain.value = soundvolume / 128;
    audio.soundgain.connect(audio.master);
    // A browser starts a page's audio only from a key or a click; each one
    // wakes it, should it have been put to sleep again. Taken before the
    // game sees the event.
    var wake = function() {
        if (audio.context.state != "running" && audio.context.state != "closed")
            audio.context.resume().catch(function(){});
    };
    ["keydown", "mousedown", "pointerdown", "touchend"].forEach(
        function(name) { globalThis.addEventListener(name, wake, true); });
});

// Makes a carried sound ready to play: an AudioBuffer at the sound's own
// rate, which WebAudio converts to the context's as it plays. -1 without audio.
EM_JS(int, webaudioprepare, (const std::int16_t* samples, int frames, int channels, int rate), {
    var audio = Module["orbivaneaudio"];
    if (!audio || !audio.context) return -1;
    var buffer;
    try {
        buffer = audio.context.createBuffer(channels, frames, rate);
    } catch (e) {
        return -1;
    }
    var first = samples >> 1;
    for (var c = 0; c < channels; ++c) {
        var out = buffer.getChannelData(c);
        for (var f = 0; f < frames; ++f) out[f] = HEAP16[first + f * channels + c] / 32768;
    }
    audio.sounds.push(buffer);
    return audio.sounds.length - 1;
});

// Starts a ready sound at once, cutting off the one still playing. Before
// the page's first key or click nothing is heard, and nothing is kept to be
// heard later: an explosion belongs to its hit.
EM_JS(void, webaudioplay, (int sound), {
    var audio = Module["orbivaneaudio"];
    if (!audio || !audio.context || audio.context.state != "running" || !audio.sounds[sound]) return;
    if (audio.playing) {
        audio.playing.onended = null;
        try {
            audio.playing.stop();
        } catch (e) {
        }
        audio.playing.disconnect();
    }
    var source = audio.context.createBufferSource();
    source.buffer = audio.sounds[sound];
    source.connect(audio.soundgain);
    source.onended = function() {
        if (audio.playing === source) audio.playing = null;
        source.disconnect();
    };
    audio.playing = source;
    source.start();
});

// All sound off or on at the master gain: exact silence, the music going
// on beneath it.
EM_JS(void, webaudiomute, (bool muted), {
    var audio = Module["orbivaneaudio"];
    audio.muted = muted;
    if (audio.master) audio.master.gain.value = muted ? 0 : 1;
});

// Each carried sound made ready, by its place in the table; -1 for one that
// could not be (no audio, or not a WAVE file the page reads), not tried again.
std::map<const Resource*, int> ready;

int prepared(const Resource* r) {
    const auto found = ready.find(r);
    if (found != ready.end()) return found->second;
    const Wave wave = readwave(r->data, r->size);
    int sound = -1;
    if (!wave.samples.empty())
        sound = webaudioprepare(wave.samples.data(), static_cast<int>(wave.samples.size()) / wave.channels,
                                wave.channels, wave.rate);
    ready.emplace(r, sound);
    return sound;
}

}  // namespace

// A headless replay (under node, say) plays nothing and makes no audio.
void startwebaudio() {
    if (!headless) webaudiomake(soundvolume);
}

bool hassound(const char* name) {
    const Resource* r = findresource(name, "WAVE");
    if (r == nullptr) return false;
    if (headless) return true;
    // Made ready now, before the window, so the first hit waits for nothing.
    startwebaudio();
    prepared(r);
    return true;
}

void playsound(const char* name) {
    const Resource* r = findresource(name, "WAVE");
    if (r == nullptr || headless) return;
    startwebaudio();
    const int sound = prepared(r);
    if (sound >= 0) webaudioplay(sound);
}

namespace {
bool mutednow = false;  // what the game last asked: the page's sound button shows it
}  // namespace

void setmuted(bool muted) {
    if (headless) return;
    mutednow = muted;
    startwebaudio();
    webaudiomute(muted);
}

// Called from the page's script by this name: 1 while the game's sound is off.
extern "C" EMSCRIPTEN_KEEPALIVE int orbivane_soundmuted() { return mutednow ? 1 : 0; }
