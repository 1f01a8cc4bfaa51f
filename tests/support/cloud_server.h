#pragma once
// A central server of its own for one test on the test PostgreSQL, reached through
// psqlODBC: a login role whose search path is a schema of its own, so the server tables
// keep their real names (mp_ctmdata, st_cprepay …) without meeting another test's. The
// cloud link blocks of the settings point at it (links.ini of the working folder names
// the driver and the port); the tables are made from the server-table definition.
#include "core/central_settings.h"
#include "core/settings_strings.h"
#include "platform/odbc/link.h"
#include "support/odbc.h"
#include "support/testsupport.h"
#include "sync/servertables.h"

#include <QSettings>
#include <QStringList>
#include <unistd.h>

#include <atomic>
#include <gtest/gtest.h>

namespace memberpos::test {

class CloudServer {
public:
    // A new role and schema on the server ("" when there is no test server).
    CloudServer()
    {
        if (!testOdbcConnectionString())
            return;
        static std::atomic<int> counter{0};
        role = QStringLiteral("cs%1_%2").arg(::getpid()).arg(counter++);
        password = QStringLiteral("pw%1x").arg(::getpid());
        admin({QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password),
               QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %1").arg(role),
               QStringLiteral("ALTER ROLE %1 SET search_path = %1").arg(role)});
    }
    // An existing role (a worker process joins its parent's server).
    CloudServer(QString existingRole, QString existingPassword)
        : role(std::move(existingRole)), password(std::move(existingPassword)), owner_(false)
    {
    }
    ~CloudServer()
    {
        odbc::closeAllLinks();
        if (owner_ && !role.isEmpty())
            admin({QStringLiteral("DROP SCHEMA %1 CASCADE").arg(role),
                   QStringLiteral("DROP ROLE %1").arg(role)});
    }
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // The link parameters of the role.
    odbc::LinkParams params() const
    {
        odbc::LinkParams p = testLinkParams();
        p.login = role;
        p.password = password;
        return p;
    }
    QString port() const
    {
        for (const auto& a : testLinkParams().extra)
            if (a.key.compare(QStringLiteral("port"), Qt::CaseInsensitive) == 0)
                return a.value;
        return {};
    }

    // links.ini of the working folder: the test driver and `port` (the server's by default).
    void writeInstallation(const QString& workDir, const QString& portText = {}) const
    {
        QSettings ini(workDir + QStringLiteral("/links.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("odbc/driver"), testLinkParams().driver);
        ini.setValue(QStringLiteral("odbc/port"), portText.isEmpty() ? port() : portText);
        ini.setValue(QStringLiteral("odbc/login_timeout"), 10);
        ini.sync();
    }

    // The block's switch on and its four fields pointing at the role's server, as the
    // settings pages would save them (the password into the protected store).
    void pointBlock(const core::LinkBlock& block) const
    {
        const odbc::LinkParams p = params();
        core::setMark(block.wizard, QStringLiteral("1"));
        core::setMark(block.server, p.server.leftJustified(block.server.len, u' '));
        core::setMark(block.login, p.login.leftJustified(block.login.len, u' '));
        core::setMark(block.database, p.database.leftJustified(block.database.len, u' '));
        ASSERT_TRUE(core::setLinkPassword(block, p.password));
    }

    // The tables made from their definitions, through a link of the role.
    void createTables(const std::vector<std::string>& names) const
    {
        for (const std::string& name : names)
            for (const QString& sql :
                 sync::createTableDdl(sync::serverTable(name), odbc::ServerKind::PostgreSql))
                exec(sql);
    }

    // A statement as the role, on a link of its own.
    void exec(const QString& sql, const QVariantList& values = {}) const
    {
        const auto r = query(sql, values);
        ASSERT_TRUE(r.ok) << sql.toStdString() << ": " << r.error.toStdString();
    }
    odbc::StatementResult query(const QString& sql, const QVariantList& values = {}) const
    {
        int h = odbc::openLink(params());
        auto r = odbc::runStatement(h, sql, values);
        odbc::closeLink(h);
        return r;
    }
    // The first column of the rows, as texts (NULL as "NULL").
    QStringList column(const QString& sql, const QVariantList& values = {}) const
    {
        QStringList out;
        const auto r = query(sql, values);
        EXPECT_TRUE(r.ok) << sql.toStdString() << ": " << r.error.toStdString();
        for (const auto& row : r.rows)
            out << (row.value(0).isNull() ? QStringLiteral("NULL") : row.value(0).toString());
        return out;
    }
    // Sessions of the role open on the server, other than the one asking.
    int sessions() const
    {
        const QStringList n =
            column(QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                  "WHERE usename = ? AND pid <> pg_backend_pid()"),
                   {role});
        return n.isEmpty() ? -1 : n.front().toInt();
    }

    QString role;
    QString password;

private:
    static void admin(const QStringList& statements)
    {
        const int h = odbc::openLink(testLinkParams());
        for (const QString& sql : statements) {
            const auto r = odbc::runStatement(h, sql);
            EXPECT_TRUE(r.ok) << sql.toStdString() << ": " << r.error.toStdString();
        }
        odbc::closeLink(h);
    }

    bool owner_ = true;
};

} // namespace memberpos::test
