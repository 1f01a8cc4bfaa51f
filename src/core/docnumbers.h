#pragma once
// Document numbers from the counter tables. Two kinds of counter:
//
//  - one-row counters (`seqno` in ST, `mpseqno` in MP): one row, one text field per
//    document kind holding the last number handed out with its head ("C00041");
//  - per-period counters (`oseqno` in ST, `gseqno` in MP): one text field, one row per
//    period (a date or a month) holding the period's last number without a head
//    ("0113052003").
//
// Every generator but getseqno either peeks (mode '0': reads, locks nothing, writes
// nothing) or takes (mode '1': reads, advances and writes the counter inside one
// transaction under the file lock of the counter table, so two workstations never get
// the same number). A number once taken is never given back: take numbers before the
// document's own transaction begins, never inside one (a document whose numbers must go
// back with its rollback takes them through the held takes below).
//
// A generator returns the number, or an empty text when none can be given: the counter
// is used up (the serial is full; handing out the next value would repeat numbers
// already given) or the user gave up waiting for the counter's lock. The reason has then
// been shown through msgbox. Storage failures throw db::DbError.
#include "platform/db/connection.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace memberpos::core {

// A number (member, card, goods, staff, bill) as its table stores it, for copying from a
// box or another table: trailing blanks go (text fields are stored without them), a
// leading blank stays. A blank head is part of a generated number (" 00001" with no
// member-number head set), so a copy that trimmed it would no longer match its master.
QString storedNumber(const QString& number);

// The stored number that a number typed as the screens show it names. The screens show a
// generated number without visibly telling its blank head (" 00001" reads as "00001"), so
// a number is looked for as typed (trailing blanks dropped) and then, when it does not
// begin with a blank and still fits `width` Big5 bytes (0: no limit), behind the blank
// head the generator gives when no head is set. `exists` tells whether a stored number
// equals a candidate; it compares the stored column with the candidate as it is, so the
// column's index serves. The number returned is the one to store, never the typed one;
// nullopt for a blank text and for a number on file neither way.
std::optional<QString> findStoredNumber(const QString& typed,
                                        const std::function<bool(const QString&)>& exists,
                                        int width = 0);
// The rule's second candidate: `number` behind the blank head, nullopt when it is blank,
// already begins with a blank or would pass `width` Big5 bytes (0: no limit).
std::optional<QString> blankHeaded(const QString& number, int width = 0);
// The same rule over the text field `field` of `table` (names checked against the schema,
// the candidate bound; the field's width limits the head). Throws db::DbError for an
// unknown table or field and for a store failure.
std::optional<QString> findStoredNumber(db::Connection& connection, const QString& table,
                                        const QString& field, const QString& typed);

// One-row counter: `head` (one character) + 5 digits. The serial is read from the
// characters after the head of the stored value, whatever head was stored; the new head
// is stored with the new number. `previous` has no effect.
QString getbotno(db::Connection& connection, const QString& table, const QString& field,
                 const QString& head, QChar mode, const QString& previous = {});
// The same as getbotno (the second name its callers know it by).
QString getbotno2(db::Connection& connection, const QString& table, const QString& field,
                  const QString& head, QChar mode, const QString& previous = {});
// What a typed current number did to a one-row counter (setbotno).
enum class CounterWriteStatus {
    Written, // stored
    Changed, // the counter no longer holds what the caller showed: nothing written
    Lower,   // the serial is below the stored one and lower was not allowed: nothing written
    Locked,  // the user gave up waiting for the counter's lock: nothing written
};
struct CounterWriteResult {
    CounterWriteStatus status = CounterWriteStatus::Written;
    QString stored; // the counter's value as it stands afterwards (empty: no row)
};

// Writes a current number typed by the user into a one-row counter, under the same file
// lock as the takes and in a transaction of its own, so it never overwrites a number
// another workstation has just taken: `shown` is the value the user saw (nullopt: the
// table had no row) and the write happens only while the counter still holds it. A
// serial (the `serialDigits` digits after `headLength` characters) below the stored one
// is written only with `allowLower`, as later numbers would repeat ones already given. An
// empty table gets its single row. The text is cut to the field's width.
CounterWriteResult setbotno(db::Connection& connection, const QString& table, const QString& field,
                            const std::optional<QString>& shown, const QString& typed,
                            bool allowLower, int headLength = 1, int serialDigits = 5);
