// The models' own float reader against the standard library's from_chars,
// bit for bit: on a table of the cases where rounding and range are
// decided, on every number in the committed model files, and on every
// number-like run in the fuzzers' corpus of damaged files.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "models/floatreader.h"

namespace {

struct Reading {
    bool read = false;
    std::size_t length = 0;
    std::uint32_t bits = 0;
};

std::uint32_t bitsof(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

Reading ours(const std::string& text) {
    Reading r;
    float v = 12345.0f;
    const char* after = readfloat(text.data(), text.data() + text.size(), &v);
    if (after == nullptr) {
        EXPECT_EQ(v, 12345.0f) << "a failed read changed the value, for \"" << text << "\"";
        return r;
    }
    r.read = true;
    r.length = static_cast<std::size_t>(after - text.data());
    r.bits = bitsof(v);
    return r;
}

Reading standard(const std::string& text) {
    Reading r;
    float v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (ec != std::errc{}) return r;
    r.read = true;
    r.length = static_cast<std::size_t>(ptr - text.data());
    r.bits = bitsof(v);
    return r;
}

void expectsame(const std::string& text) {
    const Reading a = ours(text), b = standard(text);
    EXPECT_EQ(a.read, b.read) << "\"" << text << "\"";
    if (!a.read || !b.read) return;
    EXPECT_EQ(a.length, b.length) << "\"" << text << "\"";
    // NaNs agree in sign; their payloads are the library's to choose.
    if ((b.bits & 0x7fffffff) > 0x7f800000) {
        EXPECT_GT(a.bits & 0x7fffffff, 0x7f800000u) << "\"" << text << "\"";
        EXPECT_EQ(a.bits >> 31, b.bits >> 31) << "\"" << text << "\"";
    } else {
        EXPECT_EQ(a.bits, b.bits) << "\"" << text << "\" reads " << std::hex << a.bits << ", not " << b.bits;
    }
}

TEST(Floatreader, AgreesWhereRoundingAndRangeAreDecided) {
    const char* cases[] = {
        // Forms the reader takes and those it stops short in.
        "0", "-0", "1", "-1.5", ".5", "5.", ".", "-", "-.", "e5", "1e", "1e+", "1e-", "1e+5", "1E-5", "1.5e3x",
        "1..2", "12abc", "0.000", "000123.4500", "  1", "+1", "--1", "0x1p3", "1,5",
        // Special values, in any case and with what may follow them.
        "inf", "-INF", "Infinity", "infinit", "nan", "-NaN", "nan(123_ab)", "nan(", "nan(1", "nanx", "in", "na",
        // Ties between two floats, their neighbours, and long tails past them.
        "16777216", "16777217", "16777218", "16777219", "16777217.000000000000000000000000001",
        "16777216.999999999999999999999999999", "0.1", "0.2", "0.3", "1.00000005960464477539062",
        "1.000000059604644775390625", "1.0000000596046447753906250000000000001", "3.14159265358979323846",
        "1.17549435e-38", "1.1754942e-38", "1.4e-45", "1.401298464324817e-45", "7.006492321624086e-46",
        "7.0064923216240862e-46", "7.00649232162408535e-46", "7e-46", "1e-46", "1e-50",
        "3.4028234663852886e38", "3.4028235e38", "3.40282356e38", "3.4028236e38", "1e39", "-1e39",
        "0.0000000000000000000000000000000000000000000000000000001e60", "1e-999999999", "1e999999999",
        "0e999999999", "123456789012345678901234567890123456789012345678901234567890e-40",
    };
    for (const char* text : cases) expectsame(text);
}

// Every run that may begin a number: a digit, a point, a sign or a letter of
// inf and nan, up to the next blank, slash or line's end.
std::vector<std::string> numberruns(const std::string& data) {
    std::vector<std::string> runs;
    std::size_t i = 0;
    while (i < data.size()) {
        const char c = data[i];
        const bool start = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'i' || c == 'I' || c == 'n' ||
                           c == 'N';
        if (!start) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < data.size() && data[j] != ' ' && data[j] != '\t' && data[j] != '\n' && data[j] != '\r' &&
               data[j] != '/')
            ++j;
        runs.push_back(data.substr(i, j - i));
        i = j;
    }
    return runs;
}

std::string readwhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Floatreader, AgreesOnEveryNumberOfTheModelsAndTheFuzzCorpus) {
    // The tests run in the assets folder.
    std::size_t checked = 0, modelfiles = 0, corpusfiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".obj" && ext != ".mtl") continue;
        ++modelfiles;
        for (const std::string& run : numberruns(readwhole(entry.path()))) {
            expectsame(run);
            ++checked;
        }
    }
    for (const char* kind : {"wavefront", "newfont"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FUZZCORPUS) / kind)) {
            ++corpusfiles;
            for (const std::string& run : numberruns(readwhole(entry.path()))) {
                expectsame(run);
                ++checked;
            }
        }
    }
    EXPECT_GE(modelfiles, 26u);
    EXPECT_GT(corpusfiles, 0u);
    EXPECT_GT(checked, 10000u);
}

}  // namespace
