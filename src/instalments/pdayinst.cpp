/*
 * Builds a list of instalment periods for the report toolbar from filters set on a touch window.
 * On a run, report() takes a snapshot of the controls through filters(), hands it to periodRows(),
 * and passes the finished rows with the heading values to the layout. periodRows() works from a
 * connection and the filters alone and uses no window state. Card columns are cleared and masked
 * inside it, so the rows report() receives are already masked. The event filter keeps track of the
 * field that the on-screen keyboard writes into.
 */
#include "instalments/pdayinst.h"

#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "input/adjustwindow.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "input/rangepictures.h"
#include "input/touchwidgets.h"
#include "instalments/card_data.h"
#include "instalments/messages.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <tuple>

#include <algorithm>

namespace memberpos::instalments {

namespace marks = core::marks;

namespace {

// Shared by the foot toolbar, the report output and the adjust-window registration, which must all
// name the same layout.
constexpr char kLayout[] = "rpdayinst";

// The names are matched to the values by position: the order and the count of 18 must follow the
// SELECT list and the read loop in periodRows().
const char* const kColumns[] = {"tradeno", "tradedate", "month",  "goodno",   "amount",   "rem",
                                "pkno",    "ctmno",     "cardno", "paymark",  "paydate",  "pincode",
                                "validay", "ctmname",   "tel1",   "addressc", "goodname", "kindno"};

} // namespace

// Filters in SQL but finishes the order in memory, because the second sort key, the clear card
// number, exists only after clearCardData() has run on the fetched value.
report::VectorRows periodRows(db::Connection& c, const PeriodFilters& f)
{
    const db::Dialect& d = c.dialect();
    // The order follows the placeholders in the WHERE text: two dates, then the member range, then
    // the goods range. Members come before goods here, although the window shows goods first.
    // Swapping a pair would still run but would compare keys with the wrong column.
    std::vector<db::Value> params{
        f.from.toString(Qt::ISODate).toStdString(), f.to.toString(Qt::ISODate).toStdString(),
        framework::paddedKey(f.membersFrom, 10),    framework::paddedKey(f.membersTo, 10),
        framework::paddedKey(f.goodsFrom, 20),      framework::paddedKey(f.goodsTo, 20)};
    std::string where = "p.tradedate BETWEEN ? AND ? AND " +
                        framework::keyWithin(d, "p.ctmno", 10) + " AND " +
                        framework::keyWithin(d, "p.goodno", 20);
    // Any value other than 1 or 2 adds no condition and so lists all periods. A NULL paymark
    // satisfies neither comparison, so such a period appears only in the unfiltered list.
    if (f.paid == 1)
        where += " AND p.paymark = 1";
    else if (f.paid == 2)
        where += " AND p.paymark <> 1";
    const QString kind = f.kind.trimmed();
    if (!kind.isEmpty()) {
        // A kind takes in the longer kinds that begin with it; a period without its goods
        // row has no kind and drops out.
        where += " AND substr(g.kindno, 1, " + std::to_string(kind.size()) + ") = ?";
        // Added last because its placeholder ends the WHERE text. For the kind "A1" the condition
        // reads substr(g.kindno, 1, 2) = ?, which matches "A1" and "A105" but not "A2". The typed
        // text is bound; just its length goes into the SQL.
        params.emplace_back(kind.toStdString());
    }
    // The left joins keep a period whose member, plan or goods row is absent, and coalesce gives
    // it empty text in those columns.
    auto r = c.query(
        "SELECT p.tradeno, p.tradedate, p.month, p.goodno, p.amount, p.rem, p.pkno, p.ctmno, "
        "p.cardno, p.paymark, p.paydate, coalesce(h.pincode, ''), coalesce(h.validay, ''), "
        "coalesce(m.ctmname, ''), coalesce(m.tel1, ''), coalesce(m.addressc, ''), "
        "coalesce(g.goodname, ''), coalesce(g.kindno, '') "
        "FROM instpitem p LEFT JOIN ctm m ON m.ctmno = p.ctmno "
        "LEFT JOIN instpay h ON h.tradeno = p.tradeno LEFT JOIN goods g ON g.goodno = p.goodno "
        "WHERE " +
            where + " ORDER BY p.tradedate",
        params);
    // Pairs the output values with their two sort keys. clearCard stays in this struct and is not
    // copied to the result.
    struct Row {
        QString due;
        QString clearCard;
        QVariantList values;
    };
    std::vector<Row> rows;
    while (r->next()) {
        Row row;
        for (int i = 0; i < 18; ++i) {
            const db::Value v = r->value(i);
            // Decimals and integers stay numeric for the layout; every other kind of value becomes
            // text.
            if (std::holds_alternative<text::Decimal>(v))
                row.values << std::get<text::Decimal>(v).toDouble();
            else if (std::holds_alternative<std::int64_t>(v))
                row.values << qlonglong(std::get<std::int64_t>(v));
            else
                row.values << QString::fromStdString(db::asText(v));
        }
        // Kept as text, and compared as text below, which is date order as long as the value is
        // written year first.
        row.due = row.values[1].toString();
        // The card data leave here masked; the clear number only orders the rows.
        row.clearCard = clearCardData(row.values[8].toString());
        // Positions 8, 11 and 12 are cardno, pincode and validay. The clear number must be saved
        // before position 8 is overwritten, or the sort would work on masked text. Moving a column
        // in the SELECT means moving these indexes too.
        row.values[8] = maskCardNumber(row.clearCard);
        row.values[11] = maskAll(clearCardData(row.values[11].toString()));
        row.values[12] = maskAll(clearCardData(row.values[12].toString()));
        rows.push_back(std::move(row));
    }
    // Rows equal in both keys, such as two periods of one card due on the same day, keep the order
    // in which the query returned them.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.due != b.due)
            return a.due < b.due;
        return a.clearCard < b.clearCard;
    });
    QStringList names;
    for (const char* n : kColumns)
        names << QLatin1String(n);
    report::VectorRows out(names);
    for (const Row& row : rows)
        out.append(row.values);
    return out;
}