// The counter's value as stored (trailing blanks dropped), nullopt when it has no row.
std::optional<QString> counterValue(db::Connection& connection, const QString& table,
                                    const QString& field);

// One-row counter with a two-character head + 7 digits.
QString getbotnom(db::Connection& connection, const QString& table, const QString& field,
                  const QString& head, QChar mode, const QString& previous = {});
// Takes the next point-change note number from mpseqno.chgpseqno: head + 5 digits.
QString getseqno(db::Connection& connection, const QString& head);

// A run of consecutive numbers taken from a one-row counter in one step.
struct NumberRun {
    enum class Status {
        Taken,  // `count` numbers from serial `first` are the caller's
        TooFew, // the counter has fewer than asked for left: nothing taken, nothing shown
        Locked, // the user gave up waiting for the counter's lock: nothing taken
    };
    Status status = Status::Taken;
    QString head;
    std::int64_t first = 0; // the serial of the first number
    std::int64_t count = 0;
    int digits = 5;
    // The numbers the counter can still give before its serial is full: after the take,
    // or, when refused as TooFew, instead of it.
    std::int64_t left = 0;

    // The i-th number of the run (0 is the first), formed as a single take forms it.
    QString number(std::int64_t i) const;
};
// Takes `count` numbers of a one-row counter (head of `headLength` characters and
// `digits` digits) at once, under the counter's lock and in one transaction of its own, as
// count single takes would in a row: the counter then holds the last of them. Either all
// are taken or none; a refusal is left to the caller to say, as only it knows what needed
// them. No number is taken for a count of 0. Outside a transaction only, as the single take.
NumberRun takeOneRowRun(db::Connection& connection, const QString& table, const QString& field,
                        const QString& head, std::int64_t count, int headLength = 1,
                        int digits = 5);
// `count` point-change note numbers from mpseqno.chgpseqno at once (the run of getseqno).
NumberRun getseqnos(db::Connection& connection, const QString& head, std::int64_t count);

// Per-period counter: `head` + `period` + `serialLength` digits; the head is not stored.
// Style '1' serves any length; style '0' needs period and serial of exactly 10 digits
// together (getbotng: 13).
QString getbotn(db::Connection& connection, const QString& table, const QString& field,
                const QString& head, QChar mode, const QString& previous, const QString& period,
                int serialLength, QChar style);
QString getbotng(db::Connection& connection, const QString& table, const QString& field,
                 const QString& head, QChar mode, const QString& previous, const QString& period,
                 int serialLength, QChar style);

// The takes of a counter whose file lock the caller holds (core::HeldLock) inside the
// caller's open transaction, for the takes bound to a document's save: the number goes
// back with a rollback, and the lock keeps other workstations off the counter meanwhile.
// The shapes are those of the takes above (one-row: head of `headLength` characters and
// `digits` digits; per-period: as getbotn, `styleZeroLength` 10, or 13 for getbotng).
// Empty when the counter is used up (shown through msgbox). Throws std::logic_error
// outside a transaction.
QString takeOneRowHeld(db::Connection& connection, const QString& table, const QString& field,
                       const QString& head, int headLength, int digits);
QString takePerPeriodHeld(db::Connection& connection, const QString& table, const QString& field,
                          const QString& head, const QString& period, int serialLength, QChar style,
                          int styleZeroLength);

// Period texts of the numbers that start with a date, from the bill date. The year of the
// bill numbers is the ROC year when date_type (M/31) is '0', else the AD year.
QString billDayPeriod(const QDate& date);        // bills by day: yyyy (ROC zero-padded) MMdd
QString billMonthPeriod(const QDate& date);      // bills by month: yy MM
QString zeroTaxBillDayPeriod(const QDate& date); // zero-tax bills at the print button: yyMMdd
QString generatedCardPeriod(const QDate& date);  // card numbers of a sale: AD yyyyMMdd

} // namespace memberpos::core
