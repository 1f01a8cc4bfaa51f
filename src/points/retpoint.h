#pragma once
// The batch point processing `retpoint` ("會員點數整批處理") and its row dialog `retpoint2`
// ("會員點數調整"): cards chosen by card range, member range and member category into a
// grid, points added and deducted per card (one amount for all, the cards' base points, or
// card by card), and the ticked cards saved as one point-change note each with their
// balances in one transaction. Only the per-card balances of the local store move.
//
// The save takes the note numbers before its transaction (a failed save leaves them used).
// Inside it, each card moves relative to its balance as stored, and each member touched
// gets the sum of the balances of all its cards as they then stand. A row whose whole
// balance is deducted deducts the balance stored at that moment, not the one the grid
// showed, so the card ends at 0 whatever was booked on it meanwhile.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QMetaType>
#include <QVariantList>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;

namespace memberpos::framework {
class Getkey;
class Pchoice_w;
} // namespace memberpos::framework

namespace memberpos::points {

class GridTable;
class GridTableModel;

// One note of a batch save, its number taken already.
struct BatchNote {
    std::string tradeno;
    std::string ctmno;
    std::string vipno;
    text::Decimal addpoint;
    text::Decimal usepoint;
    bool wholeBalance = false; // deduct the balance as stored, whatever usepoint says
};
// Writes the notes dated `date` (YYYY-MM-DD) with their card balances and the members'
// totals in one transaction. Throws db::DbError when a write fails; nothing stays then.
void saveBatch(db::Connection& connection, const std::vector<BatchNote>& notes,
               const std::string& date);

// The caller's variables of the row dialog: preset from the row, set on OK.
struct PointAdjustVars {
    text::Decimal nAddpoint;
    text::Decimal nUsepoint;
    text::Decimal nPointchg;
};

class Retpoint : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the menu's function and row in the per-function rights mode.
    Retpoint(QWidget* parent, const QVariantList& args);
    ~Retpoint() override;

    framework::Pchoice_w* cards;
    framework::Pchoice_w* members;
    input::PictureButton* cardFromPick;
    input::PictureButton* cardToPick;
    input::PictureButton* memberFromPick;
    input::PictureButton* memberToPick;
    QLineEdit* category;
    input::PictureButton* categoryPick;
    framework::Getkey* batchAdd;
    framework::Getkey* batchUse;
    QCheckBox* defaults;
    QTableView* grid;
    // The captioned buttons the pictures run.
    QPushButton* loadButton;
    QPushButton* clearButton;
    QPushButton* saveButton;
    QPushButton* closeButton;
    // The pictures.
    input::PictureButton* readImage;
    input::PictureButton* clearImage;
    input::PictureButton* selectAllImage;
    input::PictureButton* deductAllImage;
    input::PictureButton* topImage;
    input::PictureButton* pageUpImage;
    input::PictureButton* pageDownImage;
    input::PictureButton* endImage;
    input::PictureButton* saveImage;
    input::PictureButton* closeImage;
    input::PictureButton* keyboardImage;

    GridTable& table() const { return *table_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void load();
    // Steps 3 to 6 of a fill: false (grid unchanged) when nothing is selected.
    bool select();
    void clearGrid();
    void tickAll();
    void deductAll();
    void save();
    void pickCategory();
    void adjustRow(int row);
    void keyboard();
    void moveTo(int to);
    void leave();

    std::unique_ptr<GridTable> table_;
    GridTableModel* model_ = nullptr;
    QWidget* lastInput_ = nullptr;
    bool wholeBalances_ = false;
    QDate noteDate_;
};

class Retpoint2 : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the caller's PointAdjustVars* first, then member number, member name, card
    // number, balance, add, deduct, new balance.
    Retpoint2(QWidget* parent, const QVariantList& args);

    framework::Getkey* vipno;
    framework::Getkey* ctmno;
    framework::Getkey* ctmname;
    framework::Getkey* pointqty;
    framework::Getkey* addpoint;
    framework::Getkey* usepoint;
    framework::Getkey* pointchg;
    input::PictureButton* addKeypad;
    input::PictureButton* useKeypad;
    input::PictureButton* okImage;
    input::PictureButton* closeImage;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void recompute();
    void keypad(framework::Getkey* field);

    PointAdjustVars own_;
    PointAdjustVars* vars_ = &own_;
};

void registerRetpoint();

} // namespace memberpos::points

Q_DECLARE_METATYPE(memberpos::points::PointAdjustVars*)
