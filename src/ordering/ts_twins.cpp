/*
 * Maps local tables to the names of their server twins and generates the SQL that creates those
 * twins. twinName answers from a fixed map, twinnedTables filters the ts definitions through it,
 * and twinDdl turns one definition into statements, with columnType choosing types for the server
 * kind. A table without an entry in the map gets no name, no listing and no SQL.
 */
#include "ordering/ts_twins.h"

#include "ordering/ts_tables.h"

#include <algorithm>
#include <map>

namespace memberpos::ordering {

namespace {

// Prefixes do not follow from the local name, so look names up here: tstable becomes st_tstable
// while tstable2 becomes ts_tstable. flavor and promo have no entry. std::less<> lets find take a
// string_view without building a string.
const std::map<std::string, std::string, std::less<>>& twins()
{
    static const std::map<std::string, std::string, std::less<>> all = [] {
        std::map<std::string, std::string, std::less<>> m;
        for (const char* t : {"tsmenu",     "tsmmk",      "tsmmg",      "tsmmgs",     "tstst",
                              "tststm",     "tsmmgt",     "tsmmkt",     "tsmmgp",     "tststg",
                              "tststgi",    "tsmenui",    "tststg2",    "taste",      "tsfset",
                              "promotion1", "promotion2", "promotion3", "promotion4", "promotion5"})
            m[t] = std::string("ts_") + t;
        m["psusermark"] = "ts_usermark";
        m["tstable2"] = "ts_tstable";
        for (const char* t : {"tstable", "tsarea", "toutp", "topitem", "tsseqno"})
            m[t] = std::string("st_") + t;
        m["holitem"] = "sa_holitem";
        // This system's own tables, whose twins the upload keeps.
        m["goods"] = "st_goods";
        // goods and ctm are not in tsDatabase, so twinName knows them but twinnedTables does not
        // list them.
        m["ctm"] = "st_ctm";
        return m;
    }();
    return all;
}

QString columnType(const db::FieldDef& f, odbc::ServerKind kind)
{
    // On SQL Server nvarchar holds Unicode text whatever the database's code page. A field of
    // width 14 with 4 decimals becomes numeric(14,4) on either kind.
    const bool sqlServer = kind == odbc::ServerKind::SqlServer;
    switch (f.type) {
    case db::FieldType::Char:
        return (sqlServer ? QStringLiteral("nvarchar(%1)") : QStringLiteral("varchar(%1)"))
            .arg(f.width);
    case db::FieldType::Numeric:
        return QStringLiteral("numeric(%1,%2)").arg(f.width).arg(f.decimals);
    case db::FieldType::Integer:
    case db::FieldType::Logical:
        return QStringLiteral("int");
    case db::FieldType::Date:
        return QStringLiteral("char(8)"); // 'yyyymmdd'
    case db::FieldType::DateTime:
        return QStringLiteral("varchar(19)");
    case db::FieldType::Memo:
        return sqlServer ? QStringLiteral("nvarchar(max)") : QStringLiteral("text");
    }
    return QStringLiteral("varchar(254)");
}

} // namespace

std::optional<std::string> twinName(std::string_view localTable)
{
    const auto it = twins().find(localTable);
    if (it == twins().end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> twinnedTables()
{
    std::vector<std::string> out;
    for (const db::TableDef& t : tsDatabase().tables)
        if (twinName(t.name))
            out.push_back(t.name);
    return out;
}

// Run the statements in the order returned, since the index and the counter's row need the table.
// For tsarea they create st_tsarea and then the index st_tsarea_key on areano.
QStringList twinDdl(const db::TableDef& local, odbc::ServerKind kind,
                    const std::vector<std::string>& leaveOut)
{
    const auto name = twinName(local.name);
    if (!name)
        return {};
    QStringList cols;
    for (const db::FieldDef& f : local.fields) {
        // leaveOut must not name a field of the first tag: the index below takes its columns from
        // that tag without consulting leaveOut.
        if (std::find(leaveOut.begin(), leaveOut.end(), f.name) != leaveOut.end())
            continue;
        cols << QString::fromStdString(f.name) + u' ' + columnType(f, kind);
    }
    // The first-layout twin carries the checkout lock that the local table has not.
    if (local.name == "tstable")
        cols << QStringLiteral("paylock int");
    QStringList out{QStringLiteral("CREATE TABLE %1 (%2)")
                        .arg(QString::fromStdString(*name), cols.join(QStringLiteral(", ")))};
    // The order counter is one row from the start, and only one.
    const bool counter = local.name == kOrderCounter;
    if (!local.tags.empty()) {
        QStringList keys;
        for (const db::KeyPart& p : local.tags.front().key)
            keys << QString::fromStdString(p.field);
        out << QStringLiteral("CREATE %1INDEX %2_key ON %2 (%3)")
                   .arg(counter ? QStringLiteral("UNIQUE ") : QString(),
                        QString::fromStdString(*name), keys.join(QStringLiteral(", ")));
    }
    // With the unique index on seqkey already in place, a second row with seqkey 1 is refused.
    if (counter)
        out << QStringLiteral("INSERT INTO %1 (seqkey, lastno) VALUES (1, 0)")
                   .arg(QString::fromStdString(*name));
    return out;
}

} // namespace memberpos::ordering
