#pragma once
// The sale line inquiry `chkgoods` ("交易明細查詢系統"): the lines of the live bills over
// a date range, narrowed by tender, shift, operator, member, card and goods class, one
// grid row per line. The bill's own values (number, shift, time, invoice, total, tenders,
// operator, member name) stand on the first line of each run of a bill's lines only; the
// line values, the date, the member number and the tender remarks stand on every line.
// "點數" is the line's points per unit.
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Chkgoods : public ReportScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 29 and 1.
    Chkgoods(QWidget* parent, const QVariantList& args);

    framework::Pchoice_x* dates;
    QLineEdit* shift;
    QLineEdit* member;
    QLineEdit* card;
    QLineEdit* staff;
    QLineEdit* kind;
    QLineEdit* tender; // display only: set by its search icon
    input::PictureButton* shiftPick = nullptr;
    input::PictureButton* memberPick = nullptr;
    input::PictureButton* cardPick = nullptr;
    input::PictureButton* staffPick = nullptr;
    input::PictureButton* kindPick = nullptr;
    input::PictureButton* tenderPick = nullptr;

    // The tender list as offered: 取消條件, 現金, 禮券, 刷卡 and the three other tenders by
    // their names (8 characters) or 其他一 … 其他三.
    static QStringList tenderList();

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QVariantMap outputValues() const override;

private:
    void pickInto(QLineEdit* field, const char* picker, const QVariantList& args);
    void pickKind();
    void pickTender();
};

void registerChkgoods();

} // namespace memberpos::reports
