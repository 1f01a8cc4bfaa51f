/*
 * Turns a stored bill into the bytes of a roll invoice and sends them over a serial port.
 * loadRollBill fills the bill and its goods lines, rollInvoiceText lays them out as padded lines
 * and marks in formEnds where each form stops, and rollInvoiceBytes sets store headers and printer
 * commands around that text for one model. sendRollInvoice writes the result. The layout and the
 * byte stage share one agreement: blank lines count for the paper feed but are not sent, so a
 * change to the lines of a form changes the feed too.
 */
#include "sale/afterprint_roll.h"

#include "core/blanks.h"
#include "core/settings_catalogue.h"
#include "invoice/settings_positions.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/device/kvmscom.h"
#include "platform/text/big5.h"
#include "sale/settings_positions.h"

namespace memberpos::sale {

using text::Decimal;

namespace {

std::string u8(const QString& s)
{
    return s.toStdString();
}

// Counts code page 950 bytes because the line length is set in them: a Chinese character is 2 here
// but 3 in s.size().
std::size_t width(const std::string& s)
{
    return text::big5Width(s);
}

// The first `count` characters of `s` (a character beyond the basic plane counts one).
std::string firstChars(const QString& s, int count)
{
    qsizetype end = 0;
    for (int n = 0; n < count && end < s.size(); ++n)
        end += s.at(end).isHighSurrogate() && end + 1 < s.size() ? 2 : 1;
    return u8(s.left(end));
}

std::string pad(const std::string& s, std::size_t bytes = kRollLineBytes)
{
    return text::big5Pad(s, bytes);
}

// A number in at most `maxChars` characters: decimals are given up first, and a number
// that does not fit even whole shows as asterisks (never a wrong figure).
std::string fitted(const Decimal& v, int decimals, std::size_t maxChars)
{
    // 1234.56 with two decimals in 6 characters is 7 long, so it is tried again with one and shows
    // as 1234.6. A minus sign uses up a character too.
    for (int d = decimals; d >= 0; --d) {
        std::string s = v.round(d).toString(d);
        if (s.size() <= maxChars)
            return s;
    }
    return std::string(maxChars, '*');
}

// The left part, blanks, and the right part ending at the last byte of the line.
std::string spread(const std::string& left, const std::string& right)
{
    // The full line has to leave first: the subtraction below is unsigned and would wrap to a huge
    // count of blanks once the parts are wider than the line.
    const std::size_t used = width(left) + width(right);
    if (used >= std::size_t(kRollLineBytes))
        return pad(left + right);
    return left + std::string(kRollLineBytes - used, ' ') + right;
}

std::string whole(const Decimal& v)
{
    return "$" + v.round(0).toString(0);
}

} // namespace

int rollForms(int lines)
{
    // Rounds up: 7 lines give 13 / 7 = 1 form, 8 lines give 14 / 7 = 2. A bill without lines still
    // needs a form for its totals.
    return lines <= 0 ? 1 : (lines + kRollLinesPerForm - 1) / kRollLinesPerForm;
}

RollText rollInvoiceText(const RollBill& bill, const std::vector<RollLine>& lines,
                         int priceDecimals, int qtyDecimals)
{
    RollText out;
    const int forms = rollForms(int(lines.size()));
    const std::string date = u8(bill.tradedate.toString(QStringLiteral("yyyyMMdd")));
    const std::string time = u8(bill.tradetime.toString(QStringLiteral("HH:mm")));
    const QString card = bill.crdno.trimmed();
    // Needs a card number and a card payment together; the line it switches on makes each form's
    // header four lines instead of three.
    const bool cardPaid = !card.isEmpty() && !bill.crdpay.isZero();
    // Model 2 gets no newline after a line, so each line has to fill the width for the next to
    // start on its own.
    const auto add = [&](const std::string& s) { out.lines.push_back(pad(s)); };
    const auto headerRest = [&](int form) {
        add("統編:" + pad(u8(bill.idno.trimmed()), 8) +
            " 人員:" + text::big5Cut(u8(bill.salesno), 5));
        add("序:" + pad(u8(bill.tradeno), 10) + " 頁:" + std::to_string(form) + "/" +
            std::to_string(forms));
        if (cardPaid)
            add("卡號末四碼:" + u8(card.right(4)));
    };

    add(date + " " + time + "      ");
    headerRest(1);
    Decimal subtotal;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const RollLine& l = lines[i];
        const std::string name = u8(core::rightTrimmed(l.goodname));
        const std::string kind = u8(l.okind.trimmed());
        add(kind.empty() ? text::big5Cut(name, 24) : pad(kind, 2) + text::big5Cut(name, 22));
        // The amount comes from the exact unit price, not the printed one: 10.45 for 3 pieces
        // without decimals reads $10*3 and 31T.
        const Decimal unit = l.saleprice - l.stax;
        const Decimal amount = (unit * l.tradeqty).round(0);
        // The limits leave room: at most 1+6+1+3 = 11 bytes on the left and 7+1 = 8 on the right,
        // so at least five blanks remain.
        add(spread("$" + fitted(unit, priceDecimals, 6) + "*" + fitted(l.tradeqty, qtyDecimals, 3),
                   fitted(amount, 0, 7) + "T"));
        // Sums the rounded amounts, so the total agrees with the line amounts printed above it.
        subtotal += amount;
        const std::size_t position = i + 1;
        // A bill of 14 lines breaks after the 7th but not after the 14th, whose form carries the
        // totals. Without the second test one form more than rollForms counted would follow.
        if (position % kRollLinesPerForm == 0 && position < lines.size()) {
            add(std::string(16, ' ') + "*續下頁*");
            out.formEnds.push_back(out.lines.size() - 1);
            // Without a card line a full form has 3 header lines, 14 goods lines and the
            // continuation line; seven blanks bring it to 25, the length rollInvoiceBytes takes
            // its remainder by.
            for (int b = 0; b < 7; ++b)
                add({});
            add(std::string(date).append(" ").append(time).append(" 機:"));
            headerRest(int(position / kRollLinesPerForm) + 1);
        }
    }
    add(spread("合計:", whole(subtotal)));
    // The unit prices were printed less their stax, so the grand total adds staxamo back to the
    // subtotal.
    if (bill.staxamo.sign() > 0) {
        add(spread("健康捐:", whole(bill.staxamo)));
        add(spread("總計:", whole(bill.staxamo + subtotal)));
    }
    const Decimal other = bill.discount + bill.crdpay + bill.billpay + bill.othpay3 + bill.ckpay +
                          bill.pcardpay + bill.debtamt + bill.othpay1 + bill.othpay2;
    add(spread("其它收款:", whole(other)));
    add(spread("應收:", whole(bill.muamt)));
    add(spread("收現:", whole(bill.cashpay)));
    add(spread("找零:", whole(bill.retcash)));
    // formEnds now holds one entry a form in rising order, which rollInvoiceBytes relies on.
    out.formEnds.push_back(out.lines.size() - 1);
    return out;
}

