#pragma once
// The class schedule form `schclass` ("排課建立"): a schedule (schclass_v) with its lessons
// (schclassi_v) in the detail grid, driven by the picture toolbar over the record toolbar
// and the navigator.
//
//   numbers  with serial numbers (7/380 '0') 新增 shows the next number without taking it
//            and the save takes it under the counter's lock before its own transaction
//            (a failed save uses it up); otherwise the typed number must be non-blank
//            and new, checked again inside the save;
//   lessons  the save drops lessons numbered 0 or undated and numbers the rest 1 … n in
//            their order; keys come from the schedule's imaxno and are never reused. Two
//            workstations adding lessons to one schedule both move imaxno, so the later
//            save meets the header's changed row and is refused instead of doubling keys.
#include "framework/cmdmenu.h"
#include "masters/record_form_decls.h"
#include "touchkit/lines_record_form.h"

#include <QStyledItemDelegate>
#include <QVariantList>

class QVBoxLayout;

namespace memberpos::courses {

// The rights row of the schedule form in the per-function rights.
inline constexpr int kSchclassRightsRow = 53;

// Grid columns of the lesson list, in order.
enum LessonColumn : int {
    kColLineNo,
    kColDate,
    kColBtime,
    kColEtime,
    kColGoodno,
    kColGoodname,
    kColSalesno,
    kColSalesname,
    kColCroom,
    kColRem,
    kColSub,
    kColHdkind,
    kColEarly,
    kColSpp,
    kColOvert,
    kColUdf1,
    kColUdf2,
    kColPkno,
    kLessonColumns
};

// The heading of a user mark column from its setting: the trimmed text, or empty when the
// column stays hidden (blank, or beginning with "00").
QString userMarkCaption(const QString& setting);

// The name of a code (goods or staff) as the lists show it beside the code; empty when
// the code is blank or not on file.
QString codeName(db::Connection& connection, const char* table, const char* keyField,
                 const char* nameField, const QString& code);

class SchclassCmdmenu : public framework::Cmdmenu {
    Q_OBJECT

public:
    using Cmdmenu::Cmdmenu;
    void newClick() override;
    void editClick() override;
    void saveClick() override;
    void seekprg() override;
    void printprg() override;
};

class SchclassForm : public touchkit::LinesRecordForm {
    Q_OBJECT

public:
    // args: none, or a rights row and 1 (the menu's); the rights row is the form's own.
    explicit SchclassForm(QWidget* parent = nullptr, const QVariantList& args = {});

    SchclassCmdmenu* cmdmenu1;
    framework::Fpointer* fpointer1;
    input::PictureBar* ownPictures;
    input::PictureButton* detailbtn; // the line editor
    input::PictureButton* importbtn; // the CSV import
    framework::Fgetkey* tradeno;     // 排課單號
    framework::Stextbox* bsdate;     // 排課區間
    framework::Stextbox* esdate;     // 至
    framework::Stextbox* tradedate;  // 建檔日期
    framework::Stextbox* skind;      // 排課類別
    QToolButton* bsdateCalendar;
    QToolButton* esdateCalendar;
    QToolButton* tradedateCalendar;
    QToolButton* kindbtn;
    db::View* lessons;

    // Serial numbers (7/380 '0') and their head (7/381).
    static bool serialNumbers();
    static QString numberHead();

    // The line editor picture, the import picture, the kind list.
    void openLineEditor();
    void importLessons();
    void pickKind();
    // The save rule on the buffers (before the toolbar's save); false when the schedule
    // has more lessons than its numbers hold (said so).
    bool arrangeForSave();

    // The names shown beside the codes (cached until the lessons are shown anew).
    QString goodsName(const QString& code);
    QString staffName(const QString& code);
    void forgetNames();

private:
    void pickDate(framework::Stextbox* box, const char* field);
    // The header's fields in a row above the lessons, with their captions.
    void layHeader(QVBoxLayout* top);
    void applyUserColumns();

    touchkit::CodeNames goodsNames_;
    touchkit::CodeNames staffNames_;
};

void registerSchclassForm();

} // namespace memberpos::courses
