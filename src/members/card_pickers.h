#pragma once
// The card pickers and the card query:
//   seekvipcnast  every card from a start number on (vipcnast_sv), with the names of its
//                 opener and its member; a tap on any column answers the card number, 40
//                 positions; both cancels the empty text
//   lookvipcnast  the cards a query found (the caller's scratch list); a double tap on any
//                 column, Enter on the number or OK answers the number; cancel the empty
//                 text
//   lookvipkind   the card kinds in use (framework::pickDistinctValue builds the list); a
//                 tap or OK answers the kind, 20 positions; cancel the empty text
//   vipcnastsfmt  the card query: a typed number wins unsearched; otherwise the cards of
//                 the staff, the member and the record-date range (an empty end finds the
//                 cards without a record date); one hit is answered at once, several go
//                 through lookvipcnast. The answer is the caller's cVipno: the number
//                 found, the empty text when none was, or what the caller passed on cancel.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QStringList>

namespace memberpos::members {

framework::PickerSpec seekvipcnastSpec();
framework::PickerSpec lookvipcnastSpec();
framework::PickerSpec lookvipkindSpec();

// The card numbers the query finds, in card-number order: record dates from `from`
// (none when invalid) up to `to` (invalid: only cards without a record date), the staff
// and the member when not blank (a typed code also finds the longer codes it begins).
// The list holds the first db::kSearchListLimit numbers; `cut` (when given) tells that
// more cards meet the criteria.
struct CardQuery {
    QString salesno;
    QString ctmno;
    QDate from;
    QDate to;
};
QStringList cardsMatching(db::Connection& connection, const CardQuery& query, bool* cut = nullptr);

class Vipcnastsfmt : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the caller's cVipno (answered unchanged on cancel).
    Vipcnastsfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* vipno;
    framework::Fgetkey* salesno;
    framework::Fgetkey* ctmno;
    framework::Getkey* fromDate;
    framework::Getkey* toDate;
    input::PictureButton* vipnoSearch;
    input::PictureButton* salesSearch;
    input::PictureButton* ctmSearch;
    input::PictureButton* fromCalendar;
    input::PictureButton* toCalendar;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The OK image: the query, then the window closes.
    void search();

private:
    void followNumber();
};

void registerCardPickers();

} // namespace memberpos::members
