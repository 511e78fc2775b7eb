// The recorder that writes each game to its file as it goes, and the replay
// that feeds a recorded game's keys to the ticks, in the window or headless.
#include "shell/replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "shell/game.h"
#include "sim/world.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ticks held in memory are written once the oldest is this old: a crash or a
// kill loses at most this much of the game.
constexpr auto flushage = std::chrono::milliseconds(500);

// The file being recorded to. Its bytes are kept whole in memory (a whole
// game is about 15 kB): the header and the runs already closed, of
// which the first `ondisk` are in the file, then the run still growing,
// which each flush writes again after them at its new length, so the file's
// bytes depend on the ticks alone and never on when it was flushed.
struct Recorder {
    int fd = -1;
    std::string path;
    std::string version;
    bool open = false;   // a game is being written and has no summary yet
    bool dirty = false;  // ticks were added since the last write
    Clock::time_point oldest;  // when the first tick not yet written was added
    std::vector<std::uint8_t> closed;  // the header and the closed runs
    std::size_t ondisk = 0;            // bytes of closed already in the file
    std::size_t filesize = 0;          // the file's length as last written
    Tickrun run;                       // the run still growing
};

// The replay: the recording and the place of the next tick in it.
struct Replay {
    bool loaded = false;      // a recording was read
    bool on = false;          // its game is being replayed
    Recording recording;
    std::size_t run = 0;      // the run the next tick is in
    std::uint64_t inrun = 0;  // ticks of that run already replayed
    std::uint64_t done = 0;   // ticks replayed in all
};

// Made on first use, never destroyed: both are filled while the command
// line is read, before the static objects of the program are made.
Recorder& recorder() {
    static Recorder* r = new Recorder;
    return *r;
}
Replay& replay() {
    static Replay* r = new Replay;
    return *r;
}

void stoprecording(const char* what) {
    Recorder& r = recorder();
    std::fprintf(stderr, "orbivane: the recording could not be written to %s (%s: %s); the game goes on unrecorded\n",
                 r.path.c_str(), what, std::strerror(errno));
    ::close(r.fd);
    r.fd = -1;
    r.open = false;
}

// Writes bytes[from..] at the offset, where the file is cut off first when
// it holds more (a summary the game has gone on past, the game before): a
// crash in between leaves a file cut short, never one with old bytes after
// new ones.
bool writeat(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t offset) {
    Recorder& r = recorder();
    if (r.filesize > offset && ::ftruncate(r.fd, static_cast<off_t>(offset)) != 0) {
        stoprecording("truncate");
        return false;
    }
    std::size_t done = from;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(r.fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done - from));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            stoprecording("write");
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    r.filesize = offset + bytes.size() - from;
    return true;
}

// A fresh world's first tick: the file is started over with this game.
void begingame() {
    Recorder& r = recorder();
    Startstate s;
    s.randstate = gamerandstate();
    s.theta = static_cast<std::uint32_t>(theta);
    s.shipangle = static_cast<int>(shipangle);
    s.countsincemissile = countsincemissile;
    r.closed = encodeheader(r.version, s);
    r.ondisk = 0;
    r.run = Tickrun{};
    r.open = true;
    flushrecording();
}

void recordtick(const Recordedtick& tick) {
    Recorder& r = recorder();
    if (r.fd < 0) return;
    if (physicsactual == 0) begingame();
    else if (!r.open) r.open = true;  // the game goes on after its summary: the next write replaces it
    if (r.fd < 0) return;
    const std::uint8_t code = tickcode(tick);
    if (r.run.count > 0 && r.run.code == code && r.run.count < mostticks) {
        ++r.run.count;
    } else {
        appendrun(r.closed, r.run);
        r.run = Tickrun{code, 1};
    }
    if (!r.dirty) r.oldest = Clock::now();
    r.dirty = true;
}

}  // namespace

// The closed runs not yet in the file and the growing run, after the ones that are.
void flushrecording() {
    Recorder& r = recorder();
    if (r.fd < 0 || !r.open) return;
    std::vector<std::uint8_t> tail(r.closed.begin() + static_cast<std::ptrdiff_t>(r.ondisk), r.closed.end());
    appendrun(tail, r.run);
    if (!writeat(tail, 0, r.ondisk)) return;
    r.ondisk = r.closed.size();
    r.dirty = false;
}

