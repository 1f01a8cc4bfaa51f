#pragma once
// What the point movement and balance screens share: the member-kind filter with its
// picker, and the writing of balanced movement rows into a work table.
#include "platform/db/connection.h"
#include "platform/db/db_fwd.h"
#include "reports/movements.h"
#include "reports/reportscreen.h"

#include <QString>

#include <string>
#include <vector>

class QLineEdit;

namespace memberpos::framework {
class Stdforms;
}

namespace memberpos::reports {

// The search icon of a member-kind field: the distinct kinds of the members in the picker
// "lookctmkname" ("S 查無資料" without any member); a kind chosen goes into the field,
// which takes the focus.
void pickMemberKind(framework::Stdforms* form, QLineEdit* field);

// The card balance screens (`pctmpoint`, `pctmpoint2`): the card and member ranges, the
// member kind with its picker and the sort by card or by member, above the screen's grid.
class CardBalanceScreen : public ReportScreen {
    Q_OBJECT

public:
    framework::Pchoice_w* cards;
    framework::Pchoice_w* members;
    QLineEdit* kind;
    input::PictureButton* kindPick;
    QButtonGroup* sort; // 1 依卡號, 2 依會員

protected:
    CardBalanceScreen(const ReportSetup& setup, QWidget* parent);
    // The filters as a condition: the card range on `cardColumn`, the member range on
    // v.ctmno, the whole member kind on m.ctmkname (VIP never takes VIP1; a card whose
    // member is missing has no kind).
    std::string filterCondition(const db::Dialect& dialect, std::vector<db::Value>& params,
                                const char* cardColumn) const;
};

// Writes the rows into `table` (fields ctmno, ctmname, vipno, datadate, tradeno, addpoint,
// usepoint, pointqty and, when `withItem`, goodno and goodname) in their order.
void writeMovements(db::Connection& connection, const std::string& table,
                    const std::vector<BalancedMovement>& rows, bool withItem);

// The day before an ISO date ('' for a date that is not one).
std::string dayBefore(const std::string& isoDate);

} // namespace memberpos::reports
