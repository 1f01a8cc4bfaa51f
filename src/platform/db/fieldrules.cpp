/*
 * Converts values on their way into and out of table columns, by the type, width and decimals of
 * the field. toStored brings a value to the form its column holds, or throws a DbError that names
 * the table and field; texts go through storedText, numbers through numberOf and numericLimit.
 * fromEngine turns what an engine hands back into the same kinds of value, and sameValue compares
 * two values by the rules of their type. Nothing is kept between calls.
 */
#include "platform/db/fieldrules.h"

#include "platform/text/big5.h"
#include "platform/text/blanks.h"

#include <limits>
#include <stdexcept>

namespace memberpos::db {

namespace {

std::string fieldName(std::string_view table, const FieldDef& field)
{
    std::string s(table);
    s += '.';
    s += field.name;
    return s;
}

std::string typeText(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Char:
        return "C(" + std::to_string(f.width) + ")";
    case FieldType::Numeric:
        return f.decimals > 0
                   ? "N(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")"
                   : "N(" + std::to_string(f.width) + ")";
    default:
        return std::string(1, static_cast<char>(f.type));
    }
}

[[noreturn]] void mismatch(std::string_view table, const FieldDef& field, const std::string& what)
{
    throw DbError(DbError::Kind::Other,
                  fieldName(table, field) + " " + typeText(field) + ": " + what);
}

