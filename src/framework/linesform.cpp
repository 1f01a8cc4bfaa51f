#include "framework/linesform.h"

#include "core/msgbox.h"
#include "framework/errorboundary.h"
#include "framework/linekeys.h"
#include "platform/db/view.h"

namespace memberpos::framework {

std::int64_t LineBuffers::nextKey() const
{
    std::int64_t imaxno = db::asInt(head->value("imaxno"));
    const std::int64_t key = takeLineKey(imaxno);
    head->setValue("imaxno", imaxno);
    return key;
}

void LineBuffers::renumber() const
{
    const int keep = lines->position();
    const int n = lines->rowCount();
    for (int i = 0; i < n; ++i) {
        lines->moveTo(i);
        lines->setValue("line_no", text::Decimal(i + 1));
        if (db::asInt(lines->value("pkno")) == 0)
            lines->setValue("pkno", nextKey());
    }
    if (keep >= 0 && keep < n)
        lines->moveTo(keep);
}

void LineBuffers::enterNumberCell(int row) const
{
    if (!lines->moveTo(row))
        return;
    try {
        if (db::asDecimal(lines->value("line_no")).isZero())
            lines->setValue("line_no", text::Decimal(row + 1));
        if (db::asInt(lines->value("pkno")) == 0)
            lines->setValue("pkno", nextKey());
    } catch (const std::exception& e) {
        core::msgbox(errorMessage(e));
    }
}

int LineBuffers::appendKeyed(std::int64_t key) const
{
    lines->rowCount(); // the new line goes after every line, read or not
    const int at = lines->append();
    lines->setValue("pkno", key);
    return at;
}

text::Decimal LineBuffers::sum(const char* field) const
{
    text::Decimal total;
    const int column = lines->fieldIndex(field);
    const int n = lines->rowCount();
    for (int i = 0; i < n; ++i)
        total += db::asDecimal(lines->valueAt(i, column));
    return total;
}

} // namespace memberpos::framework
