#include "console/number_form.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ruhalo {
namespace {

// A whole number of up to 144 decimal digits, in limbs of nine digits, least
// significant first: wide enough for every float's exact value.
class Decimal {
public:
    explicit Decimal(std::uint32_t value)
    {
        limbs_[0] = value % kBase;
        limbs_[1] = value / kBase;
        used_ = limbs_[1] ? 2 : 1;
    }

    void multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < used_; ++i) {
            const std::uint64_t v = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(v % kBase);
            carry = v / kBase;
        }
        while (carry) {
            limbs_[used_++] = static_cast<std::uint32_t>(carry % kBase);
            carry /= kBase;
        }
    }

    // chunk must equal base to the power chunkExponent; it only saves steps. 5^149 takes 11 chunks
    // of 5^13 and 6 single fives.
    void multiplyByPowerOf(std::uint32_t base, int exponent, std::uint32_t chunk, int chunkExponent)
    {
        for (; exponent >= chunkExponent; exponent -= chunkExponent) multiply(chunk);
        for (; exponent > 0; --exponent) multiply(base);
    }

    std::string digits() const
    {
        std::string out = std::to_string(limbs_[used_ - 1]);
        for (std::size_t i = used_ - 1; i-- > 0;) {
            std::string part = std::to_string(limbs_[i]);
            out.append(9 - part.size(), '0');
            out += part;
        }
        return out;
    }

private:
    static constexpr std::uint32_t kBase = 1'000'000'000;
    std::array<std::uint32_t, 16> limbs_{};
    std::size_t used_ = 1;
};

// The exact decimal value of a positive finite float: digits times ten to exp10.
std::string exactDigits(float value, int& exp10)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int exp2 = -149;
    // A biased exponent of 0 marks a subnormal, which has no hidden leading bit and keeps the
    // scale 2^-149.
    if (biased != 0) {
        mantissa |= 0x800000;
        exp2 = biased - 150;
    }
    while (mantissa % 2 == 0 && exp2 < 0) mantissa /= 2, ++exp2;
    Decimal d(mantissa);
    if (exp2 >= 0) {
        d.multiplyByPowerOf(2, exp2, 1u << 30, 30);
        exp10 = 0;
    } else {
        // m / 2^k is m * 5^k / 10^k.
        d.multiplyByPowerOf(5, -exp2, 1'220'703'125, 13);
        exp10 = exp2;
    }
    return d.digits();
}

}  // namespace

std::string numberForm(float value)
{
    if (std::isnan(value)) return " NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";
    if (value == 0) return " 0";  // a negative zero too
    int e = 0;
    const std::string exact = exactDigits(std::fabs(value), e);
    return numberFormOfDigits(value < 0, exact, e);
}

std::string numberFormOfDigits(bool negative, std::string_view exact, int e)
{
    std::string out = negative ? "-" : " ";
    // The leading digits as a number (no std::stoul: its out-of-range report
    // would bring printf into the page's module).
    const auto leading = [&exact](std::size_t count) {
        std::uint32_t number = 0;
        for (std::size_t i = 0; i < count && i < exact.size(); ++i) {
            number = number * 10 + static_cast<std::uint32_t>(exact[i] - '0');
        }
        return number;
    };
    std::uint32_t n = 0;
    if (exact.size() > 7) {
        n = leading(7);
        e += static_cast<int>(exact.size()) - 7;
        if (exact[7] >= '5') ++n;  // the exact value: a 5 here is a half or more
        if (n == 10'000'000) n = 1'000'000, ++e;
    } else {
        n = leading(exact.size());
    }
    while (n % 10 == 0) n /= 10, ++e;

    const std::string digits = std::to_string(n);
    const int count = static_cast<int>(digits.size());
    const int p = count + e;  // digits before the decimal point
    if (p > 7 || e < -7) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const int x = p - 1;
        out += x < 0 ? "E-" : "E+";
        const std::string size = std::to_string(x < 0 ? -x : x);
        if (size.size() < 2) out += '0';
        out += size;
    } else if (p >= 1) {
        out += digits.substr(0, static_cast<std::size_t>(std::min(count, p)));
        if (count < p) out.append(static_cast<std::size_t>(p - count), '0');
        if (count > p) {
            out += '.';
            out.append(digits, static_cast<std::size_t>(p));
        }
    } else {
        out += ".";
        out.append(static_cast<std::size_t>(-p), '0');
        out += digits;
    }
    return out;
}

}  // namespace ruhalo
