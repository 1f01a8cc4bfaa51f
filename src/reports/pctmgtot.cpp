#include "reports/pctmgtot.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "platform/db/createdbf.h"
#include "platform/db/session.h"
#include "reports/keyrange.h"
#include "reports/linefields.h"
#include "reports/messages.h"

#include <QLineEdit>

namespace memberpos::reports {

namespace {

constexpr int kGoodsWidth = 20;  // goods.goodno
constexpr int kMemberWidth = 10; // ctm.ctmno

// The fields the totals table keeps: the pair, its sums and its first line's key.
const QStringList& ownFields()
{
    static const QStringList own{QStringLiteral("tradeno"),  QStringLiteral("pkno"),
                                 QStringLiteral("ctmno"),    QStringLiteral("goodno"),
                                 QStringLiteral("tradeqty"), QStringLiteral("gamount")};
    return own;
}

ReportSetup pctmgtotSetup()
{
    ReportSetup s = directReport(QStringLiteral("pctmgtot"), msg::pctmgtotCaption,
                                 msg::pctmgtotTitle, 48, QStringLiteral("rpctmgtot"), 860);
    s.help = false;
    return s;
}

// The embedded store: one grouped pass sorted once, the groups taken in the output's
// order (the pairs in MACHINE order, the stored codes breaking its ties), so the same
// sort gives the groups and their order.
void fillSqlite(db::Connection& c, const std::string& table, const std::string& from,
                const std::string& to, const std::string& where,
                const std::vector<db::Value>& whereParams, int amountDecimals)
{
    const db::Dialect& d = c.dialect();
    // A shop writes its lines day by day, so the lines of a period lie together in stored
    // order and the date index visits them in that order. Lines stored in another order
    // (an import, a copied store) are visited by their row numbers, sorted first, so that
    // neither the lines nor their bills are read in a scattered order.
    std::string lines = "opitem i";
    std::vector<db::Value> lineParams;
    {
        // The rows the date index visits first and last, and how many it visits.
        const auto span = c.query(
            "SELECT (SELECT rowid FROM opitem WHERE tradedate >= ? AND tradedate <= ? ORDER BY "
            "tradedate, rowid LIMIT 1), (SELECT rowid FROM opitem WHERE tradedate >= ? AND "
            "tradedate <= ? ORDER BY tradedate DESC, rowid DESC LIMIT 1), (SELECT count(*) FROM "
            "opitem WHERE tradedate >= ? AND tradedate <= ?)",
            {from, to, from, to, from, to});
        if (span->next()) {
            const std::int64_t first = db::asInt(span->value(0));
            const std::int64_t last = db::asInt(span->value(1));
            const std::int64_t count = db::asInt(span->value(2));
            if (last < first || last - first + 1 > 2 * count) {
                lines = "(SELECT rowid AS r FROM opitem WHERE tradedate >= ? AND tradedate <= ? "
                        "ORDER BY +rowid) s CROSS JOIN opitem i ON i.rowid = s.r";
                lineParams = {from, to};
            }
        }
    }
    // A line counts when its bill is on file and not void. Nearly every line belongs to a
    // bill of the same period: those bills, taken once by their date, answer for the lines
    // whose number they hold byte for byte; only the other lines look their bill up.
    const std::string live =
        "(i.tradeno COLLATE BINARY IN (SELECT o.tradeno FROM outp o WHERE o.tradedate >= ? AND "
        "o.tradedate <= ? AND coalesce(o.outmark, 0) <> 1) OR EXISTS (SELECT 1 FROM outp o "
        "WHERE o.tradeno = i.tradeno AND coalesce(o.outmark, 0) <> 1))";
    // The pairs in MACHINE order by their codes' keys, which sort as bytes; the stored codes
    // break its ties.
    const std::string groups =
        "mp_machinekey(coalesce(i.ctmno, '')), mp_machinekey(coalesce(i.goodno, '')), "
        "coalesce(i.ctmno, '') COLLATE BINARY, coalesce(i.goodno, '') COLLATE BINARY";
    // The pair's first line is the first of its first bill (MACHINE order) by line number
    // and row number. A pair of one line is that line; only a pair of several looks its
    // first bill's lines up again for the first of them (a bill holds a few lines of an
    // item at most).
    const std::string first =
        "(SELECT x.pkno FROM opitem x WHERE x.tradeno = g.ftno AND x.goodno = g.kgood AND "
        "coalesce(x.goodno, '') = g.kgood COLLATE BINARY AND coalesce(x.ctmno, '') = g.kctm "
        "COLLATE BINARY AND x.tradedate >= ? AND x.tradedate <= ? ORDER BY x.line_no, x.pkno "
        "LIMIT 1)";
    std::vector<db::Value> params{from, to};
    params.insert(params.end(), lineParams.begin(), lineParams.end());
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    params.insert(params.end(), {db::Value{from}, db::Value{to}});
    c.exec("INSERT INTO " + table +
               " (tradeno, pkno, ctmno, goodno, tradeqty, gamount) SELECT g.ftno, CASE WHEN g.n "
               "= 1 THEN g.fpk ELSE " +
               first +
               " END, g.kctm, g.kgood, g.qty, g.amt FROM (SELECT MIN(i.tradeno) AS ftno, i.pkno "
               "AS fpk, count(*) AS n, coalesce(i.ctmno, '') AS kctm, coalesce(i.goodno, '') AS "
               "kgood, " +
               exactSum(d, "i.tradeqty") + " AS qty, " +
               exactSum(d, exactProduct(d, "i.tradeqty", "i.saleprice", amountDecimals)) +
               " AS amt FROM " + lines + " WHERE " + where + " AND " + live + " GROUP BY " +
               groups + " ORDER BY " + groups + ") g",
           params);
}

} // namespace

Pctmgtot::Pctmgtot(QWidget* parent, const QVariantList& args)
    : ReportScreen(pctmgtotSetup(), parent)
{
    dates = addDateRange("pchoice_x1", QStringLiteral("查詢期間 從"));
    goods = addCodeRange("pchoice_w1", QStringLiteral("品項代號 從"), "goods", "goodno", "goodn",
                         "seekgood", kGoodsWidth);
    members = addCodeRange("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", kMemberWidth);
    members->xbeginno()->pdispvalue = 0; // the first member starts empty
    members->xbeginno()->setMaxLength(kMemberWidth);
    members->xendno()->setMaxLength(kMemberWidth);
    QStringList lineFields;
    carriedFields(session().connection(), "opitem",
                  {QStringLiteral("ctmname"), QStringLiteral("goodname")}, fields_, lineFields);
    fields_ << QStringLiteral("ctmname C(50)") << QStringLiteral("goodname C(100)");
    open(args);
}

void Pctmgtot::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    const std::string from = isoDate(dates->xbeginno());
    const std::string to = isoDate(dates->xendno());
    std::vector<db::Value> params{from, to};
    std::string where = "i.tradedate >= ? AND i.tradedate <= ?";
    // Whole codes: both bounds padded or cut to the stored widths.
    andRange(where, params, d, "coalesce(i.ctmno, '')", kMemberWidth, members, Bound::Padded);
    andRange(where, params, d, "coalesce(i.goodno, '')", kGoodsWidth, goods, Bound::Padded);
    if (d.engine() == db::Engine::Sqlite) {
        fillSqlite(c, table, from, to, where, params, amountDecimals());
        return;
    }
    const std::string into = "INSERT INTO " + table +
                             " (tradeno, pkno, ctmno, goodno, tradeqty, gamount) SELECT ftno, "
                             "fpk, kctm, kgood, qty, amt FROM (";
    const std::string order =
        ") t ORDER BY " + d.machineOrder("t.kctm") + ", " + d.machineOrder("t.kgood");
    // The lines taken, narrow, numbered within their member and item in bill and line
    // order; one pass totals each pair and keeps the key of its first line.
    const std::string lines =
        "SELECT i.tradeno AS tno, i.pkno AS pk, coalesce(i.ctmno, '') AS kctm, "
        "coalesce(i.goodno, '') AS kgood, i.tradeqty AS qty, " +
        exactProduct(d, "i.tradeqty", "i.saleprice", amountDecimals()) +
        " AS lamt, ROW_NUMBER() OVER (PARTITION BY coalesce(i.ctmno, ''), coalesce(i.goodno, "
        "'') ORDER BY " +
        d.machineOrder("i.tradeno") +
        ", i.line_no, i.pkno) AS nth FROM opitem i JOIN outp o ON o.tradeno = i.tradeno WHERE "
        "coalesce(o.outmark, 0) <> 1 AND " +
        where;
    c.exec(into + "SELECT l.kctm AS kctm, l.kgood AS kgood, " + exactSum(d, "l.qty") + " AS qty, " +
               exactSum(d, "l.lamt") +
               " AS amt, MAX(CASE WHEN l.nth = 1 THEN l.tno END) AS ftno, MAX(CASE WHEN l.nth = "
               "1 THEN l.pk END) AS fpk FROM (" +
               lines + ") l GROUP BY l.kctm, l.kgood" + order,
           params);
}

