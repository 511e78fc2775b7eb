// The recorder that writes each game to its file as it goes, and the replay
// that feeds a recorded game's keys to the ticks, in the window or headless.
#include "shell/replay.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "platform/recordfile.h"
#include "shell/game.h"
#include "shell/options.h"
#include "shell/output.h"
#include "sim/world.h"
#include "sim/worldhash.h"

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
    Recordfile file;
    std::string path;
    std::string version;
    bool open = false;   // a game is being written and has no summary yet
    bool dirty = false;  // ticks were added since the last write
    Clock::time_point oldest;  // when the first tick not yet written was added
    std::vector<std::uint8_t> closed;  // the header and the closed runs
    std::size_t ondisk = 0;            // bytes of closed already in the file
    std::size_t filesize = 0;          // the file's length as last written
    Tickrun run;                       // the run still growing
    float lastshipa = 0;               // the plane's acceleration as the last tick left it
};

// The replay: the recording and the place of the next tick in it.
struct Replay {
    bool loaded = false;      // a recording was read
    bool on = false;          // its game is being replayed
    Recording recording;
    std::size_t run = 0;      // the run the next tick is in
    std::uint64_t inrun = 0;  // ticks of that run already replayed
    std::uint64_t done = 0;   // ticks replayed in all
    bool headless = false;    // checked by checkreplay, which says what it found itself
    bool parted = false;      // a hash of the world differed from the recording's
    std::uint64_t agreed = 0;   // the last tick whose hash agreed before it parted
    std::uint64_t differed = 0; // the first tick whose hash differed
};

Clock::time_point (*recordingclock)() = Clock::now;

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

void letgo() {
    Recorder& r = recorder();
    r.file.close();  // and with it the hold on it
    r.open = false;
}

void stoprecording(const char* what, const std::string& why) {
    Recorder& r = recorder();
    std::fprintf(stderr, "orbivane: the recording could not be written to %s (%s: %s); the game goes on unrecorded\n",
                 r.path.c_str(), what, why.c_str());
    letgo();
}

// The file is still the one the recorder opened, at the length it left it:
// one deleted, renamed, put in another's place, cut or written to by
// another program is let go with one line, since writing on would only
// damage it or someone else's file.
bool stillours() {
    Recorder& r = recorder();
    const char* what = r.file.changed(r.filesize);
    if (what == nullptr) return true;
    std::fprintf(stderr, "orbivane: the recording to %s stopped: %s; the game goes on unrecorded\n", r.path.c_str(), what);
    letgo();
    return false;
}

