#include "database/sys_tables.h"

#include "core/oplog.h"
#include "platform/db/creation.h"
#include "platform/db/ddl.h"

#include <stdexcept>

namespace memberpos::database {

namespace {

using db::FieldType;

db::DatabaseDef buildSys()
{
    db::DatabaseDef def = core::sysDatabase();
    def.tables.push_back(db::TableDef{"cloudoutbox",
                                      {{"outboxkey", FieldType::Char, 40, 0},
                                       {"kind", FieldType::Char, 12, 0},
                                       {"payload", FieldType::Memo, 0, 0},
                                       {"tradeno", FieldType::Char, 20, 0},
                                       {"queuedat", FieldType::Char, 23, 0},
                                       {"tries", FieldType::Integer, 0, 0},
                                       {"lasterror", FieldType::Memo, 0, 0},
                                       {"sentat", FieldType::Char, 23, 0}},
                                      {{"cloudoutboxn", {{"outboxkey"}}, true, false},
                                       {"cloudoutboxq", {{"queuedat"}}, false, false}}});
    def.tables.push_back(db::TableDef{"loginrefusal",
                                      {{"logno", FieldType::Char, 20, 0},
                                       {"refusals", FieldType::Integer, 0, 0},
                                       {"lastat", FieldType::Char, 23, 0}},
                                      {{"loginrefusaln", {{"logno"}}, true, false}}});
    // The door requests answered: written in the transaction of the request's event, so
    // a request found again after a crash is answered from here instead of a second time.
    def.tables.push_back(db::TableDef{"gatereq",
                                      {{"reqname", FieldType::Char, 120, 0},
                                       {"fileid", FieldType::Char, 120, 0},
                                       {"answer", FieldType::Char, 6, 0},
                                       {"doneat", FieldType::Char, 23, 0}},
                                      {{"gatereqn", {{"reqname"}}, false, false}}});
    // The mark of each workstation's last save, written in the save's transaction: a
    // commit whose answer was lost with the connection is looked up here when the store is
    // back. One row per workstation run, replaced by its next save.
    def.tables.push_back(db::TableDef{"savetoken",
                                      {{"station", FieldType::Char, 40, 0},
                                       {"seq", FieldType::Integer, 0, 0},
                                       {"doneat", FieldType::Char, 23, 0}},
                                      {{"savetokenn", {{"station"}}, true, false}}});
    return def;
}

} // namespace

const db::DatabaseDef& sysDatabase()
{
    static const db::DatabaseDef def = buildSys();
    return def;
}

namespace {

const db::TableDef& sysTable(const std::string& name)
{
    for (const db::TableDef& t : sysDatabase().tables)
        if (t.name == name)
            return t;
    throw std::logic_error("sys has no table " + name);
}

} // namespace

const db::TableDef& cloudoutboxTable()
{
    return sysTable("cloudoutbox");
}

const db::TableDef& loginrefusalTable()
{
    return sysTable("loginrefusal");
}

const db::TableDef& gatereqTable()
{
    return sysTable("gatereq");
}

const db::TableDef& savetokenTable()
{
    return sysTable("savetoken");
}

void ensureSysTables(db::Connection& connection)
{
    const db::DatabaseDef& def = sysDatabase();
    const db::TableDef* known = connection.table("savetoken");
    // The operation log registers `sys` with its own table alone; register the whole set
    // again whenever a table of it is not known.
    if (!known || connection.table("syskvlog") == nullptr)
        connection.registerDatabase(def);
    db::createMissingTables(connection, def);
}

} // namespace memberpos::database
