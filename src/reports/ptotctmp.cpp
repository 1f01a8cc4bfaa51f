/*
 * Turns the window's pickers into a PointTotalsFilter and leaves the query and the totals to
 * fillPointTotals. The shared card, member and period controls are built by addCardMemberPeriod
 * and kept in the public fields, which fill and outputValues read back.
 */
#include "reports/ptotctmp.h"

#include "framework/form_class.h"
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
    ReportSetup s = gridReport(QStringLiteral("ptotctmp"), msg::ptotctmpCaption, msg::ptotctmpTitle,
                               17, QLatin1String(kLayout));
    // The field list comes from the same module as fillPointTotals, which fills the table, so the
    // two have to stay in agreement.
    s.fields = pointTotalsFields();
    return s;
}

} // namespace

Ptotctmp::Ptotctmp(QWidget* parent, const QVariantList& args)
    : ReportScreen(ptotctmpSetup(), parent)
{
    const CardMemberPeriod filters =
        addCardMemberPeriod(QStringLiteral("日期  從"), QStringLiteral("統計方式"),
                            {core::text(msg::byGoods), core::text(msg::byMember)});
    cards = filters.cards;
    members = filters.members;
    dates = filters.dates;
    sort = filters.sort;
    // The first two captions are neutral because a row is a goods item or a member, depending on
    // the option.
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
    // Id 2 is the second label given in the constructor, byMember; any other id totals by goods
    // item.
    f.byMember = sort->checkedId() == 2;
    fillPointTotals(c, table, f);
}

QVariantMap Ptotctmp::outputValues() const
{
    // The braces pass the controls by position, so their order matters.
    return cardMemberPeriodValues({cards, members, dates, sort});
}

void registerPtotctmp()
{
    framework::registerFormClass<Ptotctmp>(QStringLiteral("ptotctmp"));
}

} // namespace memberpos::reports