Pdayinst::Pdayinst(QWidget* parent, const QVariantList& args)
    : TouchReport(QStringLiteral("pdayinst"), QStringLiteral("場地預約狀況表"),
                  QStringLiteral("會員刷卡明細"), parent)
{
    // The caption is the window's name in the operation log; the window has no title bar.
    constexpr int width = kWidth;
    makePeriod(QStringLiteral("付款期間 從"));
    const auto range = [this](const char* name, const QString& caption, const char* table,
                              const char* key, const char* tag, const char* picker, int from,
                              int to) {
        // Both ends of the range report their focus to eventFilter(), so the keyboard button can
        // write into whichever was used last.
        auto* r = framework::codeRange(this, name, caption, table, key, tag, picker, from, to);
        for (framework::Bgetkey* f : {r->xbeginno(), r->xendno()})
            f->installEventFilter(this);
        return r;
    };
    goods = range("pchoice_w1", QStringLiteral("品項代號 從"), "goods", "goodno", "goodn",
                  "seekgood", 1, 2);
    members =
        range("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn", "seekctm", 0, 2);
    auto* paidLabel = new QLabel(QStringLiteral("付款狀態"), this);
    paid = new framework::Opkey(this);
    paid->setObjectName(QStringLiteral("opkey1"));
    paid->setHorizontal(true);
    // The option number is the filter code: 1 paid, 2 unpaid, 3 all. periodRows() and the state
    // names in report() depend on this order, so the three must change together.
    paid->button(1)->setText(QStringLiteral("已付"));
    paid->button(2)->setText(QStringLiteral("未付"));
    paid->addOption(QStringLiteral("全部"));
    paid->setValue(1);
    auto* kindLabel = new QLabel(QStringLiteral("貨品類別"), this);
    kind = new QLineEdit(this);
    kind->setObjectName(QStringLiteral("kindno"));
    kind->setMaxLength(25);
    kind->installEventFilter(this);
    auto* kindHint = new QLabel(QStringLiteral("(空白表全部)"), this);
    // The date fields need the same focus tracking as the goods, member and kind fields; a field
    // without the filter would never become the keyboard's target.
    for (QLineEdit* f :
         {static_cast<QLineEdit*>(dates->xbeginno()), static_cast<QLineEdit*>(dates->xendno())})
        f->installEventFilter(this);

    makePeriodPicks(msg::calendar);
    // The widths given to the pickers, 20 for goods and 10 for members, are the widths to which
    // periodRows() pads the keys.
    std::tie(goodsFromPick, goodsToPick) =
        input::rangePickers(this, goods, "goodfrom", "goodto", msg::pick, "seekgood", 20,
                            framework::WhenClosed::Keep, {5, 20});
    std::tie(memberFromPick, memberToPick) =
        input::rangePickers(this, members, "ctmfrom", "ctmto", msg::pick, "seekctm", 10,
                            framework::WhenClosed::Keep, {5, 20});
    kindPick = touchkit::image(this, "kindpick", "search2.png", msg::pick);
    makeFoot(kLayout, msg::keyboard);

    constexpr int x = 16;
    int y = 64;
    // The returned y is where the next row starts, so rows added above push the later ones and the
    // foot down.
    y = touchkit::placeRangeRows({{dates, dateFromPick, dateToPick},
                                  {goods, goodsFromPick, goodsToPick},
                                  {members, memberFromPick, memberToPick}},
                                 x, y, width);
    touchkit::placeRow(y, 44, {{paidLabel, x, 96}, {paid, x + 100, 360}});
    y += 50;
    touchkit::placeRow(y, 44,
                       {{kindLabel, x, 96},
                        {kind, x + 100, 260},
                        {kindPick, x + 364, 64},
                        {kindHint, x + 436, 200}});
    y += 56;
    placeFoot(x, y);
    framework::startRanges({goods, members});
    // Both ends start on the same day, so an untouched window reports the periods due on that one
    // date.
    const QDate today = core::globals()._xtoday;
    dates->xbeginno()->setText(framework::shownDate(today));
    dates->xendno()->setText(framework::shownDate(today));

    connect(kindPick, &QToolButton::clicked, this, [this] {
        const std::optional<QString> chosen = framework::pickDistinctValue(
            session(), QStringLiteral("goods"), QStringLiteral("kindno"),
            QStringLiteral("lookkind"), this);
        // Closing the picker without a choice leaves the typed kind as it was; the focus returns
        // to the field in either case.
        if (chosen)
            kind->setText(chosen->trimmed());
        kind->setFocus(Qt::OtherFocusReason);
    });
    connect(keyboardImage, &QToolButton::clicked, this, [this] {
        // Null until one of the tracked fields has had the focus; until then the button does
        // nothing.
        if (lastInput_)
            input::keyboardInto(lastInput_);
    });
    openReport(args, kPdayinstRightsRow);
}

