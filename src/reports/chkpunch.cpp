/*
 * Builds a grid inquiry on the ReportScreen frame from three parts that share one set of field
 * names: the work table's fields, the INSERT that fills it and the grid's columns. The constructor
 * adds the date and staff filters, sets the columns and opens the screen. fill() turns the filters
 * into one INSERT ... SELECT from tsclasslog into the table it is given, and outputValues() hands
 * out the same filter texts.
 */
#include "reports/chkpunch.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "reports/messages.h"
#include "touchkit/form_parts.h"

#include <QLineEdit>

namespace memberpos::reports {

namespace {

// A field added here also needs its place in the INSERT of fill(), and a GridColumn if it is to be
// seen.
ReportSetup chkpunchSetup()
{
    ReportSetup s = gridReport(QStringLiteral("chkpunch"), msg::chkpunchCaption,
                               msg::chkpunchCaption, 31, QStringLiteral("rpchkpunch"));
    s.showsToolbar = true;
    s.fields = {QStringLiteral("salesno C(10)"),  QStringLiteral("salesname C(10)"),
                QStringLiteral("datadate D"),     QStringLiteral("mtime C(10)"),
                QStringLiteral("mltime C(10)"),   QStringLiteral("ovmtime C(10)"),
                QStringLiteral("ovmltime C(10)"), QStringLiteral("mhour N(10,2)"),
                QStringLiteral("ovmhour N(10,2)")};
    s.width = 1000;
    return s;
}

// An hours column: two decimals, as the clock stores them.
GridColumn hours(const char* field, const char* header)
{
    GridColumn c{QLatin1String(field), QString::fromUtf8(header), 100};
    // The lambda runs after this function has returned, so it keeps its own copy of the name. 7.5
    // hours read 7.50.
    const std::string name = field;
    c.compute = [name](const framework::PickRow& row) {
        return QString::fromStdString(db::asDecimal(row.value(name)).toString(2));
    };
    return c;
}

} // namespace

Chkpunch::Chkpunch(QWidget* parent, const QVariantList& args)
    : ReportScreen(chkpunchSetup(), parent)
{
    dates = addDateRange("pchoice_x1", QStringLiteral("出勤日期 從"));
    staff = addText("salesno", QStringLiteral("員工選擇"), 20, &staffPick);
    connect(staffPick, &QToolButton::clicked, this, &Chkpunch::pickStaff);
    setColumns({{QStringLiteral("salesno"), QStringLiteral("員工編號"), 100},
                {QStringLiteral("salesname"), QStringLiteral("員工名稱"), 120},
                {QStringLiteral("datadate"), QStringLiteral("日期"), 110},
                {QStringLiteral("mtime"), QStringLiteral("上班時間"), 100},
                {QStringLiteral("mltime"), QStringLiteral("下班時間"), 100},
                {QStringLiteral("ovmtime"), QStringLiteral("加班開始"), 100},
                {QStringLiteral("ovmltime"), QStringLiteral("加班結束"), 100},
                hours("mhour", "上班時數"),
                hours("ovmhour", "加班時數")});
    // Comes last, once the filter fields and the columns exist.
    open(args);
}

void Chkpunch::pickStaff()
{
    const QString answer =
        framework::answerOf(framework::openForm(QStringLiteral("seeksales"), {QString()}, this));
    // A picker closed without a choice leaves the typed text alone; the focus returns to the field
    // either way.
    if (!answer.trimmed().isEmpty())
        staff->setText(answer.trimmed());
    staff->setFocus(Qt::OtherFocusReason);
}

void Chkpunch::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    // The values follow the order of the question marks: first date, last date, then the staff
    // text if there is one.
    std::vector<db::Value> params{isoDate(dates->xbeginno()), isoDate(dates->xendno())};
    std::string where = "t.datadate >= ? AND t.datadate <= ?";
    const QString prefix = staff->text().trimmed();
    if (!prefix.isEmpty()) {
        // The staff numbers that begin with the text: A1 takes A1, A10, A11 ...
        where +=
            " AND substr(coalesce(t.salesno, ''), 1, " + std::to_string(prefix.size()) + ") = ?";
        params.emplace_back(prefix.toStdString());
    }
    // The LEFT JOIN keeps records whose staff number has no sales row, with an empty name. Rows go
    // in by date, then staff number in MACHINE order, then clock-in time.
    c.exec("INSERT INTO " + table +
               " (salesno, salesname, datadate, mtime, mltime, ovmtime, ovmltime, mhour, "
               "ovmhour) SELECT t.salesno, coalesce(s.salesname, ''), t.datadate, t.mtime, "
               "t.mltime, t.ovmtime, t.ovmltime, t.mhour, t.ovmhour FROM tsclasslog t LEFT JOIN "
               "sales s ON s.salesno = t.salesno WHERE " +
               where + " ORDER BY t.datadate, " + d.machineOrder("t.salesno") + ", t.mtime",
           params);
}

QVariantMap Chkpunch::outputValues() const
{
    return {{QStringLiteral("ldBdate"), dates->xbeginno()->text()},
            {QStringLiteral("ldEdate"), dates->xendno()->text()},
            {QStringLiteral("lcSalesno"), staff->text().trimmed()}};
}

void registerChkpunch()
{
    framework::registerFormClass<Chkpunch>(QStringLiteral("chkpunch"));
}

} // namespace memberpos::reports
