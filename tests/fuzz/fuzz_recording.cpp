// Fuzzes the recording reader and the replay of what it accepts: any bytes
// are either refused with one line and nothing read, or read into a
// recording that writes back as the very same bytes (a recording cut short:
// as the bytes up to its cut), its runs adding up to its summary's ticks.
// Each recording read is then replayed through the simulation, with the
// game's models, checking its hashes as a replay does, so that the
// sanitizers see every value a hostile file can start a game from. Each
// input is tried twice, the second time with its last four bytes made its
// checksum, so the fuzzer's changes reach the summary's checks behind it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/recording.h"
#include "sim/tick.h"
#include "sim/world.h"
#include "sim/worldhash.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// The most ticks replayed of one input: a few tenths of a second under the
// sanitizers. Past the first few thousand a game's ticks repeat what came
// before; the values it starts from are what a hostile file chooses.
constexpr std::uint64_t mostreplayed = 1u << 16;

// Replays the recording as shell/replay.cpp does: its start state put back,
// then each tick with its keys and acceleration, the world's hash taken
// where the recording holds one.
void replayonce(const Recording& r) {
    reseteverything();
    setgamerandstate(r.start.randstate);
    theta = static_cast<float>(r.start.theta);
    shipangle = static_cast<float>(r.start.shipangle);
    countsincemissile = r.start.countsincemissile;
    std::uint64_t agreed = 0;
    for (const Tickrun& run : r.runs) {
        const Recordedtick tick = tickfromcode(run.code);
        for (std::uint64_t i = 0; i < run.count; ++i) {
            if (static_cast<std::uint64_t>(physicsactual) >= mostreplayed) return;
            setshipaccel(tick.accel);
            physicsloop(tick.keys);
            spawnenemy(physicsactual);
            ++physicsactual;
            const std::uint64_t done = static_cast<std::uint64_t>(physicsactual);
            if (r.format >= 2 && done % static_cast<std::uint64_t>(r.interval) == 0 &&
                done / static_cast<std::uint64_t>(r.interval) - 1 < r.hashes.size())
                agreed += worldhash() == r.hashes[done / static_cast<std::uint64_t>(r.interval) - 1];
        }
    }
    check(agreed <= r.hashes.size());
}

void readonce(const std::uint8_t* data, std::size_t size) {
    const Readrecording got = decoderecording(data, size);
    if (!got.fault.empty()) {
        check(got.fault.find('\n') == std::string::npos);
        check(got.recording.runs.empty());
        return;
    }
    replayonce(got.recording);
    std::uint64_t ticks = 0;
    for (const Tickrun& run : got.recording.runs) {
        check(run.count >= 1 && run.code <= lasttickcode);
        ticks += run.count;
    }
    check(ticks == got.recording.summary.ticks && ticks <= mostticks);
    const std::vector<std::uint8_t> again = encoderecording(got.recording);
    if (got.recording.cut)
        check(again.size() <= size && std::equal(again.begin(), again.end(), data));
    else
        check(again == std::vector<std::uint8_t>(data, data + size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readonce(data, size);
    if (size < 4) return 0;
    std::vector<std::uint8_t> sealed(data, data + size);
    const std::uint32_t crc = crc32(0, sealed.data(), size - 4);
    for (int i = 0; i < 4; ++i) sealed[size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    readonce(sealed.data(), sealed.size());
    return 0;
}
