// The promotions' shared rules and the pole display's layouts as tables of cases.
#include "ordering/order_display.h"
#include "ordering/promotions.h"

#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::ordering;

namespace {

OrderingRow flags(std::initializer_list<std::pair<const char*, int>> set, bool timedKind)
{
    OrderingRow r;
    for (int d = 1; d <= (timedKind ? 10 : 8); ++d)
        r.set("day" + std::to_string(d), db::Value{std::int64_t{0}});
    for (const auto& [name, v] : set)
        r.set(name, db::Value{std::int64_t{v}});
    return r;
}

// 2026-12-30 is a Wednesday (day3).
TEST(PromotionRules, HoldsToday)
{
    const struct {
        const char* what;
        OrderingRow row;
        bool holiday;
        bool holds;
    } cases[] = {
        {"no flags: every day", flags({}, true), false, true},
        {"no flags on a holiday", flags({}, true), true, true},
        {"today's weekday", flags({{"day3", 1}}, false), false, true},
        {"another weekday", flags({{"day4", 1}}, false), false, false},
        {"day8 on a holiday", flags({{"day3", 1}, {"day8", 1}}, false), true, false},
        {"day8 on a working day", flags({{"day3", 1}, {"day8", 1}}, false), false, true},
        {"day9 on a holiday", flags({{"day9", 1}}, true), true, true},
        {"day8 and day9 on a holiday", flags({{"day8", 1}, {"day9", 1}}, true), true, false},
        {"day10 alone never holds", flags({{"day10", 1}}, true), false, false},
        {"day10 alone on a holiday", flags({{"day10", 1}}, true), true, false},
    };
    for (const auto& c : cases) {
        PromoDay day{QDate(2026, 12, 30), QStringLiteral("12:00"), c.holiday};
        EXPECT_EQ(holdsToday(c.row, day), c.holds) << c.what;
    }
}

TEST(PromotionRules, InWindow)
{
    OrderingRow r;
    r.set("begdate", db::Value{std::string("2026-12-01")});
    r.set("enddate", db::Value{std::string("2026-12-30")});
    r.set("beghour", db::Value{std::int64_t{9}});
    r.set("begmin", db::Value{std::int64_t{5}});
    r.set("endhour", db::Value{std::int64_t{14}});
    r.set("endmin", db::Value{std::int64_t{0}});
    const struct {
        QDate date;
        const char* time;
        bool in;
    } cases[] = {
        {QDate(2026, 12, 1), "09:05", true},   // both first ends
        {QDate(2026, 12, 30), "14:00", true},  // both last ends
        {QDate(2026, 12, 15), "09:04", false}, // a minute early
        {QDate(2026, 12, 15), "14:01", false}, {QDate(2026, 11, 30), "12:00", false},
        {QDate(2026, 12, 31), "12:00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inWindow(r, {c.date, QString::fromLatin1(c.time), false}), c.in)
            << c.date.toString().toStdString() << ' ' << c.time;
    OrderingRow blank; // a row without dates is never in its window
    EXPECT_FALSE(inWindow(blank, {QDate(2026, 12, 15), QStringLiteral("12:00"), false}));
}

TEST(PromotionRules, PriceRule)
{
    const struct {
        const char* what;
        int price, discount;
        const char *saleprice2, *saleprice;
        bool changed;
    } cases[] = {
        {"a price", 80, 0, "80", "95", true},
        {"a discount", 0, 85, "85", "100", true},
        {"the price before the discount", 70, 50, "70", "85", true},
        {"neither", 0, 0, "100", "90", false}, // the member's price stays
    };
    for (const auto& c : cases) {
        PricedLine l{100, 90, 10, 5, QString()};
        EXPECT_EQ(applyPriceRule(l, c.price, c.discount, 0), c.changed) << c.what;
        EXPECT_EQ(l.saleprice2, *text::Decimal::parse(c.saleprice2)) << c.what;
        EXPECT_EQ(l.saleprice, *text::Decimal::parse(c.saleprice)) << c.what;
        EXPECT_EQ(l.okind, c.changed ? QStringLiteral("促") : QString()) << c.what;
    }
}

// Every line of the layouts is exactly as wide as it must be, however narrow the width,
// and a double-byte character is never cut in two.
TEST(PoleLayouts, WidthsInColumns)
{
    DisplayLine l;
    l.goodname2 = QStringLiteral("招牌滷肉飯特大碗");
    l.qty = 2;
    l.price = 85;
    l.total = 178;
    const struct {
        char kind, mode;
        int width;
        std::vector<int> columns;
    } cases[] = {
        {'0', '0', 0, {30, 30}}, // "00": 30 columns
        {'0', '0', 20, {20, 20}},
        {'0', '0', 9, {9, 9}}, // narrower than the quantity and amount: cut
        {'0', '1', 30, {30, 30, 30}},
        {'0', '2', 30, {60, 30, 30}}, // the name line filled to 2W
        {'0', '1', 11, {11, 11, 11}}, // odd and narrow: no negative blank count
        {'0', '9', 30, {}},           // no such text mode: nothing
        {'1', '0', 20, {20, 20}},
        {'1', '1', 40, {40, 20}}, // the total's half-width line
        {'1', '2', 40, {40, 100}},
    };
    for (const auto& c : cases) {
        const QStringList lines = poleLines(QChar(c.kind), QChar(c.mode), c.width, l);
        std::vector<int> got;
        for (const QString& s : lines)
            got.push_back(displayColumns(s));
        EXPECT_EQ(got, c.columns) << c.kind << c.mode << ' ' << c.width;
    }
    // Mode 0: the name's first W - 14 columns, the quantity and the line amount.
    const QStringList m0 = poleLines(u'0', u'0', 30, l);
    EXPECT_EQ(m0.value(0), QStringLiteral("招牌滷肉飯特大碗X    2     170"));
    EXPECT_EQ(m0.value(1), QStringLiteral("小計:                      178"));
    // Cut on a character: 7 columns of a double-byte name give three characters and a blank.
    EXPECT_EQ(fitColumns(QStringLiteral("招牌滷肉"), 7), QStringLiteral("招牌滷 "));
    EXPECT_EQ(fitColumns(QStringLiteral("abc"), -3), QString());
    // A total wider than the full-width layout's seven places is never shown cut.
    l.total = 123456789;
    const QStringList wide = poleLines(u'0', u'1', 30, l);
    EXPECT_EQ(wide.value(2), QString::fromUtf8("小計：　　　　　＊＊＊＊＊＊＊"));
    EXPECT_EQ(blanks(-4), QString());
}

TEST(PoleLayouts, EightDigitFrames)
{
    DisplayLine l;
    l.price = *text::Decimal::parse("85.5");
    l.total = 171;
    l.priceDecimals = 2;
    EXPECT_EQ(disp8Bytes(u'0', l), QByteArray("\x1BQA85.50\r\x1Bs1"));
    EXPECT_EQ(disp8Bytes(u'1', l), QByteArray("\x1BQA171\r\x1Bs2"));
}

} // namespace
