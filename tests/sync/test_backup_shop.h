#pragma once
// The shop of the data-safety tests: a working folder with the program's four databases
// on the chosen engine, the process connection and this workstation's use of the
// databases, messages answered by script (questions Yes unless told), and the end of the
// program recorded instead of done.
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/databases.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "support/store.h"
#include "sync/program_end.h"
#include "sync/snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

namespace memberpos::test {

// A sale the writer commits: its bill and two lines in ST, its point note in MP, one
// transaction.
inline void commitSale(db::Connection& c, int n)
{
    const std::string no = "W" + std::to_string(100000 + n).substr(1);
    db::Transaction t(c);
    c.exec("INSERT INTO outp (tradeno, tradedate, vipno, addpoint) VALUES (?, '2026-12-28', "
           "'V1', ?)",
           {db::Value{no}, db::Value{std::int64_t(n)}});
    for (int line = 1; line <= 2; ++line)
        c.exec("INSERT INTO opitem (tradeno, line_no, pkno, tradedate, goodno, tradeqty) VALUES "
               "(?, ?, ?, "
               "'2026-12-28', 'G1', 1)",
               {db::Value{no}, db::Value{std::int64_t(line)}, db::Value{std::int64_t(line)}});
    c.exec("INSERT INTO chgpoint (tradeno, datadate, vipno, pointqty) VALUES (?, '2026-12-28', "
           "'V1', 1)",
           {db::Value{no}});
    t.commit();
}

// Every sale of the writer in the store is whole: two lines and one note per bill, no note
// without its bill. Gives the number of sales.
inline std::int64_t wholeSales(db::Connection& c)
{
    const auto n = [&](const std::string& sql) { return db::asInt(*c.scalar(sql)); };
    EXPECT_EQ(n("SELECT count(*) FROM outp o WHERE o.tradeno LIKE 'W%' AND ((SELECT count(*) "
                "FROM opitem i WHERE i.tradeno = o.tradeno) <> 2 OR (SELECT count(*) FROM "
                "chgpoint p WHERE p.tradeno = o.tradeno) <> 1)"),
              0);
    EXPECT_EQ(n("SELECT count(*) FROM chgpoint p WHERE p.tradeno LIKE 'W%' AND NOT EXISTS "
                "(SELECT 1 FROM outp o WHERE o.tradeno = p.tradeno)"),
              0);
    EXPECT_EQ(n("SELECT count(*) FROM opitem i WHERE i.tradeno LIKE 'W%' AND NOT EXISTS "
                "(SELECT 1 FROM outp o WHERE o.tradeno = i.tradeno)"),
              0);
    return n("SELECT count(*) FROM outp WHERE tradeno LIKE 'W%'");
}

struct SafetyShop : TestStore {
    core::ScopedScriptedMessages messages;
    int ended = 0;

    explicit SafetyShop(db::Engine engine) : TestStore(engine, "sf")
    {
        // The restored copies of a dump go under the store's prefix followed by "r_".
        copiesBeside = {"r_"};
        startWith([](db::Connection& c) { database::ensureDatabases(c); });
        db::locksFor(*conn);
        sync::setProgramEnder([this] { ++ended; });
    }
    ~SafetyShop()
    {
        sync::setProgramEnder({});
        db::releaseLocksFor(*conn);
    }

    std::int64_t count(const std::string& sql) const { return db::asInt(*conn->scalar(sql)); }
    // The texts shown since the start (or since forgetMessages).
    QStringList texts()
    {
        QStringList out;
        const auto& shown = messages->shown();
        for (std::size_t i = seen_; i < shown.size(); ++i)
            out << shown[i].text;
        return out;
    }
    bool said(const QString& part)
    {
        for (const QString& t : texts())
            if (t.contains(part))
                return true;
        return false;
    }
    void forgetMessages() { seen_ = messages->shown().size(); }
    // A file of the working folder with the content given (folders made).
    void put(const QString& relative, const QByteArray& content = "x") const
    {
        const QString path = work.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // A fresh working folder's store that a snapshot is restored into: the embedded files
    // of another folder, or the schemas of this store's prefix followed by "r_".
    db::StoreConfig restoredConfig(const TempWorkdir& fresh) const
    {
        db::StoreConfig c = config;
        c.workDir = fresh.stdPath();
        c.dataDir = fresh.stdPath() + "/data";
        if (c.engine == db::Engine::Postgres)
            c.schemaPrefix += "r_";
        return c;
    }
    // The bills of the backup copy in `folder`, restored into a fresh store that is then
    // removed again (each sale whole); what the restore said when it refused.
    std::variant<std::int64_t, QString> restoredSales(const QString& folder) const
    {
        TempWorkdir fresh;
        const db::StoreConfig c = restoredConfig(fresh);
        const QString error = sync::restoreSnapshot(folder, c);
        if (!error.isEmpty())
            return error;
        std::int64_t n = 0;
        {
            auto opened = db::openStore(c);
            database::ensureDatabases(*opened);
            n = wholeSales(*opened);
        }
        dropTestStore(c);
        return n;
    }
    // The snapshot in `folder` restored into a fresh store and opened with the program's
    // databases.
    std::unique_ptr<db::Connection> restore(const QString& folder, const TempWorkdir& fresh) const
    {
        const db::StoreConfig c = restoredConfig(fresh);
        const QString error = sync::restoreSnapshot(folder, c);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        auto opened = db::openStore(c);
        database::ensureDatabases(*opened);
        return opened;
    }

private:
    std::size_t seen_ = 0;
};

} // namespace memberpos::test
