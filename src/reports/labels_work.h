#pragma once
// The label work tables of the member and goods barcode labels, the settings that shape
// the label texts, and the texts each print service puts on a label. A work table is a
// scratch table of the connection whose rows the copy grid edits and the print service
// reads in record order.
#include "platform/db/db_fwd.h"
#include "platform/text/decimal.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace memberpos::reports {

enum class LabelKind { Member, Goods };

// The settings a print run reads once at its start.
struct LabelSettings {
    QChar content = QLatin1Char('0'); // barcode_content: '0' member/goods number, '1' card/barcode
    int driver = 0;                   // label_driver as a number: a non-digit counts as 0
    int barcodeLen = 0;               // label_barcode_len
    int nameLen = 0;                  // label_name_len
    int codeLen = 0;                  // label_code_len
    QString barcodeLenText;           // the three settings as they are saved, for messages
    QString nameLenText;
    QString codeLenText;
    QString printer; // barcode_printer, trimmed
    int priceDecimals = 0;
    bool cardContent() const { return content == QLatin1Char('1'); }
};

LabelSettings readLabelSettings();

// The message (in the user's language) naming the first length setting that lies outside
// the ranges the settings form states (barcode 5..25, name and number 10..40), or nullopt
// when all three fit. A run stops on it before any table is built.
std::optional<QString> lengthProblem(const LabelSettings& settings);

// One row of a label work table; the member and goods tables use their own fields.
struct LabelRow {
    QString ctmno;
    QString ctmname;
    QString gbarcode;
    QString vipno;
    QString goodno;
    QString goodname;
    text::Decimal listprice;
    int nw = 0;
    QString pnw;
};

// The field definitions of the work tables (createdbf's form).
std::vector<std::string> memberLabelFields(const LabelSettings& settings);
std::vector<std::string> goodsLabelFields();

// The rows of the work table `table` in record order, and the table written anew with
// `rows` in their order (one transaction; texts cut to the field widths).
std::vector<LabelRow> readLabelRows(db::Connection& c, const std::string& table, LabelKind kind);
void writeLabelRows(db::Connection& c, const std::string& table, LabelKind kind,
                    const LabelSettings& settings, const std::vector<LabelRow>& rows);

// The copies as four digits with leading zeros (1 -> "0001"); counts outside 0..9999 are
// kept to that range.
QString fourDigits(int copies);

// What goes on one label.
struct LabelTexts {
    QString name;
    QString barcode;
    QString number; // member labels: member or card number; goods labels: goods number
    QString price;  // goods labels only
};

// The texts of a row. `documentWidths`: the cutting of the document services ('1', '7'):
// goods barcode and name cut to their settings. A price never loses digits: one wider
// than the width it is formatted in is written whole.
LabelTexts labelTexts(const LabelRow& row, LabelKind kind, const LabelSettings& settings,
                      bool documentWidths);

// The price with `decimals` places, as it prints once trimmed of its alignment.
QString priceText(const text::Decimal& price, int decimals);

} // namespace memberpos::reports
