// The float reader: the text's number taken exactly as a big integer times a
// power of ten, then divided down to the float's 24 bits with a round bit
// and a sticky bit, so that every value rounds correctly, ties to even.
#include "models/floatreader.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Significant digits kept. A float's every rounding boundary needs fewer
// than 120 to tell apart; the digits beyond only say whether anything
// follows, which a last 1 stands for.
constexpr int keptdigits = 120;

// Beyond these decimal magnitudes no float is near: 10^39 is above the
// largest float, 10^-46 below half the smallest.
constexpr int largestmagnitude = 39, smallestmagnitude = -46;

// A non-negative big integer, 32 bits a limb, lowest first, no leading zero limbs.
struct Big {
    std::vector<std::uint32_t> limbs;

    void trim() {
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    }
    void muladd(std::uint32_t by, std::uint32_t add) {
        std::uint64_t carry = add;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t v = static_cast<std::uint64_t>(limb) * by + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    void shiftleft(int bits) {
        if (limbs.empty() || bits == 0) return;
        const int whole = bits / 32, part = bits % 32;
        std::vector<std::uint32_t> out(limbs.size() + whole + 1, 0);
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            const std::uint64_t v = static_cast<std::uint64_t>(limbs[i]) << part;
            out[i + whole] |= static_cast<std::uint32_t>(v);
            out[i + whole + 1] |= static_cast<std::uint32_t>(v >> 32);
        }
        limbs = out;
        trim();
    }
    int bitlength() const {
        if (limbs.empty()) return 0;
        int bits = static_cast<int>(limbs.size() - 1) * 32;
        for (std::uint32_t top = limbs.back(); top != 0; top >>= 1) ++bits;
        return bits;
    }
};

int compare(const Big& a, const Big& b) {
    if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
    for (std::size_t i = a.limbs.size(); i-- > 0;)
        if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
    return 0;
}

// a -= b, where a >= b.
void subtract(Big& a, const Big& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.limbs.size(); ++i) {
        std::int64_t v = static_cast<std::int64_t>(a.limbs[i]) - borrow - (i < b.limbs.size() ? b.limbs[i] : 0);
        borrow = v < 0 ? 1 : 0;
        if (v < 0) v += std::int64_t{1} << 32;
        a.limbs[i] = static_cast<std::uint32_t>(v);
    }
    a.trim();
}

// The quotient of num by den, known to be below 2^26, with num left as the remainder.
std::uint32_t divide(Big& num, const Big& den) {
    std::uint32_t q = 0;
    for (int bit = 25; bit >= 0; --bit) {
        Big shifted = den;
        shifted.shiftleft(bit);
        if (compare(num, shifted) >= 0) {
            subtract(num, shifted);
            q |= std::uint32_t{1} << bit;
        }
    }
    return q;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the text at from begins with word, in any case.
bool startswith(const char* from, const char* end, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(end - from) < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (lower(from[i]) != word[i]) return false;
    return true;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// "inf", "infinity", "nan", "nan(chars)", past the sign; null when none.
const char* readspecial(const char* at, const char* end, bool negative, float* value) {
    if (startswith(at, end, "inf")) {
        *value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return at + (startswith(at, end, "infinity") ? 8 : 3);
    }
    if (!startswith(at, end, "nan")) return nullptr;
    const char* after = at + 3;
    if (after != end && *after == '(') {
        const char* p = after + 1;
        while (p != end && (digit(*p) || (lower(*p) >= 'a' && lower(*p) <= 'z') || *p == '_')) ++p;
        if (p != end && *p == ')') after = p + 1;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    *value = negative ? -nan : nan;
    return after;
}

// The float nearest digits times 10^exponent, or false when it is beyond the
// largest float or rounds to 0.
bool nearestfloat(const Big& digits, int exponent, std::uint32_t* bits) {
    Big num = digits, den;
    den.limbs = {1};
    for (int e = 0; e < exponent; ++e) num.muladd(10, 0);
    for (int e = 0; e < -exponent; ++e) den.muladd(10, 0);
    // num / den times 2^shift lands in [2^24, 2^25): its 24 bits and a round bit.
    int shift = 24 - (num.bitlength() - den.bitlength());
    auto scaled = [&](int s, Big* n, Big* d) {
        *n = num;
        *d = den;
        if (s >= 0) n->shiftleft(s);
        else d->shiftleft(-s);
    };
    Big n, d;
    for (;;) {
        scaled(shift, &n, &d);
        Big low = d;
        low.shiftleft(24);
        Big high = d;
        high.shiftleft(25);
        if (compare(n, high) >= 0) --shift;
        else if (compare(n, low) < 0) ++shift;
        else break;
    }
    int exponent2 = 24 - shift;  // the value lies in [2^exponent2, 2^(exponent2 + 1))
    if (exponent2 > 127) return false;
    // Below the normal floats, the bits kept are those of 2^-149 and up.
    const bool subnormal = exponent2 < -126;
    if (subnormal) scaled(150, &n, &d);
    std::uint32_t q = divide(n, d);
    const bool sticky = !n.limbs.empty();
    std::uint32_t mantissa = q >> 1;
    if ((q & 1) != 0 && (sticky || (mantissa & 1) != 0)) ++mantissa;
    if (subnormal) {
        // 2^23 reached by rounding is the smallest normal float's pattern.
        if (mantissa == 0) return false;
        *bits = mantissa;
        return true;
    }
    if (mantissa == std::uint32_t{1} << 24) {
        mantissa >>= 1;
        ++exponent2;
        if (exponent2 > 127) return false;
    }
    *bits = (static_cast<std::uint32_t>(exponent2 + 127) << 23) | (mantissa & 0x7fffff);
    return true;
}

}  // namespace

const char* readfloat(const char* from, const char* end, float* value) {
    const char* at = from;
    const bool negative = at != end && *at == '-';
    if (negative) ++at;
    if (at != end && !digit(*at) && *at != '.') return readspecial(at, end, negative, value);

    Big digits;
    int kept = 0;         // significant digits taken into digits
    int exponent = 0;     // of ten, applied to digits
    bool beyond = false;  // a nonzero digit past those kept
    bool any = false;
    bool point = false;
    for (; at != end; ++at) {
        if (*at == '.' && !point) {
            point = true;
            continue;
        }
        if (!digit(*at)) break;
        any = true;
        const int d = *at - '0';
        if (kept == 0 && d == 0) {
            if (point) --exponent;
            continue;
        }
        if (kept < keptdigits) {
            digits.muladd(10, static_cast<std::uint32_t>(d));
            ++kept;
            if (point) --exponent;
        } else {
            if (d != 0) beyond = true;
            if (!point) ++exponent;
        }
    }
    if (!any) return nullptr;
    if (at != end && (*at == 'e' || *at == 'E')) {
        const char* e = at + 1;
        bool minus = false;
        if (e != end && (*e == '+' || *e == '-')) minus = *e++ == '-';
        if (e != end && digit(*e)) {
            long power = 0;
            for (; e != end && digit(*e); ++e)
                if (power < 100000) power = power * 10 + (*e - '0');
            exponent += static_cast<int>(minus ? -power : power);
            at = e;
        }
    }
    std::uint32_t bits = 0;
    if (kept > 0) {
        if (beyond) {
            digits.muladd(10, 1);
            --exponent;
            ++kept;
        }
        const int magnitude = kept + exponent;  // the value lies in [10^(magnitude - 1), 10^magnitude)
        if (magnitude > largestmagnitude || magnitude < smallestmagnitude) return nullptr;
        if (!nearestfloat(digits, exponent, &bits)) return nullptr;
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    *value = negative ? -f : f;
    return at;
}
