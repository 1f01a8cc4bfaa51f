#pragma once
// The goods master `goods` ("貨品基本資料管理系統"): the goods table as a buffered table in
// code order, kept through the framework's record toolbar and navigator, which the touch
// toolbar and function bar drive. What the form adds to the framework:
//   new     the creation date is the business date;
//   query   the query window goodsfmt, then the first row of the code it answers;
//   edit    the course and goods categories before the edit are noted for the log;
//   save    a code is needed; the points goods code must be on file; a new code is checked
//           once more inside the save under the table's file lock; the change-log row is
//           written once the save has been stored;
//   copy    the data of another item (goodref) into the open record, its code, points,
//           course category, repeat flag, picture and date kept;
//   picks   the goods category and course category from the distinct values on file, the
//           points goods item, the date and the picture.
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "touchkit/touch_record_form.h"
#include "touchkit/touchform.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace memberpos::masters {

// Width of the picture path field (goods.photopath).
inline constexpr int kPhotopathWidth = 50;

class Goods : public touchkit::TouchRecordForm {
    Q_OBJECT

public:
    // args: none, or the menu's rights row and column.
    Goods(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* goodno;
    framework::Getkey* goodname;
    framework::Getkey* spec;
    framework::Getkey* unit;
    framework::Getkey* gbarcode;
    framework::Getkey* sgoodno;
    framework::Getkey* model;
    framework::Getkey* size1;
    framework::Getkey* kindno;
    framework::Getkey* datadate;
    framework::Getkey* stocks;
    framework::Getkey* cost;
    framework::Getkey* scost;
    framework::Getkey* listprice;
    QLabel* pointLabel;
    framework::Opkey* pointtype;
    framework::Getkey* pointqty;
    framework::Fgetkey* pgoodno;
    framework::Getkey* effdays;
    framework::Chkbox* repeat;
    framework::Getkey* ckindno;
    QLabel* desc2Label;
    framework::Textget* desc2;
    QLabel* desc12Label;
    framework::Textget* desc12;
    QLabel* photoLabel;
    QLabel* photo;

    input::PictureButton* copyImage;
    input::PictureButton* kindSearch;
    input::PictureButton* dateImage;
    input::PictureButton* pgoodSearch;
    input::PictureButton* ckindSearch;
    input::PictureButton* photoSearch;

    db::View* goods = nullptr;

    // The course and goods categories when editing began (empty when not editing).
    QString oldCkindno;
    QString oldKindno;

    void placeControls(int width, int height);

    // The form's own buttons.
    void query();
    void copyFromItem();
    void pickKind();
    void pickCourseKind();
    void pickPointsItem();
    void pickDate();
    void pickPhoto();

    // The change note of the log row.
    QString changeNote() const;

private:
    // The form's rules on the record toolbar: the points goods code on file before a
    // save, the change-log row after it.
    bool checkSave();
    void saved(bool added);
    void applyRightsRule(const QVariantList& args);
    void applySettings();
    void makePictures();
    // A category pick: the distinct values of `field` in `picker`; one chosen goes into
    // the box, which gets the focus either way.
    void pickCategory(framework::Getkey* box, const QString& field, const QString& picker);

    QString pendingNote_; // the change note of the save under way
};

} // namespace memberpos::masters
