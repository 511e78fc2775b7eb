// The music on Windows: the MIDI piece played by Windows' own synthesiser
// through its media control commands, round after round on the game's music
// thread, beside the game's mix rather than in it. Where no MIDI device
// plays (none installed, or a system that has none, as under wine), the
// game says so once and plays on without music.
// Threads: openmusic and playmusic run on the music thread; mutemusic on
// the main thread, and, turning sound on again, on whichever thread ends
// the game.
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

// A MIDI device as the game knows it across a mute: by what it says it is
// (its name, maker and product) and, among devices that say the same, its
// place; not by its number, which changes as devices come and go. The
// mapper, which the media control commands play through, is a device of
// its own.
struct Device {
    std::wstring name;
    WORD maker = 0, product = 0;
    int twin = 0;  // how many devices before it say the same
    bool mapper = false;
    bool operator==(const Device& o) const {
        return name == o.name && maker == o.maker && product == o.product && twin == o.twin && mapper == o.mapper;
    }
};

// The devices there are now, with the handles their volumes are set through.
std::vector<std::pair<Device, HMIDIOUT>> devicesnow() {
    std::vector<std::pair<Device, HMIDIOUT>> devices;
    const UINT count = midiOutGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        Device d;
        d.name = caps.szPname;
        d.maker = caps.wMid;
        d.product = caps.wPid;
        for (const auto& [before, handle] : devices)
            d.twin += before.name == d.name && before.maker == d.maker && before.product == d.product;
        devices.emplace_back(d, reinterpret_cast<HMIDIOUT>(static_cast<UINT_PTR>(id)));
    }
    Device mapper;
    mapper.mapper = true;
    devices.emplace_back(mapper, reinterpret_cast<HMIDIOUT>(static_cast<UINT_PTR>(MIDI_MAPPER)));
    return devices;
}

// The volumes of the devices the game turned down, as they were before, to
// give back, and whether they are down; both under volumeslock.
std::mutex volumeslock;
std::vector<std::pair<Device, DWORD>> volumesbefore;
bool down = false;

// Gives each device still there the volume it had; volumeslock held.
void giveback() {
    for (const auto& [device, handle] : devicesnow())
        for (const auto& [turned, volume] : volumesbefore)
            if (turned == device) midiOutSetVolume(handle, volume);
    volumesbefore.clear();
    down = false;
}

// A crash while the devices are down gives them back before the system
// ends the game, then goes where it would have gone. A crash inside a mute
// or a give-back, the lock held, leaves them as they are.
LPTOP_LEVEL_EXCEPTION_FILTER crashbefore = nullptr;
LONG WINAPI oncrash(EXCEPTION_POINTERS* what) {
    if (volumeslock.try_lock()) {
        if (down) giveback();
        volumeslock.unlock();
    }
    return crashbefore != nullptr ? crashbefore(what) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool mixmusic(float*, float*, int, Uint64) { return false; }

// Windows' synthesiser plays outside the mix: its devices are turned down
// to nothing while sound is off, and the piece goes on silently. They are
// other programs' devices too: turning sound on gives them back, and so
// does the game's end, however it comes (endprocess, the console's Ctrl+C
// or close, a crash).
void mutemusic(bool muted) {
    const std::lock_guard<std::mutex> hold(volumeslock);
    if (!muted) {
        if (down) giveback();
        return;
    }
    if (down) return;
    down = true;
    static const bool watching = [] {
        crashbefore = SetUnhandledExceptionFilter(oncrash);
        return true;
    }();
    (void)watching;
    // A device whose volume cannot be read is left as it is: it could not
    // be given back.
    for (const auto& [device, handle] : devicesnow()) {
        DWORD volume = 0;
        if (midiOutGetVolume(handle, &volume) != MMSYSERR_NOERROR) continue;
        volumesbefore.emplace_back(device, volume);
        midiOutSetVolume(handle, 0);
    }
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
