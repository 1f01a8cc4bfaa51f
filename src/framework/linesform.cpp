/*
 * Applies the line rules of linekeys to rows held in database views, and holds the steps that
 * lists with an entry panel share. LineBuffers reads and writes the current row of its two views,
 * so the position of each view matters before a call. The header's imaxno is the one counter: a
 * method that gives a line a new key from it also writes the raised value back.
 */
#include "framework/linesform.h"

#include "core/msgbox.h"
#include "framework/detailgrid.h"
#include "framework/errorboundary.h"
#include "framework/linekeys.h"
#include "platform/db/view.h"

#include <QTableView>
#include <QWidget>

namespace memberpos::framework {

std::int64_t LineBuffers::nextKey() const
{
    // The counter is raised in a local copy. If takeLineKey throws, the header has not been
    // written.
    std::int64_t imaxno = db::asInt(head->value("imaxno"));
    const std::int64_t key = takeLineKey(imaxno);
    head->setValue("imaxno", imaxno);
    return key;
}

void LineBuffers::renumber() const
{
    // setValue writes to the current line, so the loop has to move through the view; the former
    // position is kept to return to it at the end.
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
    // A row the view cannot move to is left alone, since the writes below would otherwise hit
    // another line.
    if (!lines->moveTo(row))
        return;
    try {
        // The number is set before the key, so it stays even when the keys are used up and the
        // message appears.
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
    // The column is looked up once, and valueAt reads by row, so the current line does not move.
    const int column = lines->fieldIndex(field);
    const int n = lines->rowCount();
    for (int i = 0; i < n; ++i)
        total += db::asDecimal(lines->valueAt(i, column));
    return total;
}

// Unlike nextKey it tests no upper limit and never throws LineKeysUsedUp.
std::int64_t LineBuffers::takeOpenKey() const
{
    const std::int64_t key = db::asInt(head->value("imaxno")) + 1;
    head->setValue("imaxno", db::Value{key});
    return key;
}

// Does not move the view: the caller must already stand on the line, and row only supplies the
// number. At row 2 a line numbered 0 becomes 3.
void LineBuffers::numberCurrentLine(int row) const
{
    const LineEntry e =
        enterLineNumber(db::asDecimal(lines->value("line_no")), db::asInt(lines->value("pkno")),
                        db::asInt(head->value("imaxno")), row);
    if (e.lineNo != db::asDecimal(lines->value("line_no")))
        lines->setValue("line_no", db::Value{e.lineNo});
    if (e.pkno != db::asInt(lines->value("pkno"))) {
        lines->setValue("pkno", db::Value{e.pkno});
        // The counter is stored only along with a new key, so a line that has one leaves the
        // header untouched.
        head->setValue("imaxno", db::Value{e.imaxno});
    }
}

std::vector<LessonKey> LineBuffers::lessonKeys() const
{
    const int lineF = lines->fieldIndex("line_no");
    const int dateF = lines->fieldIndex("datadate");
    const int keyF = lines->fieldIndex("pkno");
    const int n = lines->rowCount();
    std::vector<LessonKey> keys;
    keys.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        keys.push_back({db::asDecimal(lines->valueAt(i, lineF)),
                        !db::asText(lines->valueAt(i, dateF)).empty(),
                        db::asInt(lines->valueAt(i, keyF))});
    return keys;
}

void startListEditing(Xbrowse* list, db::View& rows, const std::function<void()>& refresh)
{
    list->grid()->setFocus(Qt::OtherFocusReason);
    if (rows.rowCount() > 0) {
        rows.first();
        list->pactivecol = 1;
        refresh();
    }
}

void closeEntryPanel(Xbrowse* list, std::initializer_list<QWidget*> panel,
                     std::initializer_list<QWidget*> bars, const std::function<void()>& barsShown)
{
    // The panel hides before the bars appear, so the two are not visible together; barsShown runs
    // once the bars are back.
    for (QWidget* w : panel)
        w->hide();
    for (QWidget* w : bars)
        w->show();
    barsShown();
    list->pactivecol = 1;
    list->grid()->setFocus(Qt::OtherFocusReason);
}

// Must be read before appendWithTexts, which makes the new row the current one.
std::vector<std::string> currentTexts(db::View& rows, std::initializer_list<const char*> fields)
{
    std::vector<std::string> texts;
    texts.reserve(fields.size());
    for (const char* f : fields)
        texts.push_back(rows.text(f));
    return texts;
}

// The texts are matched to the fields by place, so pass the same field list in the same order as
// to currentTexts. There must be at least one text for each field, as the index is not checked.
int appendWithTexts(db::View& rows, std::initializer_list<const char*> fields,
                    const std::vector<std::string>& texts)
{
    rows.rowCount(); // the new row goes after every row, read or not
    const int at = rows.append();
    std::size_t i = 0;
    for (const char* f : fields)
        rows.setValue(f, texts[i++], db::Fit::Cut);
    return at;
}

} // namespace memberpos::framework
