// The three-to-a-row layout of the account items, as a table of cases.
#include "cash/costi3.h"

#include <gtest/gtest.h>

#include <QStringList>

using memberpos::cash::buildCosti3;
using memberpos::cash::CostItem;

namespace {

// Items from "code/name" texts; the rows as "pkno:code1,code2,code3" (names after the
// codes' cells when a case cares for them).
std::vector<CostItem> itemsOf(const QStringList& codes)
{
    std::vector<CostItem> out;
    for (const QString& c : codes) {
        const QStringList parts = c.split(QLatin1Char('/'));
        out.push_back({parts.value(0), parts.value(1), parts.value(2)});
    }
    return out;
}

QStringList rowsOf(const std::vector<memberpos::cash::Costi3Row>& rows, bool names)
{
    QStringList out;
    for (const auto& r : rows) {
        QStringList parts;
        for (const CostItem& s : r.cells)
            parts << (names ? s.itemno + QLatin1Char('/') + s.itemname : s.itemno);
        out << QString::number(r.pkno) + QLatin1Char(':') + parts.join(QLatin1Char(','));
    }
    return out;
}

struct Case {
    const char* what;
    QStringList items;
    QStringList rows;
    bool names = false;
};

TEST(Costi3Rule, ThreeToARowInCodeOrder)
{
    const Case cases[] = {
        {"no items, no rows", {}, {}},
        {"one item: cells 2 and 3 blank", {"A"}, {"1:A,,"}},
        {"three items: one full row", {"A", "B", "C"}, {"1:A,B,C"}},
        {"four items: D alone in row 2", {"A", "B", "C", "D"}, {"1:A,B,C", "2:D,,"}},
        {"seven items: three rows, 7 alone in the first slot of row 3",
         {"1", "2", "3", "4", "5", "6", "7"},
         {"1:1,2,3", "2:4,5,6", "3:7,,"}},
        {"entered C, A, B: placed A, B, C", {"C", "A", "B"}, {"1:A,B,C"}},
        {"equal codes stand together in the order given",
         {"B/first", "A/a", "B/second", "C/c"},
         {"1:A/a,B/first,B/second", "2:C/c,/,/"},
         true},
        {"byte order of the codes, not the alphabet of letters: lower case after upper",
         {"b", "B", "a1", "A1"},
         {"1:A1,B,a1", "2:b,,"}},
        {"Chinese codes by their Big5 bytes (乙 A441 before 甲 A5D2)",
         {"甲", "乙", "Z"},
         {"1:Z,乙,甲"}},
        {"trailing blanks do not count", {"A  ", "A"}, {"1:A  ,A,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rowsOf(buildCosti3(itemsOf(c.items)), c.names), c.rows);
    }
}

TEST(Costi3Rule, EachItemKeepsItsNameAndMember)
{
    const auto rows = buildCosti3(itemsOf({"B/乙項/M2", "A/甲項/M1"}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells[0].itemname, QStringLiteral("甲項"));
    EXPECT_EQ(rows[0].cells[0].ctmno, QStringLiteral("M1"));
    EXPECT_EQ(rows[0].cells[1].itemname, QStringLiteral("乙項"));
    EXPECT_EQ(rows[0].cells[1].ctmno, QStringLiteral("M2"));
    EXPECT_TRUE(rows[0].cells[2].itemno.isEmpty());
}

} // namespace
