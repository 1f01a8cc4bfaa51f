/*
 * Previews and takes invoice numbers from the rolls in recpseq. Each path reads the roll's row
 * into a StoredRoll with its numbers brought to eight digits, then lets peekInvoiceNumber or
 * takeInvoiceNumber work on it in memory; only takeUnderLock writes the outcome back. A take needs
 * the recpseq lock and an open transaction around both the read and the write: the getrecp with a
 * mode provides them itself in mode 1, while the one bound to a save uses the caller's.
 */
#include "ledger/invoiceno.h"
#include "ledger/billrules.h"

#include "core/blanks.h"
#include "core/busy_retry.h"
#include "platform/db/view.h"

#include <stdexcept>
#include <string>

namespace memberpos::ledger {

namespace {

constexpr char kRollTable[] = "recpseq";

// A roll's number as the rules want it: eight digits. The digits a text begins with (after
// blanks) give its value, so a blank or non-numeric number counts as 0.
std::string eightDigits(const std::string& stored)
{
    // At most eight digits are read, so the padding length below cannot go negative. " 123" gives
    // 00000123, "12A4" gives 00000012 and an empty text 00000000.
    std::size_t i = 0;
    while (i < stored.size() && stored[i] == ' ')
        ++i;
    std::int64_t n = 0;
    int digits = 0;
    for (; i < stored.size() && stored[i] >= '0' && stored[i] <= '9' && digits < 8; ++i, ++digits)
        n = n * 10 + (stored[i] - '0');
    std::string s = std::to_string(n);
    return std::string(8 - s.size(), '0') + s;
}

std::optional<StoredRoll> readRollRow(db::Connection& c, const QString& serial)
{
    auto cur = c.query("SELECT tradeno, brecpmoth, erecpmoth, rphead3, rphead2, init3, init2, "
                       "final3, final2, nowcount3, nowcount2, rfixmark, clsmark FROM recpseq "
                       "WHERE tradeno = ?",
                       {core::rightTrimmed(serial).toStdString()});
    if (!cur->next())
        return std::nullopt;
    // The indexes follow the column order of the SELECT above, so a change to one needs the same
    // change to the other.
    auto text = [&](int i) { return db::asText(cur->value(i)); };
    StoredRoll r;
    r.tradeno = QString::fromStdString(text(0));
    r.brecpmoth = QString::fromStdString(text(1));
    r.erecpmoth = QString::fromStdString(text(2));
    InvoiceRoll& roll = r.roll;
    roll.rphead3 = text(3);
    roll.rphead2 = text(4);
    roll.init3 = eightDigits(text(5));
    roll.init2 = eightDigits(text(6));
    roll.final3 = eightDigits(text(7));
    roll.final2 = eightDigits(text(8));
    roll.nowcount3 = eightDigits(text(9));
    roll.nowcount2 = eightDigits(text(10));
    roll.rfixmark = db::asInt(cur->value(11));
    roll.clsmark = db::asInt(cur->value(12));
    return r;
}

// Which track the arguments name: true for the three-part one. The current-number field,
// the letters field and the last number must name the same track.
bool threePartTrack(const QString& lcseqfield, const QString& lcinit, int lntmark)
{
    // Case and outer blanks are ignored, but all three arguments must agree. A mixed set such as
    // nowcount3 with rphead2 throws, so a number is not counted on one track with the letters of
    // the other.
    const QString seq = lcseqfield.trimmed().toLower();
    const QString init = lcinit.trimmed().toLower();
    if (seq == u"nowcount3" && init == u"rphead3" && lntmark == 1)
        return true;
    if (seq == u"nowcount2" && init == u"rphead2" && lntmark == 2)
        return false;
    throw std::invalid_argument("no invoice track of " + lcseqfield.toStdString() + ", " +
                                lcinit.toStdString() + " and " + std::to_string(lntmark));
}

void requireRollTable(const QString& lctablename)
{
    if (lctablename.trimmed().toLower() != QLatin1String(kRollTable))
        throw std::invalid_argument("invoice numbers come from recpseq, not " +
                                    lctablename.toStdString());
}

// The take on the connection's open transaction, under the roll table's lock.
QString takeUnderLock(db::Connection& c, const QString& serial, bool threePart)
{
    // The row is read here, under the lock, and not passed in by the caller, so the number taken
    // follows the last one stored.
    const auto stored = readRollRow(c, serial);
    if (!stored)
        return kNoData;
    // takeInvoiceNumber advances this copy; stored keeps the old values for the comparison below.
    InvoiceRoll roll = stored->roll;
    const std::string taken = takeInvoiceNumber(roll, threePart);
    if (taken == kNoInvoiceNumber)
        return kNoData;
    // clsmark is written on each take, a current number only when the take changed it, so a track
    // that did not move keeps its stored text, padding included.
    std::string sql = "UPDATE recpseq SET clsmark = ?";
    std::vector<db::Value> params{roll.clsmark};
    if (roll.nowcount3 != stored->roll.nowcount3) {
        sql += ", nowcount3 = ?";
        params.emplace_back(roll.nowcount3);
    }
    if (roll.nowcount2 != stored->roll.nowcount2) {
        sql += ", nowcount2 = ?";
        params.emplace_back(roll.nowcount2);
    }
    sql += " WHERE tradeno = ?";
    params.emplace_back(stored->tradeno.toStdString());
    c.exec(sql, params);
    return QString::fromStdString(taken);
}

} // namespace

std::optional<StoredRoll> readRoll(db::Connection& connection, const QString& serial)
{
    return readRollRow(connection, serial);
}

QString getnowrecp(db::Connection& connection, const QString& serial, int taxmark)
{
    const auto stored = readRollRow(connection, serial);
    // An empty preview means that there is no such roll.
    if (!stored)
        return {};
    // A roll with rfixmark 1 previews its three-part track whatever the tax kind is.
    const bool threePart = taxmark == kTaxAdded || stored->roll.rfixmark == 1;
    const std::string next = peekInvoiceNumber(&stored->roll, threePart);
    if (!next.empty())
        return QString::fromStdString(next);
    // Only a current number of 99999999 has no next one: the preview shows the eight
    // digits the counter would roll over to.
    const std::string& letters = threePart ? stored->roll.rphead3 : stored->roll.rphead2;
    // The letters lose their padding so that the digits follow directly: "AB " gives AB00000000.
    return core::rightTrimmed(QString::fromStdString(letters)) + QStringLiteral("00000000");
}

std::optional<QString> getrecp(db::Connection& connection, const QString& lctablename,
                               const QString& lcseqfield, const QString& lcinit,
                               const QString& lctype, const QString& /*lcpseqno*/, int lntmark,
                               const QString& crptemp)
{
    requireRollTable(lctablename);
    const bool threePart = threePartTrack(lcseqfield, lcinit, lntmark);
    const QString mode = lctype.trimmed();
    if (mode == u"0" || mode == u"2") {
        // Modes 0 and 2 only look: they take no lock and write nothing, so another workstation may
        // take the number they show before this one does.
        const auto stored = readRollRow(connection, crptemp);
        // A missing roll is an empty text in mode 0 and kNoData in mode 2.
        if (!stored)
            return mode == u"0" ? QString() : kNoData;
        if (mode == u"0")
            return getnowrecp(connection, crptemp, threePart ? kTaxAdded : kTaxIncluded);
        // The take's own answer on a copy: the end test of the take, nothing written.
        InvoiceRoll copy = stored->roll;
        return QString::fromStdString(takeInvoiceNumber(copy, threePart));
    }
    // An unknown mode is refused before the lock is asked for.
    if (mode != u"1")
        throw std::invalid_argument("getrecp mode " + lctype.toStdString());

    // The lock is declared outside the transaction and lives until the function returns, so the
    // new count is stored before another workstation can read the row for its own take.
    core::HeldLock lock(connection, QLatin1String(kRollTable));
    // No value means that the lock was not obtained and nothing was tried, unlike kNoData, which
    // is the answer of a take that found no number.
    if (!lock.held())
        return std::nullopt;
    return core::inTransaction(connection,
                               [&] { return takeUnderLock(connection, crptemp, threePart); });
}

QString getrecp(db::SaveTransaction& save, const core::HeldLock& lock, const QString& lcseqfield,
                const QString& lcinit, int lntmark, const QString& crptemp)
{
    const bool threePart = threePartTrack(lcseqfield, lcinit, lntmark);
    // The connections are compared by address: a lock held through another connection object does
    // not count, even on the same table.
    if (!lock.held() || lock.table() != kRollTable || &lock.connection() != &save.connection())
        throw std::logic_error("a bound invoice take needs the roll table's lock held");
    // The update joins the caller's transaction, so a save that is rolled back leaves the roll's
    // count as it was.
    return takeUnderLock(save.connection(), crptemp, threePart);
}

} // namespace memberpos::ledger