// The line's other fields and the names are read with the rows (outputRows), so the table
// holds no column of theirs: a year's totals write a few columns a row instead of every field
// of a line left empty.
QStringList Pctmgtot::storedFieldDefinitions() const
{
    QStringList stored;
    for (const QString& f : fieldDefinitions())
        if (ownFields().contains(
                QString::fromStdString(db::parseFieldDefinition(f.toStdString()).name)))
            stored << f;
    return stored;
}

// The first line, the member and the goods item lend each row the rest of its fields as
// it is read; a first line gone since the totals were taken leaves them empty, as a
// removed member or item leaves its name.
std::string Pctmgtot::outputRows(const db::Dialect& d, const std::string& table,
                                 const QStringList& columns) const
{
    std::string select;
    for (const QString& column : columns) {
        select += select.empty() ? "SELECT " : ", ";
        if (ownFields().contains(column))
            select += "r." + column.toStdString();
        else if (column == QLatin1String("ctmname"))
            select += "coalesce(m.ctmname, '')";
        else if (column == QLatin1String("goodname"))
            select += "coalesce(g.goodname, '')";
        else
            select += "i." + column.toStdString();
    }
    return select + " FROM " + table +
           " r LEFT JOIN opitem i ON i.tradeno = r.tradeno AND i.pkno = r.pkno LEFT JOIN ctm m "
           "ON m.ctmno = r.ctmno LEFT JOIN goods g ON g.goodno = r.goodno ORDER BY " +
           (d.engine() == db::Engine::Sqlite ? "r.rowid" : "r.ctid");
}

QVariantMap Pctmgtot::outputValues() const
{
    const auto padded = [](const QString& typed, int width) {
        return typed.left(width).leftJustified(width, u' ');
    };
    return {{QStringLiteral("ldBdate"), QString::fromStdString(isoDate(dates->xbeginno()))},
            {QStringLiteral("ldEdate"), QString::fromStdString(isoDate(dates->xendno()))},
            {QStringLiteral("lcBgoodno"), padded(beginText(goods), kGoodsWidth)},
            {QStringLiteral("lcEgoodno"), padded(endText(goods), kGoodsWidth)},
            {QStringLiteral("lcBctmno"), padded(beginText(members), kMemberWidth)},
            {QStringLiteral("lcEctmno"), padded(endText(members), kMemberWidth)}};
}

void registerPctmgtot()
{
    framework::registerFormClass<Pctmgtot>(QStringLiteral("pctmgtot"));
}

} // namespace memberpos::reports
