// The music on Windows: the MIDI piece played by Windows' own synthesiser
// through its media control commands, round after round on the game's music
// thread, beside the game's mix rather than in it. Where no MIDI device
// plays (none installed, or a system that has none, as under wine), the
// game says so once and plays on without music.
// Threads: openmusic and playmusic run on the music thread; mutemusic on
// the main thread.
#include "platform/win_text.h"  // windows.h, which the media's header needs first

#include <mmsystem.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl_side.h"

namespace {

// As on Linux, a file larger than any music is not played at all.
constexpr std::uintmax_t musicfilelimit = std::uintmax_t{16} << 20;

// The alias the piece is opened under, as the game has always named it.
const wchar_t* const alias = L"coolmidi";

bool opened = false;  // the music thread's own

// The command's error in the system's words.
std::string mcierror(MCIERROR error) {
    wchar_t words[256] = {};
    if (!mciGetErrorStringW(error, words, 256)) return "error " + std::to_string(error);
    return narrow(words);
}

// Said once in a whole run, however often the music is tried again.
void saynomusic(const std::string& why) {
    static std::once_flag once;
    std::call_once(once, [&] {
        std::fprintf(stderr, "orbivane: no MIDI device plays the music (%s); the game plays without it\n", why.c_str());
    });
}

// The MIDI devices' volumes before the game turned them down, to give them
// back when sound is turned on again; both under volumeslock.
std::mutex volumeslock;
std::vector<DWORD> volumesbefore;
bool down = false;

}  // namespace

bool mixmusic(float*, float*, int, Uint64) { return false; }

// Windows' synthesiser plays outside the mix: its devices are turned down
// to nothing while sound is off, and the piece goes on silently.
void mutemusic(bool muted) {
    const std::lock_guard<std::mutex> hold(volumeslock);
    if (muted == down) return;
    const UINT devices = midiOutGetNumDevs();
    if (muted) volumesbefore.assign(devices + 1, 0xFFFFFFFF);
    for (UINT i = 0; i <= devices; ++i) {
        // The last one is the mapper, which the media control commands play through.
        const UINT id = i == devices ? MIDI_MAPPER : i;
        const HMIDIOUT out = reinterpret_cast<HMIDIOUT>(static_cast<UINT_PTR>(id));
        if (muted) {
            DWORD volume = 0xFFFFFFFF;
            if (midiOutGetVolume(out, &volume) == MMSYSERR_NOERROR) volumesbefore[i] = volume;
            midiOutSetVolume(out, 0);
        } else if (i < volumesbefore.size()) {
            midiOutSetVolume(out, volumesbefore[i]);
        }
    }
    down = muted;
}

// The media control commands read the file themselves: there is nothing to
// read ahead.
void readmusicahead(const char*) {}

bool openmusic(const char* file) {
    if (headless) return false;
    if (opened) {
        mciSendStringW((std::wstring(L"close ") + alias).c_str(), nullptr, 0, nullptr);
        opened = false;
    }
    std::uintmax_t size = 0;
    if (pathkind(file, &size, nullptr) != Pathkind::regular) return false;
    if (size > musicfilelimit) {
        std::fprintf(stderr, "orbivane: %s is larger than %ju MiB, more than any music; the game plays without it\n",
                     file, musicfilelimit >> 20);
        return false;
    }
    // The name goes between double quotes, which no Windows file name holds.
    const std::wstring name = widen(file);
    if (name.find(L'"') != std::wstring::npos) return false;
    const std::wstring command = L"open \"" + name + L"\" type sequencer alias " + alias;
    const MCIERROR error = mciSendStringW(command.c_str(), nullptr, 0, nullptr);
    if (error != 0) {
        saynomusic(mcierror(error));
        return false;
    }
    opened = true;
    return true;
}

bool playmusic() {
    if (!opened) return false;
    // Returns when the piece has ended; the next round starts from its beginning.
    const MCIERROR error = mciSendStringW((std::wstring(L"play ") + alias + L" from 0 wait").c_str(), nullptr, 0, nullptr);
    if (error == 0) return true;
    saynomusic(mcierror(error));
    return false;
}
