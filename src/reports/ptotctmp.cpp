#include "reports/ptotctmp.h"

#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "reports/messages.h"
#include "reports/point_totals.h"

#include <QButtonGroup>

namespace memberpos::reports {

namespace {

constexpr char kLayout[] = "rptotctmp";

ReportSetup ptotctmpSetup()
{
    ReportSetup s;
    s.name = QStringLiteral("ptotctmp");
    s.caption = msg::ptotctmpCaption;
    s.title = msg::ptotctmpTitle;
    s.rightsRow = 17;
    s.layout = QLatin1String(kLayout);
    s.fields = pointTotalsFields();
    return s;
}

} // namespace

Ptotctmp::Ptotctmp(QWidget* parent, const QVariantList& args)
    : ReportScreen(ptotctmpSetup(), parent)
{
    cards = addCodeRange("pchoice_w1", QStringLiteral("卡　　號 從"), "vipcnast", "vipno",
                         "vipcnastn", "seekvipcnast", 40);
    members = addCodeRange("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", 10);
    dates = addDateRange("pchoice_x1", QStringLiteral("日期  從"));
    sort = addOptions("opkey1", QStringLiteral("統計方式"),
                      {core::text(msg::byGoods), core::text(msg::byMember)});
    setColumns({{QStringLiteral("goodno"), QStringLiteral("代號"), 160},
                {QStringLiteral("goodname"), QStringLiteral("名稱"), 260},
                {QStringLiteral("pointqty"), QStringLiteral("餘額點數"), 120, Picture::Quantity},
                {QStringLiteral("addpoint"), QStringLiteral("儲值點數"), 120, Picture::Quantity},
                {QStringLiteral("usepoint"), QStringLiteral("使用點數"), 120, Picture::Quantity},
                {QStringLiteral("amount"), QStringLiteral("消費金額"), 140, Picture::Amount}});
    open(args);
}

void Ptotctmp::fill(db::Connection& c, const std::string& table)
{
    PointTotalsFilter f;
    f.cardFrom = beginText(cards);
    f.cardTo = endText(cards);
    f.memberFrom = beginText(members);
    f.memberTo = endText(members);
    f.dateFrom = isoDate(dates->xbeginno());
    f.dateTo = isoDate(dates->xendno());
    f.byMember = sort->checkedId() == 2;
    fillPointTotals(c, table, f);
}

QVariantMap Ptotctmp::outputValues() const
{
    return {{QStringLiteral("lcBvipno"), beginText(cards).trimmed()},
            {QStringLiteral("lcEvipno"), endText(cards).trimmed()},
            {QStringLiteral("lcBctmno"), beginText(members).trimmed()},
            {QStringLiteral("lcEctmno"), endText(members).trimmed()},
            {QStringLiteral("ldBdate"), QString::fromStdString(isoDate(dates->xbeginno()))},
            {QStringLiteral("ldEdate"), QString::fromStdString(isoDate(dates->xendno()))},
            {QStringLiteral("lnSort"), sort->checkedId()}};
}

void registerPtotctmp()
{
    framework::registerForm(
        QStringLiteral("ptotctmp"),
        [](QWidget* parent, const QVariantList& args) { return new Ptotctmp(parent, args); });
}

} // namespace memberpos::reports
