// Opening and reading only regular files: each thing a player might leave
// where a game file should be (a file of any size, nothing, a folder, a pipe
// nobody writes to, a link to an endless device), made in a folder of the
// test's own, and what the opening and the bounded read make of it.
#include "platform/regularfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// What stands at the path a case opens.
enum class Kind { file, linktofile, missing, folder, pipe, linktozero, linktoproc };

struct Case {
    const char* name;
    Kind kind;
    std::size_t size;   // bytes of the file, for a file or a link to one
    std::size_t limit;  // the most readregularfile may read
    bool opens;         // openregularfile gives a descriptor
    bool reads;         // readregularfile gives the whole file
    bool toolarge;      // and says it turned the file away for its size alone
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case cases[] = {
    {"UnderTheLimit", Kind::file, 99, 100, true, true, false},
    {"AtTheLimit", Kind::file, 100, 100, true, true, false},
    {"OverTheLimit", Kind::file, 101, 100, true, false, true},
    {"Empty", Kind::file, 0, 100, true, true, false},
    {"EmptyWithALimitOfNothing", Kind::file, 0, 0, true, true, false},
    {"OneByteOverALimitOfNothing", Kind::file, 1, 0, true, false, true},
    {"LinkToARegularFile", Kind::linktofile, 10, 100, true, true, false},
    // A regular file whose size says 0 but that holds more than the limit,
    // as a file that grows while it is read does: the bound still holds.
    {"HoldsMoreThanItsSizeSays", Kind::linktoproc, 0, 10, true, false, true},
    {"Missing", Kind::missing, 0, 100, false, false, false},
    {"Folder", Kind::folder, 0, 100, false, false, false},
    // Opening a pipe for reading waits for a writer unless told not to; a
    // fault here shows as the test never returning.
    {"PipeWithNoWriter", Kind::pipe, 0, 100, false, false, false},
    // Read as a file, it would give zeros for ever; it is no regular file.
    {"LinkToAnEndlessDevice", Kind::linktozero, 0, 100, false, false, false},
};

// The lowest descriptor free now: the same before and after when nothing
// was left open.
int nextdescriptor() {
    const int fd = ::dup(0);
    ::close(fd);
    return fd;
}

class Regularfile : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        char name[] = "/tmp/orbivane-regularfile-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override {
        for (const std::string& p : {path, target}) {
            ::unlink(p.c_str());
            ::rmdir(p.c_str());
        }
        ::rmdir(dir.c_str());
    }
    std::string dir;
    std::string path, target;  // what the case makes, and what a link of it names
};

TEST_P(Regularfile, OpensAndReadsOnlyARegularFileWithinTheLimit) {
    const Case& c = GetParam();
    path = dir + "/thing";
    target = dir + "/target";
    std::string bytes(c.size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    const auto write = [&](const std::string& to) { std::ofstream(to, std::ios::binary) << bytes; };
    switch (c.kind) {
    case Kind::file: write(path); break;
    case Kind::linktofile:
        write(target);
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        break;
    case Kind::missing: break;
    case Kind::folder: ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); break;
    case Kind::pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Kind::linktozero: ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); break;
    case Kind::linktoproc: ASSERT_EQ(::symlink("/proc/self/status", path.c_str()), 0); break;
    }
    const int before = nextdescriptor();

    const int fd = ::openregularfile(path.c_str());
    EXPECT_EQ(fd >= 0, c.opens);
    if (fd >= 0) {
        // Reads through it wait as usual, and a program started later does
        // not inherit it.
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        ::close(fd);
    }

    bool toolarge = !c.toolarge;
    const auto read = ::readregularfile(path.c_str(), c.limit, &toolarge);
    EXPECT_EQ(toolarge, c.toolarge);
    ASSERT_EQ(read.has_value(), c.reads);
    if (read) {
        EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
    }
    EXPECT_EQ(nextdescriptor(), before) << "a descriptor was left open";
}

INSTANTIATE_TEST_SUITE_P(Regularfile, Regularfile, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
