/*
 * Gives the cash line grids their code cells, their looked-up name cells and their row movement.
 * CashCells edits a code column with a lookup box, checks the code against its master through
 * storedCode and only then writes it to the model. Name columns hold no text of their own: they
 * are worked out from the code cell of the same row through NameLookup, whose cache spares a query
 * at each repaint.
 */
#include "cash/cash_widgets.h"

#include "cash/messages.h"
#include "core/blanks.h"
#include "core/msgbox.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "input/keyboard.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

namespace memberpos::cash {

using core::rightTrimmed;

namespace {

} // namespace

// The table and field names are joined into the statement and must be fixed identifiers; the code
// itself is bound. Only trailing blanks are cut, so a leading blank stays part of the key.
QString NameLookup::name(const QString& code) const
{
    const QString key = rightTrimmed(code);
    if (key.trimmed().isEmpty())
        return {};
    if (const auto it = cache_.constFind(key); it != cache_.constEnd())
        return it.value();
    QString found;
    try {
        const auto v = db::defaultConnection().scalar(
            "SELECT " + nameField_.toStdString() + " FROM " + table_.toStdString() + " WHERE " +
                keyField_.toStdString() + " = ?",
            {db::Value{key.toStdString()}});
        if (v)
            found = rightTrimmed(QString::fromStdString(db::asText(*v)));
    } catch (const db::DbError&) {
        // A name that cannot be read shows blank; the form's own reads report the fault.
    }
    // A code without a row is cached as blank too, so it is not asked for again.
    cache_.insert(key, found);
    return found;
}

// A blank code passes unchanged, which lets a cell be cleared. No value means the code is not on
// file, and a database error goes through to the caller.
std::optional<QString> storedCode(const QString& table, const QString& keyField,
                                  const QString& code)
{
    if (code.trimmed().isEmpty())
        return code;
    return framework::storedKey(db::defaultConnection(), table, keyField, code,
                                framework::KeyMatch::Exact);
}

CashCells::CashCells(framework::Xbrowse* grid) : LineGridDelegate(grid->grid()), grid_(grid) {}

QWidget* CashCells::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const auto it = codeColumns.find(index.column());
    if (it == codeColumns.end())
        return LineGridDelegate::createEditor(parent, option, index);
    auto* box = new framework::Bgetkey(parent);
    box->setLookup(it->second.table, it->second.keyField, QString(), it->second.picker);
    // The cell checks the code as it is written into the row.
    box->setPexitcond(true);
    box->setMaxLength(it->second.width);
    box->setFrame(false);
    return box;
}

// Each early return comes before the base class writes, so after a failed check the row keeps its
// old code and written is not called.
void CashCells::setModelData(QWidget* editor, QAbstractItemModel* model,
                             const QModelIndex& index) const
{
    const auto it = codeColumns.find(index.column());
    if (it != codeColumns.end()) {
        auto* box = qobject_cast<QLineEdit*>(editor);
        std::optional<QString> stored;
        try {
            if (box)
                stored = storedCode(it->second.table, it->second.keyField, box->text());
        } catch (const db::DbError& e) {
            core::msgbox(QStringLiteral("S") + QString::fromStdString(e.what()));
            return;
        }
        if (box && !stored) {
            core::msgbox(QStringLiteral("S") + core::text(msg::notOnFile));
            return;
        }
        // The row keeps the number as its master stores it, not as it was typed.
        if (box && *stored != box->text())
            box->setText(*stored);
    }
    LineGridDelegate::setModelData(editor, model, index);
    if (written)
        written(index.column());
}

// Gives the text initStyleOption paints in a name column, for callers that need it without
// painting.
QString CashCells::shownText(const QModelIndex& index) const
{
    const auto it = nameColumns.find(index.column());
    if (it == nameColumns.end())
        return index.data(Qt::DisplayRole).toString();
    const QModelIndex code = index.sibling(index.row(), it->second.codeColumn);
    return it->second.names->name(code.data(Qt::DisplayRole).toString());
}

void CashCells::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    LineGridDelegate::initStyleOption(option, index);
    const auto it = nameColumns.find(index.column());
    if (it == nameColumns.end())
        return;
    // Taken from the code cell at each paint, so the name follows a changed code without a write
    // to its own column.
    const QModelIndex code = index.sibling(index.row(), it->second.codeColumn);
    option->text = it->second.names->name(code.data(Qt::DisplayRole).toString());
}

// Moves to the first row for 0, a page up for 1, the last row for 3 and a page down for other
// values, keeping the column.
void moveCurrentRow(QTableView* grid, QAbstractItemModel* model, int how)
{
    if (model->rowCount() == 0)
        return;
    const int column = std::max(0, grid->currentIndex().column());
    switch (how) {
    case 0:
        grid->setCurrentIndex(model->index(0, column));
        break;
    case 3:
        // A model that loads in steps counts only the rows fetched so far, so the rest must be
        // loaded before the last row is known.
        while (model->canFetchMore({}))
            model->fetchMore({});
        grid->setCurrentIndex(model->index(model->rowCount() - 1, column));
        break;
    default: {
        // A viewport 300 high with rows of 24 gives a page of 12; from row 5 of 10, up stops at 0
        // and down at 9. The inner max avoids a division by zero, the outer one moves at least one
        // row.
        const int page = std::max(1, grid->viewport()->height() / std::max(1, grid->rowHeight(0)));
        const int now = std::max(0, grid->currentIndex().row());
        const int to =
            how == 1 ? std::max(0, now - page) : std::min(model->rowCount() - 1, now + page);
        grid->setCurrentIndex(model->index(to, column));
        break;
    }
    }
    grid->scrollTo(grid->currentIndex());
}

} // namespace memberpos::cash
