#include "core/docnumbers.h"

#include "core/blanks.h"
#include "core/busy_retry.h"

#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "platform/db/insertrow.h"
#include "platform/db/locks.h"
#include "platform/db/schema_registry.h"
#include "platform/db/tablehelpers.h"
#include "platform/text/big5.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace memberpos::core {

using core::rightTrimmed;

namespace {

namespace text_ {
// %1: the counter (table.field), %2: its last number.
inline constexpr Message serialUsedUp{
    "W%1 的流水號已用完(最後單號 %2),無法再給新單號,請洽系統管理員調整編號設定",
    "WThe serial numbers of %1 are used up (last number %2); no further number can be given. "
    "Ask the administrator to change the numbering settings"};
// %1: the period, %2: its last number.
inline constexpr Message dayNumbersUsedUp{
    "W本日單號已用完(%1 最後單號 %2),無法再給新單號",
    "WThe day's numbers are used up (%1, last number %2); no further number can be given"};
inline constexpr Message periodNumbersUsedUp{
    "W本期單號已用完(%1 最後單號 %2),無法再給新單號",
    "WThe period's numbers are used up (%1, last number %2); no further number can be given"};
inline constexpr Message counterLocked{"R目前檔案被鎖定,請重試",
                                       "RThe current file is locked, please try again"};
} // namespace text_

bool isTake(QChar mode)
{
    return mode == u'1';
}

// The counter table and field, checked against the schema: names from callers never
// reach the SQL unchecked.
struct Counter {
    std::string table;
    std::string field;
};

Counter resolveCounter(db::Connection& c, const QString& table, const QString& field)
{
    const std::string t = table.trimmed().toLower().toStdString();
    const std::string f = field.trimmed().toLower().toStdString();
    const db::TableDef* def = c.table(t);
    if (!def)
        throw db::DbError(db::DbError::Kind::NotFound, "no counter table " + t);
    for (const db::FieldDef& fd : def->fields) {
        if (fd.name == f) {
            if (fd.type != db::FieldType::Char) {
                std::string what = "counter field " + t;
                what += '.';
                what += f;
                what += " is not a text field";
                throw db::DbError(db::DbError::Kind::Other, what);
            }
            return {t, f};
        }
    }
    throw db::DbError(db::DbError::Kind::NotFound, "no counter field " + t + "." + f);
}

std::string quoted(db::Connection& c, const std::string& name)
{
    return c.dialect().quoteIdent(name);
}

// The file lock of the counter table, held for one read, increment and write.
class CounterLock {
public:
    CounterLock(db::Connection& c, const std::string& table)
        : locks_(db::locksFor(c)), table_(table)
    {
        // The same wait as every other file lock of the workstation (Retry / Cancel).
        held_ = db::acquireWithRetry([this] { return locks_.tryLockFile(table_); },
                                     text(text_::counterLocked).toStdString(),
                                     db::helperOptions().wait);
    }
    ~CounterLock()
    {
        if (held_) {
            try {
                locks_.unlockFile(table_);
            } catch (...) {
            }
        }
    }
    CounterLock(const CounterLock&) = delete;
    CounterLock& operator=(const CounterLock&) = delete;
    bool held() const { return held_; }

private:
    db::LockManager& locks_;
    std::string table_;
    bool held_ = false;
};

void requireOutsideTransaction(db::Connection& c)
{
    // The number must be committed on its own before the document's transaction: inside
    // one, a rollback would give the number back to a counter that others already read.
    if (c.transactionDepth() > 0)
        throw std::logic_error("document numbers are taken outside a transaction");
}

// Digits read as a number: leading blanks skipped, reading stops at the first character
// that is not a digit, no digit gives 0.
std::int64_t leadingNumber(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    std::int64_t n = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        n = n * 10 + (s[i].unicode() - u'0');
    return n;
}

std::int64_t powerOfTen(int digits)
{
    std::int64_t p = 1;
    for (int i = 0; i < digits; ++i)
        p *= 10;
    return p;
}

QString padded(std::int64_t n, int digits)
{
    return QString::number(n).rightJustified(digits, u'0');
}

// ---------------------------------------------------------------- one-row counters

struct OneRowKind {
    int headLength;
    int digits;
};

QString normalisedHead(const QString& head, int length)
{
    // The head is a fixed-width setting: a missing character stands as a blank.
    return head.left(length).leftJustified(length, u' ');
}

// How a one-row counter reads and forms its numbers: the serial is read from the
// characters after the head of the stored value, whatever head was stored, and a new
// number is the new head with the serial zero-padded. The single takes and the runs share
// it, so both read and write the stored text the same way.
struct OneRowFormat {
    OneRowFormat(const QString& head, OneRowKind kind)
        : head(normalisedHead(head, kind.headLength)), kind(kind), full(powerOfTen(kind.digits) - 1)
    {
    }
    // The serial of the last number handed out (0 for no row or no digits).
    std::int64_t serialOf(const std::optional<QString>& stored) const
    {
        return leadingNumber(stored.value_or(QString()).mid(kind.headLength, kind.digits));
    }
    // How many numbers are left before the serial is full.
    std::int64_t left(const std::optional<QString>& stored) const
    {
        return std::max<std::int64_t>(0, full - serialOf(stored));
    }
    QString number(std::int64_t serial) const { return head + padded(serial, kind.digits); }

