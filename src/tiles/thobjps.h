#pragma once
// The picture tiles: `thobjps` weighs goods sold by weight, hands set goods to the set
// form `bomadd`, copies the goods' commission rates and counts the people of a ticket;
// `thobjp` offers the packs of a goods item and keeps the base-unit quantity; `thobjpst`
// is a coloured tile that warns of low stock and offers combination promotions. The three
// share one touch whose differences are the class's choices below.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QString>

#include "tiles/goodstile.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;

namespace memberpos::tiles {

// A reading of the scale: the weight and the reading text of the text form.
struct TileReading {
    text::Decimal weight;
    QString text; // catties + "斤" + taels + "兩" + the rest; empty in the number form
};
// The text form "weight,catties.taels.rest". `strict`: a reply without the comma is no
// reading (weight 0).
TileReading parseTextReading(const QString& reply, bool strict);
// The number form: the number the reply begins with, 0 for none.
text::Decimal parseNumberReading(const QString& reply);

// The second screen of the picture tiles: the frame's summary (the item count given),
// then every line of the sale mirrored by its key and the rows of lines gone marked.
void writeSaleScreen(TileHost& host, db::View& lines, TileReader& reader, text::Decimal total,
                     int itemcount, int qtyDecimals, int priceDecimals, int amountDecimals);

class Thobjps : public GoodsTile {
    Q_OBJECT
public:
    Thobjps(TileHost& host, const QString& name, QWidget* parent = nullptr);
    bool touch() override;

protected:
    enum class Kind { Scale, Pack, Styled };
    Thobjps(TileHost& host, const QString& name, Kind kind, bool frameControls, QWidget* parent);

    // The goods values of the picture tiles beyond the frame's.
    struct Extra {
        int weightmk = 0, bommark = 0, peoplemk = 0, nodismk = 0;
        text::Decimal gw, pqty, quantity, safeqty, promprice;
        std::array<text::Decimal, 5> rates{};
        QString pgoodno, bpdate, epdate;
    };

    bool totals(Touch& t, TileReader& reader) override;
    bool readsServer() const override;

private:
    bool server() const;
    bool ratesOn() const;
    // The pack list and its choice; false when the server's statement failed.
    bool packChoice(Touch& t, TileReader& reader, bool server);
    bool readExtra(Touch& t, TileReader& reader, Extra& x);
    // Weighing: the quantity and the remark; false for a reading that stays 0.
    bool weigh(Touch& t, const Extra& x, QString& rem);
    void stockWarning(const Extra& x, text::Decimal after);
    // The raised line's row, or -1.
    int accumulate(Touch& t, const Extra& x);
    void combinationPromotion(text::Decimal qty);
    // The number of people; false when the server failed.
    bool peopleCount(Touch& t);

    Kind kind_;
};

class Thobjp : public Thobjps {
    Q_OBJECT
public:
    Thobjp(TileHost& host, const QString& name, QWidget* parent = nullptr);
};

class Thobjpst : public Thobjps {
    Q_OBJECT
public:
    Thobjpst(TileHost& host, const QString& name, QWidget* parent = nullptr);

    int pshowcolor = 16114104; // RGB(184, 225, 245), as a colour number (blue * 65536 + …)
    QString pshowsize;
    QString pshowfname;

    void refresh() override;

    QFrame* background() const { return shape1_; }
    QLineEdit* priceBox() const { return stextbox1_; }
    QLineEdit* nameBox() const { return stextbox2_; }
    QLabel* captionLabel() const { return slabel1_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QFrame* shape1_;
    QLineEdit* stextbox1_;
    QLineEdit* stextbox2_;
    QLabel* slabel1_;
};

// Registers the picture tiles' forms: bomadd, peopleadd, gettare, lookpgood, getpromo.
void registerPictureTileForms();

} // namespace memberpos::tiles
