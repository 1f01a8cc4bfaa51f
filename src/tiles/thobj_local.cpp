/*
 * Runs the store queries behind the promotion tile and turns their rows into plain values. Each
 * public function trims its key, binds it to one query on the connection it is given, and copies
 * what it needs out of the cursor before returning, so nothing is kept between calls. The small
 * helpers at the top fix how text, nulls and row order are treated for the queries below. The
 * promotion reader goes further than the rest: it builds its column list by table and tests each
 * fetched row again in code.
 */
#include "tiles/thobj_local.h"

namespace memberpos::tiles::local {

using text::Decimal;

namespace {

QString text(const db::Value& v)
{
    return QString::fromStdString(db::asText(v)).trimmed();
}

// A null column becomes a zero Decimal, so the callers can't tell a stored 0 from a missing value.
Decimal number(const db::Value& v)
{
    return db::isNull(v) ? Decimal() : db::asDecimal(v);
}

int whole(const db::Value& v)
{
    return int(number(v).toInt());
}

// The row's physical place serves as a tie-break in ORDER BY. On PostgreSQL an UPDATE gives the
// row a new ctid, so which row counts as first can change after an edit.
std::string storedOrder(db::Connection& c)
{
    return c.engine() == db::Engine::Sqlite ? "rowid" : "ctid";
}

std::string key(const QString& s)
{
    return s.trimmed().toStdString();
}

} // namespace

int goodsPgmark(db::Connection& c, const QString& goodno)
{
    auto cur = c.query("SELECT pgmark FROM goods WHERE goodno = ?", {key(goodno)});
    return cur->next() ? whole(cur->value(0)) : 0;
}

// No date is tested here: the first row comes back with both dates as text, and the caller has to
// judge whether the stop applies.
std::optional<StopSale> stopSale(db::Connection& c, const QString& goodno)
{
    auto cur = c.query("SELECT gmark, besdate, eesdate FROM endsales WHERE goodno = ? ORDER BY " +
                           storedOrder(c) + " LIMIT 1",
                       {key(goodno)});
    if (!cur->next())
        return std::nullopt;
    return StopSale{whole(cur->value(0)), text(cur->value(1)), text(cur->value(2))};
}

std::optional<Decimal> memberPrice(db::Connection& c, const QString& goodno, const QString& ctmno,
                                   const QDate& today)
{
    // Dates are compared as text, which works because ISO dates sort in calendar order. With today
    // at 2024-05-10, an edate of 2024-05-10 still matches and 2024-05-09 does not; a null edate
    // matches neither test.
    auto cur = c.query("SELECT saleprice FROM cgitem WHERE goodno = ? AND ctmno = ? AND "
                       "(edate = '' OR edate >= ?) ORDER BY " +
                           storedOrder(c) + " LIMIT 1",
                       {key(goodno), key(ctmno), today.toString(Qt::ISODate).toStdString()});
    if (!cur->next())
        return std::nullopt;
    // A row with a null saleprice yields a price of 0, which is not the same as nullopt for no
    // row.
    return number(cur->value(0));
}

std::optional<Decimal> lastPrice(db::Connection& c, const QString& goodno, const QString& ctmno)
{
    // A sale without a member has no last price: the blank member is everybody's.
    if (ctmno.trimmed().isEmpty())
        return std::nullopt;
    // By the member's lines in date order (their serving index), newest first.
    auto cur = c.query("SELECT saleprice FROM opitem WHERE ctmno = ? AND goodno = ? ORDER BY "
                       "tradedate DESC, " +
                           storedOrder(c) + " LIMIT 1",
                       {key(ctmno), key(goodno)});
    if (!cur->next())
        return std::nullopt;
    // Among lines of the same tradedate the first in stored order decides the price.
    return number(cur->value(0));
}

bool hasBom(db::Connection& c, const QString& prodno)
{
    auto cur = c.query("SELECT 1 FROM bom WHERE prodno = ? LIMIT 1", {key(prodno)});
    return cur->next();
}

std::vector<BomItem> bomItems(db::Connection& c, const QString& prodno)
{
    std::vector<BomItem> out;
    auto cur = c.query("SELECT goodno, bomqty FROM bitem WHERE prodno = ? ORDER BY line_no, " +
                           storedOrder(c),
                       {key(prodno)});
    while (cur->next())
        out.push_back({text(cur->value(0)), number(cur->value(1))});
    return out;
}

std::optional<TilePromotion> promotion(db::Connection& c, const char* table, const QString& goodno,
                                       const QString& date, const QString& hhmm)
{
    // The table argument is compared and never placed in the SQL; a name other than
    // tile_promotion2 reads tile_promotion1.
    const bool quantity = std::string(table) == "tile_promotion2";
    std::string sql = "SELECT begdate, enddate, beghour, begmin, endhour, endmin, promprice, "
                      "promdis, day1, day2, day3, day4, day5, day6, day7";
    // Columns 0 to 14 are the same for both tables. From 15 on they differ, so the reads by index
    // below must change together with this list.
    sql += quantity ? ", goodno2, tradeqty, tradeqty2" : ", day10";
    sql += std::string(" FROM ") + (quantity ? "tile_promotion2" : "tile_promotion1") +
           " WHERE goodno = ? AND begdate <= ? AND enddate >= ? AND enddate <> '' ORDER BY " +
           storedOrder(c);
    const std::string d = date.toStdString();
    auto cur = c.query(sql, {key(goodno), d, d});
    while (cur->next()) {
        TilePromotion p;
        p.begdate = text(cur->value(0));
        p.enddate = text(cur->value(1));
        p.beghour = whole(cur->value(2));
        p.begmin = whole(cur->value(3));
        p.endhour = whole(cur->value(4));
        p.endmin = whole(cur->value(5));
        p.promprice = number(cur->value(6));
        p.promdis = number(cur->value(7));
        // day1 sits in column 8 and day7 in column 14.
        for (std::size_t i = 0; i < 7; ++i)
            p.day[i] = whole(cur->value(int(8 + i)));
        if (quantity) {
            p.goodno2 = text(cur->value(15));
            p.tradeqty = number(cur->value(16));
            p.tradeqty2 = number(cur->value(17));
        } else {
            p.day10 = whole(cur->value(15));
        }
        // The SQL narrows by the date range alone. A row that fails either test here is passed
        // over and the next one in stored order gets its turn, so an early row outside its hours
        // doesn't hide a later one.
        if (p.holdsDate(date) && p.holdsTime(hhmm))
            return p;
    }
    return std::nullopt;
}

} // namespace memberpos::tiles::local
