/*
 * Sends one member or card row over ODBC to the central server. Both entry points take a link from
 * copyLink, pick the table definition and a column list, and hand them to copyRow, which looks for
 * the key and then updates or inserts in a manual transaction; the end-date set goes straight to
 * runUpdate. The first name of a column list is the key, and the helpers rely on that. The user is
 * told each outcome in a message box.
 */
#include "members/cloudcopy.h"

#include "core/central_settings.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "members/messages.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"
#include "sync/cloudlink.h"
#include "sync/servertables.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace memberpos::members {

namespace {

namespace marks = core::marks;

// The columns of the member copy, in the order an insert names them.
const std::vector<std::string>& memberColumns()
{
    // ctmno must stay first, being the key of the query and the update. These are the server's
    // names; columnValue finds the local field for each.
    static const std::vector<std::string> columns = {
        "ctmno",  "datadate", "ctmname",   "email",   "addressc", "tel1",      "fax1",
        "mobtel", "idno",     "attention", "sex",     "rem",      "birthdate", "blood",
        "areano", "ctmnamer", "ctmkname",  "ctmidno", "salesno",  "udcname1",  "baspoint",
        "stdate", "atvdate",  "cardno",    "photo01"};
    return columns;
}

// vipno leads each list because copyRow and runUpdate take the front as the key. A column left out
// keeps its server value on an update and is not named in an insert.
std::vector<std::string> cardColumns(CardColumns set)
{
    switch (set) {
    case CardColumns::Whole:
        return {"vipno",    "datadate", "salesno", "vipname",  "batvdate", "eatvdate",
                "pointqty", "remark",   "ctmno",   "issueday", "losemark", "loseday",
                "baspoint", "effday",   "tradeno", "vipkind"};
    case CardColumns::WithoutKind:
        return {"vipno",    "datadate", "salesno",  "vipname", "batvdate",
                "eatvdate", "pointqty", "remark",   "ctmno",   "issueday",
                "losemark", "loseday",  "baspoint", "effday",  "tradeno"};
    case CardColumns::Opening:
        return {"vipno",    "datadate", "salesno",  "batvdate",
                "eatvdate", "ctmno",    "issueday", "baspoint"};
    case CardColumns::EndDate:
        return {"vipno", "eatvdate"};
    }
    // Not reached with a declared enumerator. A new one needs its own list, since the helpers call
    // front() on it and an empty list has none.
    return {};
}

// The value of a column from a local row: the local field the definition names (the
// column's own name when it names none), in the form the definition gives it. A field the
// row lacks (a NULL text of an older row) counts as empty.
QVariant columnValue(const sync::ServerTable& table, const std::string& name, const Row& row)
{
    const sync::ServerColumn* col = table.column(name);
    const std::string source = col && !col->source.empty() ? col->source : name;
    const db::Value* found = row.find(source);
    const db::Value local = found ? *found : db::Value(std::string());
    // A column the definition does not know goes out as plain text, without conversion.
    if (!col)
        return QString::fromStdString(db::asText(local));
    return sync::serverValue(table, *col, local);
}

// The cloud-member link opened for a copy: anew while the module is on (the handle
// replaced), else the link the handle holds. Negative when there is none; the user was
// told then.
int copyLink()
{
    int handle = -1;
    if (core::markChar(marks::cloud_member_wizard) == QLatin1Char('1')) {
        sync::CloudLink link(core::links::cloudctmconn);
        if (link.open())
            handle = link.handle();
    } else {
        // With the module off nothing is opened here: a missing or closed handle counts as no
        // link.
        handle = core::globals()._xclooudctmconnid.value_or(-1);
        if (!odbc::isLinkOpen(handle))
            handle = -1;
    }
    if (handle < 0)
        core::msgbox(core::text(msg::cloudUnreachable));
    return handle;
}

enum class Exists { Yes, No, Failed };

// Only the value can be bound. Table and column names become part of the statement text, so they
// must come from the table definitions and the lists above, not from input.
Exists rowExists(int handle, const QString& table, const QString& key, const QVariant& value)
{
    const odbc::StatementResult r = odbc::runStatement(
        handle, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, key), {value}, 1);
    // count(*) gives one row even when nothing matches, so an empty result is a failure and not an
    // absent key.
    if (!r.ok || r.rows.empty())
        return Exists::Failed;
    return r.rows.front().value(0).toLongLong() > 0 ? Exists::Yes : Exists::No;
}

bool runUpdate(int handle, const sync::ServerTable& t, const std::vector<std::string>& columns,
               const Row& row)
{
    QStringList sets;
    QVariantList values;
    // Starts at 1 because the key is searched for, not set. Its value is bound last to match the
    // placeholder in WHERE: the end-date set gives SET eatvdate = ? WHERE vipno = ?, with the date
    // first and the card number second.
    for (std::size_t i = 1; i < columns.size(); ++i) {
        sets << QString::fromStdString(columns[i]) + QStringLiteral(" = ?");
        values << columnValue(t, columns[i], row);
    }
    values << columnValue(t, columns.front(), row);
    return odbc::runStatement(handle,
                              QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                  .arg(QString::fromStdString(t.name),
                                       sets.join(QStringLiteral(", ")),
                                       QString::fromStdString(columns.front())),
                              values)
        .ok;
}

