// A slow reference for the numeric output form, written apart from the one the
// game uses: the float's exact value as a string of decimal digits, rounded to
// seven digits by hand and laid out by the rules of the form step by step.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace ruhalo::reference {

// Decimal digits, most significant first, without leading zeros.
inline std::string timesSmall(const std::string& digits, std::uint32_t factor)
{
    std::string out(digits.size() + 10, '0');
    std::uint64_t carry = 0;
    std::size_t at = out.size();
    for (std::size_t i = digits.size(); i-- > 0;) {
        const std::uint64_t v = std::uint64_t(digits[i] - '0') * factor + carry;
        out[--at] = char('0' + v % 10);
        carry = v / 10;
    }
    while (carry) {
        out[--at] = char('0' + carry % 10);
        carry /= 10;
    }
    out.erase(0, out.find_first_not_of('0'));
    return out.empty() ? "0" : out;
}

// base^n by repeated multiplication, for every n a float needs: 2^0 to 2^104
// and 5^0 to 5^149.
struct Powers {
    std::array<std::string, 105> ofTwo;
    std::array<std::string, 150> ofFive;
    Powers()
    {
        ofTwo[0] = ofFive[0] = "1";
        for (std::size_t n = 1; n < ofTwo.size(); ++n) ofTwo[n] = timesSmall(ofTwo[n - 1], 2);
        for (std::size_t n = 1; n < ofFive.size(); ++n) ofFive[n] = timesSmall(ofFive[n - 1], 5);
    }
};

inline const Powers& powers()
{
    static const Powers table;
    return table;
}

// The exact value of a finite float's magnitude: digits times ten to the power exp10.
struct Exact {
    std::string digits;
    int exp10 = 0;
};

inline Exact exactValue(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t field = (bits >> 23) & 0xFF;
    std::uint32_t significand = bits & 0x7FFFFF;
    int exp2 = 0;
    if (field == 0) {
        exp2 = -149;  // subnormal: significand times 2^-149
    } else {
        significand += 0x800000;
        exp2 = int(field) - 150;
    }
    if (significand == 0) return {"0", 0};
    // m * 2^e for e >= 0; m * 2^-k = m * 5^k / 10^k otherwise.
    if (exp2 >= 0) return {timesSmall(powers().ofTwo[std::size_t(exp2)], significand), 0};
    return {timesSmall(powers().ofFive[std::size_t(-exp2)], significand), exp2};
}

// Adds one to a string of decimal digits.
inline std::string plusOne(std::string digits)
{
    std::size_t i = digits.size();
    while (i > 0) {
        --i;
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

inline std::string numberForm(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (((bits >> 23) & 0xFF) == 0xFF) {  // never in the game: a plain form of its own
        if (bits & 0x7FFFFF) return " NaN";
        return bits >> 31 ? "-Inf" : " Inf";
    }

    // 1. The sign.
    std::string out = value < 0 ? "-" : " ";
    Exact exact = exactValue(value);
    if (exact.digits == "0") return out + "0";

    // 2. Seven significant digits; an eighth digit of 5 or more is a half or
    // more of the last kept one (the value is exact), so it rounds away from zero.
    std::string d = exact.digits;
    int e = exact.exp10;
    if (d.size() > 7) {
        const bool up = d[7] >= '5';
        e += int(d.size()) - 7;
        d.resize(7);
        if (up) d = plusOne(d);
        if (d.size() > 7) {  // 9999999 became 10000000
            d.resize(7);
            ++e;
        }
    }
    while (d.size() > 1 && d.back() == '0') {
        d.pop_back();
        ++e;
    }

    // 3. p digits before the point.
    const int n = int(d.size());
    const int p = n + e;
    if (p > 7 || e < -7) {
        // 4. The exponent form.
        out += d[0];
        if (n > 1) out += "." + d.substr(1);
        const int x = p - 1;
        out += x < 0 ? "E-" : "E+";
        std::string size = std::to_string(x < 0 ? -x : x);
        if (size.size() < 2) size = "0" + size;
        return out + size;
    }
    if (p >= 1) {
        // 5. p digits, then the rest after a point.
        if (n <= p) return out + d + std::string(std::size_t(p - n), '0');
        return out + d.substr(0, std::size_t(p)) + "." + d.substr(std::size_t(p));
    }
    // 6. A point, -p zeros and the digits.
    return out + "." + std::string(std::size_t(-p), '0') + d;
}

}  // namespace ruhalo::reference