QByteArray rollInvoiceBytes(const RollText& text, int model, const RollStore& store)
{
    if (model != 1 && model != 2)
        return {};
    const auto big5 = [](const std::string& s) {
        return QByteArray::fromStdString(text::toBig5(s));
    };
    QByteArray header;
    if (model == 1) {
        if (store.on) {
            for (const QString* s : {&store.name, &store.idno, &store.address, &store.tel})
                if (store.blankValueLines || !s->trimmed().isEmpty())
                    header += big5(u8(s->trimmed())) + '\n';
        } else {
            header = QByteArray("\x1B\x64\x04", 3);
        }
    } else if (store.on) {
        header += big5(pad(u8(store.name)));
        header += big5(pad(u8(store.idno)));
        const QString trimmed = core::rightTrimmed(store.address);
        const std::string address = u8(trimmed);
        if (width(address) <= std::size_t(kRollLineBytes)) {
            header += big5(pad(address));
        } else {
            // The counted characters are cut again to the line width: of 22 Chinese characters, 44
            // bytes, 12 stay. The part kept must be an unchanged beginning of the address, because
            // its UTF-8 size is the offset of the second line.
            const std::string first = text::big5Cut(
                store.addressFirstChars > 0 ? firstChars(trimmed, store.addressFirstChars)
                                            : address,
                kRollLineBytes);
            header += big5(pad(first));
            header += big5(pad(address.substr(first.size())));
        }
        header += big5(pad(u8(store.tel)));
    } else {
        header = QByteArray(4 * kRollLineBytes, ' ');
    }

    QByteArray out("\x1B\x40", 2);
    out += header;
    std::size_t nextEnd = 0;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const std::string& line = text.lines[i];
        // A blank line sends nothing, yet i has counted it, which keeps the feed count below in
        // step with the form.
        if (line.find_first_not_of(' ') != std::string::npos) {
            out += big5(line);
            if (model == 1)
                out += '\n';
        }
        if (nextEnd >= text.formEnds.size() || text.formEnds[nextEnd] != i)
            continue;
        ++nextEnd;
        if (model == 1) {
            const int l = int(i + 1);
            if (text.feedToFormEnd)
                out += QByteArray("\x1B\x64", 2) + char(25 - l % 25 + 7);
            out += QByteArray("\x1B\x6F\x0C", 3);
        } else {
            out += QByteArray("\x1B\x0C", 2);
        }
        if (nextEnd < text.formEnds.size())
            out += header;
    }
    return out;
}

