#pragma once
// A started working folder for the start-up and login tests: its own store and databases,
// the run-time prepared (init 1) and scripted message boxes.
#include "app/startup.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/session.h"
#include "platform/db/store_config.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace memberpos::test {

// The working folder as the program sees it after init(1): settings strings of a fresh
// installation (every position '0').
struct StartedFolder {
    TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    QString previousDir;

    // `engine` Postgres: the working folder's store.conf names a store of its own on the
    // test server (check MEMBERPOS_REQUIRE_PG first).
    explicit StartedFolder(db::Engine engine = db::Engine::Sqlite)
    {
        qputenv("MEMBERPOS_KEY_FILE", wd.file("key/install.key").toUtf8());
        previousDir = QDir::currentPath();
        QDir::setCurrent(wd.path());
        core::setWorkDir(wd.path());
        if (engine == db::Engine::Postgres) {
            // store.conf keeps the password apart from the connection string.
            shared = testStoreConfig(wd, engine, "app");
            shared.dataDir.clear();
            QString conninfo = QString::fromStdString(shared.pgConninfo);
            static const QRegularExpression password(
                QStringLiteral("(^|\\s)password\\s*=\\s*(\\S*)"));
            shared.pgPassword = password.match(conninfo).captured(2).toStdString();
            shared.pgConninfo = conninfo.remove(password).trimmed().toStdString();
            db::saveStoreConfig(wd.stdPath(), shared);
            // The lock holder's own connection is opened from the connection string alone
            // (it does not take the stored password yet).
            qputenv("PGPASSWORD", QByteArray::fromStdString(shared.pgPassword));
        }
        // The accounts' hashes are made quickly (the count travels with each hash), and
        // every test starts without refused tries on its steady clock.
        core::setPasswordIterations(2000);
        core::loginThrottle().reset();
        core::loginThrottle().setClock({});
        app::installHooks();
        ok = app::openWorkingStore();
        core::init(1);
        resetSettingsStrings();
    }
    ~StartedFolder()
    {
        core::init(0);
        app::closeWorkingStore();
        if (shared.engine == db::Engine::Postgres) {
            dropTestStore(shared);
            qunsetenv("PGPASSWORD");
        }
        qunsetenv("MEMBERPOS_KEY_FILE");
        QDir::setCurrent(previousDir);
    }

    db::Connection& db() { return db::defaultConnection(); }

    // An account with a quickly checked password (the iteration count travels with the
    // hash, so the login tests it like any other).
    void addAccount(const QString& logno, const QString& password, int smark = 0,
                    std::array<int, 6> refusals = {})
    {
        std::vector<db::Value> v;
        v.reserve(9);
        v.emplace_back(logno.toStdString());
        v.emplace_back(core::protectPassword(password, 2000).toStdString());
        v.emplace_back(std::int64_t(smark));
        for (int r : refusals)
            v.emplace_back(std::int64_t(r));
        db().exec("INSERT INTO usermark (logno, logid, smark, ok1, ok2, ok3, ok4, ok5, ok6) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  v);
    }
    void addFunctionRow(const QString& logno, int funno, const QString& usright)
    {
        db().exec("INSERT INTO useritem (logno, funno, usright) VALUES (?, ?, ?)",
                  {logno.toStdString(),
                   QStringLiteral("%1").arg(funno, 4, 10, QLatin1Char('0')).toStdString(),
                   usright.toStdString()});
    }

    bool ok = false;
    db::StoreConfig shared;
};

} // namespace memberpos::test
