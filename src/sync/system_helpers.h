#pragma once
// Small helpers of the shared procedures over the machine and the text: whole-table
// conversion between Traditional and Simplified characters, the operating system's name
// and word size, the remote-session test, the local address, the SQL Servers on the
// network, a field splitter, the error display, and the two start-up bindings (which have
// nothing to bind here: text mapping is the text library's, and keyboard layouts are the
// desktop's input methods).
#include "platform/db/db_fwd.h"
#include "platform/system/sysinfo.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace memberpos::sync {

void decl_winapi();
void decl_activekb();

enum class CodeResult { Converted, UnknownTable, InUse, Failed };

// Converts every text field (C and M) of the table in one transaction: kind "BIG" to
// Traditional characters, "GB" to Simplified; "GB2" (code page only) and any other kind
// change nothing, since the store keeps Unicode. The table is taken whole (its file lock)
// while it works; a failure rolls everything back and is told with `error` set.
CodeResult setdb_code(db::Connection& connection, db::LockManager& locks, const QString& table,
                      const QString& kind, QString* error = nullptr);

// The operating system's name by the version rules, then " (64-bit)" or " (32-bit)";
// "(Unknown)" alone when the facts could not be read.
QString osName(const QString& versionText, system::ProductType product);
QString getOS(const system::OsFacts& facts);
QString getOS();

// True when the program runs over a remote session.
bool ISTS();

// The local IPv4 address, "!!!!" when there is none.
QString GetLoIp();

// The SQL Servers the two browse strings list: "(local)" becomes the computer's name,
// each name once (ignoring case), sorted; one empty element when none was found. Always
// true. `browse` stands for the driver manager's listing (tests).
using ServerBrowser = std::function<QStringList(const QStringList& browseStrings)>;
bool GetSQLServersList(QStringList& servers, const ServerBrowser& browse = {});

// The n-th field (from 1) of the text split at `mark`; empty past the last field.
QString getMarkStr(const QString& text, QChar mark, int n);

// Shows a run-time error: number, message, code line, line number and program, one a line,
// in a window that waits for a key.
void errHandler(int number, const QString& message, const QString& codeLine, const QString& program,
                int lineNumber);

} // namespace memberpos::sync
