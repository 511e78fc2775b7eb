// The synthesiser as the real SDL platform loads it when the music is first
// read: a library that lacks a function the game calls is no synthesiser,
// and a music file too large for any music is not read. The test program is
// not linked with the synthesiser, as the game is not; each case runs in a
// process of its own, since the synthesiser is loaded once per run, and
// counts the lines the platform writes to standard error.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"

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
    const bool opened = openmusic("music.mid");
    const bool played = playmusic();
    const std::string text = said();
    verdict(found && !opened && !played && lines(text) == 1 &&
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

}  // namespace
