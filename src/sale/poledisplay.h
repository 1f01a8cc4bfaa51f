#pragma once
// The customer pole display. Two models are driven: the 30-column one (three 30-byte
// lines) and the 20-column one (two 20-byte lines). Text goes out in code page 950, and
// every width, cut and pad counts its bytes; a cut never splits a double-byte character
// (the display would show the half character as garbage on its next line), a blank
// fills up instead.
#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/text/decimal.h"

namespace memberpos::device {
class Kvmscom;
}

namespace memberpos::sale {

// Every single-byte character in its double-byte form (the blank as the ideographic
// blank); other characters stay as they are.
QString fullWidth(const QString& text);

// The text's code-page-950 bytes cut or padded with blanks to exactly `bytes`, never
// splitting a character.
QByteArray big5Field(const QString& text, int bytes);
// Two lines of `bytes` each from one text: the first takes what fits without splitting a
// character, the second the rest.
QByteArray big5TwoLines(const QString& text, int bytes);

// What senddisp would write for these texts under the settings in force; nullopt when it
// sends nothing (display off, another model).
std::optional<QByteArray> senddispBytes(const QString& text1, const QString& text2);
// What senddisp2 would write; nullopt when it sends nothing.
std::optional<QByteArray> senddisp2Bytes(const QString& total, const QString& paid,
                                         const QString& change);

// Writes the bytes on `port` through the control: port set, handshaking off, open,
// write, handshaking back, close. A port that cannot be set or opened sends nothing and
// says nothing. False when nothing was sent.
bool sendToPort(device::Kvmscom& com, int port, const QByteArray& bytes);

// The display's programs: nothing leaves the port when the port is 0.
void senddisp(device::Kvmscom& com, const QString& text1, const QString& text2, int port);
void senddisp2(device::Kvmscom& com, const QString& total, const QString& paid,
               const QString& change, int port);

// The pole-display texts of the current sale line (showline).
struct ShowLine {
    QString text1;  // 30 columns: name and "X qty  amount", full width (60 bytes)
    QString text2;  // 30 columns: "小計：" and the total (30 bytes)
    QString text1s; // 20 columns: "PRICE:" and the line amount
    QString text2s; // 20 columns: "TOTAL:" and the total
};
ShowLine showline(const QString& goodsName, text::Decimal quantity, text::Decimal price,
                  text::Decimal total, int qtyDecimals, int amountDecimals);

// The bytes a tile touch writes for the line on the model in force; nullopt when the
// display is off or of another model.
std::optional<QByteArray> lineBytes(const ShowLine& line);

} // namespace memberpos::sale
