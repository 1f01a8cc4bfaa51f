#pragma once
// Card issue `vipset` ("發卡作業處理"): hands an opened card to a member. The card gets
// its owner, the issue date, the member's base points and the validity dates on screen;
// with card_issue_fill_ctm '0' the member gets the card as current card. Both rows are
// stored in one transaction under the card table's file lock, and the checks are made
// again under it, so a card issued at another workstation meanwhile is refused. A card
// already issued or lost is refused however its number was entered. With the cloud link
// sending after every save, the stored card goes to the central server after a committed
// issue; a link that cannot be opened or queried keeps the form open.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace memberpos::members {

class Vipset : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the menu's column and row, and the member a card is issued to.
    Vipset(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* ctmno;
    framework::Getkey* ctmname;
    framework::Fgetkey* vipno;
    framework::Getkey* vipname;
    framework::Getkey* batvdate;
    framework::Getkey* eatvdate;
    input::PictureButton* memberSearch;
    input::PictureButton* cardSearch;
    input::PictureButton* chipRead;
    input::PictureButton* batvdateImage;
    input::PictureButton* eatvdateImage;
    input::PictureButton* okImage;
    input::PictureButton* closeImage;
    input::PictureButton* helpImage;

    // The dates of the card in the card field, proposed again.
    void proposeDates();
    void readChip();
    void ok();

private:
    void showMember();
    // The message of the first check that fails, empty when all pass.
    QString refusal() const;
    QDate today_;
};

} // namespace memberpos::members
