#pragma once
// The simplified edition's tastes: the list of the `taste` table, the choice a line (or the
// flavour picker) keeps of it, the face both the taste button and the flavour button draw,
// and the taste button `tamenubtn` of the ordering screen's taste grid `menuctn`.
//
// A choice is three values: the codes (a comma and the taste code filled to 10 characters,
// once per chosen taste, in the order chosen), the names (the chosen tastes' names in code
// order, joined by commas) and the surcharge (the sum of their prices). On an order line
// these are `omemo`, `rem` and `oaddpri`.
#include "ordering/buttons.h"
#include "ordering/order_totals.h"

#include <QString>
#include <optional>
#include <vector>

class QLabel;

namespace memberpos::ordering {

class OrderScreen;
class Tamenubtn;
class Tapointbtn;

// The width a taste code takes in the codes.
inline constexpr int kTasteCodeWidth = 10;

// A taste code as the codes hold it: filled with blanks or cut to 10 characters.
QString tasteCode(const QString& code);
// The codes with their last code filled again (a store drops a text's trailing blanks).
QString wholeEntries(const QString& codes);
// Whether the codes hold the (10-character) code. Blank codes hold nothing.
bool codesHold(const QString& codes, const QString& code10);
// The codes with the code added at the end (once) or every entry of it taken out.
QString withTaste(const QString& codes, const QString& code10, bool chosen);
// How many of the given codes the codes hold.
int chosenCount(const QString& codes, const std::vector<QString>& codes10);

struct TasteSum {
    QString names;
    db::Decimal surcharge;
};

// Every row of `taste` in code order, read once for a touch.
class TasteList {
public:
    struct Entry {
        QString code; // 10 characters
        QString name; // trimmed
        db::Decimal price;
    };
    std::vector<Entry> rows;

    // The names and surcharge of the tastes the codes hold, in code order.
    TasteSum sum(const QString& codes) const;
};
// nullopt after a failed server read (its reason in `error`).
std::optional<TasteList> readTasteList(OrderingRepository& repository, QString* error = nullptr);

// The price text of a taste: empty for 0, "+" and the amount above 0, the amount with its
// sign below (price decimals).
QString tastePriceText(const db::Decimal& price);

// The face of a taste or flavour: the name `gname`, the surcharge `gprice` and the chosen
// picture `selimg` under the touch shape; raised while not chosen, sunken while chosen.
class TasteFace : public ButtonFace {
    Q_OBJECT
public:
    TasteFace(const QString& shapeName, QWidget* parent);

    QString ptasteno;
    QString pshowname;
    db::Decimal paddprice;
    bool pselect = false;

    QLabel* gprice() const { return gprice_; }
    QLabel* selimg() const { return selimg_; }
    // The price text's colour (its disabled text colour).
    void setPriceColour(const QColor& colour);
    QColor priceColour() const;

    // Caption, price text, look and pictures from the values.
    virtual void refreshFace();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Whether the chosen picture shows now.
    virtual bool showsSelection() const { return pselect; }

private:
    QLabel* gprice_;
    QLabel* selimg_;
};

// A taste button emptied: no taste, not chosen, the default caption font, black texts and
// the taste buttons' default back colour.
void clearTasteButton(TasteFace& b, const OrderingLook& look);
// A `taste` row put on a button: its name, code and price, its own colours and font as far
// as the style settings let them through, and chosen when the codes hold its code.
void placeTasteRow(TasteFace& b, const OrderingRow& row, const OrderingLook& look,
                   const QString& codes);

// What a host with a taste grid gives its taste buttons and their pager besides the
// ordering host: the buttons `mbtn1` ... of `menuctn` (as many as `pmtotbtn`, the grid of
// Grid::Menu), the pager and the codes of the current order line.
class TasteGrid {
public:
    virtual ~TasteGrid() = default;
    virtual const std::vector<Tamenubtn*>& tasteButtons() const = 0;
    virtual Tapointbtn* tastePager() const = 0;
    // The tastes of the current order line (`lcGnow_omemo`, the form of its omemo).
    virtual QString currentTastes() const = 0;
    virtual void setCurrentTastes(const QString& codes) = 0;
};

class Tamenubtn : public TasteFace {
    Q_OBJECT
public:
    explicit Tamenubtn(OrderingHost& host, QWidget* parent = nullptr);

    bool pselmk = false; // the chosen picture shows while chosen
    bool pimgmk = false; // the picture Image1 shows

    QLabel* image1() const { return image1_; }
    QPushButton* shape1() const { return shapeKey(); }

    void refreshFace() override;
    // The taste touch on the order's current line.
    bool touch() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool showsSelection() const override { return pselmk && pselect; }

private:
    OrderingHost& host_;
    QLabel* image1_;
};

} // namespace memberpos::ordering