// Records the line edit that gained the focus and consumes nothing: the event goes on to the base
// filter. Pressing the keyboard button does not change the record, since a button is not a
// QLineEdit.
bool Pdayinst::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QLineEdit*>(watched))
            lastInput_ = w;
    return Stdforms::eventFilter(watched, e);
}

// Copies the key and kind texts as typed; padding and trimming are left to the code that uses
// them.
PeriodFilters Pdayinst::filters() const
{
    PeriodFilters f;
    f.from = framework::typedDate(dates->xbeginno()->text());
    f.to = framework::typedDate(dates->xendno()->text());
    f.goodsFrom = goods->xbeginno()->text();
    f.goodsTo = goods->xendno()->text();
    f.membersFrom = members->xbeginno()->text();
    f.membersTo = members->xendno()->text();
    // A value below 1 counts as 1, paid, so it cannot fall into the unfiltered case of
    // periodRows().
    f.paid = std::max(1, paid->value());
    f.kind = kind->text();
    return f;
}

void Pdayinst::report(const framework::ReportRequest& request)
{
    // Must come before filters() reads the fields: a refused lookup ends the run with no query
    // made.
    if (!framework::checkFocusedLookup())
        return;
    const PeriodFilters f = filters();
    report::VectorRows rows = periodRows(session().connection(), f);
    if (rows.rowCount() == 0) {
        core::msgbox(core::text(msg::reportNothingFound));
        return;
    }
    QVariantMap values;
    values.insert(QStringLiteral("cqtydec"), core::mark(marks::qty_decimals));
    values.insert(QStringLiteral("cpridec"), core::mark(marks::price_decimals));
    values.insert(QStringLiteral("camodec"), core::mark(marks::amount_decimals));
    values.insert(QStringLiteral("ldBdate"), framework::shownDate(f.from));
    values.insert(QStringLiteral("ldEdate"), framework::shownDate(f.to));
    // The range limits are padded just as the query pads them, so the heading names the limits
    // that were really applied.
    values.insert(QStringLiteral("lcBgoodno"),
                  QString::fromStdString(framework::paddedKey(f.goodsFrom, 20)));
    values.insert(QStringLiteral("lcEgoodno"),
                  QString::fromStdString(framework::paddedKey(f.goodsTo, 20)));
    values.insert(QStringLiteral("lcBctmno"),
                  QString::fromStdString(framework::paddedKey(f.membersFrom, 10)));
    values.insert(QStringLiteral("lcEctmno"),
                  QString::fromStdString(framework::paddedKey(f.membersTo, 10)));
    values.insert(QStringLiteral("cKindno1"), f.kind.trimmed());
    static const char* const kStates[] = {"已付", "未付", "全部"};
    // The code is one-based and the array zero-based: 2 gives index 1, "未付". Codes above 3 clamp
    // to "全部", which agrees with periodRows() adding no condition for them.
    values.insert(QStringLiteral("lcPtype"),
                  QString::fromUtf8(kStates[std::clamp(f.paid, 1, 3) - 1]));
    touchkit::outputReport(this, request, kLayout, rows, values);
}

void registerPdayinst()
{
    framework::registerFormClass<Pdayinst>(QStringLiteral("pdayinst"));
    input::registerAdjustWindow({QStringLiteral("scr_pdayinst"), true, {QLatin1String(kLayout)}});
}

} // namespace memberpos::instalments
