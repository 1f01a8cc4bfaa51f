#pragma once
// Goods look-ups that the key checks here and the counter's item entry share: one item by
// its code (tag goodn) or by its barcode (tag goodbc), and the "contains" search of the
// goods query. A goods row is filled here from the columns of any read, so that every
// reader of goods (the tiles too) holds an item the same way.
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/text/decimal.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace memberpos::masters {

// The fields of a goods item that the masters, the counter and the tiles read. The
// look-ups below fill the fields down to `effdays` (the rest stay zero there); the tiles'
// reads fill them all.
struct GoodsRow {
    QString goodno; // as stored, without trailing blanks
    QString goodname;
    QString spec;
    QString stocks;
    text::Decimal listprice;
    text::Decimal cost;
    text::Decimal scost;
    QString unit;
    QString kindno;
    QString photopath;
    QString sgoodno;
    QString gbarcode;
    QString model;
    QString size1;
    QString datadate; // 'YYYY-MM-DD', '' for the blank date
    int stopmark = 0;
    int pointtype = 0;
    text::Decimal pointqty;
    QString pgoodno;
    int repeat = 0;
    QString ckindno;
    int effdays = 0;
    // The further fields the tiles read.
    std::array<text::Decimal, 9> listprices{}; // listprice1 to listprice9: the wholesale levels
    text::Decimal discrate, stax;
    int notaxmk = 0, staxmk = 0, shmark = 0, pgmark = 0, cobmk = 0;
    text::Decimal quantity, safeqty, limitprice, gw;
    // The quantity breaks: up to maxqtyN items, the price mpriceN.
    std::array<text::Decimal, 10> maxqty{}, mprice{};

    // The price of a wholesale level: 0 the list price, 1 to 9 its listpriceN, else 0.
    text::Decimal levelPrice(int level) const;
};

// The goods columns a GoodsRow holds, in its order; the look-ups below read the first
// kLookupColumns of them.
std::span<const char* const> goodsRowColumns();
inline constexpr std::size_t kLookupColumns = 22;

// How a read takes a row's values into a GoodsRow; a null reads as a blank or a zero.
struct GoodsFill {
    // Texts trimmed on both sides (the tiles' reads); else as the row holds them.
    bool trimText = false;
    // A number the row holds as text read as that number; else as 0 (the tiles' reads).
    bool numberFromText = true;
};
// The GoodsRow of one row: `value(at)` gives the row's value of goodsRowColumns()[at],
// null for a column the row does not hold.
GoodsRow goodsRowFrom(const std::function<db::Value(std::size_t at)>& value, GoodsFill fill = {});

enum class GoodsFound { Found, NotFound, Failed };

struct GoodsLookup {
    GoodsFound status = GoodsFound::NotFound;
    GoodsRow row;  // filled when found
    QString error; // the storage's reason when failed
};

// The item whose code equals `code` exactly (trailing blanks aside; letters as typed); the
// first such row when several share it. A blank code finds nothing.
GoodsLookup goodsByCode(db::Connection& connection, const QString& code);
// The item whose barcode equals `barcode` exactly, the same way.
GoodsLookup goodsByBarcode(db::Connection& connection, const QString& barcode);

// The boxes of the goods query; a blank box sets no condition. Each is trimmed and found
// anywhere in its field, letters compared exactly; '%' and '_' are plain characters.
struct GoodsCriteria {
    QString goodname;
    QString spec;
    QString gbarcode;
    QString sgoodno;
};

// The condition and its values (bound, never part of the text), for the table `goods`.
struct GoodsCondition {
    std::string where; // "" when every box is blank
    std::vector<db::Value> params;
};
GoodsCondition goodsContainingCondition(const db::Connection& connection,
                                        const GoodsCriteria& criteria);
// A LIKE pattern that finds `text` anywhere, with the pattern's own characters escaped by
// '\'.
std::string containsPattern(const QString& text);

// The items meeting every criterion (stopped items too), in code order, copied into a
// scratch table of the session with the fields goodno, goodname, spec, sgoodno and
// gbarcode: the list lookgood shows. Returns the table's name; `found` gets the number of
// rows. Throws db::DbError.
std::string goodsContaining(db::Session& session, const GoodsCriteria& criteria,
                            std::int64_t& found);

} // namespace memberpos::masters