// A bill that is not stored gives false and leaves `bill` and `lines` as they were.
bool loadRollBill(db::Connection& c, const QString& tradeno, RollBill& bill,
                  std::vector<RollLine>& lines)
{
    const std::string key = u8(core::rightTrimmed(tradeno));
    auto h = c.query("SELECT tradedate, tradetime, idno, salesno, tradeno, crdno, crdpay, "
                     "cashpay, retcash, muamt, staxamo, discount, billpay, othpay3, ckpay, "
                     "pcardpay, debtamt, othpay1, othpay2 FROM outp WHERE tradeno = ?",
                     {key});
    if (!h->next())
        return false;
    const auto str = [&](int i) { return QString::fromStdString(db::asText(h->value(i))); };
    const auto num = [&](int i) { return db::asDecimal(h->value(i)); };
    // Ten characters leave out a time behind the date; a value like 20240131 is read by the second
    // try. If both fail the date prints as empty text.
    bill.tradedate = QDate::fromString(str(0).left(10), Qt::ISODate);
    if (!bill.tradedate.isValid())
        bill.tradedate = QDate::fromString(str(0).left(8), QStringLiteral("yyyyMMdd"));
    bill.tradetime = QTime::fromString(str(1).trimmed().left(5), QStringLiteral("HH:mm"));
    bill.idno = str(2);
    bill.salesno = str(3);
    bill.tradeno = str(4);
    bill.crdno = str(5);
    // The order must follow columns 6 to 18 of the SELECT; a field moved in one place only would
    // put its money under another name.
    Decimal* fields[] = {&bill.crdpay,   &bill.cashpay, &bill.retcash, &bill.muamt, &bill.staxamo,
                         &bill.discount, &bill.billpay, &bill.othpay3, &bill.ckpay, &bill.pcardpay,
                         &bill.debtamt,  &bill.othpay1, &bill.othpay2};
    for (int i = 0; i < 13; ++i)
        *fields[i] = num(6 + i);
    h.reset();
    // The LEFT JOIN keeps a line whose goods row is gone, so it still counts in the total and the
    // forms.
    auto r = c.query("SELECT i.okind, i.saleprice, i.stax, i.tradeqty, g.goodname FROM opitem i "
                     "LEFT JOIN goods g ON g.goodno = i.goodno WHERE i.tradeno = ? "
                     "ORDER BY i.line_no",
                     {key});
    lines.clear();
    while (r->next()) {
        RollLine l;
        l.okind = QString::fromStdString(db::asText(r->value(0)));
        l.saleprice = db::asDecimal(r->value(1));
        l.stax = db::asDecimal(r->value(2));
        l.tradeqty = db::asDecimal(r->value(3));
        l.goodname = QString::fromStdString(db::asText(r->value(4)));
        lines.push_back(l);
    }
    return true;
}

RollStore loadRollStore(db::Connection& c)
{
    RollStore s;
    if (core::markChar(core::marks::inv_store_info) != u'1')
        return s;
    // Set before the lookups, so a failed one still prints the header block instead of the form
    // for a store that is off.
    s.on = true;
    try {
        const std::string roll = u8(core::mark(core::marks::invoice_serial).trimmed());
        const std::string titleno =
            db::asText(db::getfldname(c, db::Value(roll), "recpseq", "tradeno", "titleno"));
        auto q = c.query("SELECT titlename, idno, addresss, tel1 FROM company WHERE titleno = ?",
                         {titleno});
        if (q->next()) {
            s.name = QString::fromStdString(db::asText(q->value(0)));
            s.idno = QString::fromStdString(db::asText(q->value(1)));
            s.address = QString::fromStdString(db::asText(q->value(2)));
            s.tel = QString::fromStdString(db::asText(q->value(3)));
        }
    } catch (const std::exception&) {
        // A store without its store table prints the header lines blank: the invoice
        // itself is what the customer needs.
    }
    return s;
}

bool sendRollInvoice(device::Kvmscom& com, int port, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    if (com.portOpen())
        com.setPortOpen(false);
    // The port is closed by now, so the open below acts on this number; anything under 1 becomes
    // port 1.
    com.setCommPort(port < 1 ? 1 : port);
    if (!com.setPortOpen(true))
        return false;
    const bool sent = com.output(bytes);
    com.setPortOpen(false);
    return sent;
}

} // namespace memberpos::sale
