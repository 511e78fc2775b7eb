// The command line: each option read, the last of a repeated one counting (each --data counting),
// and every fault named in one line that points at --help.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/casename.h"

namespace {

// Checks how a command line is turned into options or into a fault. A table pairs argument lists
// with what reading them must give, and one parameterised test runs readcommandline on each row.
// The fault text is compared first and decides whether the options are compared as well. Small
// builders make the expected options, so a row names just what differs from the usual. A separate
// test looks at the help and version texts.
struct Line {
    const char* name;
    std::vector<const char*> args;  // after the program's name
    // Rows that expect a fault leave this as {}, since the test returns before looking at it.
    Options expected;               // when the line is sound
    std::string fault;              // the line said when it is not; empty when sound
};

// Recording, replay, headless and data fields keep the defaults of Options, so a row built here
// also expects those to be untouched.
Options with(bool fullscreen, int scale, bool mute, bool help = false, bool version = false) {
    Options o;
    o.fullscreen = fullscreen;
    o.scale = scale;
    o.mute = mute;
    o.help = help;
    o.version = version;
    return o;
}

// A replay or a recording asked for, beside the window's options.
Options replaying(const char* record, const char* replay, bool headless, bool mute = false, int scale = 1) {
    // Scale comes before mute here but after it in replaying's own parameters. int and bool
    // convert to each other silently, so a swap would still compile. replaying("", "g", false,
    // true, 2) must become with(false, 2, true).
    Options o = with(false, scale, mute);
    o.record = record;
    o.replay = replay;
    o.headless = headless;
    return o;
}

// The game's files asked for from folders, in the order given.
Options withdata(std::vector<std::string> folders) {
    // Starts from the defaults of Options itself, so the data rows also hold those defaults
    // against what the reader gives for options not mentioned.
    Options o;
    o.data = std::move(folders);
    return o;
}

// Stands above the table because objects in one file are initialised in order and the rows read
// it. As a std::string it can be joined to a literal with +, which two literals cannot.
const std::string helpnote = "; see orbivane --help";

// An option that needs a value takes the next word whatever it looks like: "--record", "--mute"
// records to a file called --mute and leaves mute off. Since --headless may come before its
// --replay, whether options go together can be judged only after the last argument. A missing
// scale and an empty one give different faults, while for --record, --replay and --data they give
// the same one.
const Line lines[] = {
    {"nothing", {}, with(false, 1, false), ""},
    {"fullscreen", {"--fullscreen"}, with(true, 1, false), ""},
    {"scale apart", {"--scale", "3"}, with(false, 3, false), ""},
    {"scale joined", {"--scale=8"}, with(false, 8, false), ""},
    {"scale 1 is the window", {"--scale", "1"}, with(false, 1, false), ""},
    {"the last scale counts", {"--scale", "2", "--scale=4"}, with(false, 4, false), ""},
    {"mute", {"--mute"}, with(false, 1, true), ""},
    {"all at once", {"--mute", "--fullscreen", "--scale", "2"}, with(true, 2, true), ""},
    {"help", {"--help"}, with(false, 1, false, true), ""},
    {"help short", {"-h"}, with(false, 1, false, true), ""},
    {"version", {"--version"}, with(false, 1, false, false, true), ""},
    {"scale 0", {"--scale", "0"}, {}, "orbivane: --scale takes a whole number from 1 to 8, not \"0\"" + helpnote},
    {"scale 9", {"--scale=9"}, {}, "orbivane: --scale takes a whole number from 1 to 8, not \"9\"" + helpnote},
    {"scale minus 2", {"--scale", "-2"}, {}, "orbivane: --scale takes a whole number from 1 to 8, not \"-2\"" + helpnote},
    {"scale plus 2", {"--scale", "+2"}, {}, "orbivane: --scale takes a whole number from 1 to 8, not \"+2\"" + helpnote},
    {"scale 2.5", {"--scale", "2.5"}, {}, "orbivane: --scale takes a whole number from 1 to 8, not \"2.5\"" + helpnote},
    {"scale huge", {"--scale", "99999999999999999999"}, {},
     "orbivane: --scale takes a whole number from 1 to 8, not \"99999999999999999999\"" + helpnote},
    {"scale empty", {"--scale="}, {}, "orbivane: --scale takes a whole number from 1 to 8, not \"\"" + helpnote},
    {"scale without a number", {"--scale"}, {}, "orbivane: --scale needs a whole number from 1 to 8" + helpnote},
    {"unknown option", {"--fulscreen"}, {}, "orbivane: unknown option \"--fulscreen\"" + helpnote},
    {"a word", {"play"}, {}, "orbivane: unknown option \"play\"" + helpnote},
    {"a fault after sound options", {"--mute", "-x"}, {}, "orbivane: unknown option \"-x\"" + helpnote},
    {"record apart", {"--record", "game.replay"}, replaying("game.replay", "", false), ""},
    {"record joined", {"--record=a b.replay"}, replaying("a b.replay", "", false), ""},
    {"replay with mute and scale", {"--replay", "g", "--mute", "--scale", "2"}, replaying("", "g", false, true, 2), ""},
    {"replay headless either way round", {"--headless", "--replay=g"}, replaying("", "g", true), ""},
    {"the last replay counts", {"--replay", "a", "--replay", "b"}, replaying("", "b", false), ""},
    {"a file named like an option", {"--record", "--mute"}, replaying("--mute", "", false), ""},
    {"record without a file", {"--record"}, {}, "orbivane: --record needs a file to write the games to" + helpnote},
    {"record empty", {"--record="}, {}, "orbivane: --record needs a file to write the games to" + helpnote},
    {"replay without a file", {"--mute", "--replay"}, {}, "orbivane: --replay needs a recording to show" + helpnote},
    {"headless alone", {"--headless"}, {}, "orbivane: --headless goes with --replay FILE" + helpnote},
    {"data apart", {"--data", "my models"}, withdata({"my models"}), ""},
    // The installed launcher's folder, then the player's: both count, in order.
    {"data joined, each counting", {"--data=/usr/share/games/orbivane", "--data", "mine"},
     withdata({"/usr/share/games/orbivane", "mine"}), ""},
    {"data without a folder", {"--data"}, {}, "orbivane: --data needs a folder holding the game's files" + helpnote},
    {"data empty", {"--data="}, {}, "orbivane: --data needs a folder holding the game's files" + helpnote},
    {"record and replay", {"--record", "a", "--replay", "b"}, {}, "orbivane: --record and --replay do not go together" + helpnote},
};

class Commandlines : public ::testing::TestWithParam<Line> {};

TEST_P(Commandlines, ReadAsAPlayerMeansThem) {
    const Line& l = GetParam();
    // The program's name fills slot 0 as it does in main, so {"--scale", "3"} is passed with a
    // count of 3.
    std::vector<const char*> argv = {"orbivane"};
    argv.insert(argv.end(), l.args.begin(), l.args.end());
    // No null pointer follows the last argument, unlike in main's argv, so the count alone marks
    // the end.
    const Commandline read = readcommandline(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(read.fault, l.fault);
    if (!l.fault.empty()) return;
    // All the fields are compared for every sound row, so an option that also disturbs another
    // one's field is caught.
    EXPECT_EQ(read.options.fullscreen, l.expected.fullscreen);
    EXPECT_EQ(read.options.scale, l.expected.scale);
    EXPECT_EQ(read.options.mute, l.expected.mute);
    EXPECT_EQ(read.options.help, l.expected.help);
    EXPECT_EQ(read.options.version, l.expected.version);
    EXPECT_EQ(read.options.record, l.expected.record);
    EXPECT_EQ(read.options.replay, l.expected.replay);
    EXPECT_EQ(read.options.headless, l.expected.headless);
    // Vector equality covers length and order, so a dropped, repeated or swapped folder fails.
    EXPECT_EQ(read.options.data, l.expected.data);
}

// GoogleTest accepts only letters, digits and underscores in a case name, and the names must be
// unique. The table's names hold spaces, a comma and a dot, so they cannot serve unchanged.
INSTANTIATE_TEST_SUITE_P(Options, Commandlines, ::testing::ValuesIn(lines), casename::byname{});

TEST(Options, HelpNamesEveryOptionAndTheVersionItsNumber) {
    const std::string help = usagetext();
    // Options that take a value are searched for together with its placeholder, so rewording
    // "--scale N" in the help means changing it here too.
    for (const char* option : {"--fullscreen", "--scale N", "--mute", "--record FILE", "--replay FILE", "--headless", "--data DIR", "--help",
                               "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; a match further in gives npos.
    EXPECT_EQ(versiontext().rfind("orbivane ", 0), 0u);
    EXPECT_EQ(versiontext().back(), '\n');
}

}  // namespace
