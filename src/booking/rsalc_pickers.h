#pragma once
// Finding time slots and bookings:
//   seekmttime  the slots from a start code on (mttime_sv); a tap on the code or the start
//               time answers the code; its cancels answer the empty text
//   lookmttime  the slots of the caller's scratch list; a tap on the code answers it; the
//               cancel image answers the empty text, the list's own cancel 20 blanks
//   seekrsalc   the bookings from a start number on (rsalc_sv) with the member's and the
//               goods' names; a tap on the number or the date answers the number
//   lookrsalc   the bookings a query found; a double tap (not on the goods name) or Enter
//               on the number answers the number; the cancel image the empty text, the
//               list's own cancel ten blanks
//   rsalcsfmt   the booking query: a number wins; otherwise the bookings of a date range
//               whose member and goods begin with the codes typed; one hit is answered at
//               once, several go through lookrsalc. The answer is the number chosen, the
//               empty text when none was.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QDate>
#include <QVariantList>

namespace memberpos::input {
class KeyboardTarget;
class PictureButton;
} // namespace memberpos::input

namespace memberpos::booking {

framework::PickerSpec seekmttimeSpec();
framework::PickerSpec lookmttimeSpec();
framework::PickerSpec seekrsalcSpec();
framework::PickerSpec lookrsalcSpec();

// The conditions of the query by dates, member and goods: a code takes every stored code
// that begins with it.
struct BookingQuery {
    QDate from, to;
    QString member, goods;
};
// The numbers of the bookings meeting the conditions, in number order.
QStringList bookingsMatching(db::Connection& connection, const BookingQuery& query);

class Rsalcsfmt : public framework::Stdforms {
    Q_OBJECT

public:
    Rsalcsfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* tradeno; // 預約單號
    framework::Stextbox* fromDate;
    framework::Stextbox* toDate;
    framework::Fgetkey* ctmno;
    QLabel* ctmname;
    framework::Fgetkey* goodno;
    QLabel* goodname;
    input::PictureButton* numberPick;
    input::PictureButton* fromCalendar;
    input::PictureButton* toCalendar;
    input::PictureButton* memberPick;
    input::PictureButton* goodsPick;
    input::PictureButton* keyboardImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    BookingQuery conditions() const;
    // The confirm picture: the number typed, found or chosen becomes the answer.
    void runQuery();

private:
    void pickInto(framework::Fgetkey* field, const char* picker, int width);
    void showName(framework::Fgetkey* field, QLabel* name, const char* table, const char* key,
                  const char* nameField, int width);

    input::KeyboardTarget* keyboard_ = nullptr;
};

void registerRsalcPickers();

} // namespace memberpos::booking
