#include "reports/psaleshare.h"

#include "core/settings_catalogue.h"
#include "core/settings_positions.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "platform/db/session.h"
#include "reports/keyrange.h"
#include "reports/linefields.h"
#include "reports/messages.h"

#include <QButtonGroup>
#include <QLineEdit>

namespace memberpos::reports {

namespace {

namespace marks = core::marks;

constexpr int kStaffWidth = 10; // sales.salesno, outp.salesno

ReportSetup psaleshareSetup()
{
    return directReport(QStringLiteral("psaleshare"), msg::psaleshareTitle, msg::psaleshareTitle,
                        32, QStringLiteral("rpsaleshare1"), 860);
}

// The fields the report adds to those of the line, in the order the work table keeps them.
const QStringList& addedFields()
{
    static const QStringList f{
        QStringLiteral("schno C(10)"),      QStringLiteral("sendtype C(100)"),
        QStringLiteral("tamount N(14,4)"),  QStringLiteral("tradetime C(5)"),
        QStringLiteral("outmark N(1,0)"),   QStringLiteral("recpno2 C(10)"),
        QStringLiteral("goodname C(100)"),  QStringLiteral("salesno C(10)"),
        QStringLiteral("scost N(14,4)"),    QStringLiteral("avgcost N(14,4)"),
        QStringLiteral("pointtype I"),      QStringLiteral("srate N(11,4)"),
        QStringLiteral("salesname C(20)"),  QStringLiteral("totamo N(14,4)"),
        QStringLiteral("totpoint N(14,4)"), QStringLiteral("totcost N(14,4)"),
        QStringLiteral("totrate N(14,4)")};
    return f;
}

QString fieldName(const QString& definition)
{
    return definition.section(u' ', 0, 0);
}

} // namespace

Psaleshare::Psaleshare(QWidget* parent, const QVariantList& args)
    : ReportScreen(psaleshareSetup(), parent)
{
    dates = addDateRange("pchoice_x1", QStringLiteral("交易日期 從"));
    // The staff pickers start from an empty number, and one closed without a choice
    // empties its end of the range (no limit on that side).
    staff = addCodeRange("pchoice_w1", QStringLiteral("員工代號 從"), "sales", "salesno", "salesn",
                         "seeksales", 0, framework::WhenClosed::Empty);
    staff->xbeginno()->setMaxLength(kStaffWidth);
    staff->xendno()->setMaxLength(kStaffWidth);
    layoutChoice = addOptions("opkey1", QStringLiteral("報表格式"),
                              {QStringLiteral("明細"), QStringLiteral("總表")});
    QStringList added;
    for (const QString& f : addedFields())
        added << fieldName(f);
    carriedFields(session().connection(), "opitem", added, fields_, lineFields_);
    fields_ << addedFields();
    open(args);
}

int Psaleshare::reportType() const
{
    return layoutChoice->checkedId() == 2 ? 2 : 1;
}

// 0 the goods' standard cost, 1 their average cost: a setting whose number is 0 (a blank
// too) is the standard cost, any other the average.
int Psaleshare::costBasis()
{
    return core::markChar(marks::commission_cost_basis).digitValue() > 0 ? 1 : 0;
}

void Psaleshare::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    const int dec = amountDecimals();
    std::vector<db::Value> params{std::int64_t{costBasis()}, isoDate(dates->xbeginno()),
                                  isoDate(dates->xendno())};
    std::string where = "coalesce(o.outmark, 0) <> 1 AND i.tradedate >= ? AND i.tradedate <= ?";
    andRange(where, params, d, "o.salesno", kStaffWidth, staff);

    // Every line taken, with its bill, its goods item and its staff member. A line whose
    // goods item is gone counts at its own recorded cost with no points value.
    const std::string lines =
        "SELECT i.*, o.schno AS bschno, o.sendtype AS bsendtype, o.tamount AS btamount, "
        "o.tradetime AS btradetime, o.outmark AS boutmark, o.recpno AS brecpno, o.salesno AS "
        "bsalesno, coalesce(g.goodname, '') AS gname, CASE WHEN g.goodno IS NULL THEN i.cost "
        "ELSE g.scost END AS gscost, CASE WHEN g.goodno IS NULL THEN i.cost ELSE g.cost END AS "
        "gavgcost, CASE WHEN g.goodno IS NULL THEN 1 ELSE g.pointtype END AS gpointtype, "
        "coalesce(s.srate, 0) AS srrate, coalesce(s.salesname, '') AS srname FROM "
        "opitem i JOIN outp o ON o.tradeno = i.tradeno LEFT JOIN goods g ON g.goodno = i.goodno "
        "LEFT JOIN sales s ON s.salesno = o.salesno WHERE " +
        where;
    // Amount, points value and cost, each rounded to the amount decimals; the cost basis is
    // the statement's first parameter.
    const std::string valued =
        "SELECT l.*, " + exactProduct(d, "l.tradeqty", "l.saleprice", dec) +
        " AS vamo, CASE WHEN l.gpointtype = 3 THEN " +
        exactProduct(d, "-(l.tradeqty)", "l.pointqty", dec) + " ELSE 0 END AS vpoint, " +
        exactProduct(d, "l.tradeqty", "CASE WHEN ? = 0 THEN l.gscost ELSE l.gavgcost END", dec) +
        " AS vcost FROM (" + lines + ") l";
    // The commission: the margin at the staff member's rate in percent.
    const std::string commission = "SELECT v.*, " +
                                   exactProduct(d, "v.vamo + v.vpoint - v.vcost",
                                                exactProduct(d, "v.srrate", "0.01", 6), dec) +
                                   " AS vrate FROM (" + valued + ") v";

