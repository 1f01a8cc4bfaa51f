/*
 * Builds a report form that totals the points added and used per card and points item, within
 * ranges of cards, members, items and dates and an optional list of item codes. The constructor
 * lays out the fields, and chooseGoods fills the list from a picker form. report() gathers bill
 * lines and point changes into a temporary table, groups them there, copies the result into memory
 * and passes it to the report output. The key widths 40, 10 and 20 recur in the pickers, the
 * padding and the conditions and have to agree.
 */
#include "points/pctmptot.h"

#include "core/accounts.h"
#include "core/blanks.h"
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
#include "input/adjustwindow.h"
#include "input/keyboardtarget.h"
#include "input/rangepictures.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "points/batch_parts.h"
#include "points/choogood.h"
#include "points/messages.h"
#include "points/retpoint_grid.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <tuple>

namespace memberpos::points {

namespace marks = core::marks;

namespace {

constexpr int kRightsRow = 46;
// The foot, the output and the adjust window share this name, so they stay on one layout.
constexpr char kLayout[] = "rpctmptot";

// The INSERT in report() fills these columns by name, so a renamed field must change there and in
// the grouping query too. The list is built once and handed out by reference.
const std::vector<db::FieldDef>& workFields()
{
    using db::FieldType;
    static const std::vector<db::FieldDef> fields{
        {"ctmno", FieldType::Char, 10, 0},       {"ctmname", FieldType::Char, 50, 0},
        {"goodno", FieldType::Char, 20, 0},      {"goodname", FieldType::Char, 98, 0},
        {"totqty", FieldType::Integer, 0, 0},    {"addpoint", FieldType::Numeric, 13, 3},
        {"usepoint", FieldType::Numeric, 13, 3}, {"tradeno", FieldType::Char, 15, 0},
        {"vipno", FieldType::Char, 40, 0}};
    return fields;
}

} // namespace

// Works in a fixed order: ranges, then the pickers that need them, then placement, start values
// and finally openReport, which gets the arguments once the fields exist.
Pctmptot::Pctmptot(QWidget* parent, const QVariantList& args)
    : TouchReport(QStringLiteral("pctmptot"), core::text(msg::pctmptotTitle),
                  core::text(msg::pctmptotTitle), parent)
{
    constexpr int width = kWidth;

    const auto range = [this](const char* name, const QString& caption, const char* table,
                              const char* key, const char* tag, const char* picker) {
        return framework::codeRange(this, name, caption, table, key, tag, picker, 1, 2);
    };
    cards = range("pchoice_w1", QStringLiteral("卡　　號 從"), "vipcnast", "vipno", "vipcnastn",
                  "seekvipcnast");
    members = range("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn", "seekctm");
    items =
        range("pchoice_w3", QStringLiteral("品項代號 從"), "goods", "goodno", "goodn", "seekgood");
    makePeriod(QStringLiteral("交易日期 從"));
    makeKeyboard(input::KeyboardTarget::Entry::TextOrEmpty);
    auto* listLabel = new QLabel(QStringLiteral("品項明細"), this);
    itemList = new QLineEdit(this);
    itemList->setObjectName(QStringLiteral("goodlist"));
    // The picker pair is unpacked into the from and to buttons, which placeRangeRows later sets
    // beside their range.
    std::tie(cardFromPick, cardToPick) =
        input::rangePickers(this, cards, "cardfrom", "cardto", msg::pick, "seekvipcnast", 40,
                            framework::WhenClosed::Empty);
    std::tie(memberFromPick, memberToPick) = input::rangePickers(
        this, members, "ctmfrom", "ctmto", msg::pick, "seekctm", 10, framework::WhenClosed::Empty);
    std::tie(itemFromPick, itemToPick) = input::rangePickers(
        this, items, "goodfrom", "goodto", msg::pick, "seekgood", 20, framework::WhenClosed::Empty);
    makePeriodPicks(msg::calendar, framework::WhenClosed::Empty);
    addImage = touchkit::image(this, "addgoods", "add.png", msg::addGoods);
    makeFoot(kLayout, msg::keyboard, &msg::help);

    constexpr int x = 16;
    int y = 64;
    // Returns the height at which the next row starts, so a further range row moves the list and
    // the foot down by itself.
    y = touchkit::placeRangeRows({{cards, cardFromPick, cardToPick},
                                  {members, memberFromPick, memberToPick},
                                  {items, itemFromPick, itemToPick},
                                  {dates, dateFromPick, dateToPick}},
                                 x, y, width);
    listLabel->setGeometry(x, y, 90, 44);
    // With x at 16 the entry ends at width - 156 and the button starts at width - 152, which
    // leaves a gap of 4. A change to one of these numbers needs the others checked.
    itemList->setGeometry(x + 90, y, width - 32 - 90 - 140, 44);
    addImage->setGeometry(width - 16 - 136, y, 132, 44);
    y += 56;
    placeFoot(x, y);
    framework::startRanges({cards, members, items});
    // The dates are not among the ranges started above and get their own values: no begin, and
    // today as the end. An invalid date in the globals leaves the end empty as well.
    dates->xbeginno()->setText(QString());
    const QDate today = core::globals()._xtoday;
    dates->xendno()->setText(today.isValid() ? framework::shownDate(today) : QString());

    connect(addImage, &QToolButton::clicked, this, &Pctmptot::chooseGoods);
    openReport(args, kRightsRow);
}

void Pctmptot::report(const framework::ReportRequest& request)
{
    // A false answer ends the report before a range is read.
    if (!framework::checkFocusedLookup())
        return;
    db::Connection& c = session().connection();
    const db::Dialect& d = c.dialect();
    // Both ends are padded to the width that keyWithin gets for the same key below. Each vector
    // holds from and then to, the order in which the placeholders take them.
    const std::vector<db::Value> cardEnds{paddedKey(cards->xbeginno()->text(), 40),
                                          paddedKey(cards->xendno()->text(), 40)};
    const std::vector<db::Value> memberEnds{paddedKey(members->xbeginno()->text(), 10),
                                            paddedKey(members->xendno()->text(), 10)};
    const std::vector<db::Value> itemEnds{paddedKey(items->xbeginno()->text(), 20),
                                          paddedKey(items->xendno()->text(), 20)};
    const std::vector<db::Value> dateEnds{framework::isoDate(dates->xbeginno()->text()),
                                          framework::isoDate(dates->xendno()->text())};
    // The list: codes split on commas, each matched whole.
    std::vector<db::Value> listed;
    // Empty and blank pieces are dropped, so "A01,,B02 " gives A01 and B02. The blanks at the end
    // of a code go, while one in front stays part of it.
    for (const QString& code : itemList->text().split(u',', Qt::SkipEmptyParts)) {
        QString t = core::rightTrimmed(code);
        if (!t.trimmed().isEmpty())
            listed.emplace_back(t.toStdString());
    }
    std::string inList;
    if (!listed.empty()) {
        // Makes one placeholder per code, for three codes " IN (?, ?, ?)". With no codes inList
        // stays empty and the item range alone decides.
        std::string marks;
        for (std::size_t i = 0; i < listed.size(); ++i)
            marks += i ? ", ?" : "?";
        inList = " IN (" + marks + ")";
    }
    // Writes the conditions for one half of the query and appends their values to the shared
    // vector. Placeholders are filled by position, so the order of the text (card, member, date,
    // item, list) and the order of the inserts must change together.
    const auto conditions = [&](const char* card, const char* member, const char* date,
                                const char* item, std::vector<db::Value>& params) {
        std::string w = keyWithin(d, card, 40) + " AND " + keyWithin(d, member, 10) + " AND " +
                        date + " BETWEEN ? AND ? AND " + keyWithin(d, item, 20);
        for (const auto* ends : {&cardEnds, &memberEnds, &dateEnds, &itemEnds})
            params.insert(params.end(), ends->begin(), ends->end());
        if (!listed.empty()) {
            w += std::string(" AND ") + item + inList;
            params.insert(params.end(), listed.begin(), listed.end());
        }
        return w;
    };

    // A session of its own holds the temporary table, so closeAll below does not touch the form's
    // session.
    db::Session work(c);
    const std::string table = d.quoteIdent(
        work.createTempCursor(core::tempfile(QStringLiteral("T")).toStdString(), workFields()));
    std::vector<db::Value> params;
    // The bill lines come first because they are the first half of the UNION. Swapping these two
    // calls would bind the values to the wrong half as soon as the halves differ.
    const std::string lines = conditions("o.vipno", "i.ctmno", "i.tradedate", "i.goodno2", params);
    const std::string notes = conditions("n.vipno", "n.ctmno", "n.datadate", "n.pgoodno", params);
    // A line's points: the quantity without its sign times the signed points per unit.
    const std::string worth = "(CASE WHEN i.tradeqty < 0 THEN -i.tradeqty ELSE i.tradeqty END) "
                              "* i.pointqty";
    // Positive points go to addpoint, the rest with its sign turned to usepoint: quantity 3 at 10
    // points adds 30, quantity 2 at -30 uses 60. UNION ALL matters, because two equal lines of one
    // bill are equal rows and a plain UNION would drop one. The left joins keep lines whose member
    // or goods record is gone, with an empty name.
    c.exec("INSERT INTO " + table +
               " (ctmno, ctmname, goodno, goodname, totqty, addpoint, usepoint, tradeno, vipno) "
               "SELECT i.ctmno, coalesce(m.ctmname, ''), i.goodno2, coalesce(g.goodname, ''), 1, "
               "CASE WHEN " +
               worth + " > 0 THEN " + worth +
               " ELSE 0 END, "
               "CASE WHEN " +
               worth + " > 0 THEN 0 ELSE -(" + worth +
               ") END, i.tradeno, o.vipno "
               "FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
               "LEFT JOIN ctm m ON m.ctmno = i.ctmno LEFT JOIN goods g ON g.goodno = i.goodno2 "
               "WHERE o.outmark <> 1 AND " +
               lines +
               " UNION ALL "
               "SELECT n.ctmno, coalesce(m.ctmname, ''), n.pgoodno, coalesce(g.goodname, ''), 1, "
               "CASE WHEN n.pointqty > 0 THEN n.pointqty ELSE 0 END, "
               "CASE WHEN n.pointqty > 0 THEN 0 ELSE -n.pointqty END, n.tradeno, n.vipno "
               "FROM chgpoint n LEFT JOIN ctm m ON m.ctmno = n.ctmno "
               "LEFT JOIN goods g ON g.goodno = n.pgoodno WHERE " +
               notes,
           params);
    // Checked before the grouping, so an empty selection ends in a message and no report is
    // output.
    if (db::asInt(c.scalar("SELECT count(*) FROM " + table, {}).value_or(db::Value{})) == 0) {
        core::msgbox(core::text(msg::noDataBare));
        return;
    }
    // One row per card and points item: the documents counted once each, the sums, and
    // the member and names of the group's lowest document number.
    const auto ofFirst = [&table](const char* field) {
        // A document can hold several lines of one item, so this may match several rows. MIN
        // brings them down to the single value that a subselect in this place must return.
        return std::string("(SELECT MIN(w.") + field + ") FROM " + table +
               " w WHERE w.vipno = s.vipno AND w.goodno = s.goodno AND w.tradeno = s.tradeno)";
    };
    // As an example, bill A with two lines of 10 and 20 points and bill B using 5, same card and
    // item, give one row: totqty 2, addpoint 30, usepoint 5. The count comes from the distinct
    // document numbers, not from the 1 stored in totqty.
    auto r = c.query("SELECT " + ofFirst("ctmno") + ", " + ofFirst("ctmname") + ", s.goodno, " +
                         ofFirst("goodname") +
                         ", s.totqty, s.addpoint, s.usepoint, s.tradeno, s.vipno FROM (SELECT "
                         "vipno, goodno, COUNT(DISTINCT tradeno) AS totqty, ROUND(SUM(addpoint), "
                         "3) AS addpoint, ROUND(SUM(usepoint), 3) AS usepoint, MIN(tradeno) AS "
                         "tradeno FROM " +
                         table + " GROUP BY vipno, goodno) s ORDER BY " +
                         d.machineOrder("s.vipno") + ", " + d.machineOrder("s.goodno"),
                     {});
    // The names stand in the order of the SELECT, and the loop below reads by position, so columns
    // must be moved in both.
    report::VectorRows out({"ctmno", "ctmname", "goodno", "goodname", "totqty", "addpoint",
                            "usepoint", "tradeno", "vipno"});
    while (r->next()) {
        QVariantList row;
        for (int i = 0; i < 4; ++i)
            row << QString::fromStdString(db::asText(r->value(i)));
        row << qlonglong(db::asInt(r->value(4)));
        row << db::asDecimal(r->value(5)).toDouble() << db::asDecimal(r->value(6)).toDouble();
        row << QString::fromStdString(db::asText(r->value(7)))
            << QString::fromStdString(db::asText(r->value(8)));
        out.append(row);
    }
    // The rows have been copied by now, so the output no longer depends on the temporary table.
    work.closeAll();
    // This layout reads the decimals under lower-case names.
    QVariantMap values;
    values.insert(QStringLiteral("cqtydec"), core::mark(marks::qty_decimals));
    values.insert(QStringLiteral("cpridec"), core::mark(marks::price_decimals));
    values.insert(QStringLiteral("camodec"), core::mark(marks::amount_decimals));
    // The period is passed on in ISO form, converted from the same two fields that the query used.
    values.insert(QStringLiteral("ldBdate"),
                  QString::fromStdString(framework::isoDate(dates->xbeginno()->text())));
    values.insert(QStringLiteral("ldEdate"),
                  QString::fromStdString(framework::isoDate(dates->xendno()->text())));
    touchkit::outputReport(this, request, kLayout, out, values);
}

// Lets the user tick goods in the choogood form and takes its answer as the item list. Every goods
// record is first copied into a temporary grid with the tick at 0.
void Pctmptot::chooseGoods()
{
    db::Connection& c = session().connection();
    auto list = std::make_unique<GridTable>(
        session(), std::vector<db::FieldDef>{{"chkmk", db::FieldType::Numeric, 1, 0},
                                             {"goodno", db::FieldType::Char, 20, 0},
                                             {"goodname", db::FieldType::Char, 98, 0},
                                             {"kindno", db::FieldType::Char, 25, 0}});
    c.exec("INSERT INTO " + list->table() +
               " (chkmk, goodno, goodname, kindno, recno) SELECT 0, goodno, goodname, kindno, "
               "ROW_NUMBER() OVER (ORDER BY " +
               c.dialect().machineOrder("goodno") + ") FROM goods",
           {});
    // The INSERT went straight to the table behind the grid, so the grid has to read its rows
    // again before they can be counted or shown.
    list->reload();
    if (list->rows() > 0) {
        // vars is a local passed by pointer: the form writes its answer there, and it is read as
        // soon as openForm returns. The answer replaces whatever was typed. With no goods the form
        // stays closed and the typed text is kept.
        GoodsChoiceVars vars{list.get(), QString()};
        framework::openForm(QStringLiteral("choogood"), {QVariant::fromValue(&vars)}, this);
        itemList->setText(vars.lcGoodlist);
    }
    list.reset();
    itemList->setFocus(Qt::OtherFocusReason);
}

// Has to run before the form can be opened by its name.
void registerPctmptot()
{
    framework::registerFormClass<Pctmptot>(QStringLiteral("pctmptot"));
    input::registerAdjustWindow({QStringLiteral("scr_pctmptot"), true, {QLatin1String(kLayout)}});
}

} // namespace memberpos::points
