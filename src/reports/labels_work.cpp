/*
 * Turns the saved label settings into checked numbers, keeps the label work table, and forms the
 * texts that go on a label. readLabelSettings takes the settings once and lengthProblem judges
 * them; the member field widths and the cuts made later rest on those same lengths. writeLabelRows
 * replaces the table's content and readLabelRows brings it back in the same order, so a grid can
 * edit the rows in between. labelTexts then works on a single row and needs no database.
 */
#include "reports/labels_work.h"

#include "core/settings_catalogue.h"
#include "platform/db/connection.h"
#include "platform/db/insertrow.h"
#include "platform/text/big5.h"
#include "reports/labels_messages.h"
#include "reports/settings_positions.h"

#include <algorithm>

namespace memberpos::reports {

namespace marks = core::marks;

namespace {

// Empty or non-numeric text gives 0, which lies below each range in lengthProblem, so "12a" is
// refused there just as a missing setting is; " 13 " gives 13.
int lengthOf(const QString& saved)
{
    bool ok = false;
    const int n = saved.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString cut(const QString& s, int width)
{
    // The guard also keeps a negative width from turning into a huge one in the size_t cast below.
    if (width <= 0)
        return {};
    return QString::fromStdString(text::big5Cut(s.toStdString(), std::size_t(width)));
}

QString textOf(const db::Value& v)
{
    return QString::fromStdString(db::asText(v)).trimmed();
}

std::string quoted(db::Connection& c, const std::string& table)
{
    return c.dialect().quoteIdent(table);
}

// No column of the work table holds a row number, so the engine's own row position gives the
// order: rowid on SQLite, ctid otherwise.
std::string recordOrder(db::Connection& c)
{
    return c.engine() == db::Engine::Sqlite ? " ORDER BY rowid" : " ORDER BY ctid";
}

} // namespace

LabelSettings readLabelSettings()
{
    LabelSettings s;
    const QString content = core::mark(marks::barcode_content);
    // at(0) needs a non-empty string, so an unset mark falls back to '0', the member or goods
    // number.
    s.content = content.isEmpty() ? QLatin1Char('0') : content.at(0);
    const QChar driver = core::markChar(marks::label_driver);
    s.driver = driver.isDigit() ? driver.digitValue() : 0;
    // The saved texts are kept beside their numbers so that lengthProblem can show what was really
    // entered: "abc" counts as 0 but is quoted as "abc".
    s.barcodeLenText = core::mark(marks::label_barcode_len);
    s.nameLenText = core::mark(marks::label_name_len);
    s.codeLenText = core::mark(marks::label_code_len);
    s.barcodeLen = lengthOf(s.barcodeLenText);
    s.nameLen = lengthOf(s.nameLenText);
    s.codeLen = lengthOf(s.codeLenText);
    s.printer = core::mark(marks::barcode_printer).trimmed();
    const QChar dec = core::markChar(marks::price_decimals);
    s.priceDecimals = dec.isDigit() ? dec.digitValue() : 0;
    return s;
}

std::optional<QString> lengthProblem(const LabelSettings& s)
{
    // Holds references into the settings and the message table, so it must not outlive this call.
    struct Check {
        const core::Message& what;
        int value;
        const QString& saved;
        int low;
        int high;
    };
    const Check checks[] = {{labelmsg::lenBarcode, s.barcodeLen, s.barcodeLenText, 5, 25},
                            {labelmsg::lenName, s.nameLen, s.nameLenText, 10, 40},
                            {labelmsg::lenCode, s.codeLen, s.codeLenText, 10, 40}};
    // The order of the checks decides which problem is named: with barcode length 4 and name
    // length 50, only the barcode (4 < 5) is reported.
    for (const Check& c : checks) {
        if (c.value < c.low || c.value > c.high)
            return core::text(labelmsg::lengthOutOfRange)
                .arg(core::text(c.what), c.saved.trimmed())
                .arg(c.low)
                .arg(c.high);
    }
    return std::nullopt;
}

// The widths follow the settings, but are at least 1 so that a length of 0 still makes a valid
// definition. writeLabelRows cuts with the same std::max, and the two must change together.
std::vector<std::string> memberLabelFields(const LabelSettings& s)
{
    return {"ctmno C(10)",
            "ctmname C(" + std::to_string(std::max(1, s.nameLen)) + ")",
            "gbarcode C(" + std::to_string(std::max(1, s.barcodeLen)) + ")",
            "vipno C(" + std::to_string(std::max(1, s.codeLen)) + ")",
            "nw N(4,0)",
            "pnw C(4)"};
}

// Fixed widths, unlike the member table: goods texts are stored long and are shortened to the
// settings only in labelTexts.
std::vector<std::string> goodsLabelFields()
{
    return {"goodno C(20)",      "goodname C(98)", "gbarcode C(25)",
            "listprice N(14,4)", "nw N(4,0)",      "pnw C(4)"};
}

std::vector<LabelRow> readLabelRows(db::Connection& c, const std::string& table, LabelKind kind)
{
    std::vector<LabelRow> rows;
    const bool member = kind == LabelKind::Member;
    // Both lists keep gbarcode, nw and pnw at positions 2, 4 and 5, which lets the loop read them
    // once for either kind. Position 3 is vipno or listprice, so a reordered list needs its
    // indexes changed too.
    const std::string fields = member ? "ctmno, ctmname, gbarcode, vipno, nw, pnw"
                                      : "goodno, goodname, gbarcode, listprice, nw, pnw";
    auto cur = c.query("SELECT " + fields + " FROM " + quoted(c, table) + recordOrder(c));
    while (cur->next()) {
        LabelRow r;
        if (member) {
            r.ctmno = textOf(cur->value(0));
            r.ctmname = textOf(cur->value(1));
            r.vipno = textOf(cur->value(3));
        } else {
            r.goodno = textOf(cur->value(0));
            r.goodname = textOf(cur->value(1));
            r.listprice = db::asDecimal(cur->value(3)).round(4);
        }
        r.gbarcode = textOf(cur->value(2));
        r.nw = int(db::asInt(cur->value(4)));
        r.pnw = textOf(cur->value(5));
        rows.push_back(std::move(r));
    }
    return rows;
}

void writeLabelRows(db::Connection& c, const std::string& table, LabelKind kind,
                    const LabelSettings& s, const std::vector<LabelRow>& rows)
{
    // The delete and the inserts share one transaction and are committed last, so the old rows are
    // not given up before the new ones are all in.
    db::Transaction tx(c);
    c.exec("DELETE FROM " + quoted(c, table));
    for (const LabelRow& r : rows) {
        // nw is N(4,0), four characters with the sign, hence -999 to 9999: 12000 is stored as
        // 9999.
        const auto nw = std::int64_t(std::clamp(r.nw, -999, 9999));
        if (kind == LabelKind::Member)
            db::insertRow(c, table,
                          {{"ctmno", cut(r.ctmno, 10).toStdString()},
                           {"ctmname", cut(r.ctmname, std::max(1, s.nameLen)).toStdString()},
                           {"gbarcode", cut(r.gbarcode, std::max(1, s.barcodeLen)).toStdString()},
                           {"vipno", cut(r.vipno, std::max(1, s.codeLen)).toStdString()},
                           {"nw", nw},
                           {"pnw", cut(r.pnw, 4).toStdString()}});
        else
            db::insertRow(c, table,
                          {{"goodno", cut(r.goodno, 20).toStdString()},
                           {"goodname", cut(r.goodname, 98).toStdString()},
                           {"gbarcode", cut(r.gbarcode, 25).toStdString()},
                           {"listprice", r.listprice.round(4)},
                           {"nw", nw},
                           {"pnw", cut(r.pnw, 4).toStdString()}});
    }
    tx.commit();
}

QString fourDigits(int copies)
{
    // The field width of 4 is only a minimum, so it is the clamp that keeps 12000 from printing
    // five digits; it gives "9999", and -3 gives "0000".
    return QStringLiteral("%1").arg(std::clamp(copies, 0, 9999), 4, 10, QLatin1Char('0'));
}

QString priceText(const text::Decimal& price, int decimals)
{
    // Right-aligned in its width and then trimmed, what is left is the number itself; a
    // number wider than its width is written whole rather than cut or starred.
    return QString::fromStdString(price.toString(decimals));
}

// For members, documentWidths has no effect, the price stays empty and cardContent chooses between
// card and member number. Goods take the number from goodno whatever the content setting is.
LabelTexts labelTexts(const LabelRow& row, LabelKind kind, const LabelSettings& s,
                      bool documentWidths)
{
    LabelTexts t;
    if (kind == LabelKind::Member) {
        t.name = row.ctmname.trimmed();
        t.barcode = row.gbarcode.trimmed();
        t.number = s.cardContent() ? row.vipno.trimmed() : row.ctmno.trimmed();
        return t;
    }
    t.number = row.goodno.trimmed();
    t.name = row.goodname.trimmed();
    t.barcode = row.gbarcode.trimmed();
    // A length of 0 would empty the text here, so lengthProblem has to pass first. Trimming again
    // drops a space left at the cut: "Green tea 500g" at 10 becomes "Green tea ", then "Green
    // tea".
    if (documentWidths) {
        t.barcode = cut(t.barcode, s.barcodeLen).trimmed();
        t.name = cut(t.name, s.nameLen).trimmed();
    }
    t.price = priceText(row.listprice, s.priceDecimals);
    return t;
}

} // namespace memberpos::reports