    std::string carried, carriedInto;
    for (const QString& f : lineFields_) {
        carried += "r." + f.toStdString() + ", ";
        carriedInto += f.toStdString() + ", ";
    }
    const std::string added =
        "schno, sendtype, tamount, tradetime, outmark, recpno2, goodname, salesno, scost, "
        "avgcost, pointtype, srate, salesname, totamo, totpoint, totcost, totrate";
    const std::string taken = scratch(fields_);
    c.exec("INSERT INTO " + taken + " (" + carriedInto + added + ") SELECT " + carried +
               "r.bschno, r.bsendtype, r.btamount, r.btradetime, r.boutmark, r.brecpno, r.gname, "
               "r.bsalesno, r.gscost, r.gavgcost, r.gpointtype, r.srrate, r.srname, r.vamo, "
               "r.vpoint, r.vcost, r.vrate FROM (" +
               commission + ") r ORDER BY " + d.machineOrder("r.bsalesno") + ", r.tradedate, " +
               d.machineOrder("r.tradeno") + ", r.line_no, r.pkno",
           params);
    lines_ = db::asInt(c.scalar("SELECT count(*) FROM " + taken).value_or(db::Value{})) > 0;

    // Only commissions above 0 are reported, after the no-data test above.
    std::string names;
    for (const QString& f : fields_)
        names += (names.empty() ? "" : ", ") + fieldName(f).toStdString();
    const std::string order =
        d.machineOrder("salesno") + ", tradedate, " + d.machineOrder("tradeno") + ", line_no, pkno";
    if (reportType() == 1) {
        c.exec("INSERT INTO " + table + " (" + names + ") SELECT " + names + " FROM " + taken +
               " WHERE totrate > 0 ORDER BY " + order);
        return;
    }
    // One row per staff member: the four sums, every other field from the member's first
    // row in the order above.
    std::string firstRow;
    for (const QString& f : fields_) {
        const QString n = fieldName(f);
        const bool summed =
            n == u"totamo" || n == u"totpoint" || n == u"totcost" || n == u"totrate";
        firstRow += (firstRow.empty() ? "" : ", ") +
                    (summed ? "t." + n.toStdString() : "f." + n.toStdString());
    }
    c.exec("INSERT INTO " + table + " (" + names + ") SELECT " + firstRow +
           " FROM (SELECT salesno AS "
           "tsalesno, " +
           exactSum(d, "totamo") + " AS totamo, " + exactSum(d, "totpoint") + " AS totpoint, " +
           exactSum(d, "totcost") + " AS totcost, " + exactSum(d, "totrate") + " AS totrate FROM " +
           taken +
           " WHERE totrate > 0 GROUP BY salesno) t JOIN (SELECT w.*, "
           "ROW_NUMBER() OVER (PARTITION BY w.salesno ORDER BY w.tradedate, " +
           d.machineOrder("w.tradeno") + ", w.line_no, w.pkno) AS nth FROM " + taken +
           " w WHERE w.totrate > 0) f ON f.salesno = t.tsalesno AND f.nth = 1 ORDER BY " +
           d.machineOrder("t.tsalesno"));
}

bool Psaleshare::found(db::Connection&, const std::string&)
{
    return lines_;
}

core::Message Psaleshare::noRowsMessage() const
{
    return msg::psaleshareNoData;
}

QString Psaleshare::layoutName() const
{
    return reportType() == 2 ? QStringLiteral("rpsaleshare2") : QStringLiteral("rpsaleshare1");
}

QVariantMap Psaleshare::outputValues() const
{
    return {{QStringLiteral("ldBdate"), QString::fromStdString(isoDate(dates->xbeginno()))},
            {QStringLiteral("ldEdate"), QString::fromStdString(isoDate(dates->xendno()))},
            {QStringLiteral("lcBsalesno"), staff->xbeginno()->text()},
            {QStringLiteral("lcEsalesno"), staff->xendno()->text()},
            {QStringLiteral("lnRtype"), reportType()},
            {QStringLiteral("lnCosttype"), costBasis()}};
}

void registerPsaleshare()
{
    framework::registerFormClass<Psaleshare>(QStringLiteral("psaleshare"));
}

} // namespace memberpos::reports
