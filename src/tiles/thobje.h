#pragma once
// The weighed-goods tiles. `Thobje` fills a goods entry's fields (code, name,
// size, unit, weight unit, price per weight unit, quantity 1) and the weight read
// from the scale, then hands the focus back to the entry's input box; it adds nothing to a
// sale. The scale reading and the weighed goods fields are shared with the label tile.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QDate>
#include <QString>

#include "platform/text/decimal.h"
#include "tiles/goodstile.h"
#include "tiles/tilehost_interface.h"

#include <optional>

namespace memberpos::device {
class Kvmscom;
}

namespace memberpos::tiles {

// The goods item of the weighed tiles, with exactly this goods code (trailing blanks aside;
// a blank head is part of the code); nullopt when none.
std::optional<GoodsItem> readWeighedGoods(db::Connection& c, const QString& goodno);

// The scale reading of the weighed tiles: up to `attempts` readings on `port` (0 counts
// as 1), the first non-zero one (a negative weight too) ends them; when every reading
// gave 0 the user is told once and the weight is 0.
text::Decimal weighOnScale(device::Kvmscom& control, int port, int attempts);

// What the entry tile needs of the screen that places it.
class EntryHost : public TileFrameHost {
public:
    struct Fields {
        QString goodno, goodname, spec, unit, wunit;
        text::Decimal wgprice, quantity;
    };
    // The goods fields (fgetkey2, getkey4, getkey1, getkey3, getkey5, getkey8, getkey7).
    virtual void fillGoods(const Fields& f) = 0;
    // The weight field (getkey6).
    virtual void setWeight(text::Decimal weight) = 0;
    // The input box (stextbox4) cleared and focused, the input-mode text (stextbox5) set.
    virtual void inputMode(const QString& mode) = 0;
    // The scale's serial-port control.
    virtual device::Kvmscom& kvmscomqty() = 0;
};

class Thobje : public GoodsTile {
    Q_OBJECT
public:
    Thobje(EntryHost& host, const QString& name, QWidget* parent = nullptr);
    bool touch() override;

protected:
    bool totals(Touch& t, TileReader& reader) override;

private:
    text::Decimal weight();

    EntryHost& entry_;
};

} // namespace memberpos::tiles