    QString head;
    OneRowKind kind;
    std::int64_t full;
};

// Stores `value` as the counter's last number: the single row is made when there is none.
void storeLast(db::Connection& c, const Counter& k, bool hasRow, const QString& value)
{
    if (!hasRow) {
        db::insertRow(c, k.table, {{k.field, value.toStdString()}});
    } else {
        // Only the first row counts; a stray second row is kept in step, so whichever row a
        // reader meets first holds the same number.
        c.exec("UPDATE " + quoted(c, k.table) + " SET " + quoted(c, k.field) + " = ?",
               {value.toStdString()});
    }
}

std::optional<QString> firstRowValue(db::Connection& c, const Counter& k)
{
    auto cur = c.query("SELECT " + quoted(c, k.field) + " FROM " + quoted(c, k.table));
    if (!cur->next())
        return std::nullopt;
    return QString::fromStdString(db::asText(cur->value(0)));
}

// `bound`: a take inside the caller's transaction under the file lock it holds.
QString oneRow(db::Connection& c, const QString& table, const QString& field, const QString& head,
               QChar mode, OneRowKind kind, bool bound = false)
{
    const Counter k = resolveCounter(c, table, field);
    const OneRowFormat format(head, kind);

    auto next = [&](const std::optional<QString>& stored) -> std::optional<QString> {
        if (format.left(stored) < 1)
            return std::nullopt;
        return format.number(format.serialOf(stored) + 1);
    };
    auto usedUp = [&](const std::optional<QString>& stored) {
        msgbox(
            text(text_::serialUsedUp)
                .arg(QString::fromStdString(k.table + "." + k.field), stored.value_or(QString())));
        return QString();
    };

    if (!isTake(mode)) {
        const auto stored = firstRowValue(c, k);
        const auto n = next(stored);
        return n ? *n : usedUp(stored);
    }

    std::optional<QString> lastSeen;
    const auto takeHere = [&]() -> std::optional<QString> {
        lastSeen = firstRowValue(c, k);
        auto n = next(lastSeen);
        if (!n)
            return std::nullopt;
        storeLast(c, k, lastSeen.has_value(), *n);
        return n;
    };
    if (bound) {
        const auto taken = takeHere();
        return taken ? *taken : usedUp(lastSeen);
    }
    requireOutsideTransaction(c);
    CounterLock lock(c, k.table);
    if (!lock.held())
        return {};
    const std::optional<QString> taken = inTransaction(c, takeHere);
    return taken ? *taken : usedUp(lastSeen);
}

// ---------------------------------------------------------------- typed current numbers

int fieldWidth(db::Connection& c, const Counter& k)
{
    for (const db::FieldDef& fd : c.table(k.table)->fields)
        if (fd.name == k.field)
            return fd.width;
    return 0;
}

// ---------------------------------------------------------------- per-period counters

QString perPeriod(db::Connection& c, const QString& table, const QString& field,
                  const QString& head, QChar mode, const QString& period, int serialLength,
                  QChar style, int styleZeroLength, bool bound = false)
{
    if (serialLength < 1 || serialLength > 9)
        throw std::invalid_argument("serial length out of range");
    if (style == u'0' && period.size() + serialLength != styleZeroLength)
        throw std::invalid_argument("style '0' needs " + std::to_string(styleZeroLength) +
                                    " digits of period and serial");
    const Counter k = resolveCounter(c, table, field);
    const std::string p = period.toStdString();
    const std::int64_t full = powerOfTen(serialLength) - 1;

    struct Found {
        std::optional<std::string> largest; // the period's row holding the largest value
    };
    auto scan = [&] {
        Found f;
        std::string best = p; // only values above the bare period text count
        auto cur = c.query("SELECT " + quoted(c, k.field) + " FROM " + quoted(c, k.table) +
                               " WHERE substr(" + quoted(c, k.field) + ", 1, " +
                               std::to_string(p.size()) + ") = ?",
                           {p});
        while (cur->next()) {
            const std::string v = db::asText(cur->value(0));
            // Numbers of other shapes share the table: a month "2405" + 4 digits must
            // not read the zero-tax bills of a day "240520" + 3 digits as its own.
            if (v.size() != p.size() + size_t(serialLength))
                continue;
            if (v > best) {
                best = v;
                f.largest = v;
            }
        }
        return f;
    };
    // The next number of the period, or nullopt when its serial is full: advancing the
    // whole text would carry into the period and repeat numbers of the period before.
    auto next = [&](const Found& f) -> std::optional<std::string> {
        const std::int64_t serial =
            f.largest ? leadingNumber(QString::fromStdString(f.largest->substr(p.size()))) : 0;
        if (serial >= full)
            return std::nullopt;
        return p + padded(serial + 1, serialLength).toStdString();
    };
    auto usedUp = [&](const Found& f) {
        const Message& m =
            period.size() >= 6 ? text_::dayNumbersUsedUp : text_::periodNumbersUsedUp;
        msgbox(text(m).arg(period, QString::fromStdString(f.largest.value_or(std::string()))));
        return QString();
    };

    if (!isTake(mode)) {
        const Found f = scan();
        const auto n = next(f);
        return n ? head + QString::fromStdString(*n) : usedUp(f);
    }

    Found seen;
    const auto takeHere = [&]() -> std::optional<std::string> {
        seen = scan();
        auto n = next(seen);
        if (!n)
            return std::nullopt;
        if (seen.largest) {
            c.exec("UPDATE " + quoted(c, k.table) + " SET " + quoted(c, k.field) + " = ? WHERE " +
                       quoted(c, k.field) + " = ?",
                   {*n, *seen.largest});
        } else {
            db::insertRow(c, k.table, {{k.field, *n}});
        }
        return n;
    };
    std::optional<std::string> taken;
    if (bound) {
        taken = takeHere();
    } else {
        requireOutsideTransaction(c);
        CounterLock lock(c, k.table);
        if (!lock.held())
            return {};
        taken = inTransaction(c, takeHere);
    }
    return taken ? head + QString::fromStdString(*taken) : usedUp(seen);
}

// The year of bill numbers: ROC when date_type is '0', else AD.
int billYear(const QDate& date)
{
    return markChar(marks::date_type) == u'0' ? date.year() - 1911 : date.year();
}

} // namespace

