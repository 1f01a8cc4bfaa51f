#pragma once
// The course attendance report `pdschclass` ("課程上課明細表"): the attendance lines of the
// bills of a period (lines naming a class schedule), by teacher range, goods code, schedule
// kind and lesson times, each with its bill's card, the names of its member, goods and
// teacher, its lesson's times and its schedule's kind; voided bills and lines without a
// bill are left out. Printed, previewed, filed or exported with the layout rpdschclass;
// its adjust window is scr_pdschclass.
#include "touchkit/touch_report.h"

#include <QVariantList>

class QLineEdit;

namespace memberpos::framework {
class Fgetkey;
class Pchoice_w;
} // namespace memberpos::framework

namespace memberpos::courses {

class Pdschclass : public touchkit::TouchReport {
    Q_OBJECT

public:
    // args: none, or a rights row and a column (the menu passes 54).
    Pdschclass(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* teachers;
    framework::Fgetkey* goods; // 品項代號
    QLineEdit* skind;          // 排課類別
    QLineEdit* fromTime;       // 起時
    QLineEdit* toTime;         // 止時
    input::PictureButton* teacherFromPick;
    input::PictureButton* teacherToPick;
    input::PictureButton* goodsPick;
    input::PictureButton* kindPick;
    input::PictureButton* printImage;
    input::PictureButton* previewImage;
    input::PictureButton* fileImage;
    input::PictureButton* setupImage;
    input::PictureButton* exportImage;
    input::PictureButton* adjustImage;
    input::PictureButton* quitImage;

private:
    void report(const framework::ReportRequest& request) override;
    void pickKind();
};

void registerPdschclass();

} // namespace memberpos::courses
