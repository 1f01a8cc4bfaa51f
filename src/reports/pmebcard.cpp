/*
 * Selects members by creation date, member code and staff code and copies their whole ctm rows
 * into the work table in member order. The paper choice has no part in that selection; layoutName
 * reads it to pick one of two layouts. Registration sets up both the form and an adjust window
 * that offers the same two layouts.
 */
#include "reports/pmebcard.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "reports/keyrange.h"
#include "reports/listfields.h"
#include "reports/messages.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

namespace memberpos::reports {

namespace {

constexpr int kCodeWidth = 10;

ReportSetup pmebcardSetup()
{
    return directReport(QStringLiteral("pmebcard"), msg::pmebcardCaption, msg::pmebcardTitle, 5,
                        QStringLiteral("rpmebcard1"), 900);
}

} // namespace

Pmebcard::Pmebcard(QWidget* parent, const QVariantList& args)
    : ReportScreen(pmebcardSetup(), parent)
{
    // The work table takes its fields from ctm, the table whose field names fill uses for both
    // sides of its INSERT.
    fields_ = tableFieldDefinitions(session().connection(), "ctm");
    members = addCodeRange("pchoice_w1", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", kCodeWidth);
    staff = addCodeRange("pchoice_w2", QStringLiteral("業務代號 從"), "sales", "salesno", "salesn",
                         "seeksales", kCodeWidth);
    staff->xbeginno()->pdispvalue = 0; // blank: members without a staff number too
    dates = addDateRange("pchoice_x1", QStringLiteral("建檔日期 從"));
    // The order fixes the ids: layoutName takes id 2 as the A4 sheet.
    paper = addOptions("opkey1", QStringLiteral("紙張格式"),
                       {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙")});
    // The layout each paper takes, beside its choice.
    const QStringList notices{QStringLiteral("1排(9*6)cm, 版面配置(9*6)cm"),
                              QStringLiteral("2排(9*5cm,前留1.8cm), 版面配置(A4)")};
    auto* notice = new QLabel(QStringLiteral("連續標籤紙: ") + notices[0] +
                                  QStringLiteral("\nA4 標籤紙: ") + notices[1],
                              this);
    notice->setObjectName(QStringLiteral("papernotice"));
    notice->setIndent(102);
    addFilterRow(notice, nullptr, nullptr);
    exportImage->hide(); // cards are printed, not exported
    open(args);
}

void Pmebcard::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    // The two dates come first because their placeholders open the condition. The ranges below
    // append their values after them, so a new condition must keep text and values in the same
    // order.
    std::vector<db::Value> params{isoDate(dates->xbeginno()), isoDate(dates->xendno())};
    // A blank last date takes only the members whose creation date is blank.
    std::string where = "coalesce(m.datadate, '') >= ? AND coalesce(m.datadate, '') <= ?";
    andRange(where, params, d, "m.ctmno", kCodeWidth, members, Bound::Padded);
    // A null staff number is compared as blank. Left null, it would fail every comparison and the
    // member would drop out even when the range admits blanks.
    andRange(where, params, d, "coalesce(m.salesno, '')", kCodeWidth, staff, Bound::Padded);
    c.exec("INSERT INTO " + table + " (" + tableFieldNames(c, "ctm").toStdString() + ") SELECT " +
               tableFieldNames(c, "ctm", QStringLiteral("m.")).toStdString() +
               " FROM ctm m WHERE " + where + " ORDER BY " + d.machineOrder("m.ctmno"),
           params);
}

QString Pmebcard::layoutName() const
{
    // Whatever is not id 2, including -1 for no choice, falls to the continuous stock, the layout
    // also named in the setup.
    return paper->checkedId() == 2 ? QStringLiteral("rpmebcard2") : QStringLiteral("rpmebcard1");
}

void registerPmebcard()
{
    framework::registerFormClass<Pmebcard>(QStringLiteral("pmebcard"));
    // Layouts and captions are parallel lists, so the entries must stay in the same order in both.
    input::registerAdjustWindow({QStringLiteral("scr_pmebcard"),
                                 true,
                                 {QStringLiteral("rpmebcard1"), QStringLiteral("rpmebcard2")},
                                 {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙")}});
}

} // namespace memberpos::reports
