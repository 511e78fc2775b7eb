// Synthesises the explosion the game plays on every hit and writes it as a
// WAVE file: PCM, mono, 22050 Hz, 16-bit, 19072 samples (38144 bytes).
//   soundgen OUT.wav
// A hard crack of bright noise, a low thump that drops in pitch, and a
// rumble of darkening noise that dies away; the same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int rate = 22050;       // samples per second
constexpr int samples = 19072;    // 38144 bytes of 16-bit samples, a little under 0.9 s
constexpr double pi = 3.14159265358979323846;

// A small fixed random source, so the sound is the same on every build.
struct Noise {
    std::uint32_t state = 0x2545F491u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// A one-pole low-pass filter whose cutoff, in Hz, may change every sample.
struct Lowpass {
    double y = 0;
    double step(double x, double cutoff) {
        const double a = 1.0 - std::exp(-2.0 * pi * cutoff / rate);
        y += a * (x - y);
        return y;
    }
};

std::vector<double> synthesise() {
    std::vector<double> out(samples);
    Noise noise;
    Lowpass rumble1, rumble2, crack;
    double phase = 0;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / rate;
        // A few milliseconds of attack keep the start from clicking.
        const double attack = std::min(1.0, t / 0.004);
        // The crack: wide-band noise gone within a tenth of a second.
        const double n = noise.next();
        const double crackpart = (n - crack.step(n, 3000.0)) * std::exp(-t / 0.025) * 0.9;
        // The rumble: noise through two low-pass stages whose cutoff falls
        // from a roar to a distant grumble as the blast dies down.
        const double cutoff = 200.0 + 2600.0 * std::exp(-t / 0.12);
        const double r = rumble2.step(rumble1.step(n, cutoff), cutoff);
        const double rumblepart = r * 3.2 * std::exp(-t / 0.28);
        // The thump: a sine falling from 110 Hz to 38 Hz.
        const double freq = 38.0 + 72.0 * std::exp(-t / 0.09);
        phase += 2.0 * pi * freq / rate;
        const double thumppart = std::sin(phase) * 0.85 * std::exp(-t / 0.16);
        // The last tenth fades to silence, so the end does not click either.
        const double tail = std::min(1.0, (samples - 1 - i) / (0.1 * rate));
        out[i] = (crackpart + rumblepart + thumppart) * attack * tail;
    }
    // Loud but with headroom: the peak is brought to 90 % of full scale.
    double peak = 0;
    for (double v : out) peak = std::max(peak, std::fabs(v));
    for (double& v : out) v *= 0.9 / peak;
    return out;
}

void put16(std::FILE* f, unsigned v) {
    std::fputc(static_cast<int>(v & 0xff), f);
    std::fputc(static_cast<int>((v >> 8) & 0xff), f);
}

void put32(std::FILE* f, std::uint32_t v) {
    put16(f, v & 0xffff);
    put16(f, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUT.wav\n");
        return 2;
    }
    const std::vector<double> sound = synthesise();
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", argv[1]);
        return 1;
    }
    const std::uint32_t databytes = samples * 2;
    std::fputs("RIFF", f);
    put32(f, 36 + databytes);
    std::fputs("WAVEfmt ", f);
    put32(f, 16);
    put16(f, 1);         // PCM
    put16(f, 1);         // mono
    put32(f, rate);
    put32(f, rate * 2);  // bytes per second
    put16(f, 2);         // bytes per sample frame
    put16(f, 16);        // bits per sample
    std::fputs("data", f);
    put32(f, databytes);
    for (double v : sound) {
        const long s = std::lround(v * 32767.0);
        put16(f, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s))));
    }
    const bool ok = std::fclose(f) == 0;
    return ok ? 0 : 1;
}
