#pragma once
// Exact fixed-point money, price, quantity, point and rate values.
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace memberpos::text {

// A decimal with 6 places held as a scaled 64-bit integer; products and quotients use
// 128-bit intermediates. Never use double for amounts.
//
// The range is about +-9.22e12. A result outside it throws std::overflow_error instead
// of wrapping round (construction, +, -, *, /, negation, rounding and fromDouble alike);
// parse() gives nullopt for a number outside it, like any other text it cannot hold.
class Decimal {
public:
    static constexpr int kScale = 6;
    static constexpr std::int64_t kOne = 1'000'000;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : raw_(std::int64_t{v} * kOne) {}       // NOLINT implicit
    constexpr Decimal(std::int64_t v) : raw_(checkedMul(v, kOne)) {} // NOLINT implicit
    static constexpr Decimal fromRaw(std::int64_t raw)
    {
        Decimal d;
        d.raw_ = raw;
        return d;
    }

    // "12.345", "-0.5", " 7 ", "1e3" is refused; more than 6 decimals are rounded
    // half away from zero. nullopt for text that is not a number.
    static std::optional<Decimal> parse(std::string_view text);
    // Nearest decimal to a double (for values read from engines that hand out REAL).
    static Decimal fromDouble(double v);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const;
    // Integer part after rounding half away from zero.
    std::int64_t toInt() const;

    // Plain text with exactly `decimals` places (rounded), e.g. toString(2) "12.35".
    std::string toString(int decimals) const;
    // Shortest text without trailing zeros, e.g. "12.3", "5", "-0.25".
    std::string toString() const;

    // ROUND(x, d) half away from zero: round(2.675, 2) == 2.68, round(-2.5, 0) == -3.
    // d may be negative (round(1234, -2) == 1200). d >= 6 changes nothing.
    Decimal round(int decimals) const;
    // Cuts the digits past `decimals` (towards zero).
    Decimal truncate(int decimals) const;

    Decimal abs() const { return raw_ < 0 ? -*this : *this; }
    bool isZero() const { return raw_ == 0; }
    int sign() const { return raw_ > 0 ? 1 : (raw_ < 0 ? -1 : 0); }

    Decimal operator-() const { return fromRaw(checkedSub(0, raw_)); }
    friend Decimal operator+(Decimal a, Decimal b) { return fromRaw(checkedAdd(a.raw_, b.raw_)); }
    friend Decimal operator-(Decimal a, Decimal b) { return fromRaw(checkedSub(a.raw_, b.raw_)); }
    // Product and quotient rounded half away from zero to 6 places.
    friend Decimal operator*(Decimal a, Decimal b);
    friend Decimal operator/(Decimal a, Decimal b); // division by zero gives 0
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    Decimal& operator*=(Decimal o) { return *this = *this * o; }
    Decimal& operator/=(Decimal o) { return *this = *this / o; }

    // clang-tidy takes the defaulted comparison's literal 0 for a null pointer.
    // NOLINTBEGIN(modernize-use-nullptr)
    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;
    // NOLINTEND(modernize-use-nullptr)
    friend constexpr bool operator==(Decimal a, Decimal b) = default;

private:
    static constexpr std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            throw std::overflow_error("Decimal out of range");
        return r;
    }
    static constexpr std::int64_t checkedSub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            throw std::overflow_error("Decimal out of range");
        return r;
    }
    static constexpr std::int64_t checkedMul(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            throw std::overflow_error("Decimal out of range");
        return r;
    }

    std::int64_t raw_ = 0;
};

// The one rounding rule of the system: half away from zero.
inline Decimal roundHalfAway(Decimal v, int decimals)
{
    return v.round(decimals);
}

} // namespace memberpos::text
