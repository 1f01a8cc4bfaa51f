/*
 * Supplies the two note lists, the query form that uses them, and the SQL behind the query. The
 * form's fields are gathered into a NoteQuery, and selection() turns that into one FROM and WHERE
 * text with its parameters. found() runs the text for the bare note numbers, and chooseAmong()
 * runs it again for the rows to choose from, so both searches follow the same conditions. The
 * forms refer to each other by registered name, so a name changed in one place must change in the
 * others.
 */
#include "points/chgpoint_pickers.h"

#include "core/blanks.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "masters/photopath.h"
#include "masters/pick_columns.h"
#include "masters/small_pickers.h"
#include "members/form_common.h"
#include "members/note_query.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "points/messages.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

namespace memberpos::points {

using framework::PickColumn;
using framework::PickerChoice;
using framework::PickerFamily;
using framework::PickerSpec;
namespace parts = members::parts;
using core::blank;

namespace {

// One width for both pickers and for the query form's number and seek fields, so a number chosen
// in a list fits the field it goes back to.
constexpr int kTradenoWidth = 15;

} // namespace

PickerSpec seekchgpointSpec()
{
    PickerSpec s =
        touchkit::titledPicker("seekchgpoint", msg::seekchgpointTitle, PickerFamily::Seek,
                               PickerChoice::Tap, kTradenoWidth, QSize(720, 500));
    s.viewName = QStringLiteral("chgpoint_sv");
    // A tap on any cell of a row chooses it.
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("異動單號"), 150},
                 touchkit::choosingColumn(masters::listDateColumn(QStringLiteral("datadate"),
                                                                  QStringLiteral("異動日期"), 110)),
                 touchkit::choosingColumn({QStringLiteral("vipno"), QStringLiteral("卡　號"), 200}),
                 touchkit::choosingColumn(masters::codeNameColumn(
                     "ctmno", "ctm", "ctmno", "ctmname", QStringLiteral("會員名稱"), 160))};
    return s;
}

PickerSpec lookchgpointSpec()
{
    PickerSpec s =
        touchkit::titledPicker("lookchgpoint", msg::seekchgpointTitle, PickerFamily::Look,
                               PickerChoice::DoubleClick, kTradenoWidth, QSize(820, 520));
    // No view is named here, unlike in seekchgpointSpec. The ctmname column shows the joined
    // member name that chooseAmong() adds under that same name.
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("異動單號"), 150},
        masters::listDateColumn(QStringLiteral("datadate"), QStringLiteral("異動日期"), 110),
        {QStringLiteral("vipno"), QStringLiteral("卡　　號"), 200},
        {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
        {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 160}};
    s.moveButtons = true;
    return s;
}

// --- the query ------------------------------------------------------------------------

namespace {

// Returns the text from FROM on and appends one value to params for each question mark, in the
// same order. A blank card gives two values; card A12 adds a third condition and a third value.
// The aliases n and m are relied on by both callers.
std::string selection(const NoteQuery& q, std::vector<db::Value>& params)
{
    // Both ends are included and compared as text. A blank upper limit is no open end: it lets
    // through only notes with a blank date.
    std::string where = "n.datadate >= ? AND n.datadate <= ?";
    params.emplace_back(q.from.trimmed().toStdString());
    params.emplace_back(q.to.trimmed().toStdString());
    if (!blank(q.vipno)) {
        // The whole number, trailing blanks aside: A12 does not bring in A123's notes.
        where += " AND n.vipno = ?";
        params.emplace_back(core::storedText(q.vipno));
    }
    // The LEFT JOIN keeps a note whose member number has no row in ctm; an inner join would drop
    // it from the search.
    return " FROM chgpoint n LEFT JOIN ctm m ON m.ctmno = n.ctmno WHERE " + where;
}

} // namespace

QStringList notesMatching(db::Connection& c, const NoteQuery& q)
{
    std::vector<db::Value> params;
    // Built in its own statement so that params is filled before the next call takes it; within
    // one argument list the order would be unspecified.
    const std::string from = selection(q, params);
    return parts::firstColumn(c, "SELECT n.tradeno" + from + " ORDER BY n.tradeno", params);
}

Chgpointsfmt::Chgpointsfmt(QWidget* parent, const QVariantList& args)
    : NoteQueryForm(parent, args,
                    {.formName = "chgpointsfmt",
                     .title = msg::chgpointsfmtTitle,
                     .width = 680,
                     .numberCaption = QStringLiteral("異動單號"),
                     .table = "chgpoint",
                     .tag = "chgpointn",
                     .seekForm = "seekchgpoint",
                     .numberWidth = kTradenoWidth,
                     .numberBoxWidth = 200,
                     .seekWidth = kTradenoWidth,
                     .cardFirst = true,
                     .unknownClears = true,
                     .padTyped = true,
                     // The caller's number stays as it was.
                     .noneClears = false})
{
}

NoteQuery Chgpointsfmt::query() const
{
    // The order must follow NoteQuery's members: all three are QString, so a swap would still
    // compile.
    return {vipno->text(), fromDate->text(), toDate->text()};
}

QStringList Chgpointsfmt::found()
{
    return notesMatching(session().connection(), query());
}

std::optional<QString> Chgpointsfmt::chooseAmong()
{
    // The list lookchgpoint shows: the notes found with their member names.
    std::vector<db::Value> params;
    const std::string from = selection(query(), params);
    // COALESCE turns the null name of a note without a member row into empty text.
    return parts::chooseFound(this, "chgpoint", "n",
                              {{"ctm", "ctmname", "COALESCE(m.ctmname, '')"}}, from, params,
                              QStringLiteral("lookchgpoint"));
}

void registerChgpointPickers()
{
    framework::registerPickerForm(seekchgpointSpec());
    framework::registerPickerForm(lookchgpointSpec());
    framework::registerFormClass<Chgpointsfmt>(QStringLiteral("chgpointsfmt"));
}

} // namespace memberpos::points
