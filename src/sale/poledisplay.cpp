/*
 * Builds the Big5 byte messages of the customer display and sends them to its serial port. Model
 * '0' gets fields of 30 bytes and model '1' fields of 20. The builders answer nullopt when the
 * display is off or the model is not one they serve, and the senders then leave the port alone.
 * showline prepares the texts for both models at once, and lineBytes picks the pair that fits the
 * one set.
 */
#include "sale/poledisplay.h"

#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "platform/device/kvmscom.h"
#include "platform/text/big5.h"
#include "sale/settings_positions.h"

namespace memberpos::sale {

namespace marks = core::marks;

QString fullWidth(const QString& text)
{
    return QString::fromStdString(text::fullWidth(text.toStdString()));
}

// `bytes` counts Big5 bytes, of which a Chinese character takes two: a field of 30 holds 15 of
// them. The padding is done on the UTF-8 text, before the conversion.
QByteArray big5Field(const QString& text, int bytes)
{
    const std::string padded = text::big5Pad(text.toStdString(), std::size_t(bytes));
    return QByteArray::fromStdString(text::toBig5(padded));
}

QByteArray big5TwoLines(const QString& text, int bytes)
{
    const std::string all = text.toStdString();
    const std::string first = text::big5Cut(all, std::size_t(bytes));
    // Continues where the first line ended, measured in UTF-8 bytes. This relies on big5Cut giving
    // back an unchanged beginning of the text.
    const std::string rest = all.substr(first.size());
    return big5Field(QString::fromStdString(first), bytes) +
           big5Field(QString::fromStdString(rest), bytes);
}

namespace {

bool displayOn()
{
    return core::markChar(marks::cust_display_on) == u'1';
}

} // namespace

std::optional<QByteArray> senddispBytes(const QString& text1, const QString& text2)
{
    if (!displayOn())
        return std::nullopt;
    const QChar model = core::markChar(marks::cust_display_model);
    QByteArray out(1, '\x0C');
    const QString t1 = text1.trimmed();
    const QString t2 = text2.trimmed();
    if (model == u'0') {
        // With no first text the welcome goes out ahead of the fields, unpadded, and the three
        // fields of 30 bytes still follow it. Model '1' has no welcome.
        if (t1.isEmpty()) {
            const QString welcome = core::markText(marks::cust_display_welcome);
            out += QByteArray::fromStdString(text::toBig5(welcome.toStdString()));
        }
        out += big5TwoLines(t1, 30);
        out += big5Field(t2, 30);
        return out;
    }
    if (model == u'1') {
        out += big5Field(t1, 20);
        out += big5Field(t2, 20);
        return out;
    }
    return std::nullopt;
}

std::optional<QByteArray> senddisp2Bytes(const QString& total, const QString& paid,
                                         const QString& change)
{
    if (!displayOn() || core::markChar(marks::cust_display_model) != u'0')
        return std::nullopt;
    const auto line = [](const QString& label, const QString& value) {
        const QString wide = fullWidth(value);
        const int bytes = int(text::big5Width(wide.toStdString()));
        // Right-aligns the figure behind a label of three wide characters, 6 bytes. "1200" takes 8
        // bytes when widened, so (30 - 6 - 8) / 2 = 8 wide blanks fill the line: 6 + 16 + 8 = 30.
        // The lower bound keeps the count from going negative for a long figure.
        const int blanks = std::max(0, (30 - 6 - bytes) / 2);
        return big5Field(label + QString(blanks, QChar(0x3000)) + wide, 30);
    };
    QByteArray out(1, '\x0C');
    out += line(QStringLiteral("合計："), total);
    out += line(QStringLiteral("收款："), paid);
    out += line(QStringLiteral("找零："), change);
    return out;
}

bool sendToPort(device::Kvmscom& com, int port, const QByteArray& bytes)
{
    return device::sendWithoutHandshake(com, port, bytes);
}

void senddisp(device::Kvmscom& com, const QString& text1, const QString& text2, int port)
{
    // Port 0 means there is nothing to send to. The result of the send is dropped, so the caller
    // is not told when it fails.
    if (port == 0)
        return;
    if (const auto bytes = senddispBytes(text1, text2))
        sendToPort(com, port, *bytes);
}

void senddisp2(device::Kvmscom& com, const QString& total, const QString& paid,
               const QString& change, int port)
{
    if (port == 0)
        return;
    if (const auto bytes = senddisp2Bytes(total, paid, change))
        sendToPort(com, port, *bytes);
}

namespace {

QString number(text::Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

// Right-aligned in `width` characters, or cut to its first `width`: a line of the
// 20-column display is 20 characters whatever the figure.
QString label20(const QString& label, const QString& figure)
{
    return (label + figure.rightJustified(20 - int(label.size()))).left(20);
}

} // namespace

ShowLine showline(const QString& goodsName, text::Decimal quantity, text::Decimal price,
                  text::Decimal total, int qtyDecimals, int amountDecimals)
{
    ShowLine s;
    // The line's amount is worked out here, while the running total is taken as the caller gives
    // it.
    const text::Decimal amount = (quantity * price).round(amountDecimals);
    const QString name =
        QString::fromStdString(text::big5Cut(fullWidth(goodsName).toStdString(), 30));
    // "X", 5 places for the quantity, 2 blanks and 7 for the amount make 15 characters, 30 bytes
    // when widened: one line of model '0'. Longer figures are not cut here and make the text
    // longer.
    s.text1 =
        name + fullWidth(QStringLiteral("X") + number(quantity, qtyDecimals).rightJustified(5) +
                         QStringLiteral("  ") + number(amount, amountDecimals).rightJustified(7));
    const QString totalText = number(total, amountDecimals).rightJustified(7).trimmed();
    // The label's 3 characters and 12 for the figure fill 15 wide places: "350" gets 9 blanks
    // before it.
    s.text2 = QStringLiteral("小計：") +
              fullWidth(QString(std::max(0, 12 - int(totalText.size())), u' ') + totalText);
    // The single-width pair for model '1': a label of 6 characters leaves 14 for the figure.
    s.text1s = label20(QStringLiteral("PRICE:"), number(amount, amountDecimals).trimmed());
    s.text2s = label20(QStringLiteral("TOTAL:"), number(total, amountDecimals).trimmed());
    return s;
}

std::optional<QByteArray> lineBytes(const ShowLine& line)
{
    if (!displayOn())
        return std::nullopt;
    const QChar model = core::markChar(marks::cust_display_model);
    QByteArray out(1, '\x0C');
    if (model == u'0') {
        // text1 holds name and figures in one string, and the split after 30 bytes spreads it over
        // the first two lines.
        out += big5TwoLines(line.text1, 30);
        out += big5Field(line.text2, 30);
        return out;
    }
    if (model == u'1') {
        out += big5Field(line.text1s, 20);
        out += big5Field(line.text2s, 20);
        return out;
    }
    return std::nullopt;
}

} // namespace memberpos::sale
