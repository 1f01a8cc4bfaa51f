#pragma once
// The member list `pctm` (title "會員資料列印"): the members of a code range, narrowed by a
// part of the address, a member kind (exact, trailing blanks aside) and a salesperson,
// with every member field, the salesperson's name and a blank idno1, printed with the
// ordinary layout rpctm or the address layout rpctm1. Opened by the member and booking
// forms' print buttons.
#include "reports/reportscreen.h"

namespace memberpos::framework {
class Fgetkey;
class Getkey;
} // namespace memberpos::framework

namespace memberpos::reports {

class Pctm : public ReportScreen {
    Q_OBJECT

public:
    Pctm(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* members;
    framework::Getkey* address;
    input::PictureButton* addressPick = nullptr;
    QLineEdit* kind;
    input::PictureButton* kindPick = nullptr;
    framework::Fgetkey* salesno;
    QLineEdit* salesname;
    input::PictureButton* salesPick = nullptr;
    QButtonGroup* printType; // 1 一般, 2 地址

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    core::Message noRowsMessage() const override;
    QVariantMap outputValues() const override;
    QString layoutName() const override;

private:
    void pickAddress();
    void pickSalesperson();
};

void registerPctm();

} // namespace memberpos::reports
