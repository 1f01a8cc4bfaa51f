#pragma once
// The keys and display numbers of a document's detail lines: a key is handed out once
// from the document's last key and never again, the display numbers run 1 to n.
#include "platform/text/decimal.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace memberpos::framework {

using text::Decimal;

// ---------------------------------------------------------------- line keys and numbers

// The line key is held as five characters in the unique tag of the lines.
constexpr std::int64_t kMaxBillLineKey = 99999;
// Phrase lines keep their key in ten characters; the field itself is a 32-bit integer.
constexpr std::int64_t kMaxPhraseLineKey = 2147483647;

// Raised when a document has handed out every line key it can hold.
class LineKeysUsedUp : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Takes the next line key from the document's last key handed out (`imaxno`) and raises
// it. A key is never handed out twice, also after its line was deleted. Throws
// LineKeysUsedUp instead of handing out a key the tag cannot tell apart.
std::int64_t takeLineKey(std::int64_t& imaxno, std::int64_t maxKey = kMaxBillLineKey);

// A line of an open bill: its key and its display number (`line_no`).
struct LinePosition {
    std::int64_t pkno = 0;
    Decimal lineNo;
};

// The display number of a line appended to the bill: the largest number plus 1.
Decimal nextLineNo(const std::vector<LinePosition>& lines);
// Appends a line: key from `imaxno`, display number the largest plus 1.
LinePosition appendLine(std::vector<LinePosition>& lines, std::int64_t& imaxno);
// Removes a line; the others are numbered 1 to n again in their order, keys unchanged.
void removeLine(std::vector<LinePosition>& lines, std::size_t index);

// ------------------------------------------------ arranging the lines at the save

// A line as the save sees it, in the order the lines stand (a class schedule's lessons, a
// peak month's days): its number, whether it is dated, its key.
struct LessonKey {
    Decimal lineNo;
    bool dated = false;
    std::int64_t pkno = 0;
};

// What the save makes of each line (same order as given): lines numbered 0 or without a
// date are dropped, the rest ordered by their number (equal numbers keep their order) and
// numbered 1 … n; a line without a key takes the next one in that order.
struct LessonPlace {
    bool kept = false;
    int lineNo = 0;        // 1 … n among the kept lines
    std::int64_t pkno = 0; // its key, old or new
};

struct Arrangement {
    std::vector<LessonPlace> places;
    std::int64_t imaxno = 0; // the counter after the new keys
    int kept = 0;
};

Arrangement arrangeLessons(const std::vector<LessonKey>& lessons, std::int64_t imaxno);

// Entering the number cell of a line at row `row` (0-based): a line numbered 0 takes its
// row number, a line without a key the next key.
struct LineEntry {
    Decimal lineNo;
    std::int64_t pkno = 0;
    std::int64_t imaxno = 0;
};
LineEntry enterLineNumber(const Decimal& lineNo, std::int64_t pkno, std::int64_t imaxno, int row);

} // namespace memberpos::framework
