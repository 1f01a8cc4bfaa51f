#pragma once
// Card loss `lose` ("掛失作業處理"): marks a card lost on the business date and clears
// its owner's current card, both in one transaction under the card table's file lock.
// Entering a card fills the member field with its owner; the member's current card is
// cleared only when it is the lost card, so another card of the member stays current.
// The card keeps its owner, its validity and its balance. With the cloud link sending
// after every save, the stored card goes to the central server after a committed loss;
// a link that cannot be opened or queried keeps the form open.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace memberpos::members {

class Lose : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the menu's column and row.
    Lose(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* ctmno;
    framework::Getkey* ctmname;
    framework::Fgetkey* vipno;
    framework::Getkey* vipname;
    input::PictureButton* memberSearch;
    input::PictureButton* cardSearch;
    input::PictureButton* okImage;
    input::PictureButton* closeImage;
    input::PictureButton* helpImage;

    void ok();

private:
    void showNames();
    // The card's owner into the member field.
    void followCard();
    QDate today_;
};

} // namespace memberpos::members
