#pragma once
// The goods tiles: touch buttons that show one goods item and, touched, add it to the
// open sale (or rental document) of the counter that places them. `GoodsTile` holds
// the tile's properties, its controls, the Refresh and every touch step as a function of
// its own; each class chains the steps in its order. A touch changes only the host's
// buffered document, its boxes, its displays and the second screen; the host saves.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/settings_catalogue.h"
#include "platform/text/decimal.h"
#include "sale/sale.h"
#include "tiles/tile_goods.h"

#include <optional>

class QLabel;
class QLineEdit;
class QFrame;

namespace memberpos::input {
class TouchKey;
} // namespace memberpos::input

namespace memberpos::tiles {

class TileFrameHost;
class TileHost;

// A tile's figure box: read-only, centred, without a frame, the touch going through to
// the cover.
QLineEdit* tileBox(const char* name, QWidget* parent);
// A tile's picture (Image1, scaled to the tile) and its caption (Slabel1, wrapped and
// centred).
QLabel* tilePicture(QWidget* parent);
QLabel* tileCaption(QWidget* parent);

class GoodsTile : public QWidget {
    Q_OBJECT

public:
    ~GoodsTile() override;

    // The properties the host fills before it refreshes the tile.
    QString pgoodno;
    QString pgoodname;
    QString ppath;
    text::Decimal pprice;
    // Taken from the host at each Refresh.
    bool pshowpic = false;
    bool pshowpri = false;
    bool pshowname = false;

    virtual void refresh();
    // The touch (the cover's click); false when a statement on the server failed.
    virtual bool touch() = 0;
    // The class's totals over the document as it stands, without a touch (the host's
    // keypad and line removal change lines); false when the server failed.
    bool recount();

    // The frame's controls (null in a class with controls of its own).
    QLabel* image1() const { return image1_; }
    QLabel* slabel1() const { return slabel1_; }
    QFrame* shape1() const { return shape1_; }
    QLineEdit* stextbox1() const { return stextbox1_; }
    QFrame* shape2() const { return shape2_; }
    QLineEdit* stextbox2() const { return stextbox2_; }
    // The control that takes the touch.
    input::TouchKey* cover() const { return cover_; }

protected:
    // `frameControls`: the frame's picture, caption, price and name boxes and cover.
    GoodsTile(TileHost& host, const QString& name, bool frameControls, QWidget* parent);
    // A tile that fills a screen's fields instead of adding to a sale: the frame's
    // properties, controls and Refresh, none of the sale steps (host() is not there).
    GoodsTile(TileFrameHost& host, const QString& name, bool frameControls, QWidget* parent);
    void resizeEvent(QResizeEvent* e) override;
    void setCover(input::TouchKey* cover);

    // What one touch carries from step to step.
    struct Touch {
        QString code;   // the tile's goods code, trimmed
        QString member; // the member code, trimmed
        text::Decimal nextLineNo;
        int level = 0;
        text::Decimal memberFactor{1};
        QString resolved;
        std::optional<masters::GoodsRow> goods;
        GoodsExt ext; // the goods' fields of the tiles' own (blank without goods)
        text::Decimal price, cost;
        text::Decimal quantity{1};
        std::optional<std::int64_t> pkno; // the goods line of the touch
    };

    TileHost& host() const { return *host_; }
    TileFrameHost& frameHost() const { return frameHost_; }
    int qtyDecimals() const;
    int priceDecimals() const;
    int amountDecimals() const;
    static bool english();

