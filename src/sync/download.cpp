/*
 * Copies the ticked kinds of records from the server into their local tables, one section after
 * another. A section streams its rows in batches into a temporary work table, converting each
 * value to the local field's type, and only after the last row merges them into the local table in
 * one transaction. A broken link or a bad value therefore leaves that local table untouched. The
 * first failing section ends the run, but sections before it are already committed. Rows without a
 * key are skipped and counted, and these counts gather in refused_ for the closing message.
 */
#include "sync/download.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "platform/db/ddl.h"
#include "platform/db/fieldrules.h"
#include "platform/db/view.h"
#include "platform/odbc/link.h"
#include "sync/messages.h"
#include "sync/servertables.h"
#include "sync/settings_positions.h"

#include <QDateTime>
#include <atomic>
#include <unordered_map>

namespace memberpos::sync {

namespace {

// Server rows come down this many at a time.
constexpr int kBatchRows = 500;

// What sets one section apart from the others. The loading code is shared and takes its names,
// date fields, messages and log texts from here; the table names go into SQL unescaped, so they
// must stay fixed literals.
struct SectionDef {
    DownloadSection section;
    const char* server;
    const char* local;
    const char* key;
    const char* tag;
    const char* dateField;   // nullptr: every row
    const char* changeField; // the date field of 異動, or nullptr
    const core::Message* waitText;
    const core::Message* name;
    const core::Message* keyName; // what a row without its key lacks
    const char* start;
    const char* doneReplace;
    const char* doneIgnore;
    bool followsMode; // the staff always replace
    // Empty dates made blank after the load; `today` gets the business date when empty.
    std::vector<const char*> blankDates;
    const char* today;
};

// The entries must stand in the order of the DownloadSection values: section() picks its entry by
// the enum's number, and a misplaced one would load the wrong table.
const SectionDef kSections[] = {
    {DownloadSection::Members,
     "st_ctm",
     "ctm",
     "ctmno",
     "CTM",
     "datadate",
     "editdate",
     &msg::downloadMembers,
     &msg::sectionMembers,
     &msg::keyMembers,
     "整批客戶下載_開始",
     "整批客戶下載_成功(取代)",
     "整批客戶下載_成功(忽略)",
     true,
     {"birthdate", "lastadd", "stdate", "enddate", "editdate"},
     "datadate"},
    {DownloadSection::Goods,
     "st_goods",
     "goods",
     "goodno",
     "GOODS",
     "datadate",
     nullptr,
     &msg::downloadGoods,
     &msg::sectionGoods,
     &msg::keyGoods,
     "整批貨品下載_開始",
     "整批貨品下載_成功(取代)",
     "整批貨品下載_成功(忽略)",
     true,
     {},
     nullptr},
    {DownloadSection::Cards,
     "st_vipcnast",
     "vipcnast",
     "vipno",
     "VIPCNAST",
     "datadate",
     nullptr,
     &msg::downloadCards,
     &msg::sectionCards,
     &msg::keyCards,
     "整批開卡下載_開始",
     "整批開卡下載_成功(取代)",
     "整批開卡下載_成功(忽略)",
     true,
     {"batvdate", "eatvdate", "issueday", "loseday"},
     "datadate"},
    {DownloadSection::Staff,
     "st_sales",
     "sales",
     "salesno",
     "st_sales",
     nullptr,
     nullptr,
     &msg::downloadStaff,
     &msg::sectionStaff,
     &msg::keyStaff,
     "整批員工下載_開始",
     "整批員工下載_成功",
     "整批員工下載_成功",
     false,
     {"startdate", "leftdate"},
     nullptr},
};

// Server columns that fill a local field of another name as well (or instead).
struct ExtraMap {
    const char* local;
    const char* server;
    const char* field;
};
// These are applied after the columns of equal name and win over them: when the server sends both
// atvdate and enddate, ctm.enddate takes atvdate. A server column that is absent leaves the
// equal-name match in place.
const ExtraMap kExtraMaps[] = {
    {"ctm", "atvdate", "enddate"},
    {"ctm", "cardno", "vipno"},
    {"ctm", "udcname1", "eundem"},
    // The tenth level price has a shorter local name.
    {"goods", "listprice10", "listpric10"},
};

// The date text of a server value ('YYYY-MM-DD'; '' for a blank or a 1900 date); nullopt
// for a value that is no date.
std::optional<std::string> serverDate(const QVariant& v, bool withTime)
{
    // Drivers may hand over a date-time, a plain date or text, so all three are brought to one
    // QDateTime before it is checked and formatted. A plain date counts as midnight.
    QDateTime dt;
    if (v.metaType().id() == QMetaType::QDateTime)
        dt = v.toDateTime();
    else if (v.metaType().id() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime(0, 0));
    else {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return std::string();
        QDate d;
        QTime t(0, 0);
        // Text is read by its length: 20240305 as eight digits, 2024-03-05 by its first ten
        // characters, and a time only from 19 characters on. Anything else leaves d invalid and is
        // refused; 2024-3-5 also has eight characters, but fails the digit pattern.
        if (s.size() == 8)
            d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
        else if (s.size() >= 10) {
            d = QDate::fromString(s.left(10), Qt::ISODate);
            if (s.size() >= 19)
                t = QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss"));
        }
        if (!d.isValid() || !t.isValid())
            return std::nullopt;
        dt = QDateTime(d, t);
    }
    if (!dt.isValid())
        return std::nullopt;
    // SQL Server stores an empty string put into a date column as 1900-01-01, so the whole year
    // 1900 is read as no date.
    if (dt.date().year() == 1900)
        return std::string();
    return (withTime ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                     : dt.toString(QStringLiteral("yyyy-MM-dd")))
        .toStdString();
}

// A server value as the local field takes it, NULL as the field's empty value; nullopt
// with the reason for a value of the wrong kind.
std::optional<db::Value> localValue(const db::FieldDef& f, const QVariant& v, QString& why)
{
    // Besides a NULL from the server, this also serves local fields that no server column fills,
    // for which section() passes an empty QVariant.
    if (v.isNull())
        return db::emptyValue(f.type);
    switch (f.type) {
    case db::FieldType::Char:
    case db::FieldType::Memo:
        return db::Value{v.toString().toStdString()};
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        auto d = serverDate(v, f.type == db::FieldType::DateTime);
        if (!d) {
            why = QStringLiteral("date %1").arg(v.toString());
            return std::nullopt;
        }
        return db::Value{*d};
    }
    case db::FieldType::Numeric: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return db::Value{text::Decimal()};
        auto d = text::Decimal::parse(s.toStdString());
        if (!d) {
            why = QStringLiteral("number %1").arg(s);
            return std::nullopt;
        }
        return db::Value{*d};
    }
    case db::FieldType::Integer:
    case db::FieldType::Logical: {
        // A bool has to be taken before the text route, because QVariant writes it as "true" or
        // "false", which toLongLong refuses.
        if (v.metaType().id() == QMetaType::Bool)
            return db::Value{std::int64_t(v.toBool() ? 1 : 0)};
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return db::Value{std::int64_t(0)};
        // Only whole numbers pass: "12" is taken, while "12.0" is refused with its reason rather
        // than cut.
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        if (!ok) {
            why = QStringLiteral("number %1").arg(s);
            return std::nullopt;
        }
        return db::Value{std::int64_t(n)};
    }
    }
    return db::emptyValue(f.type);
}

