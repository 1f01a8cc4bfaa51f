#include "members/tcard_pickers.h"

#include "framework/picking.h"
#include "members/form_common.h"
#include "members/note_query.h"
#include "touchkit/form_parts.h"

#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "masters/photopath.h"
#include "masters/small_pickers.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "platform/db/lookups.h"
#include "platform/db/search.h"
#include "platform/db/session.h"
#include "touchkit/touchform.h"

#include <QHash>

#include <memory>

namespace memberpos::members {

using namespace framework::picking;

using namespace parts;

namespace {

constexpr int kTradenoWidth = 10;

QString lookedUp(const QString& code, const std::string& table, const std::string& key,
                 const std::string& field)
{
    if (code.trimmed().isEmpty())
        return QString();
    return QString::fromStdString(
               db::asText(db::getfldname(db::defaultConnection(), db::Value(code.toStdString()),
                                         table, key, field)))
        .trimmed();
}

// A column of what the row's card says (its `field`, or the name of its member), each
// card looked up once per opening.
PickColumn cardColumn(const QString& header, const char* field, int width)
{
    PickColumn c{QString(), header, width};
    auto known = std::make_shared<QHash<QString, QString>>();
    const std::string f = field;
    c.compute = [known, f](const PickRow& row) {
        const QString card = row.text("vipno");
        const auto at = known->constFind(card);
        if (at != known->constEnd())
            return *at;
        QString found = f == "ctmname" ? lookedUp(lookedUp(card, "vipcnast", "vipno", "ctmno"),
                                                  "ctm", "ctmno", "ctmname")
                                       : lookedUp(card, "vipcnast", "vipno", f);
        known->insert(card, found);
        return found;
    };
    return c;
}

} // namespace

PickerSpec seektcardSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("seektcard"), core::text(msg::seektcardTitle),
        core::text(msg::seektcardTitle), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("tcard_sv");
    PickColumn card{QStringLiteral("vipno"), QStringLiteral("卡  號"), 160};
    PickColumn kind = cardColumn(QStringLiteral("卡片類別"), "vipkind", 90);
    PickColumn member = cardColumn(QStringLiteral("會員代號"), "ctmno", 96);
    // A tap in the first four columns picks the row.
    for (PickColumn* c : {&card, &kind, &member})
        c->forwards = true;
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("臨時單號"), 100},
        card,
        kind,
        member,
        cardColumn(QStringLiteral("會員名稱"), "ctmname", 110),
        {QStringLiteral("tvipno"), QStringLiteral("臨時卡號"), 140},
        masters::listDateColumn(QStringLiteral("batvdate"), QStringLiteral("有效起日"), 104),
        masters::listDateColumn(QStringLiteral("eatvdate"), QStringLiteral("有效止日"), 104)};
    keysOfWidth(s, kTradenoWidth);
    s.size = QSize(960, 500);
    return s;
}

PickerSpec looktcardSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("looktcard"), core::text(msg::looktcardTitle),
        core::text(msg::looktcardTitle), PickerFamily::Look, PickerChoice::DoubleClick);
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("臨時單號"), 100},
        masters::listDateColumn(QStringLiteral("datadate"), QStringLiteral("建檔日期"), 104),
        {QStringLiteral("vipno"), QStringLiteral("卡  號"), 150},
        {QStringLiteral("vipkind"), QStringLiteral("卡片類別"), 90},
        {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 96},
        {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 110},
        {QStringLiteral("tvipno"), QStringLiteral("臨時卡號"), 130},
        masters::listDateColumn(QStringLiteral("batvdate"), QStringLiteral("有效日期"), 104),
        masters::listDateColumn(QStringLiteral("eatvdate"), QStringLiteral("有效止日"), 104)};
    keysOfWidth(s, kTradenoWidth);
    s.size = QSize(1000, 500);
    return s;
}

// --- the query ------------------------------------------------------------------------

