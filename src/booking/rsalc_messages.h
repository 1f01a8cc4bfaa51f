#pragma once
// Messages of the time slots, the bookings, their pickers, the counter's booking list and
// the booking report, Chinese and English side by side (core::text picks the language).
#include "core/messages.h"

namespace memberpos::booking::msg {

using core::Message;

// The time slots.
inline constexpr Message mttimeCaption{"時段建立系統", "Time slots"};
inline constexpr Message mttimeTitle{"時段建立", "Time slots"};
inline constexpr Message onlyWhileEditing{"W本功能須於修改功能下才能執行!",
                                          "WThis works only while editing!"};
inline constexpr Message slotCodeBlank{"S 時段代號不可為空白", "S The slot code must not be blank"};
inline constexpr Message lookmttimeTitle{"時段選擇視窗", "Choose a time slot"};

// The bookings.
inline constexpr Message rsalcCaption{"場地預約管理系統", "Venue bookings"};
inline constexpr Message rsalcTitle{"會員預約單", "Member booking"};
inline constexpr Message bookingNoBlank{"S預約單號不可空白!",
                                        "SThe booking number must not be blank!"};
inline constexpr Message bookingNumbersUsedUp{"S預約單號已用完,請調整單號前置碼!",
                                              "SBooking numbers are used up: change the prefix!"};
inline constexpr Message noSlots{"S 查無資料", "S No data found"};
inline constexpr Message seekrsalcTitle{"會員預約選擇視窗", "Choose a booking"};
inline constexpr Message rsalcsfmtTitle{"會員預約查詢視窗", "Booking query"};
inline constexpr Message lookrsalcTitle{"場地預約資料選擇視窗", "Bookings found"};

// The counter's booking list.
inline constexpr Message lookbookingTitle{"預約資料選擇視窗", "Open bookings"};
inline constexpr Message showremarkTitle{"備註顯示視窗", "Remark"};
inline constexpr Message takeBooking{"取回", "Take"};

// The booking report.
inline constexpr Message pdayrsalcCaption{"場地預約狀況表", "Venue bookings"};
inline constexpr Message pdayrsalcTitle{"期間預約明細表", "Bookings of a period"};
inline constexpr Message checkedIn{"已報到", "Checked in"};
inline constexpr Message notCheckedIn{"未報到", "Not checked in"};
inline constexpr Message allStates{"全部", "All"};

inline constexpr Message rsFirst{"最前", "First"};
inline constexpr Message rsPageUp{"上頁", "Page up"};
inline constexpr Message rsPageDown{"下頁", "Page down"};
inline constexpr Message rsLast{"最後", "Last"};
inline constexpr Message rsOk{"確定", "OK"};
inline constexpr Message rsCancel{"取消", "Cancel"};

} // namespace memberpos::booking::msg