bool startrecording(const char* path, const std::string& version, std::string* fault) {
    Recorder& r = recorder();
    struct stat status {};
    // A pipe or a device is turned away before it is opened: opening a pipe
    // for writing waits for a reader, and a recording is rewritten in place.
    if (::stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        *fault = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        *fault = std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *fault = "it is not a regular file";
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (r.fd >= 0) ::close(r.fd);
    r = Recorder{};
    r.fd = fd;
    r.path = path;
    r.version = version;
    r.filesize = static_cast<std::size_t>(status.st_size);
    return true;
}

bool loadreplay(const char* path, std::string* fault) {
    Readrecording read = readrecordingfile(path);
    if (!read.fault.empty()) {
        *fault = read.fault;
        return false;
    }
    Replay& p = replay();
    p.recording = std::move(read.recording);
    p.loaded = true;
    return true;
}

void beginreplay() {
    Replay& p = replay();
    if (!p.loaded) return;
    reseteverything();
    const Startstate& s = p.recording.start;
    setgamerandstate(s.randstate);
    theta = static_cast<float>(s.theta);
    shipangle = static_cast<float>(s.shipangle);
    countsincemissile = s.countsincemissile;
    p.run = 0;
    p.inrun = 0;
    p.done = 0;
    p.on = true;
    gamestate = stateplaying;
}

bool replaying() { return replay().on; }

bool replayrunout() {
    const Replay& p = replay();
    return p.on && p.done >= p.recording.summary.ticks;
}

void runtick() {
    Replay& p = replay();
    Tickkeys keys;
    if (p.on) {
        const Tickrun& run = p.recording.runs[p.run];
        const Recordedtick tick = tickfromcode(run.code);
        keys = tick.keys;
        setshipaccel(tick.accel);
        if (++p.inrun == run.count) {
            ++p.run;
            p.inrun = 0;
        }
        ++p.done;
    } else {
        // The acceleration is read before the tick changes it.
        const int accel = shipaccel();
        keys = playerkeys();
        recordtick(Recordedtick{keys, accel});
    }
    physicsloop(keys);
    spawnenemy(physicsactual);
    ++physicsactual;
}

Summary summarynow() {
    Summary s;
    s.ticks = static_cast<std::uint64_t>(physicsactual);
    s.health = health;
    // Tested as the main loop tests them: a batch that meets both ends won.
    s.ending = physicsactual > lasttick ? Ending::won : health == 0 ? Ending::lost : Ending::left;
    return s;
}

void endreplay() {
    replay().on = false;
    switch (summarynow().ending) {
    case Ending::won:
        gamestate = statewon;
        break;
    case Ending::lost:
        gamestate = statelost;
        break;
    default:
        reseteverything();
        break;
    }
}

void endrecording(Ending ending) {
    Recorder& r = recorder();
    if (r.fd < 0 || !r.open) return;
    Summary s = summarynow();
    s.ending = ending;
    std::vector<std::uint8_t> bytes = r.closed;
    appendrun(bytes, r.run);
    appendsummary(bytes, s);
    if (!writeat(bytes, r.ondisk, r.ondisk)) return;
    r.ondisk = r.closed.size();
    r.open = false;
    r.dirty = false;
}

void keeprecording() {
    const Recorder& r = recorder();
    if (r.fd >= 0 && r.open && r.dirty && Clock::now() - r.oldest >= flushage) flushrecording();
}

void closerecording() {
    endrecording(Ending::left);
    Recorder& r = recorder();
    if (r.fd >= 0) ::close(r.fd);
    r = Recorder{};
}

int checkreplay(const std::string& version) {
    beginreplay();
    while (!replayrunout()) runtick();
    const Summary got = summarynow();
    replay().on = false;
    const Recording& r = replay().recording;
    std::string line = summaryline(got);
    if (got == r.summary) {
        std::printf("%s\n", line.c_str());
        return 0;
    }
    line += "; the recording says " + summaryline(r.summary) + ": ";
    if (r.version != version)
        line += "it comes from another version of the game (orbivane " + r.version + "; this is " + version + ")";
    else
        line += "it comes from another version of the game, though it names this one (" + version + ")";
    std::printf("%s\n", line.c_str());
    return 1;
}
