/*
 * Builds a one-day summary as ready-to-print rows of label, quantity, amount and points. The fill
 * step first gathers everything: totals by goods class, totals over the bills, prepaid income from
 * a central server and instalments paid. Only then does it write rows, in the order they are to
 * appear. If the server fails or the day is empty it returns before the first insert, and stop_
 * holds the message that explains the missing rows.
 */
#include "reports/pdateclass2.h"

#include "core/central_settings.h"
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "platform/odbc/link.h"
#include "reports/keyrange.h"
#include "reports/messages.h"
#include "reports/settings_positions.h"

#include <QLineEdit>

namespace memberpos::reports {

namespace marks = core::marks;
using text::Decimal;

namespace {

ReportSetup pdateclass2Setup()
{
    ReportSetup s = directReport(QStringLiteral("pdateclass2"), msg::pdateclass2Title,
                                 msg::pdateclass2Title, 0, QStringLiteral("rpdateclass2"), 760);
    s.fields = {QStringLiteral("rem C(100)"), QStringLiteral("tradeqty N(14,4)"),
                QStringLiteral("amount N(14,4)"), QStringLiteral("pointqty N(13,3)"),
                QStringLiteral("gmark C(1)")};
    return s;
}

// A setting counts as on only when its character is 1; any other character is off.
bool on(const core::MarkPos& pos)
{
    return core::markChar(pos) == u'1';
}

Decimal decimalOf(const db::Value& v)
{
    return db::asDecimal(v);
}

// The day's prepaid income on the central server, or the message that stops the output.
std::optional<Decimal> prepaidIncome(const QDate& day, int decimals, core::Message& stop)
{
    // Every failure in this function sets stop and returns nullopt, which the caller must keep
    // apart from a valid income of zero.
    const int h = core::openLinkBlock(core::links::cloudpreconn);
    if (h <= 0) {
        stop = msg::prepaidServerDown;
        return std::nullopt;
    }
    // The date compares as its eight digits, year, month and day, whatever the column's type.
    const QString date = odbc::serverKind(h) == odbc::ServerKind::SqlServer
                             ? QStringLiteral("coalesce(CONVERT(char(8), datadate, 112), '')")
                             : QStringLiteral("coalesce(datadate, '')");
    // Each payment is rounded before the sum, which can differ from rounding the total: with 0
    // decimals, 10.4 + 10.4 gives 20, not 21. The decimals and the date expression become part of
    // the statement, while the day itself is bound.
    const auto r = odbc::runStatement(
        h,
        QStringLiteral("SELECT SUM(ROUND(cashpay, %1)) FROM st_preout WHERE outmark = 0 AND %2 = ?")
            .arg(decimals)
            .arg(date),
        {day.toString(QStringLiteral("yyyyMMdd"))}, 1);
    if (!r.ok) {
        stop = msg::prepaidQueryFailed;
        return std::nullopt;
    }
    // A SUM over no rows yields one null, so a day without prepaid income arrives here and counts
    // as zero, not as a failure.
    if (r.rows.empty() || r.rows.front().value(0).isNull())
        return Decimal{};
    // The sum is read from its text straight into a decimal; text that is not a number is treated
    // as a failed query.
    const auto sum = Decimal::parse(r.rows.front().value(0).toString().trimmed().toStdString());
    if (!sum) {
        stop = msg::prepaidQueryFailed;
        return std::nullopt;
    }
    return *sum;
}

} // namespace

Pdateclass2::Pdateclass2(QWidget* parent, const QVariantList& args)
    : DayScreen(pdateclass2Setup(), parent)
{
    stop_ = msg::dayNoData;
    openDay(args, core::globals()._xloginopmk == 1);
}

void Pdateclass2::fill(db::Connection& c, const std::string& table)
{
    // Reset on each run, because an earlier one may have left a server message here.
    stop_ = msg::dayNoData;
    const db::Dialect& d = c.dialect();
    const int qd = qtyDecimals(), ad = amountDecimals();
    const std::string day = isoDate(date);

    // The day's lines by goods class: quantity, amount and points, the points also split
    // into the added and the used.
    std::vector<db::Value> params;
    // Returns the condition and adds its values to params. It refers to the bills, so the queries
    // using it must name outp as o.
    const std::string bills = billFilter(params);
    struct ClassRow {
        std::string kind;
        Decimal qty, amount, points;
    };
    std::vector<ClassRow> classes;
    Decimal added, used;
    {
        // The quantity's sign is dropped, so the sign of pointqty alone decides whether points are
        // added or used. A quantity of -2 at 5 points gives +10, added; a quantity of 2 at -5
        // points gives -10, used.
        const std::string points = exactProduct(
            d, "CASE WHEN i.tradeqty < 0 THEN -i.tradeqty ELSE i.tradeqty END", "i.pointqty", qd);
        // The inner query rounds each line's amount and points, and the outer one sums them by
        // class. Lines whose goods item is missing or has no class are gathered under an empty
        // class name.
        auto cur = c.query(
            "SELECT l.kind, " + exactSum(d, "l.qty") + ", " + exactSum(d, "l.amt") + ", " +
                exactSum(d, "l.pts") + ", " +
                exactSum(d, "CASE WHEN l.pts > 0 THEN l.pts ELSE 0 END") + ", " +
                exactSum(d, "CASE WHEN l.pts < 0 THEN l.pts ELSE 0 END") +
                " FROM (SELECT coalesce(g.kindno, '') AS kind, i.tradeqty AS qty, " +
                exactProduct(d, "i.saleprice", "i.tradeqty", ad) + " AS amt, " + points +
                " AS pts FROM outp o JOIN opitem i ON i.tradeno = o.tradeno LEFT JOIN goods g ON "
                "g.goodno = i.goodno WHERE " +
                bills + ") l GROUP BY l.kind ORDER BY " + d.machineOrder("l.kind"),
            params);
        while (cur->next()) {
            classes.push_back({db::asText(cur->value(0)), decimalOf(cur->value(1)),
                               decimalOf(cur->value(2)), decimalOf(cur->value(3))});
            added += decimalOf(cur->value(4));
            // The used points are summed as zero or less, so subtracting makes the printed figure
            // positive: -10 becomes 10.
            used -= decimalOf(cur->value(5));
        }
    }

    // The day's bills, lines or none: each value rounded before it is added; for the
    // discount, prepaid-card and signed-for columns also whether any bill has one.
    const auto money = [&](const char* column) {
        return exactSum(d, exactRound(d, std::string("coalesce(o.") + column + ", 0)", ad));
    };
    // Counts the bills with a value other than zero, because a total can hide them: discounts of
    // 50 and -50 add up to zero, yet the row should still appear.
    const auto anyOf = [](const char* column) {
        return std::string("SUM(CASE WHEN coalesce(o.") + column + ", 0) <> 0 THEN 1 ELSE 0 END)";
    };
    // The order here fixes the result positions: column i of this list is read from position i +
    // 1, after the bill count.
    const char* sums[] = {"tax",    "tamount", "cashpay", "discount", "billpay", "pcardpay",
                          "crdpay", "othpay1", "othpay2", "othpay3",  "debtamt", "retcash"};
    std::string select = "SELECT count(*)";
    for (const char* column : sums)
        select += ", " + money(column);
    select += ", " + anyOf("discount") + ", " + anyOf("pcardpay") + ", " + anyOf("debtamt");
    // The second statement needs its own set of values; those of the class query must not remain
    // in front of them.
    params.clear();
    const std::string where = billFilter(params);
    auto cur = c.query(select + " FROM outp o WHERE " + where, params);
    // An aggregate without GROUP BY gives exactly one row, even for a day without bills, so the
    // result of next() needs no test.
    cur->next();
    const std::int64_t billCount = db::asInt(cur->value(0));
    std::map<std::string, Decimal> sum;
    for (int i = 0; i < int(std::size(sums)); ++i)
        sum[sums[i]] = decimalOf(cur->value(i + 1));
    // The three flags follow the count and the twelve sums, so they are read from positions 13, 14
    // and 15.
    const int at = 1 + int(std::size(sums));
    const bool anyDiscount = db::asInt(cur->value(at)) > 0;
    const bool anyPrepaidCard = db::asInt(cur->value(at + 1)) > 0;
    const bool anySigned = db::asInt(cur->value(at + 2)) > 0;
    cur.reset();

    // Prepaid income and instalments are whole-day figures: no shift applies to them.
    Decimal prepaid;
    // The server is asked only when both settings are on. A failure ends the whole report rather
    // than printing it without this income; stop_ then already holds the reason.
    if (on(marks::prepaid_wizard) && on(marks::cloud_prepaid_wizard)) {
        const auto income =
            prepaidIncome(QDate::fromString(QString::fromStdString(day), Qt::ISODate), ad, stop_);
        if (!income)
            return;
        prepaid = *income;
    }
    const bool instalments = on(marks::installment_wizard) && on(marks::daily_installment);
    Decimal paidIn;
    if (instalments)
        paidIn = decimalOf(c.scalar("SELECT " + exactSum(d, "amount") +
                                        " FROM instpitem WHERE paydate = ? AND paymark = 1",
                                    {day})
                               .value_or(db::Value{}));

    // Having no class, no bill, no prepaid income and no instalment leaves the table empty, so the
    // no-data message is given instead of a page of zeros.
    if (classes.empty() && billCount == 0 && prepaid.isZero() && paidIn.isZero())
        return;

    const std::string insert =
        "INSERT INTO " + table + " (rem, tradeqty, amount, pointqty, gmark) VALUES (?, ?, ?, ?, ?)";
    const auto row = [&](const std::string& rem, const Decimal& qty, const Decimal& amount,
                         const Decimal& points, const char* gmark) {
        c.exec(insert, {rem, qty, amount, points, std::string(gmark)});
    };
    // A separator row has no label, zero figures and gmark 1; the other rows leave gmark empty.
    const auto rule = [&] { row({}, {}, {}, {}, "1"); };
    const auto figure = [&](const std::string& rem, const Decimal& amount) {
        row(rem, {}, amount, {}, "");
    };
    for (const ClassRow& k : classes)
        row(k.kind, k.qty, k.amount, k.points, "");
    rule();
    // The number of bills goes into the quantity column, unlike the figures below, which use the
    // amount column.
    row("銷售張數", Decimal(billCount), {}, {}, "");
    figure("稅    額", sum["tax"]);
    figure("銷售總額", sum["tamount"]);
    rule();
    const auto tender = [&](const std::string& rem, const Decimal& amount, bool shown) {
        if (shown)
            figure(rem, amount);
    };
    const auto other = [](const core::MarkPos& name) {
        return core::mark(name).trimmed().toStdString() + "金額";
    };
    // Most tenders are left out when their total is zero. Discount, prepaid card and signed-for
    // amounts instead depend on whether any bill has one.
    tender("收現金額", sum["cashpay"], !sum["cashpay"].isZero());
    tender("折讓金額", sum["discount"], anyDiscount);
    tender("禮券金額", sum["billpay"], !sum["billpay"].isZero());
    tender("預付卡金額", sum["pcardpay"], anyPrepaidCard);
    tender("刷卡金額", sum["crdpay"], !sum["crdpay"].isZero());
    tender(other(marks::tender_other1_name), sum["othpay1"], !sum["othpay1"].isZero());
    tender(other(marks::tender_other2_name), sum["othpay2"], !sum["othpay2"].isZero());
    tender(other(marks::tender_other3_name), sum["othpay3"], !sum["othpay3"].isZero());
    tender("簽帳金額", sum["debtamt"], anySigned);
    tender("預收收入", prepaid, on(marks::prepaid_wizard) && !prepaid.isZero());
    tender("找零金額", sum["retcash"], !sum["retcash"].isZero());
    // Shown whenever the instalment settings are on, even with an amount of zero.
    tender("分期付款", paidIn, instalments);
    figure("合計儲值", added);
    figure("合計扣點", used);
    // Taken from the first company row by titleno; an empty value stands in when there is none.
    const Decimal pettycash = decimalOf(
        c.scalar("SELECT pettycash FROM company ORDER BY titleno LIMIT 1").value_or(db::Value{}));
    figure("零用金", pettycash);
    // Cash received less change given, plus petty cash and any instalments: 5000 - 200 + 1000 +
    // 300 gives 6100. Prepaid income has its own row above and is not part of this sum.
    figure("錢櫃現金(含零用金)",
           sum["cashpay"] - sum["retcash"] + pettycash + (instalments ? paidIn : Decimal{}));
    rule();
}

core::Message Pdateclass2::noRowsMessage() const
{
    // Reports why the latest fill wrote nothing: no data for the day, or a failed prepaid server
    // or query.
    return stop_;
}

QVariantMap Pdateclass2::outputValues() const
{
    return {{QStringLiteral("dDate"), QString::fromStdString(isoDate(date))},
            {QStringLiteral("lcSchno"), shift->text().trimmed()}};
}

void registerPdateclass2()
{
    framework::registerFormClass<Pdateclass2>(QStringLiteral("pdateclass2"));
}

} // namespace memberpos::reports
