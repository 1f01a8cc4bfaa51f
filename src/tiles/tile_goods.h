#pragma once
// What a tile touch reads of goods and members: from the store (goods joined to the
// tiles' `goodsext`, a goods item without a row there reading its fields as zeros), or
// from the central server's `st_goods` and `st_ctm` over `_xConnectionid`, every key a
// bound parameter.
#include "masters/goods.h"
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace memberpos::tiles {

// A text column's value without its padding.
QString trimmedText(const db::Value& v);

// The tiles' own fields of a goods item: in the store their table `goodsext` (zeros and
// blanks for an item without its row there), on the server the columns of st_goods a read
// asks for.
struct GoodsExt {
    int zmark = 0;
    text::Decimal tunitqty;
    QString unitp;
    // Weighed goods: the weight mark, the tare, the weight unit and the price per unit.
    int weightmk = 0;
    text::Decimal wgw;
    QString wunit;
    text::Decimal wgprice;
};

// A goods item as the tiles read it: the goods master's fields (texts trimmed on both
// sides, a number held as text reading 0) and the tiles' own beside them.
struct GoodsItem {
    masters::GoodsRow goods;
    GoodsExt ext;
};
// The way the tiles fill a GoodsRow.
inline constexpr masters::GoodsFill kTileFill{.trimText = true, .numberFromText = false};

// The store's goods item whose code is `code` exactly as given, with its goodsext fields;
// nullopt for none.
std::optional<GoodsItem> storedGoods(db::Connection& c, const QString& code);

struct TileMember {
    QString ctmno, vipno, mobtel, enddate, ctmname, attention, photo01;
    int outside = 0;
    text::Decimal discrate, prepay;
};

// The goods a screen's tiles show: the first twenty items in code order, read as a touch
// reads them (storedGoods), each code as stored.
std::vector<GoodsItem> tileFaces(db::Connection& c);
// The tiles filled from `tileFaces` in their order, `assign` giving each the fields its
// screen shows beyond the code and name, and every tile refreshed.
template <class Tile, class Assign>
void fillTiles(const std::vector<Tile*>& tiles, db::Connection& c, Assign assign)
{
    const std::vector<GoodsItem> faces = tileFaces(c);
    for (std::size_t n = 0; n < faces.size() && n < tiles.size(); ++n) {
        tiles[n]->pgoodno = faces[n].goods.goodno;
        tiles[n]->pgoodname = faces[n].goods.goodname;
        assign(*tiles[n], faces[n]);
    }
    for (Tile* t : tiles)
        t->refresh();
}

// The outcome of a read: found or not, or the server's statement failed.
enum class ReadStatus { Found, NotFound, Failed };

template <class T> struct Read {
    ReadStatus status = ReadStatus::NotFound;
    T row{};
    bool found() const { return status == ReadStatus::Found; }
    bool failed() const { return status == ReadStatus::Failed; }
};

// Where the touch reads: the store, or the server when `server` is set.
class TileReader {
public:
    TileReader(db::Connection& connection, bool server);

    bool server() const { return server_; }

    // The goods code of a code: as a goods code, else as a barcode; the code itself when
    // neither finds an item (status NotFound).
    Read<QString> resolve(const QString& code);
    // The goods item of a goods code. `serverColumns` are the tile columns the class
    // reads beyond the common ones (the server has only the columns its definition gives).
    // A reader lives for one touch: an item it has read from the store is not read again.
    Read<GoodsItem> goods(const QString& goodno, const QStringList& serverColumns = {});
    Read<TileMember> member(const QString& ctmno);
    // Further columns of one goods item by name: locally `goodsColumns` of the goods
    // master and `extColumns` of the tiles' goodsext (a missing goodsext row reading zeros
    // and blanks), on the server both lists from st_goods. Unknown names are skipped.
    using Columns = std::map<std::string, db::Value>;
    Read<Columns> columns(const QString& goodno, const QStringList& goodsColumns,
                          const QStringList& extColumns);

private:
    db::Connection& c_;
    bool server_;
    std::vector<std::pair<QString, Read<GoodsItem>>> goodsRead_; // the store's, by code
};

} // namespace memberpos::tiles
