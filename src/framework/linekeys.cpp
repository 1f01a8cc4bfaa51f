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
    const std::int64_t next = std::max<std::int64_t>(imaxno, 0) + 1;
    if (next > maxKey)
        throw LineKeysUsedUp("every line key of this document has been handed out (last " +
                             std::to_string(imaxno) + ")");
    imaxno = next;
    return next;
}

Decimal nextLineNo(const std::vector<LinePosition>& lines)
{
    Decimal largest;
    for (const auto& l : lines)
        largest = std::max(largest, l.lineNo);
    return largest + kOne;
}

LinePosition appendLine(std::vector<LinePosition>& lines, std::int64_t& imaxno)
{
    LinePosition line;
    line.lineNo = nextLineNo(lines);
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

} // namespace memberpos::framework
