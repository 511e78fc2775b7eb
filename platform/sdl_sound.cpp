// The sound on SDL2: the explosion the program carries, decoded once into
// the device's format and handed to the mixer.
// Threads: sounds are started on the main thread and decoded ahead on a
// thread of their own; the device is opened on the mixer's. What the audio
// thread reads is changed under the device's lock.
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/resources.h"
#include "platform/sdl_side.h"

namespace {

// Each carried sound, decoded on its first play and kept for the whole run;
// empty for one that could not be decoded, which is then not tried again on
// every explosion. A sound is never freed: the mixer may be playing it until
// the program's end.
std::map<const Resource*, std::vector<Sint16>> sounds;  // under soundslock
std::mutex soundslock;

// The carried sound as the device plays it: 44.1 kHz 16-bit stereo samples.
std::vector<Sint16> decode(const Resource* r) {
    SDL_AudioSpec waveinfo{};
    Uint8* wave = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(r->data, static_cast<int>(r->size)), 1, &waveinfo, &wave, &length) ==
        nullptr)
        return {};
    std::vector<Sint16> samples;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, waveinfo.format, waveinfo.channels, waveinfo.freq, AUDIO_S16SYS, 2, devicerate) >= 0 &&
        length > 0) {
        std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
        SDL_memcpy(work.data(), wave, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) {
            samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(Sint16) / 2 * 2);
            SDL_memcpy(samples.data(), work.data(), samples.size() * sizeof(Sint16));
        }
    }
    SDL_FreeWAV(wave);
    return samples;
}

// The carried sound decoded for the device, made once and kept.
const std::vector<Sint16>& decoded(const Resource* r) {
    const std::lock_guard<std::mutex> hold(soundslock);
    const auto found = sounds.find(r);
    if (found != sounds.end()) return found->second;
    return sounds.emplace(r, decode(r)).first->second;
}

}  // namespace

bool hassound(const char* name) {
    const Resource* r = findresource(name, "WAVE");
    if (r == nullptr) return false;
    // The device opens on a thread of its own, and the sound is decoded on
    // another beside the window's making, so the first explosion waits for
    // neither, and nothing here waits for a device that never opens.
    startaudio();
    const auto warm = [](void* sound) -> int {
        if (!headless) decoded(static_cast<const Resource*>(sound));
        return 0;
    };
    if (SDL_Thread* thread = SDL_CreateThread(warm, "sound ahead", const_cast<Resource*>(r)))
        SDL_DetachThread(thread);
    else
        warm(const_cast<Resource*>(r));
    return true;
}

void playsound(const char* name) {
    if (headless) return;
    const Resource* r = findresource(name, "WAVE");
    if (r == nullptr) return;
    const std::vector<Sint16>& samples = decoded(r);
    // Played before the device is open (a sound server that is slow to
    // answer, or never does), the sound is not heard: no one waits for it.
    startaudio();
    if (samples.empty() || !audioup()) return;
    // One sound at a time: a new start cuts off the one still playing.
    lockaudio();
    soundplay.samples = samples.data();
    soundplay.frames = static_cast<Uint32>(samples.size() / 2);
    soundplay.played = 0;
    unlockaudio();
}
