/*
 * Gathers card point movements into a temporary work table and turns them into rows with a running
 * balance. Three fills write the table: part 1 the bill lines, part 2 the point-change notes, part
 * 0 the points before the period. They may run in any sequence, since the closing ORDER BY alone
 * decides the order of the rows, but all must be done before the table is read. The form only
 * collects the typed conditions, calls the gathering function and passes its rows on. Card and
 * member bounds take the same cut or padded form for the query and the headings, so the printed
 * range is the one compared.
 */
#include "booking/pdaypoint.h"

#include "booking/messages.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "input/keyboardtarget.h"
#include "input/rangepictures.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "platform/text/blanks.h"
#include "platform/text/rocdate.h"
#include "points/batch_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

namespace memberpos::booking {

namespace marks = core::marks;

namespace {

constexpr int kRightsRow = 44;
// Used for the pictures, the output and the adjust window alike, so that what is adjusted is the
// layout that prints.
constexpr char kLayout[] = "rpdaypoint";

// A card number bound as stored numbers are kept: without trailing blanks, at most the
// field's width. Stored numbers compare with it whole, so the key order of the card table
// serves the range.
std::string cardBound(const QString& typed)
{
    // The cut comes before the trim, so blanks that the cut leaves at the end go as well.
    return std::string(text::rightTrimmed(text::big5Cut(typed.toStdString(), kCardWidth)));
}

// The insert list and the read-back spell these names out, so a renamed column has to be changed
// in both. The list is built on the first call and the reference stays valid afterwards.
const std::vector<db::FieldDef>& workFields()
{
    using db::FieldType;
    // The period's points stay as the lines give them (quantity times points per unit),
    // so the change keeps six decimals.
    static const std::vector<db::FieldDef> fields{
        {"part", FieldType::Integer, 0, 0},     {"vipno", FieldType::Char, 40, 0},
        {"datadate", FieldType::Date, 0, 0},    {"ctmno", FieldType::Char, 10, 0},
        {"tradeno", FieldType::Char, 10, 0},    {"seqno", FieldType::Char, 15, 0},
        {"pkno", FieldType::Integer, 0, 0},     {"goodno", FieldType::Char, 20, 0},
        {"gamount", FieldType::Numeric, 14, 4}, {"change", FieldType::Numeric, 20, 6},
        {"ctmname", FieldType::Char, 50, 0},    {"goodname", FieldType::Char, 98, 0},
        {"vipkind", FieldType::Char, 20, 0}};
    return fields;
}

} // namespace

// The database collects and sorts; the balance is added up here row by row, because each row needs
// the sum of those before it. The returned rows are held in memory and no longer depend on the
// work table.
std::unique_ptr<report::VectorRows> pointMovementRows(db::Connection& c,
                                                      const PointMovementFilters& f)
{
    const db::Dialect& d = c.dialect();
    const std::string from = framework::isoText(f.from).toStdString();
    const std::string to = framework::isoText(f.to).toStdString();
    // The opening is dated one day before the period, which sorts it ahead of the card's
    // movements: a period from 2024-03-01 gives an opening of 2024-02-29.
    const std::string opening = framework::isoText(f.from.addDays(-1)).toStdString();
    const db::Value cardFrom{cardBound(f.cardFrom)};
    const db::Value cardTo{cardBound(f.cardTo)};
    // Padded to the width that keyWithin is given below, so that bounds and keys are compared at
    // one length.
    const db::Value memberFrom{points::paddedKey(f.memberFrom, kMemberWidth)};
    const db::Value memberTo{points::paddedKey(f.memberTo, kMemberWidth)};
    // A blank kind trims to nothing, and the fills then run without a criterion for it.
    const std::string kind = text::big5Cut(f.kind.trimmed().toStdString(), kKindWidth);
    // Takes two bound values, low then high. Column and bounds go through the same machineOrder as
    // the closing sort, so range and sort agree on what comes first.
    const auto cardWithin = [&d](const std::string& field) {
        return d.machineOrder(field) + " BETWEEN " + d.machineOrder("?") + " AND " +
               d.machineOrder("?");
    };
    const std::string memberWithin = points::keyWithin(d, "%", kMemberWidth);
    // Puts the column's name in place of the single '%' of the pattern. Like cardWithin, each use
    // needs its two values in the list, low then high.
    const auto memberOf = [&memberWithin](const std::string& field) {
        std::string w = memberWithin;
        w.replace(w.find('%'), 1, field);
        return w;
    };
    // The number goes into the SQL text of ROUND, so it is held within 0 to 6: a setting of 9
    // becomes 6, one of -1 becomes 0.
    const int qd = std::clamp(core::mark(marks::qty_decimals).toInt(), 0, 6);
    const std::string round = std::to_string(qd);

    db::Session work(c);
    const std::string table = d.quoteIdent(
        work.createTempCursor(core::tempfile(QStringLiteral("T")).toStdString(), workFields()));
    const std::string insert = "INSERT INTO " + table +
                               " (part, vipno, datadate, ctmno, tradeno, seqno, pkno, goodno, "
                               "gamount, change, ctmname, goodname, vipkind) ";

    // Puts what `select` finds under the criteria `where` (with `p`) and `after` into the
    // work table, of the kind asked for when one is.
    const auto fill = [&](const std::string& select, std::string where, std::vector<db::Value> p,
                          const std::string& after) {
        // The kind's marker is the last one in the statement, and so its value is added last.
        // `after` must therefore bring no marker of its own, or the values would slip by one. Each
        // select has to call the card table v for this criterion to work.
        if (!kind.empty()) {
            where += " AND v.vipkind = ?";
            p.emplace_back(kind);
        }
        c.exec(insert + select + where + after, p);
    };
    // The period's bill lines, by the bill's card; the member is the line's own.
    fill("SELECT 1, v.vipno, i.tradedate, i.ctmno, i.tradeno, i.tradeno, i.pkno, "
         "i.goodno, i.gamount, i.tradeqty * i.pointqty, coalesce(m.ctmname, ''), "
         "coalesce(g.goodname, ''), v.vipkind FROM opitem i JOIN outp o ON "
         "o.tradeno = i.tradeno JOIN vipcnast v ON v.vipno = o.vipno LEFT JOIN ctm "
         "m ON m.ctmno = i.ctmno LEFT JOIN goods g ON g.goodno = i.goodno WHERE ",
         "i.tradedate BETWEEN ? AND ? AND o.outmark <> 1 AND " + cardWithin("v.vipno") + " AND " +
             memberOf("i.ctmno"),
         {from, to, cardFrom, cardTo, memberFrom, memberTo}, "");
    // The period's point-change notes of the card.
    fill("SELECT 2, v.vipno, n.datadate, n.ctmno, substr(n.tradeno, 1, 10), "
         "n.tradeno, 0, n.pgoodno, 0, n.pointqty, coalesce(m.ctmname, ''), "
         "coalesce(g.goodname, ''), v.vipkind FROM chgpoint n JOIN vipcnast v ON "
         "v.vipno = n.vipno LEFT JOIN ctm m ON m.ctmno = n.ctmno LEFT JOIN goods g "
         "ON g.goodno = n.pgoodno WHERE ",
         "n.datadate BETWEEN ? AND ? AND " + cardWithin("n.vipno") + " AND " +
             cardWithin("v.vipno") + " AND " + memberOf("n.ctmno"),
         {from, to, cardFrom, cardTo, cardFrom, cardTo, memberFrom, memberTo}, "");
    // The openings: per card in the range, whatever the member of its lines and notes,
    // the points before the period, rounded per line and per note. The sums start from
    // the cards of the range, so that their bills and notes are found by card.
    fill("SELECT 0, v.vipno, ?, v.ctmno, '前期', '', 0, '', 0, coalesce(a.total, 0) + "
         "coalesce(b.total, 0), coalesce(m.ctmname, ''), '', '' FROM vipcnast v "
         "LEFT JOIN (SELECT k.vipno AS vipno, SUM(ROUND(i.tradeqty * i.pointqty, " +
             round +
             ")) AS total FROM vipcnast k JOIN outp o ON o.vipno = k.vipno JOIN "
             "opitem i ON i.tradeno = o.tradeno WHERE " +
             cardWithin("k.vipno") +
             " AND i.tradedate < ? AND o.outmark <> 1 GROUP BY k.vipno) a ON a.vipno = "
             "v.vipno LEFT JOIN (SELECT k.vipno AS vipno, SUM(ROUND(n.pointqty, " +
             round + ")) AS total FROM vipcnast k JOIN chgpoint n ON n.vipno = k.vipno WHERE " +
             cardWithin("k.vipno") +
             " AND n.datadate < ? GROUP BY k.vipno) b ON b.vipno = v.vipno LEFT JOIN ctm m "
             "ON m.ctmno = v.ctmno WHERE ",
         cardWithin("v.vipno") + " AND " + memberOf("v.ctmno"),
         {opening, cardFrom, cardTo, from, cardFrom, cardTo, from, cardFrom, cardTo, memberFrom,
          memberTo},
         " AND (coalesce(a.total, 0) <> 0 OR coalesce(b.total, 0) <> 0)");
    // The card must stay the first sort key, since the loop below restarts the balance when it
    // changes. Within one date, bill lines (part 1) come before notes (part 2), then document
    // number and line key. Another order within the card would change the balances in between but
    // not the last one.
    auto r = c.query("SELECT vipno, datadate, ctmno, tradeno, goodno, change, gamount, ctmname, "
                     "goodname, vipkind FROM " +
                         table + " ORDER BY " + d.machineOrder("vipno") + ", datadate, part, " +
                         d.machineOrder("seqno") + ", pkno",
                     {});
    // The values appended below follow these names by position. The query's `change` does not
    // appear under its own name: it is split into addpoint and usepoint.
    auto out = std::make_unique<report::VectorRows>(
        QStringList{"vipno", "datadate", "ctmno", "tradeno", "goodno", "pointqty", "gamount",
                    "addpoint", "usepoint", "ctmname", "goodname", "vipkind"});
    const auto textAt = [&r](int i) { return QString::fromStdString(db::asText(r->value(i))); };
    QString card;
    text::Decimal balance;
    bool first = true;
    while (r->next()) {
        const QString vipno = textAt(0);
        // A new card starts again from zero; its opening row, when it has one, then brings in the
        // earlier points.
        if (first || vipno != card)
            balance = text::Decimal();
        first = false;
        card = vipno;
        const text::Decimal change = db::asDecimal(r->value(5));
        const text::Decimal zero;
        // One signed change becomes two columns that are never negative. With a balance of 100, a
        // change of -30 gives added 0, used 30 and balance 70; a change of 50 then gives added 50,
        // used 0 and balance 120.
        const text::Decimal added = change > zero ? change : zero;
        const text::Decimal used = change > zero ? zero : zero - change;
        balance = balance + added - used;
        // The sum runs in decimals and only the finished figures become doubles, so no binary
        // rounding builds up from row to row.
        out->append({vipno, textAt(1), textAt(2), textAt(3), textAt(4), balance.toDouble(),
                     db::asDecimal(r->value(6)).toDouble(), added.toDouble(), used.toDouble(),
                     textAt(7), textAt(8), textAt(9)});
    }
    work.closeAll();
    return out;
}

// Ranges, kind and pictures are made first and then placed from top to bottom, because the placing
// needs the finished controls. The report is opened last, on a complete form.
Pdaypoint::Pdaypoint(QWidget* parent, const QVariantList& args)
    : CardReport(QStringLiteral("pdaypoint"), core::text(msg::pdaypointTitle),
                 core::text(msg::pdaypointTitle), parent)
{
    constexpr int width = kWidth;
    makePeriod(QStringLiteral("查詢期間 從"));
    makeCardRanges(QStringLiteral("卡　  號 從"));
    for (framework::Bgetkey* f : {members->xbeginno(), members->xendno()})
        f->setMaxLength(kMemberWidth);
    makeKind();
    makeCardPictures(kLayout);

    constexpr int x = 16;
    int y = 64;
    // The y handed back is where the next control goes, so another range row moves the kind and
    // the foot down by itself.
    y = touchkit::placeRangeRows({{dates, dateFromPick, dateToPick},
                                  {cards, cardFromPick, cardToPick},
                                  {members, memberFromPick, memberToPick}},
                                 x, y, width);
    placeKind(x, y);
    y += 56;
    placeFootAndStart(x, y);
    // The pickers answer the empty text from their cancel picture: what was typed stays.
    framework::blankAnswersAreNoChoice(this);

    openReport(args, kRightsRow, true);
}

void Pdaypoint::report(const framework::ReportRequest& request)
{
    // The field being typed in may not have been left yet; if its check fails, the report stops
    // before any query.
    if (!framework::checkFocusedLookup())
        return;
    PointMovementFilters f;
    f.from = framework::typedDate(dates->xbeginno()->text());
    f.to = framework::typedDate(dates->xendno()->text());
    f.cardFrom = cards->xbeginno()->text();
    f.cardTo = cards->xendno()->text();
    f.memberFrom = members->xbeginno()->text();
    f.memberTo = members->xendno()->text();
    f.kind = kind->text();
    const auto rows = pointMovementRows(session().connection(), f);
    // Without a single row there is a message instead of an empty report.
    if (rows->rowCount() == 0) {
        core::msgbox(core::text(msg::noData));
        return;
    }
    QVariantMap values;
    const auto value = [&values](const char* name, const QVariant& v) {
        values.insert(QLatin1String(name), v);
    };
    value("ldBindate", framework::isoText(f.from));
    value("ldEindate", framework::isoText(f.to));
    value("lcBvipno", QString::fromStdString(cardBound(f.cardFrom)));
    value("lcEvipno", QString::fromStdString(cardBound(f.cardTo)));
    value("lcBctmno", QString::fromStdString(points::paddedKey(f.memberFrom, kMemberWidth)));
    value("lcEctmno", QString::fromStdString(points::paddedKey(f.memberTo, kMemberWidth)));
    value("lcVipkind", f.kind.trimmed());
    touchkit::outputReport(this, request, kLayout, *rows, touchkit::addDecimals(values));
}

// The form and its adjust window are registered together, so the window is known wherever the form
// is.
void registerPdaypoint()
{
    framework::registerFormClass<Pdaypoint>(QStringLiteral("pdaypoint"));
    input::registerAdjustWindow({QStringLiteral("scr_pdaypoint"), true, {QLatin1String(kLayout)}});
}

} // namespace memberpos::booking