std::string workTableName(const char* local)
{
    // The counter runs across all sections and downloads of the process, giving for instance
    // dl_ctm_1 and then dl_goods_2, so a work table left behind by a failed drop does not block
    // the next one.
    static std::atomic<int> counter{0};
    return std::string("dl_") + local + "_" + std::to_string(++counter);
}

// Drops the work table however the section ends.
struct WorkTable {
    db::Connection& c;
    std::string name;
    ~WorkTable()
    {
        // An exception leaving a destructor would end the program, so a failed drop is swallowed.
        try {
            db::dropTempTable(c, name);
        } catch (...) {
        }
    }
};

} // namespace

DownloadSettings DownloadSettings::current()
{
    DownloadSettings s;
    s.ignore = core::mark(core::marks::download_mode) == QLatin1String("1");
    // Without a valid business date the computer's date is used, so the stamp written into empty
    // date fields is a real date.
    s.today = core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    return s;
}

void Download::say(const QString& text) const
{
    if (show)
        show(text);
    else
        core::msgbox(text);
}

bool Download::run(const DownloadRequest& request, const DownloadSettings& settings)
{
    // Kept in the object because section() reads the mode and the date from it; the refused rows
    // start empty so that a second run does not repeat the first one's.
    settings_ = settings;
    refused_.clear();
    for (const SectionDef& d : kSections) {
        const int i = static_cast<int>(d.section);
        if (!request.ticked[i])
            continue;
        // The change-date choice is passed on for the members alone, since no other entry has a
        // changeField and section() would use the null name.
        if (!section(d.section, request.ranges[i],
                     d.section == DownloadSection::Members && request.membersByChangeDate)) {
            // The rows that the sections loaded before the stop left behind are still told.
            if (!refused_.isEmpty())
                say(QLatin1Char('S') + refused_.join(QLatin1Char('\n')));
            return false;
        }
    }
    QString done = core::text(msg::downloadDone);
    if (!refused_.isEmpty())
        done += QLatin1Char('\n') + refused_.join(QLatin1Char('\n'));
    say(done);
    return true;
}