QString storedNumber(const QString& number)
{
    qsizetype end = number.size();
    while (end > 0 && number.at(end - 1).isSpace())
        --end;
    return number.left(end);
}

std::optional<QString>
findStoredNumber(const QString& typed, const std::function<bool(const QString&)>& exists, int width)
{
    const QString number = storedNumber(typed);
    if (number.trimmed().isEmpty())
        return std::nullopt;
    if (exists(number))
        return number;
    if (auto headed = blankHeaded(number, width); headed && exists(*headed))
        return headed;
    return std::nullopt;
}

std::optional<QString> blankHeaded(const QString& number, int width)
{
    if (number.trimmed().isEmpty() || number.front() == u' ')
        return std::nullopt;
    // The blank head of a generated number: one character before the serial.
    QString headed = QLatin1Char(' ') + number;
    if (width > 0 && text::big5Width(headed.toStdString()) > std::size_t(width))
        return std::nullopt;
    return headed;
}

std::optional<QString> findStoredNumber(db::Connection& connection, const QString& table,
                                        const QString& field, const QString& typed)
{
    const std::string t = db::lowerName(table.trimmed().toStdString());
    const std::string f = db::lowerName(field.trimmed().toStdString());
    const db::TableDef* def = connection.table(t);
    if (!def)
        throw db::DbError(db::DbError::Kind::NotFound, "no table " + t);
    const auto key =
        std::find_if(def->fields.begin(), def->fields.end(),
                     [&f](const db::FieldDef& d) { return db::lowerName(d.name) == f; });
    if (key == def->fields.end() || key->type != db::FieldType::Char)
        throw db::DbError(db::DbError::Kind::NotFound, "no text field " + f + " in " + t);
    const std::string sql = "SELECT 1 FROM " + quoted(connection, t) + " WHERE " +
                            quoted(connection, f) + " = ? LIMIT 1";
    return findStoredNumber(
        typed,
        [&](const QString& candidate) {
            return connection.scalar(sql, {db::Value(candidate.toStdString())}).has_value();
        },
        key->width);
}

