#pragma once
// The period carry-forward form `clstran` ("結轉作業處理", inner title
// "資料帳款庫存結轉精靈處理"): the carry date (the computer's date to begin with) with its
// calendar, three notices, and the OK and cancel pictures. OK asks, then runs the
// carry-forward (carryforward.h) over the settings of the carry-forward page. Every way
// out of the form ends the program: the next user starts it again and logs in anew.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QDate>
#include <QVariantList>
#include <functional>

namespace memberpos::sync::forms {

class Clstran : public framework::Stdforms {
    Q_OBJECT

public:
    // args: 1 (every right), as the login opens it.
    Clstran(QWidget* parent, const QVariantList& args);
    ~Clstran() override;

    QLineEdit* carryDate;
    input::PictureButton* calendar;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;
    QLabel* status;

    // The computer's date the form starts from (tests hold it still); empty: the clock's.
    static void setClock(std::function<QDate()> clock);

private:
    void runCarryForward();
    void leave();

    struct Run;
    std::unique_ptr<Run> run_;
};

void registerClstran();

} // namespace memberpos::sync::forms