bool runInsert(int handle, const sync::ServerTable& t, const std::vector<std::string>& columns,
               const Row& row)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    // Names, placeholders and values grow in one loop, so their order and number agree.
    for (const std::string& c : columns) {
        names << QString::fromStdString(c);
        marks << QStringLiteral("?");
        values << columnValue(t, c, row);
    }
    return odbc::runStatement(handle,
                              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(QString::fromStdString(t.name),
                                       names.join(QStringLiteral(", ")),
                                       marks.join(QStringLiteral(", "))),
                              values)
        .ok;
}

// One server transaction: the existence query, then the update or the insert. An insert
// refused because another workstation's row now holds the key is rolled back and made an
// update, in a transaction of its own.
Exists copyRow(int handle, const sync::ServerTable& t, const std::vector<std::string>& columns,
               const Row& row, bool& written)
{
    // Callers must look at written to learn whether the row arrived. Failed means the transaction
    // or the query could not be had; after a failed update or insert the return value is No,
    // whichever was tried.
    const QString table = QString::fromStdString(t.name);
    const QString key = QString::fromStdString(columns.front());
    const QVariant keyValue = columnValue(t, columns.front(), row);
    written = false;
    if (!odbc::setManualTransactions(handle, true))
        return Exists::Failed;
    // Each way out after the switch to manual transactions passes through here, because the handle
    // outlives this call and would otherwise stay in manual mode. The answer is true only when the
    // commit succeeded.
    const auto finish = [handle](bool ok) {
        bool done = false;
        if (ok)
            done = odbc::commitLink(handle);
        else
            odbc::rollbackLink(handle);
        odbc::setManualTransactions(handle, false);
        return done;
    };
    // Example: the first query finds no row and the insert is refused; the second query finds the
    // other workstation's row and the update goes through. A second refused insert ends the loop
    // as a failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Exists there = rowExists(handle, table, key, keyValue);
        if (there == Exists::Failed) {
            finish(false);
            return Exists::Failed;
        }
        const bool ok = there == Exists::Yes ? runUpdate(handle, t, columns, row)
                                             : runInsert(handle, t, columns, row);
        if (ok) {
            written = finish(true);
            return there;
        }
        // The failed transaction ends here, so that the next query runs in a new one.
        odbc::rollbackLink(handle);
        // Only an insert can have met another workstation's new row.
        if (there == Exists::Yes)
            break;
    }
    finish(false);
    return Exists::No;
}

void logMark(const QString& caption, const QString& document, const QString& control,
             const QString& mark)
{
    core::insertlog(caption, document, control, mark, {}, {}, QStringLiteral("DBF"));
}

} // namespace

// ctmno serves the log only; the key that is sent comes from row, which must therefore carry it.
CopyOutcome upctmone(const Row& row, const QString& ctmno, const QString& caption,
                     const QString& control)
{
    const int handle = copyLink();
    if (handle < 0)
        return CopyOutcome::NoLink;
    const QString prefix = QString::fromUtf8(msg::ctmLogPrefix);
    logMark(caption, ctmno, control, prefix + QStringLiteral("_開始"));
    const sync::ServerTable& t = sync::serverTable("st_ctm");
    bool written = false;
    // This way out writes no end mark, so the log keeps a start without a result.
    if (copyRow(handle, t, memberColumns(), row, written) == Exists::Failed) {
        core::msgbox(core::text(msg::ctmChannelFailed));
        return CopyOutcome::QueryFailed;
    }
    if (!written) {
        logMark(caption, ctmno, control, prefix + QStringLiteral("_失敗"));
        core::msgbox(core::text(msg::ctmUploadFailed));
        return CopyOutcome::WriteFailed;
    }
    logMark(caption, ctmno, control, prefix + QStringLiteral("_成功"));
    core::msgbox(core::text(msg::ctmUploadOk));
    return CopyOutcome::Done;
}

CopyOutcome upvipone(const QString& vipno, CardColumns set, const std::optional<Row>& given,
                     const CardCopyCaller& caller)
{
    const int handle = copyLink();
    if (handle < 0)
        return CopyOutcome::NoLink;
    Row row;
    if (given) {
        row = *given;
    } else if (const std::optional<Row> stored = cardRow(db::defaultConnection(), vipno)) {
        row = *stored;
    }
    // Set in every case, so the key is present even when no local card was found; the other
    // columns then count as empty.
    row.set("vipno", db::Value(vipno.toStdString()));
    const sync::ServerTable& t = sync::serverTable("st_vipcnast");
    const std::vector<std::string> columns = cardColumns(set);
    const auto log = [&](const char* end) {
        if (!caller.logPrefix.isEmpty())
            logMark(caller.caption, vipno, {}, caller.logPrefix + QString::fromUtf8(end));
    };
    bool written = false;
    if (set == CardColumns::EndDate) {
        // Only the end of validity of a card the server has: an absent card stays absent.
        written = runUpdate(handle, t, columns, row);
    } else {
        // Only the sets that go through copyRow log a start; the end-date set logs its result
        // alone.
        log("_開始");
        if (copyRow(handle, t, columns, row, written) == Exists::Failed) {
            core::msgbox(core::text(msg::cardChannelFailed));
            return CopyOutcome::QueryFailed;
        }
    }
    if (!written) {
        log("_失敗");
        core::msgbox(core::text(caller.failed));
        return CopyOutcome::WriteFailed;
    }
    log("_成功");
    core::msgbox(core::text(caller.done));
    return CopyOutcome::Done;
}

} // namespace memberpos::members
