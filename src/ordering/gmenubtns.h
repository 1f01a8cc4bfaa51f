#pragma once
// The buttons of the choice pickers. `Pickbtn` is their face: a container with its name
// label `gname` and a borderless shape laid over it whose touch runs the button's action.
// `Gmenubtns` is the tickable choice: a size (`pmode` 0), a taste (1) or a set-meal item
// (2), with its tick, its quantity and its price.
#include "ordering/buttons.h"
#include "platform/db/connection.h"

#include <QColor>

#include <QFrame>
#include <QString>

class QPushButton;

namespace memberpos::framework {
class Chkbox;
class Slabel;
class Stextbox;
} // namespace memberpos::framework

namespace memberpos::ordering {

class Tsbomadd;

class Pickbtn : public ButtonFace {
    Q_OBJECT
public:
    Pickbtn(Tsbomadd& picker, const QString& shapeName, QWidget* parent = nullptr);

    QPushButton* shape() const { return shapeKey(); }

protected:
    Tsbomadd& picker_;
};

class Gmenubtns : public Pickbtn {
    Q_OBJECT
public:
    Gmenubtns(Tsbomadd& picker, QWidget* parent = nullptr);

    int pmode = 0;        // 0 a size, 1 a taste, 2 a set-meal item
    bool pselect = false; // ticked
    long long ppkno = 0;  // the size's or the detail's key
    db::Decimal pprice;   // the size's price, or the added price
    int pqty = 0;         // the set-meal item's quantity
    QString pgoodno, pgoodname;

    framework::Chkbox* chkbox1() const { return chk_; }
    framework::Stextbox* gnote() const { return gnote_; }
    framework::Stextbox* gprice() const { return gprice_; }

    // The price, quantity and tick shown from the button's values.
    void refreshFace();
    bool touch() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    framework::Chkbox* chk_;
    framework::Stextbox* gnote_;
    framework::Stextbox* gprice_;
};

} // namespace memberpos::ordering
