#include "sync/system_helpers.h"

#include "core/msgbox.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/text/chinese.h"
#include "sync/messages.h"

#include <algorithm>

namespace memberpos::sync {

void decl_winapi() {}

void decl_activekb() {}

CodeResult setdb_code(db::Connection& c, db::LockManager& locks, const QString& table,
                      const QString& kind, QString* error)
{
    // The name comes from a caller's text: only a table the schema knows is touched.
    const std::string name = table.trimmed().toLower().toStdString();
    const db::TableDef* def = c.table(name);
    if (def == nullptr || !c.tableExists(name))
        return CodeResult::UnknownTable;
    const QString upper = kind.trimmed().toUpper();
    std::function<QString(const QString&)> convert;
    if (upper == u"BIG")
        convert = text::toTraditional;
    else if (upper == u"GB")
        convert = text::toSimplified;
    if (!locks.tryLockFile(name))
        return CodeResult::InUse;
    struct Unlock {
        db::LockManager& locks;
        std::string name;
        ~Unlock() { locks.unlockFile(name); }
    } unlock{locks, name};
    if (!convert)
        return CodeResult::Converted;
    try {
        db::Transaction tx(c);
        const std::string quotedTable = c.dialect().quoteIdent(name);
        for (const db::FieldDef& f : def->fields) {
            if (f.type != db::FieldType::Char && f.type != db::FieldType::Memo)
                continue;
            const std::string field = c.dialect().quoteIdent(f.name);
            // Each distinct value once: rows of equal text change together.
            std::vector<std::string> values;
            std::string select = "SELECT DISTINCT ";
            select += field;
            select += " FROM ";
            select += quotedTable;
            auto cur = c.query(select);
            while (cur->next())
                values.push_back(db::asText(cur->value(0)));
            std::string change = "UPDATE ";
            change += quotedTable;
            change += " SET ";
            change += field;
            change += " = ? WHERE ";
            change += field;
            change += " = ?";
            auto update = c.prepare(change);
            for (const std::string& v : values) {
                const std::string to = convert(QString::fromStdString(v)).toStdString();
                if (to != v)
                    update->exec({to, v});
            }
        }
        tx.commit();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return CodeResult::Failed;
    }
    return CodeResult::Converted;
}

QString osName(const QString& v, system::ProductType product)
{
    const bool workstation = product == system::ProductType::Workstation;
    struct Rule {
        const char* contains;
        bool needsWorkstation;
        const char* name;
    };
    static constexpr Rule rules[] = {
        {"6.02", true, "WIN8"},   {"6.01", true, "WIN7"},     {"6.01", false, "WIN2008R2"},
        {"6.00", true, "VISTA"},  {"6.00", false, "WIN2008"}, {"5.02", false, "WIN2003"},
        {"5.01", false, "WINXP"}, {"5.0", false, "WIN2000"},  {"NT", false, "WINNT"},
        {"4.0", false, "WIN95"},  {"3.9", false, "WIN95"},    {"4.1", false, "WIN98"},
        {"4.9", false, "WINME"},  {"3.", false, "WIN31"},
    };
    for (const Rule& r : rules)
        if (v.contains(QLatin1String(r.contains)) && (!r.needsWorkstation || workstation))
            return QString::fromLatin1(r.name);
    return QStringLiteral("(Unknown)");
}

QString getOS(const system::OsFacts& facts)
{
    if (!facts.known)
        return QStringLiteral("(Unknown)");
    return osName(facts.versionText, facts.product) +
           (facts.is64Bit ? QStringLiteral(" (64-bit)") : QStringLiteral(" (32-bit)"));
}

QString getOS()
{
    return getOS(system::osFacts());
}

bool ISTS()
{
    return system::isRemoteSession();
}

QString GetLoIp()
{
    const QString ip = system::localIpv4();
    return ip.isEmpty() ? QStringLiteral("!!!!") : ip;
}

bool GetSQLServersList(QStringList& servers, const ServerBrowser& browse)
{
    servers = QStringList{QString()};
    const QString computer = system::computerName();
    core::msgbox(core::text(msg::searchingSqlServers));
    const QStringList browseStrings{QStringLiteral("DRIVER={SQL Native Client};"),
                                    QStringLiteral("DRIVER={SQL Server};")};
    const QStringList found =
        browse ? browse(browseStrings) : system::browseSqlServers(browseStrings);
    for (QString name : found) {
        name = name.trimmed();
        if (name.isEmpty())
            continue;
        if (name.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0)
            name = computer;
        if (servers.contains(name, Qt::CaseInsensitive))
            continue;
        if (servers.size() == 1 && servers.front().isEmpty())
            servers.front() = name;
        else
            servers << name;
    }
    std::sort(servers.begin(), servers.end());
    core::clearWaitWindows();
    return true;
}

QString getMarkStr(const QString& text, QChar mark, int n)
{
    QString s = text;
    if (!s.endsWith(mark))
        s += mark;
    if (n < 1)
        return {};
    qsizetype start = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype at = s.indexOf(mark, start);
        if (at < 0)
            return {};
        start = at + 1;
    }
    const qsizetype end = s.indexOf(mark, start);
    return end < 0 ? QString() : s.mid(start, end - start);
}

void errHandler(int number, const QString& message, const QString& codeLine, const QString& program,
                int lineNumber)
{
    core::clearWaitWindows();
    // Put together piece by piece: a message may itself hold a "%1".
    core::msgbox(QStringLiteral("DError number: ") + QString::number(number) +
                 QStringLiteral("\nError message: ") + message +
                 QStringLiteral("\nLine of code with error: ") + codeLine +
                 QStringLiteral("\nLine number of error: ") + QString::number(lineNumber) +
                 QStringLiteral("\nProgram with error: ") + program);
}

} // namespace memberpos::sync