QString getbotno(db::Connection& connection, const QString& table, const QString& field,
                 const QString& head, QChar mode, const QString& /*previous*/)
{
    return oneRow(connection, table, field, head, mode, {1, 5});
}

QString getbotno2(db::Connection& connection, const QString& table, const QString& field,
                  const QString& head, QChar mode, const QString& previous)
{
    return getbotno(connection, table, field, head, mode, previous);
}

QString getbotnom(db::Connection& connection, const QString& table, const QString& field,
                  const QString& head, QChar mode, const QString& /*previous*/)
{
    return oneRow(connection, table, field, head, mode, {2, 7});
}

QString getseqno(db::Connection& connection, const QString& head)
{
    return getbotno(connection, QStringLiteral("mpseqno"), QStringLiteral("chgpseqno"), head, u'1');
}

QString NumberRun::number(std::int64_t i) const
{
    return head + padded(first + i, digits);
}

NumberRun takeOneRowRun(db::Connection& c, const QString& table, const QString& field,
                        const QString& head, std::int64_t count, int headLength, int digits)
{
    if (count < 0)
        throw std::invalid_argument("a run of numbers cannot be negative");
    const Counter k = resolveCounter(c, table, field);
    const OneRowFormat format(head, {headLength, digits});
    NumberRun run;
    run.head = format.head;
    run.digits = digits;
    requireOutsideTransaction(c);
    CounterLock lock(c, k.table);
    if (!lock.held()) {
        run.status = NumberRun::Status::Locked;
        return run;
    }
    // Read, checked and advanced under the lock in one transaction: what is left is known
    // before anything is written, and no other take can come between.
    return inTransaction(c, [&] {
        const std::optional<QString> stored = firstRowValue(c, k);
        const std::int64_t serial = format.serialOf(stored);
        NumberRun r = run;
        r.left = format.left(stored);
        if (count > r.left) {
            r.status = NumberRun::Status::TooFew;
            return r;
        }
        if (count > 0) {
            storeLast(c, k, stored.has_value(), format.number(serial + count));
            r.first = serial + 1;
            r.count = count;
            r.left -= count;
        }
        return r;
    });
}

