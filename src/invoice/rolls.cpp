/*
 * Stores a bought invoice roll, keeps the setting that names the roll in use, and lets an operator
 * move that roll's two-part number. Entry runs its checks first, then takes a serial, writes the
 * roll with its period rows in one transaction, and only after that points the setting at the new
 * serial. Adjustment and display start from that same setting and look the roll up in recpseq by
 * it. The adjustment reads, tests and writes under one lock and one transaction, and holds its
 * message until both have ended. Refusals are shown here through msgbox, so callers only look at
 * the result.
 */
#include "invoice/rolls.h"

#include "core/blanks.h"
#include "core/busy_retry.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/heldlock.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "invoice/messages.h"
#include "invoice/settings_positions.h"
#include "ledger/invoiceno.h"
#include "ledger/rollrules.h"
#include "platform/text/big5.h"
#include "platform/text/blanks.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace memberpos::invoice {

using core::rightTrimmed;

using ledger::InvoiceRoll;

namespace {

// Equals the length of the invoice_serial position in settings_positions.h; the two must change
// together.
constexpr int kSerialWidth = 10;
constexpr int kTrackWidth = 2;

bool isEightDigits(const QString& s)
{
    return ledger::isInvoiceDigits(s.toStdString());
}

// An empty text counts as 0, which lets a roll with no stored bound go through the arithmetic.
// Text that does not start with a number makes std::stoll throw, so callers test the digits first
// or rely on the stored roll.
std::int64_t valueOf(const std::string& digits)
{
    return digits.empty() ? 0 : std::stoll(digits);
}

// Puts back the leading zeros that the number form loses: 123 becomes "00000123".
QString digits8(std::int64_t n)
{
    return QString::number(n).rightJustified(8, u'0');
}

// The stored roll of the same track and period whose range meets [first, last], as
// "serial" and "letters first~last"; nullopt when there is none. Both tracks of every
// roll count: a number on either would be handed out twice.
std::optional<std::pair<QString, QString>> overlappingRoll(db::Connection& c,
                                                           const std::string& track,
                                                           std::int64_t first, std::int64_t last,
                                                           const ledger::InvoicePeriod& period)
{
    // Only rolls with exactly the same first and last month are compared. The order of the
    // selected columns matters, because the loop below reads them by position.
    auto cur = c.query("SELECT tradeno, rphead2, init2, final2, rphead3, init3, final3 FROM "
                       "recpseq WHERE brecpmoth = ? AND erecpmoth = ? ORDER BY tradeno",
                       {period.firstMonth, period.lastMonth});
    while (cur->next()) {
        // Columns 1 to 3 hold the two-part letters, first and last number, columns 4 to 6 the
        // three-part ones, so t takes the values 1 and 4.
        for (int t = 1; t <= 4; t += 3) {
            const std::string letters(text::rightTrimmed(db::asText(cur->value(t))));
            const std::string from = db::asText(cur->value(t + 1));
            const std::string to = db::asText(cur->value(t + 2));
            // The digit tests also protect valueOf below, which would throw on a bound that is not
            // a number.
            if (letters != track || !ledger::isInvoiceDigits(from) || !ledger::isInvoiceDigits(to))
                continue;
            // Two closed ranges meet when each starts no later than the other ends. With 100~149
            // stored, a new 149~198 meets it (100 <= 198 and 149 <= 149), while 150~199 does not
            // (150 <= 149 fails).
            if (valueOf(from) <= last && first <= valueOf(to)) {
                std::string range = letters;
                range += ' ';
                range += from;
                range += '~';
                range += to;
                return std::make_pair(QString::fromStdString(db::asText(cur->value(0))),
                                      QString::fromStdString(range));
            }
        }
    }
    return std::nullopt;
}

// Takes the first company row; no row and a blank code both come back as the empty text, which
// enterRoll refuses.
QString storeCode(db::Connection& c)
{
    auto cur = c.query("SELECT titleno FROM company");
    return cur->next() ? QString::fromStdString(db::asText(cur->value(0))).trimmed() : QString();
}

// The period and its track rows, once per period and once per track letters.
void registerPeriod(db::Connection& c, const ledger::InvoicePeriod& period,
                    const std::string& track)
{
    auto head =
        c.query("SELECT rpbdate, rpedate FROM rphead WHERE monthno = ?", {period.lastMonth});
    // The computed days serve only a period that has no head row yet. Where one is stored its days
    // win, so that new track rows carry the same days as their head.
    std::string firstDay = period.firstDay, lastDay = period.lastDay;
    if (head->next()) {
        firstDay = db::asText(head->value(0));
        lastDay = db::asText(head->value(1));
    } else {
        c.exec("INSERT INTO rphead (monthno, rpbdate, rpedate) VALUES (?, ?, ?)",
               {period.lastMonth, firstDay, lastDay});
    }
    // The rows already stored decide what is added: periodLinesForPurchase gets them with the
    // letters, and what it returns is inserted as it stands. A second roll of the same track in a
    // period therefore depends on this list being complete.
    std::vector<ledger::PeriodTrackLine> existing;
    auto items = c.query("SELECT line_no, taxtype, recphead FROM rphitem WHERE monthno = ?",
                         {period.lastMonth});
    while (items->next()) {
        const db::Value n = items->value(0);
        const auto* d = std::get_if<text::Decimal>(&n);
        // The driver may deliver line_no as a decimal or as another numeric value; both are
        // brought to Decimal here.
        existing.push_back({d ? *d : text::Decimal(db::asInt(n)), db::asText(items->value(1)),
                            db::asText(items->value(2))});
    }
    for (const auto& line : ledger::periodLinesForPurchase(existing, track))
        c.exec("INSERT INTO rphitem (monthno, rpbdate, rpedate, line_no, taxtype, recphead) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {period.lastMonth, firstDay, lastDay, line.lineNo, line.taxtype, line.recphead});
}

} // namespace

QString invoiceSerial()
{
    return core::mark(core::marks::invoice_serial).trimmed();
}

bool setInvoiceSerial(const QString& serial)
{
    // Kept untrimmed, so a failed save puts back exactly the text that was there; only the message
    // shows it trimmed.
    const QString before = core::mark(core::marks::invoice_serial);
    core::setMark(core::marks::invoice_serial, serial.trimmed().leftJustified(kSerialWidth, u' '));
    if (core::saveSettingsFile())
        return true;
    core::setMark(core::marks::invoice_serial, before);
    core::msgbox(core::text(msg::serialNotSaved).arg(before.trimmed()));
    return false;
}

std::optional<QString> enterRoll(db::Connection& c, const QString& trackTyped, const QString& first,
                                 const QString& last, const QDate& businessDate)
{
    if (trackTyped.trimmed().isEmpty() || first.trimmed().isEmpty() || last.trimmed().isEmpty()) {
        core::msgbox(core::text(msg::rollIncomplete));
        return std::nullopt;
    }
    // The checkout hands out every number of the range: numbers that are no eight digits,
    // a range turned round or one that meets a stored roll would give numbers twice or none.
    if (!isEightDigits(first) || !isEightDigits(last)) {
        core::msgbox(core::text(msg::rollNotDigits));
        return std::nullopt;
    }
    // Converted only after the digit test, since toLongLong answers 0 for text it cannot read and
    // the range checks would then work on a wrong number.
    const std::int64_t from = first.toLongLong();
    const std::int64_t to = last.toLongLong();
    if (from > to) {
        core::msgbox(core::text(msg::rollFirstAboveLast));
        return std::nullopt;
    }
    // Cut and right-trimmed before the overlap test, because overlappingRoll compares with stored
    // letters trimmed the same way. The same value is then stored in the roll and its period rows.
    const std::string track(
        text::rightTrimmed(text::big5Cut(trackTyped.toStdString(), kTrackWidth)));
    const auto period = ledger::invoicePeriodOf(businessDate.year(), businessDate.month());
    if (const auto other = overlappingRoll(c, track, from, to, period)) {
        core::msgbox(core::text(msg::rollOverlaps).arg(other->first, other->second));
        return std::nullopt;
    }
    const QString titleno = storeCode(c);
    if (titleno.isEmpty()) {
        core::msgbox(core::text(msg::noStoreCode));
        return std::nullopt;
    }
    const QString serial = core::getbotno(c, QStringLiteral("seqno"), QStringLiteral("recpseqno"),
                                          core::mark(core::marks::invoice_serial_prefix), u'1');
    if (serial.isEmpty())
        return std::nullopt; // the counter said why
    // The rules build both halves of the roll, two-part and three-part, from the one range
    // entered. A refusal here means they disagree with the checks above, which is a programming
    // error and not an operator's mistake, hence the exception.
    const auto roll = ledger::newInvoiceRoll(track, first.toStdString(), last.toStdString());
    if (!roll)
        throw std::logic_error("a checked roll is refused by the roll rules");
    // Roll and period rows are stored together or not at all. The column list names the three-part
    // field before the two-part one in each pair, and the values must keep that order.
    core::inTransaction(c, [&] {
        c.exec("INSERT INTO recpseq (tradeno, datadate, titleno, brecpmoth, erecpmoth, rphead3, "
               "rphead2, init3, init2, final3, final2, nowcount3, nowcount2) VALUES (?, ?, ?, ?, "
               "?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {serial.toStdString(), businessDate.toString(Qt::ISODate).toStdString(),
                titleno.toStdString(), period.firstMonth, period.lastMonth, roll->rphead3,
                roll->rphead2, roll->init3, roll->init2, roll->final3, roll->final2,
                roll->nowcount3, roll->nowcount2});
        registerPeriod(c, period, track);
        return 0;
    });
    core::msgbox(core::text(msg::rollAdded).arg(serial.trimmed()));
    // The roll is committed by now, so its serial is returned even if the setting could not be
    // saved; setInvoiceSerial then shows its own message and the former roll stays in use.
    setInvoiceSerial(serial);
    return serial;
}

