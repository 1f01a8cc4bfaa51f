#pragma once
// The punch clock `punch` ("員工打卡系統"): staff record clock-in, clock-out, overtime start
// and overtime end on the attendance table `tsclasslog`, each person identified first by
// a staff confirmation dialog (chklogin2 when counter_auth_mode is '1', else chklogin3),
// whose account number is the staff number. Clock-in makes a record; the other events
// complete the same record in place:
//
//   clock-in        refused while the person has an open record of today; writes the
//                   staff number, today, the time and the working shift (_xschno, cut to
//                   the record's 10 positions)
//   clock-out       the latest open record of today or the day before; its hours from
//                   clock-in to the moment the button was pressed, two decimals
//   overtime start  the latest closed record clocked out today whose overtime has not
//                   ended, which must not be in overtime yet
//   overtime end    the latest record of today or the day before whose overtime has not
//                   ended, which must be in overtime; its hours from overtime start to
//                   the moment the button was pressed, rounded to one decimal
//
// Clock-out and overtime end read the moment when their button is pressed, before the
// dialog, and stamp every field of the event with it, so a clock-out pressed at 23:59 and
// confirmed after midnight is the day it was pressed. Clock-in and overtime start read it
// after the identification. Clock-out and overtime end also clear _xschno once somebody
// was identified. Each event's look-up and write are one transaction; a refused or
// cancelled event writes nothing.
//
// The list shows who is at work or in overtime today; it is kept in memory, built from
// the table when the form opens (today's open and in-overtime records only) and kept in
// step with each event. Every date and time comes from the punch clock (clock.h).
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace memberpos::users {

// Hours from one day and 'HH:MM' time to another, rounded half away from zero to
// `decimals` places.
text::Decimal hoursBetween(const QDate& fromDate, const QString& fromTime, const QDate& toDate,
                           const QString& toTime, int decimals);
// 'HH:MM' of a moment.
QString punchTime(const QDateTime& moment);

// One row of the list.
struct WorkRow {
    QString salesno;
    QString salesname;
    bool overtime = false; // "加班"; otherwise "上班"
    QString mtime;         // when that state began
};

// The list as the form opens with it: the records clocked in on `today` that are open
// ("上班" since clock-in) or in overtime ("加班" since overtime start).
std::vector<WorkRow> workList(db::Connection& connection, const QDate& today);

// The trimmed name of a staff number, empty when there is no such staff member.
QString staffName(db::Connection& connection, const QString& salesno);

// The events on the table, each one transaction. The moment is the event's date and time.
enum class PunchOutcome {
    Done,
    AlreadyIn,        // clock-in: an open record of today
    NotIn,            // clock-out, overtime end: no record to close
    NotOut,           // overtime start: no record clocked out today with overtime to come
    OvertimeRunning,  // overtime start: the record is in overtime already
    OvertimeNotBegun, // overtime end: the record found has no overtime start
};
PunchOutcome punchIn(db::Connection& c, const QString& salesno, const QDateTime& moment,
                     const QString& shift);
PunchOutcome punchOut(db::Connection& c, const QString& salesno, const QDateTime& moment);
PunchOutcome overtimeIn(db::Connection& c, const QString& salesno, const QDateTime& moment);
PunchOutcome overtimeOut(db::Connection& c, const QString& salesno, const QDateTime& moment);

class Punch : public framework::Stdforms {
    Q_OBJECT

public:
    explicit Punch(QWidget* parent = nullptr);

    QLabel* title = nullptr;
    QLineEdit* businessDate = nullptr; // "營  業  日": _xtoday
    QTableWidget* list = nullptr;
    QPushButton* inbtn = nullptr;      // 上班打卡
    QPushButton* outbtn = nullptr;     // 下班打卡
    QPushButton* ovstartbtn = nullptr; // 加班開始
    QPushButton* ovendbtn = nullptr;   // 加班結束
    QPushButton* topbtn = nullptr;     // 最前
    QPushButton* pgupbtn = nullptr;    // 上頁
    QPushButton* pgdnbtn = nullptr;    // 下頁
    QPushButton* endbtn = nullptr;     // 最後
    QPushButton* closebtn = nullptr;

    const std::vector<WorkRow>& rows() const { return rows_; }

    void clockIn();
    void clockOut();
    void overtimeStart();
    void overtimeEnd();

private:
    // The staff number the confirmation dialog answers; empty when it was cancelled.
    QString identify();
    void greet(const core::Message& event, const QString& salesno, const QDateTime& moment);
    void addRow(const QString& salesno, bool overtime, const QString& since);
    void removeRows(const QString& salesno, bool overtime);
    void showRows();
    void goRow(int row);
    int pageRows() const;

    std::vector<WorkRow> rows_;
};

} // namespace memberpos::users
