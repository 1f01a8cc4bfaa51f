/*
 * Fills the table wordset from a dictionary text. seedEmptyWordset takes the table's lock, counts
 * the rows and calls seedWordset when there are none. seedWordset first collects the rows already
 * stored as keys, then takes the text line by line, has pinyinToZhuyin spell each reading and
 * inserts what is new, all inside one transaction that is committed after the last line.
 */
#include "input/wordset_seed.h"

#include "input/zhuyin.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/text/big5.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

#include <stdexcept>

namespace memberpos::input {

namespace {

constexpr int kReadingFields = 5; // s1 .. s5

// A traditional character: one Han character of the basic plane that has a code in
// code page 950 (simplified-only forms have none).
bool traditionalCharacter(const QString& text)
{
    // The size counts UTF-16 units, so a character outside the basic plane has size 2 and is
    // refused, as is an empty text before at(0) is reached.
    if (text.size() != 1 || text.at(0).script() != QChar::Script_Han)
        return false;
    return text::toBig5(text.toStdString()) != "??";
}

QString rowKey(const QString& word, const QStringList& symbols)
{
    // Stored rows and dictionary lines must build the same key to be found equal: 中 read zhong1
    // gives 中, a tab, then "ㄓ ㄨ ㄥ".
    return word + QLatin1Char('\t') + symbols.join(QLatin1Char(' '));
}

} // namespace

QString defaultWordsetDictionary()
{
    return QStringLiteral("/usr/share/rime-data/terra_pinyin.dict.yaml");
}

WordsetSeedResult seedWordset(db::Connection& connection, const QString& dictPath, int limit)
{
    QFile file(dictPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("the phonetic dictionary " + dictPath.toStdString() +
                                 " cannot be read: " + file.errorString().toStdString());

    // What the table holds already is never added twice.
    QSet<QString> known;
    {
        auto rows = connection.query("SELECT wdname, s1, s2, s3, s4, s5 FROM wordset");
        while (rows->next()) {
            QStringList symbols;
            for (int f = 1; f <= kReadingFields; ++f) {
                const QString s = QString::fromStdString(db::asText(rows->value(f)));
                // Unused fields are stored as empty strings; dropping them here makes the key
                // equal to one built from a dictionary reading.
                if (!s.isEmpty())
                    symbols.append(s);
            }
            known.insert(rowKey(QString::fromStdString(db::asText(rows->value(0))), symbols));
        }
    }

    WordsetSeedResult result;
    db::Transaction tx(connection);
    auto insert = connection.prepare(
        "INSERT INTO wordset (wdname, s1, s2, s3, s4, s5) VALUES (?, ?, ?, ?, ?, ?)");
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    bool inHeader = false;
    bool started = false;
    QString line;
    while (in.readLineInto(&line)) {
        if (limit > 0 && result.added >= limit)
            break;
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        if (!started) {
            // The first line that is neither blank nor a comment decides whether there is a
            // header; if it is not "---", it is handled as an entry.
            started = true;
            if (line.trimmed() == QLatin1String("---")) {
                inHeader = true;
                continue;
            }
        }
        if (inHeader) {
            if (line.trimmed() == QLatin1String("..."))
                inHeader = false;
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2) {
            ++result.skipped;
            continue;
        }
        const QString word = fields.at(0).trimmed();
        const QString reading = fields.at(1).trimmed();
        if (!traditionalCharacter(word) || reading.contains(QLatin1Char(' '))) {
            ++result.skipped;
            continue;
        }
        const std::optional<QString> zhuyin = pinyinToZhuyin(reading);
        // The tone mark counts as a symbol: zhong4 gives ㄓ, ㄨ, ㄥ and ˋ for s1 to s4, and s5 stays
        // empty.
        if (!zhuyin || zhuyin->size() > kReadingFields) {
            ++result.skipped;
            continue;
        }
        QStringList symbols;
        for (QChar c : *zhuyin)
            symbols.append(QString(c));
        const QString key = rowKey(word, symbols);
        if (known.contains(key)) {
            ++result.skipped;
            continue;
        }
        // Also catches repeats within the dictionary: "ma" and "ma1" spell the same reading, so
        // the second is skipped.
        known.insert(key);
        std::vector<db::Value> values{word.toStdString()};
        for (int f = 0; f < kReadingFields; ++f)
            values.emplace_back(f < symbols.size() ? symbols.at(f).toStdString() : std::string());
        insert->exec(values);
        ++result.added;
    }
    // readLineInto returns false on a read error as well as at the end, so this test must come
    // before the commit to keep a half-read dictionary out.
    if (in.status() != QTextStream::Ok || file.error() != QFileDevice::NoError)
        throw std::runtime_error("the phonetic dictionary " + dictPath.toStdString() +
                                 " could not be read to its end");
    tx.commit();
    return result;
}

WordsetSeedResult seedEmptyWordset(db::Connection& connection, db::LockManager& locks,
                                   const QString& dictPath)
{
    if (!locks.tryLockFile("wordset"))
        return {};
    // Declared after the lock is held, so its destructor gives the lock back on each later return
    // or exception, after seedWordset has finished.
    struct Unlock {
        db::LockManager& locks;
        ~Unlock() { locks.unlockFile("wordset"); }
    } unlock{locks};
    // Counted under the lock, so rows committed by another workstation that held it before are
    // seen.
    const auto rows = connection.scalar("SELECT count(*) FROM wordset");
    if (rows && db::asInt(*rows) > 0)
        return {};
    return seedWordset(connection, dictPath);
}

} // namespace memberpos::input