namespace {

// The rows the query selects, joined with their card and its member; `params` gets the
// values of its placeholders. Empty when nothing can match.
std::string selection(const TcardQuery& q, std::vector<db::Value>& params)
{
    std::string where;
    if (q.to.isValid()) {
        where = "t.datadate <= ?";
        params.emplace_back(q.to.toString(Qt::ISODate).toStdString());
        if (q.from.isValid()) {
            where += " AND t.datadate >= ?";
            params.emplace_back(q.from.toString(Qt::ISODate).toStdString());
        }
    } else if (q.from.isValid()) {
        // A start after the blank end: nothing lies between.
        return {};
    } else {
        where = "t.datadate = ''";
    }
    if (!q.vipno.trimmed().isEmpty()) {
        // The card's typed text is a prefix: A12 finds A123 too.
        const db::TextCondition begins = db::beginsWith("t.vipno", q.vipno.toStdString());
        where += " AND " + begins.sql;
        params.insert(params.end(), begins.params.begin(), begins.params.end());
    }
    return " FROM tcard t LEFT JOIN vipcnast v ON v.vipno = t.vipno LEFT JOIN ctm m ON m.ctmno "
           "= v.ctmno WHERE " +
           where;
}

} // namespace

QStringList tcardsMatching(db::Connection& c, const TcardQuery& q, bool* cut)
{
    if (cut)
        *cut = false;
    std::vector<db::Value> params;
    const std::string from = selection(q, params);
    if (from.empty())
        return {};
    QStringList found =
        parts::firstColumn(c,
                           "SELECT t.tradeno" + from + " ORDER BY t.tradeno LIMIT " +
                               std::to_string(db::kSearchListLimit + 1),
                           params);
    const bool more = found.size() > db::kSearchListLimit;
    if (more)
        found.removeLast();
    if (cut)
        *cut = more;
    return found;
}

Tcardsfmt::Tcardsfmt(QWidget* parent, const QVariantList& args)
    : NoteQueryForm(parent, args,
                    {.formName = "tcardsfmt",
                     .title = msg::tcardsfmtTitle,
                     .width = 640,
                     .numberCaption = QStringLiteral("臨時單號"),
                     .table = "tcard",
                     .tag = "tcardn",
                     .seekForm = "seektcard",
                     .numberWidth = kTradenoWidth,
                     .numberBoxWidth = 180,
                     .seekWidth = 15,
                     .cardFirst = false,
                     .unknownClears = false,
                     .padTyped = false,
                     .noneClears = true})
{
}

TcardQuery Tcardsfmt::query() const
{
    return {vipno->text(), QDate::fromString(fromDate->text().trimmed(), Qt::ISODate),
            QDate::fromString(toDate->text().trimmed(), Qt::ISODate)};
}

QStringList Tcardsfmt::found()
{
    bool cut = false;
    QStringList found = tcardsMatching(session().connection(), query(), &cut);
    if (cut)
        core::msgbox(core::text(msg::notesFoundCut).arg(db::kSearchListLimit));
    return found;
}

std::optional<QString> Tcardsfmt::chooseAmong()
{
    // The list looktcard shows: the rows found with the kind and member of their card.
    std::vector<db::Value> params;
    const std::string from = selection(query(), params);
    return parts::chooseFound(this, "tcard", "t",
                              {{"vipcnast", "vipkind", "COALESCE(v.vipkind, '')"},
                               {"vipcnast", "ctmno", "COALESCE(v.ctmno, '')"},
                               {"ctm", "ctmname", "COALESCE(m.ctmname, '')"}},
                              from, params, QStringLiteral("looktcard"), db::kSearchListLimit);
}

void registerTcardPickers()
{
    framework::registerPickerForm(seektcardSpec());
    framework::registerPickerForm(looktcardSpec());
    framework::registerForm(
        QStringLiteral("tcardsfmt"),
        [](QWidget* parent, const QVariantList& args) { return new Tcardsfmt(parent, args); });
}

} // namespace memberpos::members
