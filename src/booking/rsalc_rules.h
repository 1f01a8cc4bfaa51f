#pragma once
// The rules of time slots and bookings, without widgets:
//   slot list  the codes of the slots from a booking's first to its last slot code, both
//              included, in MACHINE order (so 10 comes before 9), joined by ","; empty
//              when the last code is blank or sorts before the first; a blank first code
//              starts at the first slot. Slots whose code is blank are not slots yet;
//   slot times a code's start or end time is that of the first slot stored under it;
//   numbers    serial booking numbers (5/109 '0') are the head 5/110 and five digits from
//              mpseqno.rsseqno, shown at 新增 without taking and taken at the save;
//   report     the bookings of a period within ranges of goods, members and last slots,
//              filtered by their check-in state, with names and slot times, ordered by
//              booking date and member.
#include "platform/db/connection.h"
#include "platform/report/rowsource.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace memberpos::booking {

inline constexpr int kBookingNoWidth = 10;
inline constexpr int kSlotCodeWidth = 10;
inline constexpr int kMemberWidth = 10;
inline constexpr int kGoodsWidth = 20;

QString slotList(db::Connection& connection, const QString& first, const QString& last);

// The start time (`start`) or end time of the first slot coded `code` ('' when none).
QString slotTime(db::Connection& connection, const QString& code, bool start);
// The same as a SQL expression over a code expression (for selections that list times).
std::string slotTimeSql(const std::string& codeExpr, bool start);

bool serialBookingNumbers();
// The next serial booking number; `take` stores it in the counter ('' when the user gave
// up waiting for the counter's lock).
QString nextBookingNumber(db::Connection& connection, bool take);

enum class CheckinState { CheckedIn = 1, NotCheckedIn = 2, All = 3 };

struct BookingReportQuery {
    QDate from, to;
    QString goodsFrom, goodsTo;     // compared at the goods code's full width
    QString membersFrom, membersTo; // at the member code's width
    QString slotsFrom, slotsTo;     // over the booking's last slot, at the slot code's width
    CheckinState state = CheckinState::CheckedIn;
};

// The report's statement and its bound values, the one selection of the report form (and
// of its benchmark).
std::string bookingReportSql(const db::Dialect& dialect, CheckinState state);
std::vector<db::Value> bookingReportParams(const BookingReportQuery& query);
// The work table's columns, in the layout's order.
QStringList bookingReportFields();
report::VectorRows bookingReportRows(db::Connection& connection, const BookingReportQuery& query);

} // namespace memberpos::booking