bool adjustTwoPartNumber(db::Connection& c, const QString& typed)
{
    const QString n = typed.trimmed();
    if (n.size() != 8) {
        core::msgbox(core::text(msg::adjustLength));
        return false;
    }
    if (!isEightDigits(n)) {
        core::msgbox(core::text(msg::adjustNotDigits));
        return false;
    }
    // Under the roll table's lock, so no take moves the number between the test and the
    // write. A refusal is told once the lock and the transaction are given up.
    std::optional<QString> refusal;
    {
        core::HeldLock lock(c, QStringLiteral("recpseq"));
        if (!lock.held())
            return false;
        // The answer is the refusal text. An empty optional stands both for a number written and
        // for no roll found, and either way the function ends with true.
        refusal = core::inTransaction(c, [&]() -> std::optional<QString> {
            const auto stored = ledger::readRoll(c, invoiceSerial());
            if (!stored)
                return std::nullopt;
            const InvoiceRoll& roll = stored->roll;
            const std::int64_t value = n.toLongLong();
            const std::int64_t first = valueOf(roll.init2);
            const std::int64_t last = valueOf(roll.final2);
            // The current number is the last one used, so one below the first means an unused
            // roll: for a first number of 12345650 the lowest is 12345649, and the next invoice
            // gets 12345650. A roll starting at 0 has nothing below it and stays at 0.
            const std::int64_t lowest = first > 0 ? first - 1 : 0;
            if (value < lowest || value > last)
                return core::text(msg::adjustOutsideRoll).arg(digits8(lowest), digits8(last));
            // Every number from N + 1 to the last would be handed out again.
            const QString letters = rightTrimmed(QString::fromStdString(roll.rphead2));
            std::optional<std::int64_t> issued;
            auto cur = c.query("SELECT recpno FROM outp WHERE substr(recpno, 1, " +
                                   std::to_string(letters.size()) + ") = ?",
                               {letters.toStdString()});
            while (cur->next()) {
                const QString recpno =
                    rightTrimmed(QString::fromStdString(db::asText(cur->value(0))));
                const QString rest = recpno.mid(letters.size());
                // Only numbers made of the letters and exactly eight digits count; blank or
                // differently built recpno values are passed over.
                if (!isEightDigits(rest))
                    continue;
                const std::int64_t v = rest.toLongLong();
                // Keeps the smallest clash for the message. With 105 typed, a last number of 149
                // and sales on 103, 108 and 110, the refusal names 108; 103 lies below and does no
                // harm.
                if (v > value && v <= last && (!issued || v < *issued))
                    issued = v;
            }
            if (issued)
                return core::text(msg::numberIssued).arg(letters + digits8(*issued));
            // A roll whose kinds share one counter counts on from the later of its two
            // current numbers: both are set, or the adjustment would not take.
            const bool shared = ledger::invoiceKindsShareRange(roll);
            std::string sql = "UPDATE recpseq SET nowcount2 = ?";
            if (shared)
                sql += ", nowcount3 = ?";
            sql += " WHERE tradeno = ?";
            // The values follow the placeholders in order: nowcount2, then nowcount3 if the
            // counter is shared, then the serial. The text as typed is stored, which keeps its
            // leading zeros.
            std::vector<db::Value> params{n.toStdString()};
            if (shared)
                params.emplace_back(n.toStdString());
            params.emplace_back(stored->tradeno.toStdString());
            c.exec(sql, params);
            return std::nullopt;
        });
    }
    if (refusal) {
        core::msgbox(*refusal);
        return false;
    }
    return true;
}

QString currentTwoPartNumber(db::Connection& c)
{
    auto cur = c.query("SELECT rphead2, nowcount2, clsmark FROM recpseq WHERE tradeno = ?",
                       {invoiceSerial().toStdString()});
    // A clsmark other than 0 marks a closed roll, which gives the empty text just like a serial
    // without a row. An open roll gives letters and number joined, such as "AB00000123".
    if (!cur->next() || db::asInt(cur->value(2)) != 0)
        return {};
    return QString::fromStdString(db::asText(cur->value(0))).trimmed() +
           QString::fromStdString(db::asText(cur->value(1))).trimmed();
}

} // namespace memberpos::invoice
