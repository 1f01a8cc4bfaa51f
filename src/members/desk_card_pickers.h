#pragma once
// The counter's card pickers over a list their caller filled (a scratch table, named by
// argument 0; the caller's CardPickVars at argument 1):
//   lookcardsr2    a member's cards: card, issue date, valid from, valid to, balance
//   lookcardsr3    a member's cards with their points goods, one row per card and goods
//   lookgoodpoint  goods-point balances (card and end date shown with the points desk on)
// A pick (a double click, Enter on the key column, OK) answers the row's card (the goods
// code in lookgoodpoint); the cancel image answers ''. The grid's own cancel button
// answers ten blanks and leaves the caller's card as it was (the goods code: '').
// The balance column is hidden while points are kept on the central server.
//
// delivery2 (the course card picker) searches the cards itself by member kind and phone;
// it answers the chosen card, or 40 blanks when none was chosen.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QMetaType>
#include <QString>

namespace memberpos::members {

struct CardPickVars {
    QString lcVipno;
    int lnPkno = 0;
    QString cGoodno;
};

framework::PickerSpec lookcardsr2Spec();
framework::PickerSpec lookcardsr3Spec();
framework::PickerSpec lookgoodpointSpec();

class CardPicker : public framework::Pickerform {
    Q_OBJECT

public:
    CardPicker(const framework::PickerSpec& spec, QWidget* parent, const QVariantList& args);
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    CardPickVars* vars_ = nullptr;
    CardPickVars own_;
    int firstColumnThatNeverChooses_ = 99;
};

class Delivery2 : public framework::Stdforms {
    Q_OBJECT

public:
    Delivery2(QWidget* parent, const QVariantList& args);

    QLineEdit* kindField = nullptr;
    QLineEdit* phoneField = nullptr;
    input::PictureButton* kindSearch = nullptr;
    input::PictureButton* searchButton = nullptr;
    input::PictureButton* keyboard = nullptr;
    input::PictureButton* okImage = nullptr;
    input::PictureButton* cancelImage = nullptr;
    framework::Showgrid* list = nullptr;

    void search();
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pickKind();
    void answer(const QString& vipno);
    CardPickVars* vars_ = nullptr;
    CardPickVars own_;
    std::string table_;
    QLineEdit* lastField_ = nullptr;
};

void registerDeskCardPickers();

} // namespace memberpos::members

Q_DECLARE_METATYPE(memberpos::members::CardPickVars*)
