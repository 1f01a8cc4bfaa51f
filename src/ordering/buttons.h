#pragma once
// The ordering buttons of the full edition: a container with its name label `gname` and
// a borderless shape `Shape1` laid over it whose touch runs the button's action. The menu
// button fills the category and item grids, the category button the item grid, the item
// button shows its dish's name and price; `Pointbtn` turns a grid's pages.
#include "ordering/host.h"
#include "ordering/pager_keys.h"

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace memberpos::framework {
class Slabel;
class Scmdbtn;
} // namespace memberpos::framework

namespace memberpos::ordering {

// A touch button's face: the name label `gname` and the borderless shape laid over it,
// whose click runs `touch()`; the caption, its colour and font, the back colour. The
// ordering buttons and the choice pickers' buttons are all drawn by it.
class ButtonFace : public QFrame {
    Q_OBJECT
public:
    ButtonFace(const QString& shapeName, QWidget* parent);

    framework::Slabel* gname() const { return gname_; }
    QPushButton* shapeKey() const { return shape_; }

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

private:
    void paintFace();
    framework::Slabel* gname_;
    QPushButton* shape_;
    QColor captionColour_{Qt::black};
    QColor backColour_{Qt::white};
};

class Ordbtn : public ButtonFace {
    Q_OBJECT
public:
    Ordbtn(OrderingHost& host, Grid grid, QWidget* parent = nullptr);

    Grid grid() const { return grid_; }
    QPushButton* shape1() const { return shapeKey(); }

    // The button's keys and values; which of them a kind of button uses is its own.
    QString ptsmenuno;
    long long ptskno = 0;
    long long ptsgno = 0;
    QString pgoodno;
    QString pgoodname;
    db::Decimal pprice;

    // The button's values shown again (the item button's price).
    virtual void refreshFace() {}

protected:
    OrderingHost& host_;

private:
    Grid grid_;
};

class Mmenubtn : public Ordbtn {
    Q_OBJECT
public:
    explicit Mmenubtn(OrderingHost& host, QWidget* parent = nullptr);
    bool touch() override;
};

class Kmenubtn : public Ordbtn {
    Q_OBJECT
public:
    explicit Kmenubtn(OrderingHost& host, QWidget* parent = nullptr);
    bool touch() override;
    // Carried for the host; these buttons never read or set them.
    QString ppath;
    bool pshowpic = false;
    bool pshowpri = false;
};

// An item (dish) button: its name and the price it charges. Its touch orders the dish on
// the host's open order (gmenubtn_touch.cpp): sizes, tastes or set-meal parts chosen in the
// pickers, the member's discount, the promotions, the totals and the customer display. A
// host without an order of its own says the touch is not open there.
class Gmenubtn : public Ordbtn {
    Q_OBJECT
public:
    explicit Gmenubtn(OrderingHost& host, QWidget* parent = nullptr);
    bool touch() override;
    void refreshFace() override;
    QLabel* gnote() const { return gnote_; }
    QLabel* gprice() const { return gprice_; }
    // The colour of the note and price texts (their disabled text colour).
    void setNoteColour(const QColor& colour);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* gnote_;
    QLabel* gprice_;
};

// The pager `point1` of a grid: 上頁 and 下頁. `ppmode` names the grid it pages (1 menus,
// 2 categories, 3 items); any other mode only redraws.
class Pointbtn : public PagerKeys {
    Q_OBJECT
public:
    explicit Pointbtn(OrderingHost& host, QWidget* parent = nullptr);
    int ppmode = 0;
    // The captions shown again (a pager of another edition has its own).
    virtual void refreshFace() {}

protected:
    // A click: the grid's page one step back or on; false after a failed read.
    bool turn(bool forward) override;
    OrderingHost& host_;
};

} // namespace memberpos::ordering
