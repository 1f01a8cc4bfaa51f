#pragma once
// The counter's instalment entry `outinstpay` ("分期輸入視窗"): opened by the counter's
// save for a sale with an instalment tender, before the save's transaction. The cashier
// checks the goods and the amount, types the number of monthly periods and the start
// date and may mark the first period paid at once. Confirm takes the plan number (it
// stays used whatever becomes of the sale) and answers the plan: the header and its
// periods as the counter's save writes them inside the sale's transaction, so the plan
// is stored with the sale or not at all. Cancel answers nothing and the sale is saved
// without a plan.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

class QCheckBox;

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::instalments {

class Outinstpay : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the member code, the goods code, the amount (text).
    Outinstpay(QWidget* parent, const QVariantList& args);

    QLineEdit* ctmno;
    QLineEdit* ctmname;
    framework::Stextbox* goodno;
    QLineEdit* goodname;
    framework::Stextbox* amount;
    framework::Stextbox* startDate;
    framework::Stextbox* periods;
    QCheckBox* firstPaid; // 沖第一期
    input::PictureButton* goodsImage;
    input::PictureButton* calendarImage;
    input::PictureButton* keyboardImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    void confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showGoodsName();
    QLineEdit* lastInput_ = nullptr;
};

// The period count as typed: blank reads 0, any other text the number it begins with
// ("03" is 3, "3x" is 3, letters 0); nullopt for a number that is not whole.
struct TypedCount {
    bool zero = false;          // reads as 0
    std::optional<int> periods; // a whole number 1 .. 999
};
TypedCount typedPeriodCount(const QString& typed);

void registerOutinstpay();

} // namespace memberpos::instalments