// Writes bytes[from..] at the offset, where the file is cut off first when
// it holds more (a summary the game has gone on past, the game before): a
// crash in between leaves a file cut short, never one with old bytes after
// new ones.
bool writeat(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t offset) {
    Recorder& r = recorder();
    if (!stillours()) return false;
    const char* what = nullptr;
    std::string why;
    if (!r.file.writeat(bytes.data() + from, bytes.size() - from, offset, r.filesize, &what, &why)) {
        stoprecording(what, why);
        return false;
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
    r.closed = encodeheader(r.version, s, modelsdigest());
    r.ondisk = 0;
    r.run = Tickrun{};
    r.open = true;
    flushrecording();
}

void recordtick(const Recordedtick& tick) {
    Recorder& r = recorder();
    if (!r.file.isopen()) return;
    if (physicsactual == 0) begingame();
    else if (!r.open) r.open = true;  // the game goes on after its summary: the next write replaces it
    if (!r.file.isopen()) return;
    const std::uint8_t code = tickcode(tick);
    if (r.run.count > 0 && r.run.code == code && r.run.count < mostticks) {
        ++r.run.count;
    } else {
        appendrun(r.closed, r.run);
        r.run = Tickrun{code, 1};
    }
    if (!r.dirty) r.oldest = recordingclock();
    r.dirty = true;
}

// After a tick: at every multiple of the interval the run is closed and the
// world's hash follows it.
void recordhash() {
    Recorder& r = recorder();
    if (!r.file.isopen() || !r.open) return;
    r.lastshipa = shipa;
    if (physicsactual % hashinterval != 0) return;
    appendrun(r.closed, r.run);
    r.run = Tickrun{};
    appendhash(r.closed, worldhash());
}

// After a replayed tick: the world's hash against the recording's at every
// multiple of its interval and after its last tick. The first that differs
// is kept, and said once on standard error in the window.
void checkhash() {
    Replay& p = replay();
    const Recording& rec = p.recording;
    if (rec.format < 2 || p.parted) return;
    const std::uint64_t tick = p.done;
    const std::uint64_t interval = static_cast<std::uint64_t>(rec.interval);
    bool differs = false;
    if (tick % interval == 0 && tick / interval - 1 < rec.hashes.size())
        differs = worldhash() != rec.hashes[tick / interval - 1];
    if (!differs && !rec.cut && tick == rec.summary.ticks) differs = worldhash() != rec.endhash;
    if (!differs) return;
    p.parted = true;
    p.differed = tick;
    p.agreed = (tick - 1) / interval * interval;
    // The models, when they differ, were said as the replay began.
    if (!p.headless) {
        const std::string line = "the replay parts from the recording between ticks " + std::to_string(p.agreed) +
                                 " and " + std::to_string(p.differed) + "; it plays on";
        std::fprintf(stderr, "orbivane: %s\n", line.c_str());
        showreplayline(line, Replayline::note);
    }
}

// The headless check's line for the replay as far as it has run, and its
// status: 0 when every hash and the summary agree, 1 when it parts.
std::string verdict(const std::string& version, int* status) {
    const Summary got = summarynow();
    const Replay& p = replay();
    const Recording& r = p.recording;
    std::string line = r.cut ? tickcount(got.ticks) + ", health " + std::to_string(got.health) + "%"
                             : summaryline(got);
    *status = 0;
    if (r.format < 2) {
        // No hashes: the summary alone tells.
        if (!(got == r.summary)) {
            line += "; the recording says " + summaryline(r.summary) + ": ";
            if (r.version != version)
                line += "it comes from another version of the game (orbivane " + r.version + "; this is " + version + ")";
            else
                line += "it comes from another version of the game, though it names this one (" + version + ")";
            *status = 1;
        }
    } else {
        const std::string parting = partingline();
        const bool summarydiffers = !r.cut && !(got == r.summary);
        if (p.parted || summarydiffers) {
            *status = 1;
            line += "; " + (parting.empty() ? std::string("the replay parts from the recording") : parting);
            if (summarydiffers) line += "; the recording says " + summaryline(r.summary);
            if (r.version != version) line += " (recorded by orbivane " + r.version + "; this is " + version + ")";
        }
    }
    if (r.cut) line += "; the recording is cut short";
    return line;
}

}  // namespace

// The closed runs not yet in the file and the growing run, after the ones that are.
void flushrecording() {
    Recorder& r = recorder();
    if (!r.file.isopen() || !r.open) return;
    std::vector<std::uint8_t> tail(r.closed.begin() + static_cast<std::ptrdiff_t>(r.ondisk), r.closed.end());
    appendrun(tail, r.run);
    if (!writeat(tail, 0, r.ondisk)) return;
    r.ondisk = r.closed.size();
    r.dirty = false;
}

std::string partingline() {
    const Replay& p = replay();
    std::string line;
    if (p.parted)
        line = "the replay parts from the recording between ticks " + std::to_string(p.agreed) + " and " +
               std::to_string(p.differed);
    if (p.recording.format >= 2 && p.recording.models != modelsdigest())
        line += std::string(line.empty() ? "" : ": ") + "the game's models differ from those it was recorded with";
    return line;
}

void setrecordingclock(std::chrono::steady_clock::time_point (*now)()) {
    recordingclock = now != nullptr ? now : Clock::now;
}

