/*
 * Works out line keys and display numbers from the values passed in and keeps no state of its own.
 * Keys only count upward from the caller's counter, while display numbers may be assigned anew at
 * any time. The caller must store the raised counter, or the same key would come out again.
 */
#include "framework/linekeys.h"

#include <algorithm>
#include <string>

namespace memberpos::framework {

namespace {

const Decimal kOne(1);

} // namespace

// ---------------------------------------------------------------- line keys and numbers

std::int64_t takeLineKey(std::int64_t& imaxno, std::int64_t maxKey)
{
    // A negative counter counts as 0, so the first key is 1. The limit is tested before the
    // counter is written: at 99999 with the default limit the call throws and imaxno stays 99999.
    const std::int64_t next = std::max<std::int64_t>(imaxno, 0) + 1;
    if (next > maxKey)
        throw LineKeysUsedUp("every line key of this document has been handed out (last " +
                             std::to_string(imaxno) + ")");
    imaxno = next;
    return next;
}

Decimal nextLineNo(const std::vector<LinePosition>& lines)
{
    // Starts from zero, so an empty list gives 1; numbers 1 and 2.5 give 3.5.
    Decimal largest;
    for (const auto& l : lines)
        largest = std::max(largest, l.lineNo);
    return largest + kOne;
}

LinePosition appendLine(std::vector<LinePosition>& lines, std::int64_t& imaxno)
{
    LinePosition line;
    line.lineNo = nextLineNo(lines);
    // May throw, and does so before the line is added, leaving the list unchanged.
    line.pkno = takeLineKey(imaxno);
    lines.push_back(line);
    return line;
}

void removeLine(std::vector<LinePosition>& lines, std::size_t index)
{
    if (index >= lines.size())
        throw std::out_of_range("no such line");
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i].lineNo = Decimal(static_cast<std::int64_t>(i + 1));
}

Arrangement arrangeLessons(const std::vector<LessonKey>& lessons, std::int64_t imaxno)
{
    Arrangement out;
    out.places.resize(lessons.size());
    // Indexes are sorted, not the lessons, so places keeps the order of the input. Dated lessons
    // numbered 3, 0, 1 with keys 7, 0, 0 and counter 9 give the third place number 1 and key 10,
    // the first number 2 and key 7; the second is dropped.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < lessons.size(); ++i)
        if (!lessons[i].lineNo.isZero() && lessons[i].dated)
            order.push_back(i);
    // Lessons of one number stay in the order they stand.
    std::stable_sort(order.begin(), order.end(), [&lessons](std::size_t a, std::size_t b) {
        return lessons[a].lineNo < lessons[b].lineNo;
    });
    int n = 0;
    for (const std::size_t i : order) {
        LessonPlace& p = out.places[i];
        p.kept = true;
        p.lineNo = ++n;
        p.pkno = lessons[i].pkno;
        if (p.pkno == 0)
            p.pkno = ++imaxno;
    }
    out.imaxno = imaxno;
    out.kept = n;
    return out;
}

LineEntry enterLineNumber(const Decimal& lineNo, std::int64_t pkno, std::int64_t imaxno, int row)
{
    LineEntry e{lineNo, pkno, imaxno};
    if (e.lineNo.isZero())
        e.lineNo = Decimal(row + 1);
    if (e.pkno == 0)
        e.pkno = ++e.imaxno;
    return e;
}

} // namespace memberpos::framework
