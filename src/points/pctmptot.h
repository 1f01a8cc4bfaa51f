#pragma once
// The points statistics by member and goods `pctmptot` ("客戶貨品點數統計"): for each card
// and points item, the points added and used in a period and the number of documents
// (bills and point-change notes) that moved them, from the lines of live bills and the
// notes, printed, previewed, filed or exported with the layout rpctmptot. The work table
// is built in SQL from the filters of the moment (every value bound) and dropped after
// the output. Its adjust window is scr_pctmptot.
#include "touchkit/touch_report.h"

#include <QVariantList>

class QLineEdit;

namespace memberpos::framework {
class Pchoice_w;
}

namespace memberpos::points {

class Pctmptot : public touchkit::TouchReport {
    Q_OBJECT

public:
    // args: none, or the rights row 46 and 1.
    Pctmptot(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* cards;
    framework::Pchoice_w* members;
    framework::Pchoice_w* items;
    QLineEdit* itemList; // 品項明細
    input::PictureButton* cardFromPick;
    input::PictureButton* cardToPick;
    input::PictureButton* memberFromPick;
    input::PictureButton* memberToPick;
    input::PictureButton* itemFromPick;
    input::PictureButton* itemToPick;
    input::PictureButton* addImage;

private:
    void report(const framework::ReportRequest& request) override;
    void chooseGoods();
};

void registerPctmptot();

} // namespace memberpos::points