NumberRun getseqnos(db::Connection& connection, const QString& head, std::int64_t count)
{
    return takeOneRowRun(connection, QStringLiteral("mpseqno"), QStringLiteral("chgpseqno"), head,
                         count);
}

std::optional<QString> counterValue(db::Connection& connection, const QString& table,
                                    const QString& field)
{
    const Counter k = resolveCounter(connection, table, field);
    const auto v = firstRowValue(connection, k);
    return v ? std::optional<QString>(rightTrimmed(*v)) : std::nullopt;
}

CounterWriteResult setbotno(db::Connection& c, const QString& table, const QString& field,
                            const std::optional<QString>& shown, const QString& typed,
                            bool allowLower, int headLength, int serialDigits)
{
    const Counter k = resolveCounter(c, table, field);
    const QString value = rightTrimmed(
        QString::fromStdString(text::big5Cut(typed.toStdString(), std::size_t(fieldWidth(c, k)))));
    requireOutsideTransaction(c);
    CounterLock lock(c, k.table);
    if (!lock.held()) {
        const auto now = firstRowValue(c, k);
        return {CounterWriteStatus::Locked, now ? rightTrimmed(*now) : QString()};
    }
    return inTransaction(c, [&]() -> CounterWriteResult {
        const auto raw = firstRowValue(c, k);
        const std::optional<QString> stored =
            raw ? std::optional<QString>(rightTrimmed(*raw)) : std::nullopt;
        const std::optional<QString> seen =
            shown ? std::optional<QString>(rightTrimmed(*shown)) : std::nullopt;
        if (stored != seen)
            return {CounterWriteStatus::Changed, stored.value_or(QString())};
        if (stored && !allowLower &&
            leadingNumber(value.mid(headLength, serialDigits)) <
                leadingNumber(stored->mid(headLength, serialDigits)))
            return {CounterWriteStatus::Lower, *stored};
        if (!stored)
            db::insertRow(c, k.table, {{k.field, value.toStdString()}});
        else
            c.exec("UPDATE " + quoted(c, k.table) + " SET " + quoted(c, k.field) + " = ?",
                   {value.toStdString()});
        return {CounterWriteStatus::Written, value};
    });
}

QString getbotn(db::Connection& connection, const QString& table, const QString& field,
                const QString& head, QChar mode, const QString& /*previous*/, const QString& period,
                int serialLength, QChar style)
{
    return perPeriod(connection, table, field, head, mode, period, serialLength, style, 10);
}

QString getbotng(db::Connection& connection, const QString& table, const QString& field,
                 const QString& head, QChar mode, const QString& /*previous*/,
                 const QString& period, int serialLength, QChar style)
{
    return perPeriod(connection, table, field, head, mode, period, serialLength, style, 13);
}

QString takeOneRowHeld(db::Connection& connection, const QString& table, const QString& field,
                       const QString& head, int headLength, int digits)
{
    if (connection.transactionDepth() == 0)
        throw std::logic_error("a held take runs inside the document's transaction");
    return oneRow(connection, table, field, head, u'1', {headLength, digits}, true);
}

QString takePerPeriodHeld(db::Connection& connection, const QString& table, const QString& field,
                          const QString& head, const QString& period, int serialLength, QChar style,
                          int styleZeroLength)
{
    if (connection.transactionDepth() == 0)
        throw std::logic_error("a held take runs inside the document's transaction");
    return perPeriod(connection, table, field, head, u'1', period, serialLength, style,
                     styleZeroLength, true);
}

QString billDayPeriod(const QDate& date)
{
    return padded(billYear(date), 4) + date.toString(u"MMdd");
}

QString billMonthPeriod(const QDate& date)
{
    return padded(billYear(date) % 100, 2) + date.toString(u"MM");
}

QString zeroTaxBillDayPeriod(const QDate& date)
{
    return padded(billYear(date) % 100, 2) + date.toString(u"MMdd");
}

QString generatedCardPeriod(const QDate& date)
{
    return date.toString(u"yyyyMMdd");
}

} // namespace memberpos::core
