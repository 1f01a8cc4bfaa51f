#pragma once
// The staff master `sales` ("人員基本資料建立系統"): the staff table as a buffered table in
// staff-number order, kept through the framework's record toolbar and navigator, which the
// touch toolbar and function bar drive. What the form adds to the framework:
//   save    a staff number is needed; a new number is checked once more inside the save
//           under the table's file lock (the number is not unique by index);
//   query   the staff query salessfmt, then the first row of the number it answers;
//   picks   the department from the codes the stored staff rows carry (lookdept), the
//           address from the touch address entry, both dates and the picture.
// The commission columns the form does not show (comrate, stopmark, dtgno, email,
// salesno2) are never bound, so an edit keeps their stored values.
//
// The staff query `salessfmt` ("客戶查詢視窗"): a staff number, or parts of the telephone,
// name and address, each found anywhere in its field with the letters as typed and with
// `%` and `_` standing for any run of characters and any one character.
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "touchkit/touch_record_form.h"
#include "touchkit/touchform.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace memberpos::masters {

class Sales;

// Width of the staff picture path (sales.photopath).
inline constexpr int kSalesPhotopathWidth = 40;

// The boxes of the staff query; a blank box sets no condition.
struct SalesQuery {
    QString tel;
    QString salesname;
    QString saddr;
};

// The numbers of the staff meeting every box (each trimmed, found anywhere in its field,
// letters as typed, `%` and `_` wildcards), in staff-number order. The texts reach the
// store as bound values only. Throws db::DbError.
QStringList salesMatching(db::Connection& connection, const SalesQuery& query);

class Sales : public touchkit::TouchRecordForm {
    Q_OBJECT

public:
    // args: none, or the menu's rights row and column (3, 1).
    Sales(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* salesno;
    framework::Getkey* salesname;
    framework::Getkey* srate;
    QLabel* percentLabel;
    framework::Getkey* saddr;
    framework::Getkey* mobile;
    framework::Getkey* tel;
    framework::Getkey* leftdate;
    framework::Getkey* startdate;
    framework::Getkey* emptype;
    framework::Getkey* deptno;
    QLabel* remLabel;
    framework::Textget* rem;
    QLabel* photoLabel;
    QLabel* photo;

    input::PictureButton* addrImage;
    input::PictureButton* leftdateImage;
    input::PictureButton* startdateImage;
    input::PictureButton* deptSearch;
    input::PictureButton* photoSearch;

    db::View* sales = nullptr;

    void placeControls(int width, int height);

    // The form's own buttons.
    void pickDept();
    void pickAddress();
    void pickDate(framework::Getkey* field);
    void pickPhoto();

private:
    void makePictures();
};

class Salessfmt : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the caller's cSalesno (answered unchanged on cancel and on no match).
    Salessfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* salesno;
    framework::Getkey* tel;
    framework::Getkey* salesname;
    framework::Getkey* saddr;
    input::PictureButton* searchImage;
    input::PictureButton* addrImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The OK image: the query, then the window closes.
    void search();
    // The magnifier: seeksales from a blank number.
    void seek();
};

void registerSalesForms();

} // namespace memberpos::masters
