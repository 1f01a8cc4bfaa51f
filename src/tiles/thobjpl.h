#pragma once
// The weighed-label tile: shows a goods name and its price per weight unit ("12.50/斤");
// touched, it fills a label screen's fields with the goods item, reads the weight from
// the scale and, when a weight was read and the switch asks for it, prints the label at
// once through the screen's print button.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QDate>
#include <QString>

#include "platform/text/decimal.h"
#include "tiles/goodstile.h"
#include "tiles/tilehost_interface.h"

class QFrame;
class QLabel;
class QLineEdit;

namespace memberpos::device {
class Kvmscom;
}

namespace memberpos::tiles {

// What the label tile needs of the screen that places it.
class LabelHost : public TileFrameHost {
public:
    struct Fields {
        QString goodno, goodname, spec, unit, wunit;
        text::Decimal gw;
        QDate validity; // a null date when the screen's date is not one
        text::Decimal wgprice, count;
    };
    // The date the validity is counted from (getkey6); a null date when it is not one.
    virtual QDate countedFrom() const = 0;
    // The code (getkey1), the name, size, unit, weight unit and gross weight
    // boxes (stextbox1 to stextbox5), the validity (getkey5), the price (getkey3) and
    // the count (getkey4).
    virtual void fillLabel(const Fields& f) = 0;
    // The weight field (getkey2).
    virtual void setWeight(text::Decimal weight) = 0;
    // Fires the print button (scmdbtn2) with `printchotype` readable while it prints.
    virtual void firePrint(const QString& printchotype) = 0;
    // The focus on the goods code field.
    virtual void focusCode() = 0;
    virtual device::Kvmscom& kvmscomqty() = 0;
};

class Thobjpl : public GoodsTile {
    Q_OBJECT
public:
    Thobjpl(LabelHost& host, const QString& name, QWidget* parent = nullptr);

    // Beyond the frame's pgoodno, pgoodname and pprice (the price per weight unit).
    QString pwunit;
    int pshowcolor = 0xE2EFF4; // the background as red + 256 green + 65536 blue
    QString pshowsize;         // the name's font size as digits; empty keeps it
    QString pshowfname;        // the name's font; empty keeps it

    void refresh() override;
    bool touch() override;

    QFrame* background() const { return shape1_; }
    QLineEdit* priceBox() const { return price_; }
    QLabel* nameLabel() const { return label_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool totals(Touch& t, TileReader& reader) override;

private:
    text::Decimal weight();

    LabelHost& label_host_;
    QFrame* shape1_;
    QLineEdit* price_;
    QLabel* label_;
};

} // namespace memberpos::tiles
