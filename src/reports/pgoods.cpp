/*
 * Copies the goods rows that pass the code range and the optional kind into the work table, whose
 * fields are read from the goods table itself. The report type does not affect which rows are
 * taken; it selects the layout and title from kTypes at output. The constructor creates the
 * filters first and opens the screen last, since fill, layoutName and outputValues all read those
 * widgets.
 */
#include "reports/pgoods.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "reports/distinct_pick.h"
#include "reports/keyrange.h"
#include "reports/listfields.h"
#include "reports/messages.h"

#include <QButtonGroup>
#include <QLineEdit>

namespace memberpos::reports {

namespace {

constexpr int kGoodnoWidth = 20;
// Used for both the comparison in fill and the kind handed to the layout, so the two agree on how
// much of the kind counts.
constexpr int kKindWidth = 10; // the part of a kind the list compares

struct ReportType {
    const char* caption;
    const char* layout;
    const char* title;
};
// The position matters: the captions are added in this order, and button id n selects entry n - 1.
// A new entry also needs the upper bound 6 in layoutName and outputValues raised.
constexpr ReportType kTypes[] = {
    {"一般表格", "rpgoods", "貨品基本資料表"}, {"規格表", "rpgood1", "貨品規格表"},
    {"圖片表", "rpgood3", "貨品圖片表"},       {"單價表", "rpgood4", "貨品單價表"},
    {"成本表", "rpgood5", "貨品成本表"},       {"圖片表(含成本)", "rpgood6", "貨品成本圖片表"},
};

ReportSetup pgoodsSetup()
{
    ReportSetup s = directReport(QStringLiteral("pgoods"), msg::pgoodsCaption, msg::pgoodsTitle, 0,
                                 QStringLiteral("rpgoods"), 900);
    s.countsPages = true;
    return s;
}

// The last argument makes leftJustified cut text longer than the width, so the result has exactly
// that many characters.
QString padded(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

} // namespace

Pgoods::Pgoods(QWidget* parent, const QVariantList& args) : ReportScreen(pgoodsSetup(), parent)
{
    fields_ = tableFieldDefinitions(session().connection(), "goods");
    goods = addCodeRange("pchoice_w1", QStringLiteral("品項代號 從"), "goods", "goodno", "goodn",
                         "seekgood", kGoodnoWidth);
    kind = addText("kindno", QStringLiteral("類　　別"), 25, &kindPick);
    QStringList captions;
    for (const ReportType& t : kTypes)
        captions << QString::fromUtf8(t.caption);
    reportType = addOptions("opkey1", QStringLiteral("報表類型"), captions);
    // Connected after addText, which fills in kindPick through the pointer it is given.
    connect(kindPick, &QToolButton::clicked, this, [this] {
        pickDistinctInto(this, kind, QStringLiteral("goods"), QStringLiteral("kindno"),
                         QStringLiteral("lookkind"), true);
    });
    open(args);
}

void Pgoods::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> params;
    std::string where = "1 = 1";
    // The range adds its condition and values together, and the kind follows it in both, so the
    // values stay in placeholder order.
    andRange(where, params, d, "g.goodno", kGoodnoWidth, goods, Bound::Padded);
    // A typed ABCDEFGHIJKL becomes ABCDEFGHIJ and finds the stored kinds that share those ten
    // characters. A blank entry adds no condition, so goods without a kind are listed too.
    const QString k = padded(kind->text(), kKindWidth).trimmed();
    if (!k.isEmpty()) {
        // The first 10 characters of the kind, as typed and as stored.
        where += " AND rtrim(substr(coalesce(g.kindno, ''), 1, 10)) = ?";
        params.emplace_back(k.toStdString());
    }
    // Both column lists come from tableFieldNames on the same table, which keeps the source and
    // target columns in step.
    c.exec("INSERT INTO " + table + " (" + tableFieldNames(c, "goods").toStdString() + ") SELECT " +
               tableFieldNames(c, "goods", QStringLiteral("g.")).toStdString() +
               " FROM goods g WHERE " + where + " ORDER BY " + d.machineOrder("g.goodno"),
           params);
}

core::Message Pgoods::noRowsMessage() const
{
    return msg::noSuchData;
}

QString Pgoods::layoutName() const
{
    // checkedId is -1 when no button is checked. The bound turns that into type 1, so the index
    // stays within the six entries.
    const int type = qBound(1, reportType->checkedId(), 6);
    return QString::fromUtf8(kTypes[type - 1].layout);
}

QVariantMap Pgoods::outputValues() const
{
    // Bounded as in layoutName, so the number, title and layout name handed over describe the same
    // type.
    const int type = qBound(1, reportType->checkedId(), 6);
    return {{QStringLiteral("cBgoodno"), padded(beginText(goods), kGoodnoWidth)},
            {QStringLiteral("cEgoodno"), padded(endText(goods), kGoodnoWidth)},
            {QStringLiteral("cKindno"), padded(kind->text(), kKindWidth)},
            {QStringLiteral("lnOpkey1"), type},
            {QStringLiteral("cPtype"), QString::fromUtf8(kTypes[type - 1].title)},
            {QStringLiteral("lcptype"), layoutName()}};
}

void registerPgoods()
{
    framework::registerFormClass<Pgoods>(QStringLiteral("pgoods"));
}

} // namespace memberpos::reports
