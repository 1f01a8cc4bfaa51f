#pragma once
// The booking form `rsalc` ("場地預約管理系統", heading "會員預約單"): one booking at a time
// over the table rsalc (row-buffered in the form's own set of open tables), through the
// picture toolbar of the touch maintenance forms, from the menu or the counter's day panel.
//   numbers   serial numbers (5/109 '0') are shown at 新增 and taken at the save under the
//             table's file lock, before the row's own write (a failed save leaves a gap);
//             a typed number must not be blank and is checked again inside the save, so
//             two workstations typing one new number cannot both store it;
//   slots     the save stores the codes of the slots from the first to the last slot code
//             in rtlist (rsalc_rules.h); the times beside the codes are those of the slots;
//   check-in  ticking 已報到 or typing 報到日期 takes a booking out of the counter's list.
#include "framework/cmdmenu.h"
#include "framework/stdforms.h"
#include "masters/record_form_decls.h"
#include "touchkit/touchform.h"

#include <QString>
#include <QVariantList>

namespace memberpos::booking {

// The rights row of the booking form in the per-function rights.
inline constexpr int kRsalcRightsRow = 34;

class Rsalc;

class RsalcCmdmenu : public framework::Cmdmenu {
    Q_OBJECT

public:
    explicit RsalcCmdmenu(Rsalc* form);
    void saveClick() override;

private:
    Rsalc* form_;
};

class Rsalc : public framework::Stdforms, public touchkit::TouchBars {
    Q_OBJECT

public:
    // args: none; the menu's function and row in the per-function rights mode (34, 1); the
    // day panel's 1, 1, '1'. Only their count matters.
    Rsalc(QWidget* parent, const QVariantList& args);
    ~Rsalc() override;

    RsalcCmdmenu* cmd;
    QLabel* titleLabel;

    framework::Fgetkey* tradeno;
    framework::Getkey* datadate;
    framework::Fgetkey* ctmno;
    framework::Getkey* ctmname;
    framework::Fgetkey* goodno;
    framework::Getkey* goodname;
    framework::Getkey* brtno;
    framework::Getkey* rbtime;
    framework::Getkey* ertno;
    framework::Getkey* retime;
    framework::Getkey* chkdate;
    framework::Chkbox* chkmk;
    QLabel* remarkLabel;
    framework::Textget* remark;

    input::PictureButton* datadateImage;
    input::PictureButton* ctmnoSearch;
    input::PictureButton* goodnoSearch;
    input::PictureButton* brtnoSearch;
    input::PictureButton* ertnoSearch;
    input::PictureButton* chkdateImage;

    db::View* rows = nullptr;

    // The slot list of the codes on the screen, into the row before the save writes it.
    void storeSlotList();
    void showNames();
    void showTimes();
    // Makes current the first booking of this number (the last booking when none has it).
    void showRow(const QString& number);
    // Places the controls for a screen of `width` x `height`.
    void placeControls(int width, int height);

private:
    void query();
    void pickSlot(framework::Getkey* field);
    void pickMember();
    void pickGoods();
    void followState();
    void leaveInputs();
};

void registerRsalcForm();

} // namespace memberpos::booking