// Does not check the length: the caller makes sure that from + n lies within the text.
bool isDigits(std::string_view s, std::size_t from, std::size_t n)
{
    for (std::size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Expects digits that isDigits has accepted; the calls here pass at most four, so the int cannot
// overflow.
int number(std::string_view s, std::size_t from, std::size_t n)
{
    int v = 0;
    for (std::size_t i = from; i < from + n; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

bool validDate(std::string_view s)
{
    // The length is tested first because the index reads after it have no bounds check of their
    // own.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !isDigits(s, 0, 4) || !isDigits(s, 5, 2) ||
        !isDigits(s, 8, 2))
        return false;
    const int y = number(s, 0, 4), m = number(s, 5, 2), d = number(s, 8, 2);
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024-02-29 and 2000-02-29 are dates; 1900-02-29 is not, since 1900 divides by 100 but not by
    // 400.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool validDateTime(std::string_view s)
{
    if (s.size() != 19 || s[10] != ' ' || !validDate(s.substr(0, 10)) || s[13] != ':' ||
        s[16] != ':' || !isDigits(s, 11, 2) || !isDigits(s, 14, 2) || !isDigits(s, 17, 2))
        return false;
    // The latest time accepted is 23:59:59; a leap second written as :60 is refused.
    return number(s, 11, 2) < 24 && number(s, 14, 2) < 60 && number(s, 17, 2) < 60;
}

// A number from any kind of value for the numeric types; nullopt for text that is not one.
std::optional<Decimal> numberOf(const Value& v)
{
    if (const auto* d = std::get_if<Decimal>(&v))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        try {
            // A Decimal spends part of its 64 bits on decimals, so a very large integer does not
            // fit; it is reported like text that is no number.
            return Decimal(*i);
        } catch (const std::overflow_error&) {
            return std::nullopt;
        }
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        const std::string_view t = text::trimBlanks(*s);
        // Blank text counts as zero, and so does a null, which reaches the last return.
        if (t.empty())
            return Decimal();
        return Decimal::parse(t);
    }
    return Decimal();
}

Value storedText(std::string_view table, const FieldDef& field, const Value& value, Fit fit)
{
    const auto* s = std::get_if<std::string>(&value);
    if (!s) {
        // Null becomes the empty text, because the columns are NOT NULL with an empty value.
        if (isNull(value))
            return std::string();
        mismatch(table, field, "a text field takes no number");
    }
    const std::string_view t = text::rightTrimmed(*s);
    switch (field.type) {
    case FieldType::Char: {
        const std::size_t width = static_cast<std::size_t>(field.width);
        if (t.size() <= width) // every character takes at least as many UTF-8 bytes as Big5
            return std::string(t);
        // Five Chinese characters usually take 15 bytes in UTF-8 but 10 in Big5, so they fit C(10)
        // although the quick test above fails.
        if (text::big5Width(t) <= width)
            return std::string(t);
        // Trimmed again because the cut can end on a blank: "AB CD" cut to 3 leaves "AB ", stored
        // as "AB".
        if (fit == Fit::Cut)
            return std::string(text::rightTrimmed(text::big5Cut(t, width)));
        throw DbError(DbError::Kind::Width, fieldName(table, field) + " " + typeText(field) +
                                                ": the text \"" + std::string(t) +
                                                "\" is wider than the field");
    }
    case FieldType::Date:
        // Empty text is the empty date and passes unchecked.
        if (t.empty() || validDate(t))
            return std::string(t);
        mismatch(table, field, "\"" + std::string(t) + "\" is not a date YYYY-MM-DD");
    case FieldType::DateTime:
        if (t.empty() || validDateTime(t))
            return std::string(t);
        mismatch(table, field, "\"" + std::string(t) + "\" is not a time YYYY-MM-DD HH:MM:SS");
    default: // memo: kept as given
        // Returns the original text and not the trimmed t, so a memo keeps its trailing blanks.
        return *s;
    }
}

} // namespace

// Largest absolute value a field can hold. The width also counts the decimal point and a minus
// sign: N(8,2) has 8 - 2 - 1 = 5 integer digits, so up to 99999.99, but only down to -9999.99.
Decimal numericLimit(int width, int decimals, bool negative)
{
    int intDigits = decimals > 0 ? width - decimals - 1 : width;
    if (negative)
        --intDigits;
    // N(3,2) has no integer digit, so its positive limit is 0.99; the minus sign takes the count
    // to -1, and the limit of zero refuses every negative number.
    if (intDigits < 0)
        return Decimal();
    const int d = decimals < Decimal::kScale ? (decimals > 0 ? decimals : 0) : Decimal::kScale;
    // 10 to the 18th is the largest power of ten in 64 bits, so this test also keeps the loop
    // below from overflowing.
    if (intDigits + Decimal::kScale > 18) // beyond what a Decimal can hold at all
        return Decimal::fromRaw(std::numeric_limits<std::int64_t>::max());
    std::int64_t whole = 1, step = 1;
    for (int i = 0; i < intDigits + Decimal::kScale; ++i)
        whole *= 10;
    for (int i = 0; i < Decimal::kScale - d; ++i)
        step *= 10;
    // One unit of the last decimal below the power of ten: for N(8,2), 100000 - 0.01 = 99999.99.
    return Decimal::fromRaw(whole - step);
}

Value toStored(std::string_view table, const FieldDef& field, const Value& value, Fit fit)
{
    switch (field.type) {
    case FieldType::Char:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        return storedText(table, field, value, fit);
    case FieldType::Numeric: {
        const auto n = numberOf(value);
        if (!n)
            mismatch(table, field, "not a number");
        Decimal r;
        try {
            // Rounded before the range test, so 99999.994 fits N(8,2) as 99999.99, while 99999.996
            // becomes 100000.00 and is refused.
            r = n->round(field.decimals);
        } catch (const std::overflow_error&) {
            // Stands in for a result too large to round; the range test then refuses it for any
            // field whose limit is smaller.
            r = Decimal::fromRaw(std::numeric_limits<std::int64_t>::max());
        }
        if (r.abs() > numericLimit(field.width, field.decimals, r.sign() < 0))
            throw DbError(DbError::Kind::Range, fieldName(table, field) + " " + typeText(field) +
                                                    ": " + n->toString() +
                                                    " is outside the field's range");
        return r;
    }
    case FieldType::Integer: {
        // Integers are tested directly, since on the way through Decimal a huge one would be
        // reported as "not a number" instead of out of range.
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            if (*i < std::numeric_limits<std::int32_t>::min() ||
                *i > std::numeric_limits<std::int32_t>::max())
                throw DbError(DbError::Kind::Range, fieldName(table, field) +
                                                        " I: " + std::to_string(*i) +
                                                        " is outside the 32-bit range");
            return *i;
        }
        const auto n = numberOf(value);
        if (!n)
            mismatch(table, field, "not a number");
        const std::int64_t i = n->toInt();
        if (i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max())
            throw DbError(DbError::Kind::Range, fieldName(table, field) + " I: " + n->toString() +
                                                    " is outside the 32-bit range");
        return i;
    }
    case FieldType::Logical: {
        // Any nonzero number is stored as 1, so -5 gives 1; the explicit int64 makes the Value
        // hold an integer and not a bool.
        if (const auto* i = std::get_if<std::int64_t>(&value))
            return std::int64_t{*i != 0};
        const auto n = numberOf(value);
        if (!n)
            mismatch(table, field, "not a logical 0/1");
        return std::int64_t{!n->isZero()};
    }
    }
    return value;
}

Value fromEngine(const FieldDef& field, Value value)
{
    switch (field.type) {
    case FieldType::Numeric: {
        if (const auto* d = std::get_if<Decimal>(&value)) {
            // Most values read back hold no more decimals than their field: no rounding.
            static constexpr std::int64_t pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
            // The remainder is zero when all digits past the field's decimals are zero: with two
            // decimals 12.5 returns at once and 12.505 is rounded. Testing for negative decimals
            // first keeps the index inside the table, which must reach 10 to the power kScale for
            // fields without decimals.
            if (field.decimals >= Decimal::kScale ||
                (field.decimals >= 0 && d->raw() % pow10[Decimal::kScale - field.decimals] == 0))
                return value;
            return d->round(field.decimals);
        }
        try {
            return asDecimal(value).round(field.decimals);
        } catch (const std::overflow_error&) {
            return Decimal();
        }
    }
    case FieldType::Integer:
    case FieldType::Logical:
        if (std::holds_alternative<std::int64_t>(value))
            return value;
        return asInt(value);
    default:
        if (std::holds_alternative<std::string>(value))
            return value;
        return asText(value);
    }
}

// Trailing blanks do not count in any text type, memos included. Logicals compare as integers, so
// 1 and 2 differ unless toStored has made both 1.
bool sameValue(FieldType type, const Value& a, const Value& b)
{
    switch (type) {
    case FieldType::Char:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime: {
        const auto* sa = std::get_if<std::string>(&a);
        const auto* sb = std::get_if<std::string>(&b);
        // With two strings the views are compared directly, without the conversion through asText.
        if (sa && sb)
            return text::rightTrimmed(*sa) == text::rightTrimmed(*sb);
        return text::rightTrimmed(asText(a)) == text::rightTrimmed(asText(b));
    }
    case FieldType::Numeric:
        return asDecimal(a) == asDecimal(b);
    default:
        return asInt(a) == asInt(b);
    }
}

} // namespace memberpos::db
