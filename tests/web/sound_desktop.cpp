// The explosion's level as the desktop plays it: the real SDL platform's
// mix, captured through SDL's file-writing audio driver, one explosion over
// silence. Prints the RMS of its first 400 ms in dBFS, both channels, from
// its first sound, for the page's level to be held to.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr int rate = 44100;         // frames a second, as the platform opens the device
constexpr int framebytes = 4;       // 16-bit stereo
const std::string capture = "/tmp/orbivane-desktop-explosion-" + std::to_string(::getpid()) + ".raw";

std::size_t capturedbytes() {
    std::ifstream in(capture, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

// Waits, with a bound, until the capture holds this many bytes.
bool waitforbytes(std::size_t bytes) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (capturedbytes() < bytes) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

[[noreturn]] void end(int code) {
    std::remove(capture.c_str());
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::remove(capture.c_str());
    if (!hassound("explosion")) {
        std::printf("the program carries no explosion\n");
        end(2);
    }
    // A tenth of a second of silence first, so the device is open and mixing.
    if (!waitforbytes(rate * framebytes / 10)) end(3);
    const std::size_t start = capturedbytes();
    playsound("explosion");
    if (!waitforbytes(start + 2 * rate * framebytes)) end(4);
    std::ifstream in(capture, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start));
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    std::size_t onset = 0;
    while (onset < s.size() && s[onset] == 0) ++onset;
    onset -= onset % 2;
    const std::size_t span = 2 * rate * 4 / 10;
    if (onset + span > s.size()) end(5);
    double sum = 0;
    for (std::size_t i = onset; i < onset + span; ++i) sum += static_cast<double>(s[i]) * s[i];
    std::printf("%.4f\n", 20 * std::log10(std::sqrt(sum / span) / 32768.0));
    end(0);
}
