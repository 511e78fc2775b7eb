// Headless platform for the unit tests: nothing is shown, nothing waits for a
// person, and what the game asks of the machine is recorded for the tests.
#include "tests/support/fakeplatform.h"

#include <chrono>
#include <thread>

namespace fake {
std::set<unsigned> heldkeys;
std::vector<std::string> errors;
std::vector<std::string> sounds;
std::vector<int> rumbles;
std::vector<Message> queue;
std::vector<unsigned> keyqueries;
int swaps = 0;
bool soundpresent = true;
int windowsopened = 0;
int windowsclosed = 0;
std::vector<std::string> calls;
// Guards calls, which a detached thread from startthread can append to through openmusic while the
// main loop logs its swaps; readers take it too.
std::mutex callslock;
int musicopenms = 0;
int quitafterswaps = 0;
std::function<void(int)> onsleep;
std::vector<bool> musicplays;
std::vector<bool> mutes;
bool headless = false;
int padpressesspent = 0;
bool nothreads = false;
int steps = 0;
int shownstate = -1;
std::vector<std::string> offered;
std::vector<std::string> replaylines;
std::vector<Replayline> replaystands;

// Puts back the defaults declared above, so that a test sets only what it needs. With onsleep
// cleared, sleepms really waits again.
void reset() {
    heldkeys.clear();
    errors.clear();
    sounds.clear();
    rumbles.clear();
    queue.clear();
    keyqueries.clear();
    swaps = 0;
    soundpresent = true;
    windowsopened = 0;
    windowsclosed = 0;
    {
        std::lock_guard<std::mutex> hold(callslock);
        calls.clear();
    }
    musicopenms = 0;
    quitafterswaps = 0;
    onsleep = nullptr;
    musicplays.clear();
    mutes.clear();
    headless = false;
    padpressesspent = 0;
    nothreads = false;
    steps = 0;
    shownstate = -1;
    offered.clear();
    replaylines.clear();
    replaystands.clear();
}
}  // namespace fake

namespace {
int windowtoken;
WindowProc windowproc = nullptr;

void logcall(const char* what) {
    std::lock_guard<std::mutex> hold(fake::callslock);
    fake::calls.emplace_back(what);
}
}  // namespace

bool hasdisplay() { return true; }

void* openwindow(const char*, int, int, const char*, WindowProc proc) {
    ++fake::windowsopened;
    logcall("openwindow");
    windowproc = proc;
    // The address serves only as a non-null handle; the functions here that are given a window
    // ignore what it points to.
    return &windowtoken;
}

void closewindow(void*) {
    ++fake::windowsclosed;
    logcall("closewindow");
    windowproc = nullptr;
}

bool peekmessage(Message* out) {
    if (fake::queue.empty()) return false;
    *out = fake::queue.front();
    fake::queue.erase(fake::queue.begin());
    return true;
}

std::int32_t dispatchmessage(void* window, const Message& m) {
    // Without a window procedure, before openwindow or after closewindow, a message is dropped and
    // answered with 0.
    return windowproc ? windowproc(window, m.message, m.wparam, m.lparam) : 0;
}

std::int32_t defaultwindowproc(void*, unsigned, std::uint32_t, std::int32_t) { return -1; }

// The quit joins the back of the queue, so peekmessage hands out the messages already waiting
// first.
void postquitmessage(int code) { fake::queue.push_back({WM_QUIT, static_cast<std::uint32_t>(code), 0}); }

void swapbuffers(void*) {
    ++fake::swaps;
    logcall("swap");
    // Equality posts the quit just once: with quitafterswaps at 3, swaps 1 and 2 pass, the third
    // posts it and later ones add none. At 0 no quit is posted.
    if (fake::quitafterswaps > 0 && fake::swaps == fake::quitafterswaps) postquitmessage(0);
}

void sleepms(int ms) {
    // The hook replaces the wait, so a test can collect pauses of 1000 and 2000 ms without
    // spending that time.
    if (fake::onsleep) fake::onsleep(ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void openstandardstreams() {}
void watchendsignals() {}

void setwindowoptions(int, bool) {}

int largestwindowscale(int, int) { return 1; }

Picturearea picturearea(void*) { return {0, 0, 792, 571}; }

void setfullscreen(void*, bool) {}

void spendpadpress() { fake::padpressesspent += 1; }

void setmuted(bool muted) { fake::mutes.push_back(muted); }

void trimheap() {}

void showerror(const char* text) { fake::errors.emplace_back(text); }

void runheadless() { fake::headless = true; }

bool keyheld(unsigned vk) {
    fake::keyqueries.push_back(vk);
    return fake::heldkeys.count(vk) != 0;
}

bool hassound(const char*) { return fake::soundpresent; }

void playsound(const char* name) { fake::sounds.emplace_back(name); }

void rumble(int ms) { fake::rumbles.push_back(ms); }

void readmusicahead(const char*) { logcall("readmusicahead"); }

bool openmusic(const char*) {
    // Sleeps directly, so onsleep does not see this delay. The call is logged only after it: a
    // first frame that did not wait for the music would put "swap" ahead of "openmusic" in calls.
    if (fake::musicopenms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fake::musicopenms));
    logcall("openmusic");
    return false;
}

bool playmusic() {
    // Each play uses up one scripted result from the front; once the script runs out, every play
    // fails.
    if (fake::musicplays.empty()) return false;
    const bool played = fake::musicplays.front();
    fake::musicplays.erase(fake::musicplays.begin());
    return played;
}

void frameshown(int state, float, int, long) { fake::shownstate = state; }

bool takeofferedreplay(std::string* path, std::string* name) {
    // Entries go in pairs, path then name. With fewer than two left, nothing is taken and both
    // outputs stay untouched.
    if (fake::offered.size() < 2) return false;
    *path = fake::offered[0];
    *name = fake::offered[1];
    fake::offered.erase(fake::offered.begin(), fake::offered.begin() + 2);
    return true;
}

void showreplayline(const std::string& line, Replayline stands) {
    fake::replaylines.push_back(line);
    fake::replaystands.push_back(stands);
}

bool threadsrun() { return !fake::nothreads; }

bool startthread(void (*fn)()) {
    if (fake::nothreads) return false;
    // Detached because MusicThread never returns, so a join would hang.
    std::thread(fn).detach();
    return true;
}

int runmainloop(int (*step)()) {
    for (;;) {
        // Counted before the step runs, so the step that ends the loop is included. Any code other
        // than goon ends it and becomes the result.
        ++fake::steps;
        const int code = step();
        if (code != goon) return code;
    }
}
