#pragma once
// The buttons of the choice pickers. `Pickbtn` is their face: a container with its name
// label `gname` and a borderless shape laid over it whose touch runs the button's action.
// `Gmenubtns` is the tickable choice: a size (`pmode` 0), a taste (1) or a set-meal item
// (2), with its tick, its quantity and its price.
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

class Pickbtn : public QFrame {
    Q_OBJECT
public:
    Pickbtn(Tsbomadd& picker, const QString& shapeName, QWidget* parent = nullptr);

    framework::Slabel* gname() const { return gname_; }
    QPushButton* shape() const { return shape_; }

    void setCaption(const QString& caption);
    QString caption() const;
    void setCaptionColour(const QColor& colour);
    QColor captionColour() const { return captionColour_; }
    void setBackColour(const QColor& colour);
    QColor backColour() const { return backColour_; }
    void setCaptionFont(const QString& family, int size);
    QString captionFamily() const;
    int captionSize() const;

    // The action of a touch on the shape; false when it was refused or a read failed.
    virtual bool touch() = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    Tsbomadd& picker_;

private:
    void paintFace();
    framework::Slabel* gname_;
    QPushButton* shape_;
    QColor captionColour_{Qt::black};
    QColor backColour_{Qt::white};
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
