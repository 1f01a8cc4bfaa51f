/*
 * Turns the raw fixed-width fields of the settings strings into texts and numbers the program can
 * use, and texts back into fields. On the text side a field holding nothing but filler becomes an
 * empty text, and an empty text is stored as filler again, so the two directions agree. On the
 * number side the leading number is parsed first and then replaced where zero, or for some
 * settings a negative number, means a default. The tax rate takes a path of its own, decided by a
 * second setting. No state is kept here, and nothing here writes to the strings.
 */
#include "core/settings_values.h"

#include "core/settings_strings.h"
#include "platform/text/big5.h"

#include <string>

namespace memberpos::core {

namespace {

// Set, position and length must all agree, so a field read with another length does not count as
// the catalogued setting. The set letter is compared with its case: 'm' does not match a row
// declared with 'M'.
bool same(MarkPos a, MarkPos b)
{
    return a.set == b.set && a.pos == b.pos && a.len == b.len;
}

// Pairs a field with the number that takes effect when the field holds zero.
struct StandIn {
    MarkPos at;
    // Handed to the reader only; the stored field keeps its zero.
    int value;
    bool belowZeroToo; // a negative number is replaced as well
};

// The settings whose 0 the program replaces, and by what.
constexpr StandIn kStandIns[] = {
    {marks::keypad_add1, 1000, true},    {marks::keypad_add2, 500, true},
    {marks::keypad_add3, 100, true},     {marks::keypad_add4, 50, true},
    {marks::keypad_add5, 10, true},      {marks::keypad_add6, 5, true},
    {marks::redeem_points, 1, false},    {marks::redeem_amount, 1, false},
    {marks::inv2_probe_code, 22, false}, {marks::inv_lines_per_page, 8, true},
};

// The pointer leads into the constant table, so it stays valid for the whole run; nullptr means
// that a zero of this setting is taken as it is.
const StandIn* standInOf(MarkPos at)
{
    for (const StandIn& s : kStandIns)
        if (same(s.at, at))
            return &s;
    return nullptr;
}

} // namespace

// Matches what normaliseMarkString leaves in a set never saved: blanks in set M, zeros in the
// others.
QChar markFill(char set)
{
    return set == 'M' || set == 'm' ? QChar(u' ') : QChar(u'0');
}

// Blanks count as filler in the zero-filled sets too, because normaliseMarkString extends sets 0
// and 2 to 9 with blanks from 400 to 500 characters. An empty text also counts as filler. In set M
// a '0' is a real value.
bool holdsOnlyFill(char set, const QString& stored)
{
    const QChar fill = markFill(set);
    for (QChar ch : stored)
        if (ch != fill && ch != u' ')
            return false;
    return true;
}

// In set 2 "00000" gives an empty text, while in set M it stays "00000". One other character is
// enough to keep the zeros: " 0120 " gives "0120" in any set.
QString settingText(char set, const QString& stored)
{
    return holdsOnlyFill(set, stored) ? QString() : stored.trimmed();
}

// Passes the field's own set along, since the set decides whether zeros are a value or filler.
QString markText(MarkPos at)
{
    return settingText(at.set, mark(at));
}

// The result is exactly at.len characters long. Setmark overwrites as many characters as it is
// given, so a longer text would run into the next field and a shorter one would leave the tail of
// the old value behind.
QString storedSettingText(MarkPos at, const QString& text, bool keepLeading)
{
    const int width = at.len;
    // Clearing a setting restores the filler of its set, so markText reads it back as empty: a
    // field of 5 becomes "00000" in set 2 and five blanks in set M.
    if (text.trimmed().isEmpty())
        return QString(width, markFill(at.set));
    // Only leading blanks depend on keepLeading; trailing ones make no difference in a field that
    // is padded with blanks anyway.
    const QString t = keepLeading ? text : text.trimmed();
    // The parameter named text does not hide the namespace here, because a name before :: is
    // looked up among namespaces and types only.
    return QString::fromStdString(text::big5Cut(t.toStdString(), std::size_t(width)))
        .leftJustified(width, u' ', true);
}

// Reads as far as the text looks like a number and ignores the rest: "  12.5%" gives 12.5, and
// "abc" gives 0.
text::Decimal settingNumber(const QString& stored)
{
    qsizetype i = 0;
    while (i < stored.size() && stored.at(i) == u' ')
        ++i;
    std::string number;
    // A sign counts only directly before the number; a blank after it ends the scan, so "- 5"
    // gives 0.
    if (i < stored.size() && (stored.at(i) == u'-' || stored.at(i) == u'+'))
        number += char(stored.at(i++).unicode());
    bool digits = false;
    bool point = false;
    for (; i < stored.size(); ++i) {
        const QChar ch = stored.at(i);
        if (ch >= u'0' && ch <= u'9') {
            // The test admits ASCII digits only, so narrowing to char loses nothing.
            number += char(ch.unicode());
            digits = true;
        } else if (ch == u'.' && !point) {
            // A second point ends the number: "1.2.3" reads as 1.2.
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    // Without a digit, as in "-" or ".", there is no number and the result is zero.
    if (!digits)
        return {};
    // "12." is passed on as "12". The digit check above guarantees that the string is not empty,
    // which back() requires.
    if (number.back() == '.')
        number.pop_back();
    // Digits that the parser refuses also end as zero rather than as an error.
    return text::Decimal::parse(number).value_or(text::Decimal());
}

// Takes the stored text as a parameter, so a value not yet written to the settings can be judged
// by the same rules as a saved one.
text::Decimal appliedNumber(MarkPos at, const QString& stored)
{
    // Without '!' in custom_tax_flag the rate is 5 whatever the field holds. With it the field
    // counts, and a stored 0 stays 0, because tax_rate has no row in the table.
    if (same(at, marks::tax_rate) && markChar(marks::custom_tax_flag) != u'!')
        return 5;
    const text::Decimal n = settingNumber(stored);
    // For keypad_add1 both "00000" and "-5" give 1000. For redeem_points a zero gives 1, but -5
    // stays -5.
    if (const StandIn* s = standInOf(at))
        if (n.isZero() || (s->belowZeroToo && n < text::Decimal()))
            return s->value;
    return n;
}

text::Decimal appliedNumber(MarkPos at)
{
    return appliedNumber(at, mark(at));
}

// Answers for the table only: tax_rate gives false even while its rate is fixed at 5.
bool hasStandInForZero(MarkPos at)
{
    return standInOf(at) != nullptr;
}

// Goes through appliedNumber so that the flag is tested; reading the field directly would miss the
// fixed rate.
text::Decimal appliedTaxRate()
{
    return appliedNumber(marks::tax_rate);
}

} // namespace memberpos::core
