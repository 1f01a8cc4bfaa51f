// The totals of the shipped report layouts print as many decimals as the rows above them:
// the quantity and amount decimals the report screens hand over (cQtydec, cAmodec), not
// a count fixed in the layout.
#include "platform/report/layout.h"
#include "platform/report/output.h"
#include "platform/report/renderer.h"
#include "platform/report/rowsource.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::report;

namespace {

// The figures of a printed line: its words that are numbers, in order.
QStringList figures(const QString& line)
{
    // The whole word must be a number, with an optional sign, thousands commas and decimals.
    // GOODNAME1 and 2024-05-20 are therefore left out, while 1,234.50 is kept.
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9,]*(\\.[0-9]+)?$"));
    QStringList out;
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts))
        if (number.match(word).hasMatch())
            out << word;
    return out;
}

QString lineWith(const QString& text, const QString& mark)
{
    // The first matching line wins. If there is none, the empty result gives no figures and the
    // caller's comparison fails.
    for (const QString& l : text.split(u'\n'))
        if (l.contains(mark))
            return l;
    return {};
}

// Loads each layout from the resources, renders two rows under two decimal settings and reads the
// figures back from the plain text of the rows and the total.
TEST(ShippedLayoutTotals, TotalsFollowTheRowsDecimals)
{
    enum Kind { Qty, Amount };
    // numbers and numberFields run in parallel: entry n of one gives the kind of entry n of the
    // other. A wrong order would give a field the wrong value and the wrong expected decimals.
    struct Layout3 {
        const char* name;
        QStringList texts;         // the row's text fields
        std::vector<Kind> numbers; // its number fields' kinds, in print order
        QStringList numberFields;  // and their names
    };
    const Layout3 layouts[] = {
        {"rptotctmp",
         {QStringLiteral("goodno"), QStringLiteral("goodname")},
         {Qty, Qty, Qty, Amount},
         {QStringLiteral("pointqty"), QStringLiteral("addpoint"), QStringLiteral("usepoint"),
          QStringLiteral("amount")}},
        {"rpctmgtot",
         {QStringLiteral("ctmno"), QStringLiteral("ctmname"), QStringLiteral("goodno"),
          QStringLiteral("goodname")},
         {Qty, Amount},
         {QStringLiteral("tradeqty"), QStringLiteral("gamount")}},
        {"rpdaygoods",
         {QStringLiteral("kindno"), QStringLiteral("goodno"), QStringLiteral("goodname")},
         {Qty, Qty},
         {QStringLiteral("sendqty1"), QStringLiteral("pointqty")}},
    };
    struct Decimals {
        const char* qty;
        const char* amount;
        double qtyRows[2];
        double amountRows[2];
        const char* qtyShown[3]; // the two rows, then the total
        const char* amountShown[3];
    };
    // The first setting needs the total 1.5 + 2.5 to print as 4.0, keeping its zero, and 10.25 +
    // 20.5 as 30.75. The second allows no decimal point at all, so a layout with a fixed count
    // fails at least one of them.
    const Decimals settings[] = {
        {"1", "2", {1.5, 2.5}, {10.25, 20.5}, {"1.5", "2.5", "4.0"}, {"10.25", "20.50", "30.75"}},
        {"0", "0", {1, 3}, {10, 20}, {"1", "3", "4"}, {"10", "20", "30"}},
    };
    for (const Layout3& l : layouts) {
        QFile f(QStringLiteral(":/layouts/") + QLatin1String(l.name) + QStringLiteral(".json"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << l.name;
        ReportError err;
        const std::optional<Layout> layout = parseLayout(f.readAll(), QLatin1String(l.name), &err);
        ASSERT_TRUE(layout) << l.name << ": " << err.detail.toStdString();
        for (const Decimals& d : settings) {
            SCOPED_TRACE(std::string(l.name) + ", decimals " + d.qty + "/" + d.amount);
            // The columns are the text fields followed by the number fields, and the row values
            // below must be added in that same order.
            VectorRows rows(l.texts + l.numberFields);
            for (int r = 0; r < 2; ++r) {
                QVariantList row;
                // A text value is its field name in capitals plus the row number, such as
                // GOODNAME1, which later serves to find the printed row.
                for (const QString& t : l.texts)
                    row << t.toUpper() + QString::number(r + 1);
                for (Kind k : l.numbers)
                    row << (k == Qty ? d.qtyRows[r] : d.amountRows[r]);
                rows.append(row);
            }
            RenderOptions o;
            // One set of values serves all three layouts; only cQtydec and cAmodec change between
            // rounds.
            o.values = {{"_xtitle", "測試商店"}, {"_english", false},   {"nTotpage", 1},
                        {"cQtydec", d.qty},      {"cAmodec", d.amount}, {"lcBvipno", ""},
                        {"lcEvipno", ""},        {"lcBctmno", ""},      {"lcEctmno", ""},
                        {"lcBgoodno", ""},       {"lcEgoodno", ""},     {"ldBdate", ""},
                        {"ldEdate", ""},         {"lnSort", 1},         {"dDate", "2024-05-20"},
                        {"lcSchno", ""}};
            const Document doc = render(*layout, rows, o, &err);
            ASSERT_FALSE(err) << err.detail.toStdString();
            const QString text = plainText(doc);
            // Rounds 0 and 1 check the rows and round 2 the total, matching the order of the shown
            // texts.
            for (int r = 0; r < 3; ++r) {
                QStringList expected;
                for (Kind k : l.numbers)
                    expected << QString::fromLatin1(k == Qty ? d.qtyShown[r] : d.amountShown[r]);
                const QString mark =
                    r < 2 ? QStringLiteral("GOODNAME%1").arg(r + 1) : QStringLiteral("合計");
                // Joining the figures compares their count and order as well as their decimals.
                // For rptotctmp under the first setting the total must read "4.0 4.0 4.0 30.75".
                EXPECT_EQ(figures(lineWith(text, mark)).join(u' ').toStdString(),
                          expected.join(u' ').toStdString())
                    << (r < 2 ? "row " : "total ") << text.toStdString();
            }
        }
    }
}

} // namespace
