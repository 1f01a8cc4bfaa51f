#pragma once
// The counter's list of open bookings `lookbooking` ("預約資料選擇視窗") and the remark
// viewer `showremark` ("備註顯示視窗").
//
// lookbooking lists the scratch table the day panel fills (its name is the first
// argument): number, date, the start and end times of the booked slots, the member's and
// the goods' names, the remark with its "..." key, and a "取回" key on every row; under it
// the moves (最前, 上頁, 下頁, 最後) twice, as plain keys and as captioned pictures beside
// OK and close. "取回" is the only pick: it
// answers the booking's number, date, goods and member as the day panel reads them
// (lookbookingResult). OK, the close picture, the list's own keys, a double tap
// and Enter all close it answering the empty text, so the sale stays as it was.
//
// showremark shows the remark it is given (its first argument) read-only.
#include "framework/control_fwd.h"
#include "framework/list_moves.h"
#include "framework/stdforms.h"

#include <QString>
#include <QVariantList>

namespace memberpos::framework {
class Showgrid;
class Textget;
} // namespace memberpos::framework

namespace memberpos::booking {

// A booking taken from the booking list, and the list's answer that carries it: the
// booking's number (10), date (yyyy-mm-dd, 10), goods (20) and member.
struct LookbookingAnswer {
    QString cRtradeno, cRdate, cGoodno, cCtmno;
};
LookbookingAnswer lookbookingAnswer(const QString& result);
QString lookbookingResult(const LookbookingAnswer& taken);

class Lookbooking : public framework::Stdforms, public framework::ListMoveButtons {
    Q_OBJECT

public:
    // Columns of the list, in order.
    enum Column : int {
        kTradeno,
        kDate,
        kStart,
        kEnd,
        kMember,
        kGoods,
        kRemark,
        kTake,
    };

    Lookbooking(QWidget* parent, const QVariantList& args);

    framework::Showgrid* showgrid1;
    input::PictureButton* firstImage;
    input::PictureButton* pageUpImage;
    input::PictureButton* pageDownImage;
    input::PictureButton* lastImage;
    input::PictureButton* okImage;
    input::PictureButton* closeImage;

    void reject() override;

private:
    void showRemark(int row);
};

class Showremark : public framework::Stdforms {
    Q_OBJECT

public:
    Showremark(QWidget* parent, const QVariantList& args);

    framework::Textget* remark;
    input::PictureButton* okImage;
};

void registerLookbooking();

} // namespace memberpos::booking
