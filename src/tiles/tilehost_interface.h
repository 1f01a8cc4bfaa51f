#pragma once
// What a goods tile needs of the counter that places it, typed: the open sale and the
// rental document, the boxes it writes, the keypad, the displays and the form set's
// switches. A host implements it; the tiles never look a control up by its name.
#include "platform/db/db_fwd.h"
#include "platform/text/decimal.h"

#include <QByteArray>
#include <QString>
namespace memberpos::sale {
class Sale;
} // namespace memberpos::sale
namespace memberpos::device {
class SecondScreen;
}

namespace memberpos::tiles {

// What every tile needs of the screen that places it: the store it reads the goods from
// and the form set's display switches its Refresh takes.
class TileFrameHost {
public:
    virtual ~TileFrameHost() = default;

    virtual db::Connection& connection() = 0;
    virtual bool pshowpic() const = 0;
    virtual bool pshowpri() const = 0;
};

class TileHost : public TileFrameHost {
public:
    // The open sale (header and lines) and the open rental document.
    virtual sale::Sale& sale() = 0;
    virtual db::View& rentHeader() = 0;
    virtual db::View& rentLines() = 0;

    // The form set's server switch and the pole display's port.
    virtual bool psqlquery() const = 0;
    virtual int pdispport() const = 0;
    // Decimals of unit prices and amounts in the sale's currency.
    virtual int foreignPriceDecimals() const = 0;
    virtual int foreignAmountDecimals() const = 0;

    // The member box (fgetkey2).
    virtual QString memberCode() const = 0;
    // The tax-kind box (getkey11).
    virtual QString taxKind() const = 0;
    // The tax box (getkey7): read before the totals, written by them.
    virtual text::Decimal tax() const = 0;

    // The figures of the totals; each writes its box and the document field it stands for.
    virtual void setLineCount(int count) = 0;                // stextbox8
    virtual void setQuantityTotal(const QString& text) = 0;  // stextbox9
    virtual void setAmount(text::Decimal amount) = 0;        // getkey6
    virtual void setTax(text::Decimal tax) = 0;              // getkey7
    virtual void setTotal(text::Decimal total) = 0;          // stextbox3
    virtual void setForeignAmount(text::Decimal amount) = 0; // getkey8
    virtual void setTimeTotal(const QString& text) = 0;      // stextbox11
    // The current line's boxes: name (stextbox1), number (stextbox2), quantity (stextbox10).
    virtual void setCurrentName(const QString& text) = 0;
    virtual void setCurrentNumber(const QString& text) = 0;
    virtual void setCurrentQuantity(const QString& text) = 0;
    // The lines grid (xbrowse1), read again.
    virtual void refreshGrid() = 0;
    // The quantity and price keypad on the current line (shape9).
    virtual void keypad() = 0;

    // The pole display (kvmscom on the port pdispport, its handshaking off while it
    // sends) and the eight-digit display (kvmscom2, which the host keeps open): the bytes
    // of one showing.
    virtual void sendPole(const QByteArray& bytes) = 0;
    virtual void sendDisp8(const QByteArray& bytes) = 0;
    virtual device::SecondScreen& secondScreen() = 0;

    // The picture tiles' needs. The form set's switch that treats every goods as not
    // weighed.
    virtual bool pnoweight() const { return false; }
    // One reading of the scale (kvmscomqty) on `port` in the number form ("1.25") or the
    // text form ("1.25,2.1.3"); "0" or "0,0.0.0" for no reading.
    virtual QString readweight(int port, bool textForm) = 0;
    // The key that takes the focus before the combination promotion (scmdbtn28).
    virtual void focusCombinationKey() {}
    // The quantity and unit-price edit of the current line (shape64's click).
    virtual void keypad64() { keypad(); }
    // The promotion tile's needs: the key of marked goods (shape48's click) on the current
    // line, the goods photo (gphoto's image3) and its switch nPshowipicx, and the host
    // system's product-variant code (_xSoftverno).
    virtual void markedGoods() {}
    virtual int nPshowipicx() const { return 0; }
    virtual void showGoodsPhoto(const QString& /*path*/) {}
    virtual QString xSoftverno() const { return QStringLiteral("001"); }
};

} // namespace memberpos::tiles
