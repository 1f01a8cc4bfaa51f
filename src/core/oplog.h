#pragma once
// The operation log: one row per thing a user did (a form opened or left, a toolbar
// button, the steps of a sale's save, of an upload or download, ...). Rows go into the
// local table `syskvlog` of the working folder (the database `sys`) or, for the "SQL"
// back end, into the central server's log table `syskvlog[_<suffix>]` over the link in
// `_xconnectionid`. Nothing is written while oplog_on is '0'.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QDate>
#include <QString>

namespace memberpos::core {

// The database `sys` with the log table, in its current layout:
// datadate D, sysname C(20), tradeno C(20), starttime C(15), cmdname C(15), hostid C(20),
// osuser C(20), dbuser C(20), okmark C(15), rem M, transnote C(20); no tags.
const db::DatabaseDef& sysDatabase();
const db::TableDef& syskvlogTable();

// Creates the local log table in the current layout, empty, replacing an existing one.
void crtkvlog();
void crtkvlog(db::Connection& connection);

// The start-up's step: a missing table is created; a table of an older layout (one that
// lacks a field of the current layout, such as `rem`) is rebuilt in the current layout
// with its rows kept (fields it lacks take their empty values). Nothing else changes.
enum class KvlogTableState { Current, Created, Replaced };
KvlogTableState ensureKvlogTable();
KvlogTableState ensureKvlogTable(db::Connection& connection);

// Writes one log row. `backEnd` "SQL" sends it to the central server's table (without
// the remark); any other value stores it locally. The table suffix is `tableSuffix`
// trimmed, or `_xlog_head` when that is blank. Texts are cut to their fields' widths.
// A failed server insert shows "WLOG通道無法建立" after the link's own stop message; the
// entry is lost and the caller goes on.
void insertlog(const QString& sysname, const QString& tradeno, const QString& cmdname,
               const QString& okmark, const QString& note, const QString& tableSuffix,
               const QString& backEnd = QStringLiteral("DBF"), const QString& remark = {});

// As insertlog, the entry naming `dbuser` as its user in place of the logged-in one: a
// refused login names the account that was tried, since nobody is logged in.
void insertlogFor(const QString& dbuser, const QString& sysname, const QString& tradeno,
                  const QString& cmdname, const QString& okmark, const QString& backEnd);

// "SQL" when `_xprgver` says the log lives on the central server, else "DBF".
QString logBackEnd();

// How a command is stored: the eight record-toolbar button names become their words
// (新增 查詢 修改 刪除 存檔 放棄 列印 調整, or New Inquiry Modify Delete Save Abort Print
// Adjustment in English mode); any other command unchanged.
QString kvlogCommandName(const QString& command);

// The server's log table for a suffix ("" -> syskvlog, "shop01" -> syskvlog_shop01);
// empty when the suffix would not make a plain SQL name.
QString sqlLogTableName(const QString& suffix);

// The archive file of the log for a business date and the hour of the start:
// <updDir>/kvlog<yyyymmdd>_<hh>.csv, or with _2, _3, ... before ".csv" when that name is
// taken, so an earlier archive is never overwritten. The writer opens the file with
// QIODevice::NewOnly and asks again should another process have taken it meanwhile.
QString kvlogArchivePath(const QString& updDir, const QDate& businessDate, int hour);

} // namespace memberpos::core