bool startrecording(const char* path, const std::string& version, std::string* fault) {
    Recorder& r = recorder();
    r.file.close();  // let go first: it may be the same file, and its hold
    r = Recorder{};
    if (!r.file.open(path, fault)) return false;
    r.path = path;
    r.version = version;
    r.filesize = r.file.openedsize();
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
    p.headless = false;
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
    p.parted = false;
    p.on = true;
    if (!p.headless && p.recording.format >= 2 && p.recording.models != modelsdigest()) {
        std::fprintf(stderr, "orbivane: %s; it plays on\n", partingline().c_str());
        showreplayline(partingline() + "; it plays on", Replayline::note);
    }
    gamestate = stateplaying;
}

bool replaying() { return replay().on; }

void watchofferedreplay() {
    std::string path, name, fault;
    if (!takeofferedreplay(&path, &name)) return;
    // What cannot be read leaves the game as it is, and says why in the
    // words the command line's --replay would.
    Readrecording read = readrecordingfile(path.c_str());
    if (!read.fault.empty()) {
        const std::string line = "cannot replay " + name + ": " + read.fault;
        std::fprintf(stderr, "orbivane: %s\n", line.c_str());
        showreplayline(line, Replayline::refused);
        return;
    }
    // A game in play or paused is left as Escape leaves it, its recording
    // made whole; the replay then takes the world over.
    if (!replaying() && (gamestate == stateplaying || gamestate == statepaused)) endrecording(Ending::left);
    Replay& p = replay();
    p.recording = std::move(read.recording);
    p.loaded = true;
    p.headless = false;
    beginreplay();
}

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
    } else {
        // The acceleration is read before the tick changes it.
        const int accel = shipaccel();
        keys = playerkeys();
        recordtick(Recordedtick{keys, accel});
    }
    physicsloop(keys);
    spawnenemy(physicsactual);
    ++physicsactual;
    if (p.on) {
        ++p.done;
        checkhash();
    } else {
        recordhash();
    }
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
    // Judged before the world is reset for the menu; a page shows it.
    int status = 0;
    const std::string line = verdict(gameversion(), &status);
    showreplayline(line, status == 0 ? Replayline::agreed : Replayline::parted);
    replay().on = false;
    // A recording cut short ends where its file does: the menu, as a game left.
    if (replay().recording.cut) {
        reseteverything();
        return;
    }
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
    if (!r.file.isopen() || !r.open) return;
    Summary s = summarynow();
    s.ending = ending;
    std::vector<std::uint8_t> bytes = r.closed;
    appendrun(bytes, r.run);
    // The end's hash is of the world as the last tick left it, as a replay
    // finds it: a frame drawn since may have cleared the acceleration.
    const float drawn = shipa;
    shipa = r.lastshipa;
    const std::uint64_t endhash = worldhash();
    shipa = drawn;
    appendsummary(bytes, s, endhash);
    if (!writeat(bytes, r.ondisk, r.ondisk)) return;
    r.ondisk = r.closed.size();
    r.open = false;
    r.dirty = false;
}

void keeprecording() {
    const Recorder& r = recorder();
    if (r.file.isopen() && r.open && r.dirty && recordingclock() - r.oldest >= flushage) flushrecording();
}

void closerecording() {
    endrecording(Ending::left);
    Recorder& r = recorder();
    r.file.close();
    r = Recorder{};
}

int checkreplay(const std::string& version) {
    replay().headless = true;
    beginreplay();
    while (!replayrunout()) runtick();
    Replay& p = replay();
    p.on = false;
    const Recording& r = p.recording;
    int status = 0;
    const std::string line = verdict(version, &status);
    // Models that differ only where no hash saw it (a damaged form, the
    // explosion, whose boxes decide no hit; a mothership never reached)
    // made the same game: every hash agreeing, the replay is the game
    // recorded, and the models are only said on standard error.
    const std::string parting = partingline();
    if (r.format >= 2 && status == 0 && !parting.empty())
        std::fprintf(stderr, "orbivane: %s, but the replay agrees with the recording at every hash\n",
                     parting.c_str());
    // A line that cannot be written (a full disk, a closed pipe) would let
    // a checking script read silence as agreement.
    std::string why;
    if (!writeoutput(line + "\n", &why)) {
        std::fprintf(stderr, "orbivane: the replay's line could not be written to standard output: %s\n",
                     why.c_str());
        return 2;
    }
    return status;
}