// Loads one section. False means the user has already been told why; a local table unknown to the
// schema is thrown instead.
bool Download::section(DownloadSection s, const DateRange& range, bool byChangeDate)
{
    const SectionDef& d = kSections[static_cast<int>(s)];
    const db::TableDef* table = local_.table(d.local);
    if (!table)
        throw db::DbError(db::DbError::Kind::NotFound, std::string("no local table ") + d.local);
    const ServerTable& st = serverTable(d.server);
    const QString tag = QString::fromLatin1(d.tag);
    const QString name = core::text(*d.name);

    // The query: all columns (the goods: the columns of the definition that the server
    // keeps for readers, without the origin columns), the range in the server's dialect.
    QString columns = QStringLiteral("*");
    if (s == DownloadSection::Goods) {
        QStringList cols;
        for (const ServerColumn& c : st.columns)
            if (c.name != "deptno" && c.name != "titleno")
                cols << QString::fromStdString(c.name);
        columns = cols.join(QStringLiteral(", "));
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, QString::fromLatin1(d.server));
    QVariantList params;
    if (d.dateField) {
        const QString field = QString::fromLatin1(byChangeDate ? d.changeField : d.dateField);
        // Style 112 gives yyyymmdd, whose text order is date order. It also drops the time: a row
        // of 2024-03-05 14:30 becomes 20240305 and still falls within a range ending that day.
        const QString expr = odbc::serverKind(handle_) == odbc::ServerKind::SqlServer
                                 ? QStringLiteral("CONVERT(char(8), %1, 112)").arg(field)
                                 : field;
        const QString from = yyyymmdd(range.from.toStdString());
        const QString to = yyyymmdd(range.to.toStdString());
        // A blank first date sets no lower bound; a blank last date selects nothing.
        if (to.isEmpty())
            sql += QStringLiteral(" WHERE 1 = 0");
        else if (from.isEmpty()) {
            sql += QStringLiteral(" WHERE %1 IS NOT NULL AND %2 <= ?").arg(field, expr);
            params << to;
        } else {
            sql += QStringLiteral(" WHERE %1 IS NOT NULL AND %2 >= ? AND %2 <= ?").arg(field, expr);
            params << from << to;
        }
    }
    if (s != DownloadSection::Staff)
        sql += QStringLiteral(" ORDER BY %1").arg(QString::fromLatin1(d.key));

    if (wait)
        wait(core::text(*d.waitText));

    // Declared before insertRow and so destroyed after it: the prepared statement is gone when the
    // table it writes to is dropped. Being made before the table also covers a failure while
    // creating it.
    WorkTable work{local_, workTableName(d.local)};
    // With the same fields as the local table, the work table holds values already in their stored
    // form, and the merge needs no further conversion.
    db::createTempTable(local_, work.name, table->fields);
    std::string insert = "INSERT INTO " + work.name + " (";
    std::string marks;
    for (std::size_t i = 0; i < table->fields.size(); ++i) {
        insert += (i ? ", " : "") + table->fields[i].name;
        marks += i ? ", ?" : "?";
    }
    insert += ") VALUES (" + marks + ")";
    auto insertRow = local_.prepare(insert);

    // Which server column fills which local field, made from the first batch's columns.
    std::vector<int> sourceOf(table->fields.size(), -1);
    bool mapped = false;
    int keyField = -1;
    for (std::size_t i = 0; i < table->fields.size(); ++i)
        if (table->fields[i].name == d.key)
            keyField = static_cast<int>(i);
    // Filled by the row callback when a value stops the reading, and told only after readBatches
    // has returned.
    QString bad;
    int keyless = 0;
    std::vector<db::Value> row(table->fields.size());
    const auto result = odbc::readBatches(
        handle_, sql, params, kBatchRows,
        [&](const QSqlRecord& record, std::vector<QVariantList>& rows) {
            // All batches come from one query and share its columns, so the mapping is made once.
            // An entry left at -1 means that the server has no such column.
            if (!mapped) {
                std::unordered_map<std::string, int> byName;
                // Column names are lowered because servers differ in the case they report, while
                // the lookups below use lower-case names.
                for (int c = 0; c < record.count(); ++c)
                    byName[record.fieldName(c).toLower().toStdString()] = c;
                for (std::size_t i = 0; i < table->fields.size(); ++i) {
                    const auto it = byName.find(table->fields[i].name);
                    if (it != byName.end())
                        sourceOf[i] = it->second;
                }
                for (const ExtraMap& m : kExtraMaps) {
                    if (std::string(m.local) != d.local)
                        continue;
                    const auto it = byName.find(m.server);
                    if (it == byName.end())
                        continue;
                    for (std::size_t i = 0; i < table->fields.size(); ++i)
                        if (table->fields[i].name == m.field)
                            sourceOf[i] = it->second;
                }
                mapped = true;
            }
            for (const QVariantList& r : rows) {
                // A row without its key could never be told from another one locally: it
                // is left on the server and counted.
                if (keyField < 0 || sourceOf[static_cast<std::size_t>(keyField)] < 0 ||
                    r.value(sourceOf[static_cast<std::size_t>(keyField)])
                        .toString()
                        .trimmed()
                        .isEmpty()) {
                    // When the server's answer lacks the key column altogether, every row ends
                    // here and the section loads nothing, with all rows counted.
                    ++keyless;
                    continue;
                }
                for (std::size_t i = 0; i < table->fields.size(); ++i) {
                    const db::FieldDef& f = table->fields[i];
                    const QVariant v = sourceOf[i] >= 0 ? r.value(sourceOf[i]) : QVariant();
                    QString why;
                    std::optional<db::Value> value = localValue(f, v, why);
                    try {
                        // A value of the wrong kind is thrown here so that it meets the same
                        // handler as one toStored refuses; both messages then name the section,
                        // the row's key and the field.
                        if (!value)
                            throw db::DbError(db::DbError::Kind::Other, why.toStdString());
                        row[i] = db::toStored(table->name, f, *value, db::Fit::Refuse);
                    } catch (const db::DbError& e) {
                        const QString key =
                            keyField >= 0 && sourceOf[static_cast<std::size_t>(keyField)] >= 0
                                ? r.value(sourceOf[static_cast<std::size_t>(keyField)])
                                      .toString()
                                      .trimmed()
                                : QString();
                        bad = core::text(msg::downloadBadValue)
                                  .arg(name, key, QString::fromStdString(f.name),
                                       QString::fromUtf8(e.what()));
                        // Unlike a row without a key, one bad value gives up the whole section,
                        // since skipping it would leave a gap the user could not see.
                        return false;
                    }
                }
                insertRow->exec(row);
            }
            return true;
        });
    if (!result.ok) {
        say(core::text(msg::channelFailed) + tag);
        return false;
    }
    if (!bad.isEmpty()) {
        say(bad);
        return false;
    }
    // The start entry is written only once every row has arrived and been converted, so a failed
    // transfer leaves no entry here.
    if (log)
        log(QString::fromUtf8(d.start));

    const bool ignore = d.followsMode && settings_.ignore;
    try {
        // Deletes, insert and date fixes share one transaction: without it, a failure after the
        // delete would leave the local table short of its rows.
        db::SaveTransaction tx(local_);
        const std::string key = d.key;
        const std::string local = d.local;
        // Take local keys A and B and downloaded keys B and C. Replacing empties the whole local
        // table and leaves B and C. Ignoring leaves A, B and C in either branch, but for members B
        // stays the local row, because it is removed from the work table, while goods and cards
        // take the server's B.
        if (!ignore)
            local_.exec("DELETE FROM " + local);
        else if (s == DownloadSection::Members)
            local_.exec("DELETE FROM " + work.name + " WHERE " + key + " IN (SELECT " + key +
                        " FROM " + local + ")");
        else
            local_.exec("DELETE FROM " + local + " WHERE " + key + " IN (SELECT " + key + " FROM " +
                        work.name + ")");
        std::string fields;
        for (std::size_t i = 0; i < table->fields.size(); ++i)
            fields += (i ? ", " : "") + table->fields[i].name;
        // Both sides name the fields in the same order, so the insert does not depend on the
        // column order of either table.
        local_.exec("INSERT INTO " + local + " (" + fields + ") SELECT " + fields + " FROM " +
                    work.name);
        // The date fields in kSections are plain text, so each is checked against the schema
        // before it goes into an UPDATE.
        const auto hasField = [&](const char* f) {
            for (const db::FieldDef& fd : table->fields)
                if (fd.name == f)
                    return true;
            return false;
        };
        // The conversion has already made 1900 dates empty, so this stamps downloaded rows without
        // a date. It runs over the whole local table and so reaches rows kept from before in
        // ignore mode too.
        if (d.today && hasField(d.today))
            local_.exec("UPDATE " + local + " SET " + d.today + " = ? WHERE " + d.today +
                            " = '' OR " + d.today + " LIKE '1900%'",
                        {db::Value{settings_.today.toString(Qt::ISODate).toStdString()}});
        for (const char* f : d.blankDates)
            if (hasField(f))
                local_.exec("UPDATE " + local + " SET " + f + " = '' WHERE " + f + " LIKE '1900%'");
        // The hook runs inside the transaction and sees the merged rows; a db::DbError thrown from
        // it stops the commit and is told as a failed load.
        if (beforeCommit)
            beforeCommit(s);
        tx.commit();
    } catch (const db::DbError& e) {
        say(core::text(msg::downloadLoadFailed).arg(name, QString::fromUtf8(e.what())));
        return false;
    }
    if (log)
        log(QString::fromUtf8(ignore ? d.doneIgnore : d.doneReplace));
    // Added only after the commit, so the closing message counts skipped rows just for sections
    // that were really loaded.
    if (keyless > 0)
        refused_
            << core::text(msg::downloadKeyless).arg(name).arg(keyless).arg(core::text(*d.keyName));
    return true;
}

} // namespace memberpos::sync
