/*
 * Turns the current order line and the order's total into what the customer displays take.
 * displayLine gathers the values once, and the pole, the eight-digit display and the second
 * screen's summary are made from that result, while screenRow reads a line for the second screen
 * directly. Pole text is measured in Big5 columns, not characters, because a Chinese character
 * fills two.
 */
#include "ordering/order_display.h"

#include "core/numberpictures.h"
#include "ledger/billrules.h"
#include "platform/device/kvmscom.h"
#include "platform/text/big5.h"

namespace memberpos::ordering {

using text::Decimal;

DisplayLine displayLine(db::View& lines, const OrderTotals& totals, const OrderDecimals& d)
{
    DisplayLine l;
    // An order without lines keeps the empty defaults for the goods but still gets its total.
    if (lines.hasRow()) {
        l.goodname2 = QString::fromStdString(lines.text("goodname2"));
        l.rem = QString::fromStdString(lines.text("rem"));
        l.qty = db::asDecimal(lines.value("tradeqty"));
        l.price = db::asDecimal(lines.value("saleprice"));
    }
    // Tax is added first and the sum rounded once, so two separate roundings cannot add up to a
    // different total.
    l.total = (totals.amount + totals.tax).round(d.amount);
    l.qtyDecimals = d.qty;
    l.priceDecimals = d.price;
    l.amountDecimals = d.amount;
    return l;
}

// Does not check for a current row as displayLine does; the caller has to be on one.
device::SecondScreen::Line screenRow(db::View& lines)
{
    device::SecondScreen::Line l;
    l.pkno = db::asInt(lines.value("pkno"));
    l.goodname2 = QString::fromStdString(lines.text("goodname2"));
    l.rem = QString::fromStdString(lines.text("rem"));
    l.tradeqty = db::asDecimal(lines.value("tradeqty"));
    l.saleprice = db::asDecimal(lines.value("saleprice"));
    l.bpkno = db::asInt(lines.value("bpkno"));
    return l;
}

int displayColumns(const QString& text)
{
    // "小計:" is three characters but five columns.
    return static_cast<int>(text::big5Width(text.toStdString()));
}

QString fitColumns(const QString& s, int columns)
{
    // A negative count turned into size_t would become a huge width.
    if (columns <= 0)
        return {};
    return QString::fromStdString(text::big5Pad(s.toStdString(), std::size_t(columns)));
}

QString blanks(int count)
{
    return count > 0 ? QString(count, u' ') : QString();
}

namespace {

QString plain(Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

QString rightAligned(const QString& s, int columns)
{
    // A text wider than the field comes back whole with no blanks before it; nothing is cut here.
    return blanks(columns - displayColumns(s)) + s;
}

QString full(const QString& s)
{
    return QString::fromStdString(text::fullWidth(s.toStdString()));
}

} // namespace

QStringList poleLines(QChar kind, QChar textMode, int width, const DisplayLine& l)
{
    const int w = width > 0 ? width : 30;
    const Decimal amount = ledger::lineAmount(l.qty, l.price, l.amountDecimals);
    const QString qty = core::strn(l.qty, 5, l.qtyDecimals);
    const QString amount7 = core::strn(amount, 7, l.amountDecimals);
    const QString total = plain(l.total, l.amountDecimals);
    QStringList out;
    if (kind == u'0') {
        auto fit = [](const QString& s, int columns) { return fitColumns(s.trimmed(), columns); };
        if (textMode == u'0') {
            // The 14 columns beside the name are the X, five for the quantity, a blank and seven
            // for the amount; at width 30 the name gets 16. The 5 below is the width of the label.
            out << fit(fitColumns(l.goodname2, w - 14) + u'X' + qty + u' ' + amount7, w)
                << fit(QStringLiteral("小計:") + rightAligned(total, w - 5), w);
        } else if (textMode == u'1' || textMode == u'2') {
            // The total in at most seven characters here: fewer decimals, or stars, rather
            // than a cut figure.
            const QString total7 = core::strn(l.total, 7, l.amountDecimals).trimmed();
            const QString name = full(l.goodname2);
            // In full-width text each character takes two columns, so a row holds w / 2 of them.
            // At width 30 the second row is X, 5, 2 blanks and 7, which makes 15. Mode 2 adds a
            // blank row's width after the name.
            out << (textMode == u'2' ? fit(name, w) + blanks(w) : fit(name, w))
                << fit(full(u'X' + qty + blanks(w / 2 - 13) + amount7), w)
                << fit(full(QStringLiteral("小計：") + blanks(w / 2 - 3 - int(total7.size())) +
                            total7),
                       w);
        }
        return out;
    }
    if (kind == u'1') {
        out << QStringLiteral("PRICE:") + rightAligned(plain(amount, l.amountDecimals), w - 6);
        // These modes right-align the total within half the width: at 30, the label's 6, 6 blanks
        // and "120" make 15. Mode 2 adds two widths of blanks behind it.
        if (textMode == u'1' || textMode == u'2')
            out << QStringLiteral("TOTAL:") + blanks(w / 2 - 6 - int(total.size())) + total +
                       (textMode == u'2' ? blanks(2 * w) : QString());
        else
            out << QStringLiteral("TOTAL:") + rightAligned(total, w - 6);
    }
    // Any other kind gives an empty list.
    return out;
}

QByteArray poleBytes(const QStringList& lines)
{
    // The lines follow the leading byte without separators, so their places on the display rest on
    // the widths poleLines gave them.
    QByteArray out(1, '\x0C');
    for (const QString& l : lines)
        out += QByteArray::fromStdString(text::toBig5(l.toStdString()));
    return out;
}

QByteArray disp8Bytes(QChar showTotal, const DisplayLine& l)
{
    // '0' sends the unit price with frame type '1'; any other value sends the order's total with
    // type '2'.
    if (showTotal == u'0')
        return device::disp8Frame(plain(l.price, l.priceDecimals).toLatin1(), '1');
    return device::disp8Frame(plain(l.total, l.amountDecimals).toLatin1(), '2');
}

device::SecondScreen::Summary screenSummary(const DisplayLine& l, int itemcount)
{
    device::SecondScreen::Summary sum;
    sum.line1 = l.goodname2.trimmed() + l.rem.trimmed();
    // Two pieces at 45 without decimals read "2 X 45=90".
    sum.line2 = plain(l.qty, l.qtyDecimals) + QStringLiteral(" X ") +
                plain(l.price, l.priceDecimals) + u'=' +
                plain((l.qty * l.price).round(l.amountDecimals), l.amountDecimals);
    sum.itemcount = itemcount;
    sum.tamount = l.total;
    return sum;
}

} // namespace memberpos::ordering
