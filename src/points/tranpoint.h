#pragma once
// The points transfer `tranpoint` ("點數移轉處理"): moves a quantity of points from an old
// card to a new one as two notes of the source "移轉" with both balances, in one
// transaction (balances.h). The checks run in order and the first that fails keeps the
// form open with its inputs; once they pass, the form closes whatever the save's outcome.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::points {

class Tranpoint : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the menu's function and row in the per-function rights mode.
    Tranpoint(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* oldCard;
    input::PictureButton* oldPick;
    framework::Getkey* oldOwner;
    framework::Getkey* oldBalance;
    framework::Fgetkey* newCard;
    input::PictureButton* newPick;
    framework::Getkey* newOwner;
    framework::Getkey* newBalance;
    framework::Getkey* quantity;
    QLabel* hint;
    input::PictureButton* okImage;
    input::PictureButton* closeImage;
    input::PictureButton* helpImage;

    // The OK picture.
    void transfer();

private:
    // The owner and balance of the card now in `card` into its two fields.
    void showCard(framework::Fgetkey* card);
    void pick(framework::Fgetkey* card);
};

void registerTranpoint();

} // namespace memberpos::points
