#pragma once
// The rules of class schedules, free of widgets:
//
//   keys      a lesson's key (pkno) comes from its schedule's counter imaxno: the next
//             lesson takes imaxno + 1 and the counter only grows, so a key is never
//             handed out twice in one schedule, not even after its lesson was deleted
//             (attendance lines point to a lesson by schedule number and key);
//   the save  lessons numbered 0 or without a date are dropped, the rest are ordered by
//             their number (equal numbers keep their order) and numbered 1 … n, and a
//             lesson without a key takes the next one in that order;
//   the import  a file line's fifteen values become a lesson's fields.
#include "framework/linekeys.h"
#include "platform/text/decimal.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace memberpos::courses {

// The width of a lesson number (N(5,1)): up to 999.9.
inline constexpr int kMaxLessons = 999;

// The save's arrangement of the lessons and the entry of a number cell: the document
// lines' rules of the framework.
using framework::arrangeLessons;
using framework::Arrangement;
using framework::enterLineNumber;
using framework::LessonKey;
using framework::LessonPlace;
using framework::LineEntry;

// The number at the start of a text (leading blanks skipped), kept to `decimals`
// places; 0 when there is none.
text::Decimal leadingNumber(const QString& text, int decimals);

// The fifteen fields of an imported lesson.
struct ImportedLesson {
    text::Decimal lineNo;
    QDate datadate; // null: the blank date
    QString btime, etime, goodno, salesno, croom, rem;
    std::int64_t sub = 0, hdkind = 0, early = 0, spp = 0, overt = 0, udfld1 = 0, udfld2 = 0;
};
inline constexpr int kImportValues = 15;
inline constexpr int kImportValueWidth = 100; // characters a value is cut to first
// One line of the file; values after the fifteenth are ignored, missing ones are empty.
ImportedLesson convertLesson(const QStringList& values, QChar dateType);

} // namespace memberpos::courses
