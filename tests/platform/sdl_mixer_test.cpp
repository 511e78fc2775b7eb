// The synthesiser as the real SDL platform loads it when the music is first
// made: a library that lacks a function the game calls is no synthesiser, a
// music file too large for any music is not read, each thing the sound
// needs that is missing is said once, and the soundfonts a player lists are
// loaded within their bounds. The test program is not linked with the
// synthesiser, as the game is not; each case runs in a process of its own,
// since the synthesiser is loaded once per run, and counts the lines the
// platform writes to standard error.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tests/support/casename.h"

namespace {

// Standard error goes to a file, read back by said().
std::string errorspath() { return "/tmp/orbivane-mixer-errors-" + std::to_string(::getpid()) + ".txt"; }

void catcherrors() {
    if (std::freopen(errorspath().c_str(), "w", stderr) == nullptr) std::_Exit(90);
    // A device that plays to nowhere and says nothing of it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::string said() {
    std::fflush(stderr);
    std::ifstream in(errorspath());
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::remove(errorspath().c_str());
    return text;
}

long lines(const std::string& text) {
    long n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Ends the case's process, showing what was said when it fails.
[[noreturn]] void verdict(bool ok, const std::string& text) {
    std::printf("said:\n%s", text.c_str());
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}

// The stub library, loaded before the game asks for the synthesiser by name.
void lackingsynthesiser() {
    catcherrors();
    if (dlopen(STUBFLUID, RTLD_NOW | RTLD_GLOBAL) == nullptr) std::_Exit(91);
    // The sound is still found and played; no music is, and nothing is
    // called through the missing name.
    const bool found = hassound("explosion");
    for (int explosion = 0; explosion < 3; ++explosion) playsound("explosion");
    readmusicahead("music.mid");
    // The open is issued without waiting for the synthesiser; the play
    // waits for it, and finds none.
    openmusic("music.mid");
    const bool played = playmusic();
    const std::string text = said();
    verdict(found && !played && lines(text) == 1 &&
                text.find("fluid_player_get_current_tick") != std::string::npos,
            text);
}

// A music file of two gigabytes, holding nothing but a hole: the game plays
// without it, says so in one line, and reads none of it.
void hugemusic() {
    catcherrors();
    char folder[] = "/tmp/orbivane-hugemusic-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::_Exit(92);
    const std::string file = std::string(folder) + "/music.mid";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0 || ::ftruncate(fd, off_t{2} << 30) != 0) std::_Exit(93);
    ::close(fd);
    readmusicahead(file.c_str());
    const bool opened = openmusic(file.c_str());
    const bool played = playmusic();
    std::remove(file.c_str());
    std::remove(folder);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const std::string text = said();
    std::printf("peak resident memory %ld kB\n", usage.ru_maxrss);
    verdict(!opened && !played && lines(text) == 1 && text.find("larger than 16 MiB") != std::string::npos &&
                usage.ru_maxrss < 200 * 1024,
            text);
}

// What the process has written to standard error so far, left in place.
std::string saidsofar() {
    std::fflush(stderr);
    std::ifstream in(errorspath());
    return {std::istreambuf_iterator<char>(in), {}};
}

// Waits, within a minute, until standard error holds this text.
bool awaitsaid(const std::string& text) {
    for (int i = 0; i < 3000; ++i) {
        if (saidsofar().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A folder for a case's files, made afresh.
std::string scratchfolder(const char* what) {
    std::string folder = std::string("/tmp/orbivane-") + what + "-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) std::_Exit(95);
    return folder;
}

// Something the sound needs, missing: the game plays on in silence and says
// so once, in one line, however often the music is tried.
struct Missing {
    const char* name;
    const char* driver;      // SDL's audio driver
    const char* soundfonts;  // SDL_SOUNDFONTS, or null to leave the usual places
    bool nosynthesiser;      // the synthesiser's library cannot be loaded
    const char* line;        // how the line begins
};

const Missing missings[] = {
    {"no sound device", "no-such-driver", nullptr, false, "orbivane: no sound device plays the game's sound ("},
    {"no soundfont", "dummy", "/nonexistent/none.sf2", false, "orbivane: no soundfont to play the music with ("},
    {"no synthesiser", "dummy", nullptr, true, "orbivane: no synthesiser plays the music ("},
};

// Where the synthesiser's library is looked for first when it must be
// missing: a file of its name there that is no library at all.
const std::string brokenlibraryfolder = "/tmp/orbivane-nosynthesiser-" + std::to_string(::getpid());

void missingissaidonce(const Missing& m) {
    catcherrors();
    setenv("SDL_AUDIODRIVER", m.driver, 1);
    if (m.soundfonts != nullptr) setenv("SDL_SOUNDFONTS", m.soundfonts, 1);
    const bool found = hassound("explosion");
    for (int explosion = 0; explosion < 3; ++explosion) playsound("explosion");
    readmusicahead("music.mid");
    bool played = false;
    for (int round = 0; round < 3; ++round) {
        openmusic("music.mid");
        played = played || playmusic();
    }
    const std::string text = said();
    const std::string ending = "; the game plays without it\n";
    verdict(found && !played && lines(text) == 1 && text.rfind(m.line, 0) == 0 &&
                text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0,
            text);
}

class Missingsound : public ::testing::TestWithParam<Missing> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(Missingsound, IsSaidOnceAndTheGamePlaysWithoutIt) {
    const Missing& m = GetParam();
    // The loader reads its search path as the case's process starts.
    if (m.nosynthesiser) {
        ::mkdir(brokenlibraryfolder.c_str(), 0755);
        std::ofstream(brokenlibraryfolder + "/libfluidsynth.so.3") << "no library\n";
        setenv("LD_LIBRARY_PATH", brokenlibraryfolder.c_str(), 1);
    }
    EXPECT_EXIT(missingissaidonce(m), ::testing::ExitedWithCode(0), "");
    if (m.nosynthesiser) {
        unsetenv("LD_LIBRARY_PATH");
        std::remove((brokenlibraryfolder + "/libfluidsynth.so.3").c_str());
        std::remove(brokenlibraryfolder.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Sound, Missingsound, ::testing::ValuesIn(missings), casename::byname{});

// The line that says a player's list of soundfonts was cut to its bounds.
const std::string boundsline = "orbivane: more than 16 soundfonts, or more than 1024 MiB of them, are named";

// A thousand files of garbage listed as soundfonts: the synthesiser and
// the libraries it brings (GLib's complaints among them) say no more than
// the game's budget of five lines of theirs; the game adds that it cut the
// list, and that no soundfont loaded.
void garbagesoundfontsstaywithinthebudget() {
    catcherrors();
    const std::string folder = scratchfolder("garbage");
    std::string list;
    for (int n = 0; n < 1000; ++n) {
        const std::string file = folder + "/" + std::to_string(n) + ".sf2";
        std::ofstream(file) << std::string(2000, static_cast<char>('a' + n % 26));
        list += (n ? ":" : "") + file;
    }
    setenv("SDL_SOUNDFONTS", list.c_str(), 1);
    readmusicahead("music.mid");
    const bool loaded = awaitsaid("orbivane: no soundfont");
    for (int n = 0; n < 1000; ++n) std::remove((folder + "/" + std::to_string(n) + ".sf2").c_str());
    std::remove(folder.c_str());
    const std::string text = said();
    verdict(loaded && lines(text) <= 7 && text.find(boundsline) != std::string::npos &&
                text.find("CRITICAL") == std::string::npos,
            text);
}

// A soundfont named a hundred times over: sixteen are loaded, not a
// hundred; the rest cost neither memory nor time. Sixteen of the usual one,
// its samples loaded whole, take some 190 MB (290 under AddressSanitizer),
// a hundred more than a gigabyte.
void ahundredsoundfontsareboundedinmemory() {
    catcherrors();
    const char* real = nullptr;
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                             "/usr/share/soundfonts/default.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (access(path, R_OK) == 0 && real == nullptr) real = path;
    if (real == nullptr) verdict(false, "no soundfont installed\n");
    const std::string folder = scratchfolder("hundred");
    std::string list;
    for (int n = 0; n < 100; ++n) {
        const std::string link = folder + "/" + std::to_string(n) + ".sf2";
        if (symlink(real, link.c_str()) != 0) std::_Exit(96);
        list += (n ? ":" : "") + link;
    }
    setenv("SDL_SOUNDFONTS", list.c_str(), 1);
    readmusicahead("music.mid");
    const bool cut = awaitsaid(boundsline);
    for (int n = 0; n < 100; ++n) std::remove((folder + "/" + std::to_string(n) + ".sf2").c_str());
    std::remove(folder.c_str());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const std::string text = said();
    std::printf("peak resident memory %ld kB\n", usage.ru_maxrss);
    verdict(cut && lines(text) == 1 && usage.ru_maxrss < 500 * 1024, text);
}

// A soundfont of two gigabytes, all of it a hole, is not given to the
// synthesiser at all: nothing of it is read, and the synthesiser says nothing.
void asoundfontpastthesizeboundisnotread() {
    catcherrors();
    const std::string folder = scratchfolder("hugesoundfont");
    const std::string file = folder + "/huge.sf2";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0 || ::ftruncate(fd, off_t{2} << 30) != 0) std::_Exit(93);
    ::close(fd);
    setenv("SDL_SOUNDFONTS", file.c_str(), 1);
    readmusicahead("music.mid");
    const bool told = awaitsaid("orbivane: no soundfont");
    std::remove(file.c_str());
    std::remove(folder.c_str());
    const std::string text = said();
    verdict(told && lines(text) == 2 && text.find(boundsline) != std::string::npos &&
                text.find("orbivane: music:") == std::string::npos,
            text);
}

class Synthesiserloading : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Synthesiserloading, ALibraryLackingAFunctionIsNoSynthesiserAndSaysSoOnce) {
    EXPECT_EXIT(lackingsynthesiser(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Synthesiserloading, MusicOverSixteenMebibytesIsNotReadAndSaysSoOnce) {
    EXPECT_EXIT(hugemusic(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Synthesiserloading, GarbageSoundfontsStayWithinTheMessageBudget) {
    EXPECT_EXIT(garbagesoundfontsstaywithinthebudget(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Synthesiserloading, AHundredSoundfontsAreCutToSixteen) {
    EXPECT_EXIT(ahundredsoundfontsareboundedinmemory(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Synthesiserloading, ASoundfontPastTheSizeBoundIsNotRead) {
    EXPECT_EXIT(asoundfontpastthesizeboundisnotread(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
