#include "platform/text/decimal.h"

#include <QMetaType>
#include <QString>

#include <charconv>
#include <cmath>
#include <limits>

namespace memberpos::text {

namespace {

using i128 = __int128;

constexpr std::int64_t kPow10[] = {1,
                                   10,
                                   100,
                                   1'000,
                                   10'000,
                                   100'000,
                                   1'000'000,
                                   10'000'000,
                                   100'000'000,
                                   1'000'000'000,
                                   10'000'000'000,
                                   100'000'000'000,
                                   1'000'000'000'000,
                                   10'000'000'000'000,
                                   100'000'000'000'000,
                                   1'000'000'000'000'000,
                                   10'000'000'000'000'000,
                                   100'000'000'000'000'000,
                                   1'000'000'000'000'000'000};

[[noreturn]] void outOfRange()
{
    throw std::overflow_error("Decimal out of range");
}

std::int64_t narrow(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max() ||
        v < std::numeric_limits<std::int64_t>::min())
        outOfRange();
    return static_cast<std::int64_t>(v);
}

// num / den rounded half away from zero; den != 0.
i128 divRound(i128 num, i128 den)
{
    // Division truncates towards zero, so -5 / 10 gives q = 0 and r = -5. Twice 5 reaches 10, and
    // q moves to -1; the direction comes from the operands because a zero q has no sign.
    i128 q = num / den;
    i128 r = num % den;
    if (r != 0) {
        i128 ar = r < 0 ? -r : r;
        i128 ad = den < 0 ? -den : den;
        if (ar * 2 >= ad)
            q += ((num < 0) != (den < 0)) ? -1 : 1;
    }
    return q;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Digits of |raw| with the point placed `scale` digits from the right.
std::string formatRaw(i128 raw, int scale)
{
    bool negative = raw < 0;
    unsigned __int128 mag =
        negative ? static_cast<unsigned __int128>(-raw) : static_cast<unsigned __int128>(raw);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(mag % 10)));
        mag /= 10;
    } while (mag != 0);
    if (scale > 0) {
        // Raw 5 at scale 2 is padded to 005 so that the point has a digit before it: 0.05.
        if (static_cast<int>(digits.size()) <= scale)
            digits.insert(0, static_cast<std::size_t>(scale + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
    }
    if (negative)
        digits.insert(digits.begin(), '-');
    return digits;
}

} // namespace

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    text = text.substr(b, e - b);
    if (text.empty())
        return std::nullopt;

    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        ++i;
    }

    // Integer part and up to 7 decimals: the 7th decides the rounding, half away from
    // zero, so nothing after it can change the result.
    i128 value = 0;
    int intDigits = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        anyDigit = true;
        // Leading zeros are not counted. At most 19 digits here and 7 after the point keep value
        // below 10^26, well inside 128 bits.
        if (value != 0)
            ++intDigits;
        if (intDigits > 19)
            return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            anyDigit = true;
            if (fracDigits < kScale + 1) {
                value = value * 10 + (text[i] - '0');
                ++fracDigits;
            }
        }
    }
    if (!anyDigit || i != text.size())
        return std::nullopt;

    // Bring to kScale + 1 places, then round the last one away.
    for (int k = fracDigits; k < kScale + 1; ++k)
        value *= 10;
    // 1.0000005 arrives as 10000005, splits into 1000000 and 5, and becomes 1000001. The sign is
    // applied after this, so negatives round away from zero too.
    i128 scaled = value / 10;
    int last = static_cast<int>(value % 10);
    if (last >= 5)
        ++scaled;
    if (negative)
        scaled = -scaled;
    if (scaled > std::numeric_limits<std::int64_t>::max() ||
        scaled < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(scaled));
}

Decimal Decimal::fromDouble(double v)
{
    // The shortest text that reads back as the same double is the value as it was
    // written before it became binary (2.675, not 2.67499999...), so it rounds as the
    // writer meant.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e12)
        outOfRange();
    char buf[64];
    // Fixed notation, because parse() accepts no exponent.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc())
        outOfRange();
    auto d = parse(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    if (!d)
        outOfRange();
    return *d;
}

double Decimal::toDouble() const
{
    return static_cast<double>(raw_) / static_cast<double>(kOne);
}

std::int64_t Decimal::toInt() const
{
    return static_cast<std::int64_t>(divRound(raw_, kOne));
}

std::string Decimal::toString(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals >= kScale) {
        std::string s = formatRaw(raw_, kScale);
        s.append(static_cast<std::size_t>(decimals - kScale), '0');
        return s;
    }
    // 1.005 to 2 places is 1005000 / 10000 = 100.5, rounded to 101 and printed as 1.01. -0.001
    // rounds to 0 first, so it prints as 0.00 without a sign.
    i128 scaled = divRound(raw_, kPow10[kScale - decimals]);
    return formatRaw(scaled, decimals);
}

std::string Decimal::toString() const
{
    std::string s = formatRaw(raw_, kScale);
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

Decimal Decimal::round(int decimals) const
{
    if (decimals >= kScale)
        return *this;
    if (kScale - decimals >= static_cast<int>(std::size(kPow10)))
        return Decimal();
    // The quotient and remainder in 64 bits (one machine division, where the 128-bit ones
    // are a library call each): a report rounds every number of every row it reads.
    const std::int64_t unit = kPow10[kScale - decimals];
    std::int64_t q = raw_ / unit;
    const std::int64_t r = raw_ % unit;
    if ((r < 0 ? -r : r) * 2 >= unit)
        q += raw_ < 0 ? -1 : 1;
    return fromRaw(narrow(i128{q} * unit));
}

Decimal Decimal::truncate(int decimals) const
{
    if (decimals >= kScale)
        return *this;
    if (kScale - decimals >= static_cast<int>(std::size(kPow10)))
        return Decimal();
    std::int64_t unit = kPow10[kScale - decimals];
    // Integer division drops the rest towards zero, so -1.239 at 2 gives -1.23. The magnitude
    // cannot grow, so narrow() is not needed.
    return fromRaw(raw_ / unit * unit);
}

Decimal operator*(Decimal a, Decimal b)
{
    // The raw product carries the scale twice, so one kOne is divided out: 1.5 * 2 is 3 * 10^12,
    // then 3000000.
    return Decimal::fromRaw(narrow(divRound(i128{a.raw_} * b.raw_, Decimal::kOne)));
}

Decimal operator/(Decimal a, Decimal b)
{
    if (b.raw_ == 0)
        return Decimal();
    // Scaling the dividend first keeps the six decimals: 1 / 3 becomes 10^12 / 3000000 = 333333,
    // that is 0.333333.
    return Decimal::fromRaw(narrow(divRound(i128{a.raw_} * Decimal::kOne, b.raw_)));
}

} // namespace memberpos::text

namespace {

// An exact amount carried in a QVariant (a layout's values and rows) still reads as a
// number and as text where a reader asks for one.
[[maybe_unused]] const bool kVariantConversions = [] {
    using memberpos::text::Decimal;
    QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.toDouble(); });
    QMetaType::registerConverter<Decimal, QString>(
        [](const Decimal& d) { return QString::fromStdString(d.toString()); });
    return true;
}();

} // namespace