    // The steps. Those that read may fail on the server path: they return false after
    // the message, and the touch puts the open sale back as it was.
    bool start(Touch& t, bool readMember);
    // A touch on the open sale: started with the member read, the sale, its lines and the
    // point a failed touch puts the sale back to; nullopt when the tile has no goods code.
    struct SaleTouch {
        Touch t;
        sale::Sale& sale;
        db::View& lines;
        sale::Sale::Snapshot before;
    };
    std::optional<SaleTouch> startOnSale();
    // The tile's caption over two strips of at most 24 pixels (a third of the tile each),
    // the cover over all.
    void placeCaptionOverStrips(QWidget* caption, QWidget* upper, QWidget* lower);
    void nextLineNumber(Touch& t, db::View& lines);
    bool memberTerms(Touch& t, TileReader& reader);
    // Goods resolution: by goods code and (with `barcode`) by barcode, then the goods
    // item read; a missing item shows the message (English where the class honours it).
    bool resolveGoods(Touch& t, TileReader& reader, bool barcode, const QStringList& columns,
                      bool honourEnglish);
    // Pricing method '0' to '3' over the levels 1 to `levels`; 0 falls back to the list
    // price.
    void pricingMethod(Touch& t, QChar method, int levels);
    // The same with the member level's price given (a class reading more levels).
    void pricingMethod(Touch& t, QChar method, text::Decimal wholesale);
    void costBasis(Touch& t, QChar method);
    // The new goods line of the sale through the open sale's own append: key from imaxno,
    // number after the highest; then the tile's unit price, cost and the fields given.
    void newSaleLine(Touch& t, bool withSaleprice2, bool withCost, bool withStax);
    // The sum over the lines of quantity x price, each rounded to the amount decimals.
    text::Decimal linesAmount(db::View& lines, const char* qtyField, const char* priceField,
                              int decimals) const;
    // The lines view on the touch's line (by its key), else the last line; the row.
    int positionLines(db::View& lines, const Touch& t) const;
    // The current line's boxes.
    void currentLineBoxes(db::View& lines, const char* qtyField, TileReader& reader);
    // The pole display of `model` for a line of `qty` at `price` and the sale's `total`;
    // with `layoutsOnDisp8` a text layout goes through the eight-digit display's control.
    void poleDisplay(QChar model, QChar disp8Total, const QString& name, text::Decimal qty,
                     text::Decimal price, text::Decimal total, bool layoutsOnDisp8 = false);
    // The sale's taxable and zero-rated amounts by its goods' tax marks, a line without a
    // goods code (a process step) or whose goods is gone counting as taxable without
    // special tax; false when a read on the server failed.
    bool taxShares(db::View& lines, TileReader& reader, text::Decimal& taxable,
                   text::Decimal& zeroRated) const;
    // The totals' last steps: the lines on the touch's line, the tax and the total shown,
    // the grid read again, and with a `qtyField` the current line's boxes.
    void closeTotals(db::View& lines, const Touch& t, text::Decimal tax, text::Decimal amount,
                     TileReader& reader, const char* qtyField);
    // The goods photo beside the lines when the host shows one, else the shop's logo.
    void goodsPhoto(const masters::GoodsRow& g);
    // The goods name of the current line (empty without a line).
    QString currentName(db::View& lines, TileReader& reader) const;
    // The class's Totals step; false when a statement on the server failed.
    virtual bool totals(Touch& t, TileReader& reader) = 0;
    // Where the class reads goods and members.
    virtual bool readsServer() const { return false; }
    // A statement on the server failed: the message, and the open sale put back.
    bool serverFailed(const sale::Sale::Snapshot& before);
    // The open sale as it stands, for serverFailed to put back, taken only for a touch
    // that reads the server: the store's reads never fail half-way (they throw), and the
    // copy of every line would cost each touch its time.
    std::optional<sale::Sale::Snapshot> undoPoint(bool server);
    bool serverFailed(const std::optional<sale::Sale::Snapshot>& before);
    static void say(const core::Message& m, bool honourEnglish);

private:
    void build(const QString& name, bool frameControls);

    TileFrameHost& frameHost_;
    TileHost* host_ = nullptr;
    QLabel* image1_ = nullptr;
    QLabel* slabel1_ = nullptr;
    QFrame* shape1_ = nullptr;
    QLineEdit* stextbox1_ = nullptr;
    QFrame* shape2_ = nullptr;
    QLineEdit* stextbox2_ = nullptr;
    input::TouchKey* cover_ = nullptr;
};

// The rental tile: a line of the open rental document at the member level's price.
class Thobjr : public GoodsTile {
    Q_OBJECT
public:
    Thobjr(TileHost& host, const QString& name, QWidget* parent = nullptr);
    bool touch() override;

protected:
    bool totals(Touch& t, TileReader& reader) override;
};

// The foreign-currency tile: the list price, and with currencies in use the price and
// amount in the sale's currency; the tax on taxable sales of receipt type 1.
class Thobjtax : public GoodsTile {
    Q_OBJECT
public:
    Thobjtax(TileHost& host, const QString& name, QWidget* parent = nullptr);
    bool touch() override;

protected:
    bool totals(Touch& t, TileReader& reader) override;
    bool readsServer() const override;
};

// The unit-time tile: goods that carry the time one item buys; it shows the sale's total
// time and keeps the second screen up to date.
class Thobjmt : public GoodsTile {
    Q_OBJECT
public:
    Thobjmt(TileHost& host, const QString& name, QWidget* parent = nullptr);

    text::Decimal ptunitqty;

    void refresh() override;
    bool touch() override;

    QLabel* nameLabel() const { return label_; }
    QLineEdit* unitTimeBox() const { return unitTime_; }
    QLineEdit* priceBox() const { return price_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool totals(Touch& t, TileReader& reader) override;
    bool readsServer() const override;

private:
    void secondScreen(db::View& lines, TileReader& reader, const QString& currentName);

    QLabel* label_;
    QLineEdit* unitTime_;
    QLineEdit* price_;
};

} // namespace memberpos::tiles
