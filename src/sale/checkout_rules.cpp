/*
 * Works out from the settings and a roll row how a checkout numbers its invoice. The settings
 * select a layout, the roll is tested for complete fields, numbers left and the month, and the
 * layout's own takes function says how many numbers the sale needs. applyInvoiceNumbers then puts
 * the numbers it is given onto the bill's texts; nothing here writes to the database. The points
 * check and the printer probe stand apart from this path.
 */
#include "sale/checkout_rules.h"

#include "core/blanks.h"
#include "core/markon.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "invoice/settings_positions.h"
#include "platform/db/connection.h"
#include "platform/device/invoiceprinter.h"
#include "sale/settings_positions.h"

#include <map>
#include <set>

namespace memberpos::sale {

using core::blank;

namespace marks = core::marks;
using text::Decimal;

namespace {

} // namespace

InvoiceLayout invoiceLayout()
{
    // Tested first: with both marks on, the two printer settings no longer matter.
    if (core::markOn(marks::einvoice_wizard) && core::markOn(marks::einvoice_format))
        return InvoiceLayout::EInvoice;
    const bool roll = core::markOn(marks::inv2_printer_on);
    const bool standard = core::markOn(marks::inv3_printer_on);
    if (roll != standard)
        return roll ? InvoiceLayout::Roll : InvoiceLayout::Standard;
    // Both printers on, or invoices on with neither: no numbering fits, and the sale
    // would be paid and never stored.
    if (roll || core::markOn(marks::invoice_wizard))
        return InvoiceLayout::Unusable;
    return InvoiceLayout::None;
}

QString currentRollSerial()
{
    return core::markText(marks::invoice_serial);
}

std::optional<RollRow> readRollRow(db::Connection& c, const QString& serial)
{
    // The twelve text columns must stay in the order of the member table below, with rfixmark
    // last; the loop leaves `column` at 12, which is rfixmark.
    auto cur = c.query("SELECT tradeno, titleno, brecpmoth, erecpmoth, rphead3, rphead2, init3, "
                       "init2, final3, final2, nowcount3, nowcount2, rfixmark FROM recpseq WHERE "
                       "tradeno = ?",
                       {serial.trimmed().toStdString()});
    if (!cur->next())
        return std::nullopt;
    // The text columns in the order of the statement.
    static constexpr QString RollRow::*texts[] = {
        &RollRow::tradeno, &RollRow::titleno, &RollRow::brecpmoth, &RollRow::erecpmoth,
        &RollRow::rphead3, &RollRow::rphead2, &RollRow::init3,     &RollRow::init2,
        &RollRow::final3,  &RollRow::final2,  &RollRow::nowcount3, &RollRow::nowcount2};
    RollRow r;
    int column = 0;
    for (QString RollRow::*field : texts)
        r.*field = QString::fromStdString(db::asText(cur->value(column++)));
    r.rfixmark = int(db::asInt(cur->value(column)));
    return r;
}

bool rollMisconfigured(const RollRow& r)
{
    // The numbers are compared as text, which orders them rightly only at equal length: "00000099"
    // comes before "00000100", but "99" comes after "100".
    const bool three = blank(r.rphead3) || blank(r.init3) || blank(r.final3) ||
                       blank(r.nowcount3) || r.init3.trimmed() > r.final3.trimmed();
    if (r.rfixmark == 1)
        return three;
    return three || blank(r.rphead2) || blank(r.init2) || blank(r.final2) || blank(r.nowcount2) ||
           r.init2.trimmed() > r.final2.trimmed();
}

bool rollUsedUp(const RollRow& r)
{
    // A current number equal to the last already counts as used up. A blank current number sorts
    // before any other and would pass, so this test relies on rollMisconfigured having ruled
    // blanks out.
    const bool three = r.nowcount3.trimmed() >= r.final3.trimmed();
    if (r.rfixmark == 1)
        return three;
    return three || r.nowcount2.trimmed() >= r.final2.trimmed();
}

QString rocMonth(const QDate& date)
{
    // March 2024 gives "11303": 2024 - 1911 = 113, then the month in two digits.
    return QString::number(date.year() - 1911) +
           QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

bool rollServesMonth(const RollRow& r, const QDate& date)
{
    const QString m = rocMonth(date);
    // Only the two stored months count; the comparison is for equality, not for a range between
    // them.
    return m == r.brecpmoth.trimmed() || m == r.erecpmoth.trimmed();
}

InvoiceTakes einvoiceTakes(int taxKind, int rfixmark)
{
    InvoiceTakes t;
    t.serial = currentRollSerial();
    // Any other tax kind takes no number: the count stays 0, though the serial is already set.
    if (taxKind != 1 && taxKind != 2)
        return t;
    t.threePart = rfixmark == 1;
    t.count = 1;
    t.rem = InvoiceTakes::Rem::Append;
    return t;
}

InvoiceTakes standardTakes(int taxKind, int rfixmark, int lines, int linesPerPage)
{
    InvoiceTakes t;
    t.serial = currentRollSerial();
    if (taxKind != 1 && taxKind != 2)
        return t;
    const int perPage = linesPerPage > 0 ? linesPerPage : 8;
    // Rounds up: 17 lines at 8 per page give 24 / 8 = 3 pages, 16 lines give 2.
    const int pages = (lines + perPage - 1) / perPage;
    // The three-part track takes a number per page and lists them in the remark. Without lines it
    // still takes one number and leaves the remark alone. The two-part track takes one number
    // however many lines there are.
    if (taxKind == 1 || rfixmark == 1) {
        t.threePart = true;
        t.count = pages == 0 ? 1 : pages;
        t.rem = pages == 0 ? InvoiceTakes::Rem::Keep : InvoiceTakes::Rem::Replace;
    } else {
        t.threePart = false;
        t.count = 1;
        t.rem = InvoiceTakes::Rem::Keep;
    }
    return t;
}

InvoiceTakes rollTakes(int rfixmark, int lines)
{
    InvoiceTakes t;
    t.serial = currentRollSerial();
    t.threePart = rfixmark == 1;
    // 7 lines give 13 / 7 = 1 and 8 lines give 14 / 7 = 2; no lines would give 0, which the lower
    // bound raises to 1.
    t.count = std::max(1, (lines + 6) / 7);
    t.rem = InvoiceTakes::Rem::Append;
    return t;
}

void applyInvoiceNumbers(const InvoiceTakes& t, const QStringList& numbers, QString& recpno,
                         QString& rem)
{
    if (numbers.isEmpty())
        return;
    recpno = numbers.back();
    // With the numbers A1 and A2 and a remark "x", Append gives "x/A1/A2" and Replace gives
    // "A1/A2/"; recpno is A2 in both cases.
    switch (t.rem) {
    case InvoiceTakes::Rem::Append:
        for (const QString& n : numbers)
            rem += u'/' + n;
        break;
    case InvoiceTakes::Rem::Replace:
        rem.clear();
        for (const QString& n : numbers)
            rem += n + u'/';
        break;
    case InvoiceTakes::Rem::Keep:
        break;
    }
}

std::vector<std::size_t> shortPointsGoods(const std::vector<PointsGoodsLine>& lines,
                                          const std::function<Decimal(const QString&)>& balance)
{
    std::map<QString, Decimal> deducted;
    // Only deductions are summed; points a line adds do not offset them. Lines of -50 and +30
    // against a balance of 40 still fall short.
    for (const PointsGoodsLine& l : lines)
        if (l.points.sign() < 0)
            deducted[l.pointsGoods.trimmed()] += l.points;
    std::vector<std::size_t> out;
    std::set<QString> told;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString goods = lines[i].pointsGoods.trimmed();
        if (lines[i].points.sign() >= 0 || told.count(goods))
            continue;
        // Marked before the balance is compared, so the balance is asked once per points goods
        // even when it suffices.
        told.insert(goods);
        if ((deducted[goods] + balance(goods)).sign() < 0)
            out.push_back(i);
    }
    return out;
}

QChar chkrecpmach(device::Kvmscom& control, int port)
{
    if (port == 0 || core::markChar(marks::inv2_probe_at_checkout) != u'1')
        return u'0';
    int expected = core::mark(marks::inv2_probe_code).trimmed().toInt();
    if (expected == 0)
        expected = 22;
    const device::InvoicePrinterProbe probe =
        device::probeInvoicePrinter(control, port, device::kHandshakeRtsCts);
    // An answer with a different code counts as not ready, just like no answer.
    return probe.outcome == device::InvoicePrinterProbe::Outcome::Answered &&
                   probe.status == expected
               ? u'0'
               : u'1';
}

} // namespace memberpos::sale
