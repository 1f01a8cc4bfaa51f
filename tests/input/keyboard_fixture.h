#pragma once
// A membership database in a fresh working folder for the keyboard and word-table tests,
// with the process connection pointed at it and the settings of a fresh installation.
#include "database/definitions.h"
#include "support/forms.h"
#include "support/store.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

namespace memberpos::test {

class WordStore : public TestStore {
public:
    explicit WordStore(db::Engine engine = db::Engine::Sqlite) : TestStore(engine, "kb")
    {
        start({database::mpDatabase()});
    }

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
};

inline bool showActive(QWidget& w)
{
    return showAndActivate(w);
}

} // namespace memberpos::test
