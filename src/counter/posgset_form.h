#pragma once
// The catalogue pages of the counter's touch tiles, kept in `posgset` ("商品目錄設定"): the
// page table as a row-buffered table in page-number order, driven by the record toolbar
// and navigator of the framework through the touch toolbar and function bar. Each page is
// a number, a tab caption, a sort key and twenty goods slots, [1-1] to [5-4] by row; the
// ten slots past those (goodno21 to goodno30) are neither shown nor bound, so an edit keeps
// them as stored. What the form adds to the framework:
//   save    a page needs a number (a blank one could never fill its tab) and a new
//           number is checked once more inside the save under the table's lock;
//   query   posgsetsfmt, then the first page of the number it answers (else the first);
//   slots   beside each slot the full goods list, stopped goods included;
//   pickers a cancelled picker leaves the field as it was.
//
// The query window `posgsetsfmt` ("商品目錄設定查詢視窗") asks for one stored page
// number; the page picker `seekposgset` ("商品目錄選擇視窗") lists the stored pages from a
// start number on.
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"
#include "touchkit/touchform.h"

#include <QString>
#include <QVariantList>

#include <array>

namespace memberpos::counter {

// Width of a page number (posgset.thno).
inline constexpr int kThnoWidth = 10;
inline constexpr int kSlots = 20;

class Posgset : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or the menu's rights row and column (6, 1).
    Posgset(QWidget* parent, const QVariantList& args);

    framework::Cmdmenu* cmd;
    framework::Fpointer* nav;
    input::Toolbar1* toolbar1;
    input::Funbar* funbar;
    QLabel* funLabel;
    // "focus": the inert button the focus is parked on.
    QWidget* scmdbtn5;

    framework::Fgetkey* thno;                                 // Fgetkey1
    framework::Getkey* thname;                                // Getkey1
    framework::Getkey* tindex;                                // Getkey2
    std::array<framework::Fgetkey*, kSlots> slotFields{};     // Fgetkey2 .. Fgetkey21
    std::array<input::PictureButton*, kSlots> slotSearches{}; // beside each slot
    db::View* pages = nullptr;

    void placeControls(int width, int height);
    // The query: posgsetsfmt, then the page it answers.
    void query();
    // Makes current the first page of this number (the first page when none has it).
    void showPage(const QString& number);
    // The full goods list for a slot (stopped goods too).
    void searchSlot(int slot);
    void leaveInputs();

    touchkit::StatePictures pictures_; // the slot searches, acting while it adds or edits
};

class Posgsetsfmt : public framework::Stdforms {
    Q_OBJECT

public:
    Posgsetsfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* thno;
    input::PictureButton* searchImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The search image: every stored page, the chosen number into the field.
    void seek();
    // OK: a non-blank number is the answer.
    void confirm();
};

framework::PickerSpec seekposgsetSpec();

// posgset, posgsetsfmt and seekposgset under their names.
void registerPosgsetForms();

} // namespace memberpos::counter
