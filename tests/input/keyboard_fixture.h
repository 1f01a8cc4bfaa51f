#pragma once
// A membership database in a fresh working folder for the keyboard and word-table tests,
// with the process connection pointed at it and the settings of a fresh installation.
#include "core/globals.h"
#include "database/definitions.h"
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/session.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

namespace memberpos::test {

class WordStore {
public:
    explicit WordStore(db::Engine engine = db::Engine::Sqlite)
    {
        auto& g = core::globals();
        for (QString* s :
             {&g._xsysmark, &g._xsysmark2, &g._xsysmark3, &g._xsysmark6, &g._xsysmark0})
            *s = QString(500, QChar('0'));
        core::setWorkDir(work.path());
        config.workDir = work.stdPath();
        config.dataDir = work.stdPath() + "/data";
        if (engine == db::Engine::Postgres) {
            config.engine = db::Engine::Postgres;
            config.pgConninfo = *testPgConninfo();
            config.schemaPrefix = uniqueName("kb") + "_";
        }
        auto c = db::openStore(config);
        db::createDatabase(*c, database::mpDatabase());
        conn = c.get();
        db::setDefaultConnection(std::move(c));
    }
    ~WordStore()
    {
        db::setDefaultConnection(nullptr);
        if (config.engine == db::Engine::Postgres)
            db::dropPostgresStore(config);
    }
    WordStore(const WordStore&) = delete;
    WordStore& operator=(const WordStore&) = delete;

    // One row of the word table: the word and its reading, one symbol per field.
    void addWord(const QString& word, const QString& reading)
    {
        std::vector<db::Value> values{word.toStdString()};
        for (int f = 0; f < 5; ++f)
            values.emplace_back(f < reading.size() ? QString(reading.at(f)).toStdString()
                                                   : std::string());
        conn->exec("INSERT INTO wordset (wdname, s1, s2, s3, s4, s5) VALUES (?, ?, ?, ?, ?, ?)",
                   values);
    }
    // Several words of one reading.
    void addWords(const QString& words, const QString& reading)
    {
        for (QChar w : words)
            addWord(QString(w), reading);
    }
    std::int64_t count(const std::string& table)
    {
        return db::asInt(conn->scalar("SELECT count(*) FROM " + table).value_or(db::Value{}));
    }

    TempWorkdir work;
    db::StoreConfig config;
    db::Connection* conn = nullptr;
};

// Shows the window and waits (bounded) until it is active, so the focus moves in it.
inline bool showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w, 2000);
}

} // namespace memberpos::test
