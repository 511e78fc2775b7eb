// Readable names for the parameterised tests: a case's `name` turned into
// the letters, digits and underscores GoogleTest accepts, so every case
// prints the same name on every build and `ctest -R` can pick it out.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace casename {

// identifier("right from -6") is "right_from_minus6": a minus before a digit
// is spelt out, so "-6" and "6" stay apart; any other run of signs is one "_".
inline std::string identifier(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        const bool digitnext = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isalnum(ch)) out += static_cast<char>(ch);
        else if (ch == '-' && digitnext) out += out.empty() || out.back() == '_' ? "minus" : "_minus";
        else if (!out.empty() && out.back() != '_') out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

// The generator for a table whose cases carry a `name`.
struct byname {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return identifier(info.param.name);
    }
};

}  // namespace casename
