/*
 * Takes the next bill number for a save: getoutpno picks the counter for the numbering mode, lets
 * getbotno or getbotn advance it, then compares the result with the largest number stored in outp
 * and moves a lagging counter past it. These steps run on the save's connection while the caller
 * holds the counter's lock. An empty result means that no number was taken, so no bill may be
 * stored with it.
 */
#include "ledger/billno.h"

#include "core/docnumbers.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "ledger/messages.h"
#include "ledger/numbers.h"
#include "ledger/settings_positions.h"
#include "platform/db/view.h"

#include <stdexcept>

namespace memberpos::ledger {

namespace marks = core::marks;

namespace {

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar ch : s)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// The largest serial of the stored bills that are `head` followed by `digits` digits,
// or -1 when there is none. The bills are read from the largest number down by the
// number's index, so only the few above the last matching one are looked at.
long long largestStored(db::Connection& c, const QString& head, int digits)
{
    // For head A and 5 digits the range runs from A00000 to A99999. Text order also lets a number
    // such as A123 into it, which is why each row's length and digits are tested below.
    const std::string low = (head + QString(digits, u'0')).toStdString();
    const std::string high = (head + QString(digits, u'9')).toStdString();
    auto cur = c.query("SELECT tradeno FROM outp WHERE tradeno >= ? AND tradeno <= ? "
                       "ORDER BY tradeno DESC",
                       {low, high});
    while (cur->next()) {
        const QString n = QString::fromStdString(db::asText(cur->value(0)));
        if (n.size() == head.size() + digits && n.startsWith(head) && allDigits(n.mid(head.size())))
            return n.mid(head.size()).toLongLong();
    }
    // Not 0, because 0 is a serial that a stored bill can have.
    return -1;
}

QString padded(long long n, int digits)
{
    return QString::number(n).rightJustified(digits, u'0');
}

// Shows the message and gives back an empty string, so getoutpno can return the result directly as
// its sign that no number was taken.
QString usedUp(const QString& counter, const QString& last)
{
    core::msgbox(core::text(msg::billNumbersUsedUp).arg(counter, last));
    return {};
}

} // namespace

QString billCounterTable(QChar mode)
{
    if (mode == u'0')
        return QStringLiteral("seqno");
    if (mode == u'2' || mode == u'3')
        return QStringLiteral("oseqno");
    return {};
}

QString getoutpno(db::SaveTransaction& save, const core::HeldLock& lock, const QDate& date,
                  QChar mode)
{
    const QString table = billCounterTable(mode);
    if (table.isEmpty())
        throw std::logic_error("typed bill numbers are not taken");
    requireHeld(save, lock, table);
    db::Connection& c = save.connection();
    // Exactly one character, a blank when the setting is empty, so that mid(1) below drops the
    // prefix and nothing else.
    const QString prefix = core::mark(marks::sale_no_prefix).left(1).leftJustified(1, u' ');

    if (mode == u'0') {
        const QString taken =
            getbotno(save, lock, QStringLiteral("seqno"), QStringLiteral("outseqno"), prefix);
        if (taken.isEmpty())
            return {};
        long long s = taken.mid(1).toLongLong();
        const long long m = largestStored(c, prefix, 5);
        // An equal serial counts as lagging too, since a bill already has it. With the take at 120
        // and A00137 stored, the bill gets A00138 and the counter is set to the same text.
        if (m >= 0 && s <= m) {
            if (m >= 99999)
                return usedUp(QStringLiteral("seqno.outseqno"), prefix + padded(m, 5));
            s = m + 1;
            c.exec("UPDATE seqno SET outseqno = ?", {(prefix + padded(s, 5)).toStdString()});
        }
        return prefix + padded(s, 5);
    }

    const bool byDay = mode == u'2';
    const QString key = byDay ? core::billDayPeriod(date) : core::billMonthPeriod(date);
    const int digits = byDay ? 2 : 4;
    // Day numbers carry no prefix. Month numbers do, but the repair below stores the counter
    // without it: prefix A, key 2405 and serial 12 give bill A24050012 and counter 24050012.
    const QString head = byDay ? QString() : prefix;
    const QString taken = getbotn(save, lock, QStringLiteral("oseqno"), QStringLiteral("seqno"),
                                  head, key, digits, byDay ? u'0' : u'1');
    if (taken.isEmpty())
        return {};
    long long s = taken.right(digits).toLongLong();
    const long long m = largestStored(c, head + key, digits);
    if (m >= 0 && s <= m) {
        // 99 in a day or 9999 in a month is the last serial that fits; one more would make the
        // number longer than its shape.
        if (m >= (byDay ? 99 : 9999))
            return usedUp(QStringLiteral("oseqno ") + key, head + key + padded(m, digits));
        s = m + 1;
        // Only the rows of this shape: the counters of other numbers (the zero-tax bills'
        // yyMMdd + 3 digits) share the table and may begin with the same characters.
        c.exec("UPDATE oseqno SET seqno = ? WHERE substr(seqno, 1, " + std::to_string(key.size()) +
                   ") = ? AND length(seqno) = ?",
               {(key + padded(s, digits)).toStdString(), key.toStdString(),
                std::int64_t(key.size() + digits)});
    }
    return head + key + padded(s, digits);
}

} // namespace memberpos::ledger
