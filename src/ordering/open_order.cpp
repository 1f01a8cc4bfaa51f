/*
 * Holds one order in two view buffers, header and lines, from opening to save or leave. open
 * settles whether the order is stored already or new, and new_ carries that to the save, where it
 * decides between insert and update on the server and whether a number is taken. The local store
 * commits the views themselves; for the server the views are only buffers, filled by
 * readServerOrder and written out cell by cell. In both cases the number, header, lines and table
 * row belong to one transaction.
 */
#include "ordering/open_order.h"

#include "core/globals.h"
#include "ordering/helpers.h"
#include "ordering/tableops.h"
#include "ordering/ts_tables.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QDateTime>

namespace memberpos::ordering {

namespace {

// The width given to fixedCode for the key of a server read; the numbers taken from the counter
// are shorter, kOrderNumberDigits long.
constexpr int kTradenoWidth = 16;
// Ends the take with an error when the counter keeps moving, rather than looping without end.
constexpr int kNumberAttempts = 100;

// The fields of the view's current row that a row read elsewhere brings.
void copyInto(db::View& view, const OrderingRow& row)
{
    // The view's fields lead: columns it does not have are passed over, and fields the row does
    // not bring keep what the append gave them.
    for (int i = 0; i < view.fieldCount(); ++i) {
        const db::FieldDef& f = view.field(i);
        if (!row.has(f.name))
            continue;
        switch (f.type) {
        case db::FieldType::Numeric:
            view.setValue(i, db::Value{row.number(f.name)}, db::Fit::Cut);
            break;
        case db::FieldType::Integer:
        case db::FieldType::Logical:
            view.setValue(i, numberValue(row.integer(f.name)), db::Fit::Cut);
            break;
        // Whatever is neither a number nor a logical value, dates included, goes over as text.
        default:
            view.setValue(i, textValue(row.text(f.name)), db::Fit::Cut);
        }
    }
}

// The view's current row as the cells of a write, `tradeno` given.
Cells cellsOf(const db::View& view, const QString& tradeno, bool withKey)
{
    Cells cells;
    for (int i = 0; i < view.fieldCount(); ++i) {
        const std::string& name = view.field(i).name;
        // The number comes from the caller and not from the buffer, since a server save fills the
        // buffer's number only after its transaction. Without the key it is left out of the cells
        // and stands in the condition alone.
        if (name == "tradeno") {
            if (withKey)
                cells.push_back({name, textValue(tradeno)});
            continue;
        }
        cells.push_back({name, view.value(i)});
    }
    return cells;
}

} // namespace

std::optional<QString> takeOrderNumber(TableStore& store, QString* error)
{
    const Cells key{{"seqkey", numberValue(1)}};
    for (int attempt = 0; attempt < kNumberAttempts; ++attempt) {
        const ReadResult r = store.read({kOrderCounter, key, {}, 1});
        if (!r.ok) {
            if (error)
                *error = r.error;
            return std::nullopt;
        }
        TableWrite w;
        w.table = kOrderCounter;
        if (r.rows.empty()) {
            // A counter made without its row gets it, and the take starts again.
            w.kind = TableWrite::Kind::Insert;
            w.set = {{"seqkey", numberValue(1)}, {"lastno", numberValue(0)}};
        } else {
            const long long last = r.rows.front().integer("lastno");
            w.set = {{"lastno", numberValue(last + 1)}};
            // The value just read is part of the condition. With 41 read, the update sets 42 where
            // lastno is still 41; if another workstation was faster, no row changes and the next
            // round reads its value.
            w.where = {{"seqkey", numberValue(1)}, {"lastno", numberValue(last)}};
        }
        const WriteResult wr = store.write(w);
        if (!wr.ok) {
            if (error)
                *error = wr.error;
            return std::nullopt;
        }
        // Only an update takes a number, so a successful insert of the counter row goes round
        // again. A counter moved to 42 gives "0000000042".
        if (w.kind == TableWrite::Kind::Update && wr.changed > 0)
            return QString::number(std::get<std::int64_t>(w.set.front().second))
                .rightJustified(kOrderNumberDigits, u'0');
        // Another workstation moved the counter between the read and the update.
    }
    if (error)
        *error = QStringLiteral("the order counter kept moving");
    return std::nullopt;
}

OpenOrder::OpenOrder(db::Session& session)
    : session_(session), header_(&db::View::open(session, "toutp_v")),
      lines_(&db::View::open(session, "topitem_v"))
{
}

QVariantList OpenOrder::tableArgs(const TableOpening& table)
{
    // The order of the values is fixed: open() reads the table from positions 2 to 6 and knows a
    // table opening by its seven values.
    return {5, 1, table.tableno, table.intime, table.areano, table.opuser, table.addmode};
}

bool OpenOrder::open(const QVariantList& args, bool server, QWidget* parent, QString* error)
{
    server_ = server;
    saved_ = false;
    table_ = {};
    QString tradeno = args.value(0).toString().trimmed();
    // For a table opening the first value is the screen's column, not an order number, so the
    // number read above is replaced by that of the table's open order, or by an empty one.
    if (args.size() >= 7) {
        table_ = {args.value(2).toString(), args.value(3).toString(), args.value(4).toString(),
                  args.value(5).toString(), args.value(6).toBool()};
        // The table's open order is the one the map finds for it.
        auto store = server ? serverTableStore(core::globals()._xconnectionid)
                            : localTableStore(session_.connection());
        const ReadResult r = openOrder(*store, table_.tableno.trimmed());
        if (!r.ok) {
            if (error)
                *error = r.error;
            return false;
        }
        tradeno = r.rows.empty() ? QString() : r.rows.front().text("tradeno").trimmed();
    }
    if (server) {
        // The local views only buffer an order kept on the server: never read, never
        // written back locally.
        new_ = true;
        if (!tradeno.isEmpty() && !readServerOrder(tradeno, error))
            return false;
    } else {
        header_->setParameter(db::Value{tradeno.toStdString()});
        header_->requery();
        // Whether the order is new follows from the header row found, not from a number having
        // been given.
        new_ = !header_->hasRow();
    }
    seating_.open(table_, new_, parent);
    if (new_)
        startNew();
    // A number given for an order not stored yet is its number; else the save takes one.
    if (new_ && !tradeno.isEmpty())
        header_->setValue("tradeno", db::Value{tradeno.toStdString()}, db::Fit::Cut);
    return true;
}

bool OpenOrder::readServerOrder(const QString& tradeno, QString* error)
{
    auto store = serverTableStore(core::globals()._xconnectionid);
    const Cells key{{"tradeno", textValue(fixedCode(tradeno, kTradenoWidth))}};
    const ReadResult head = store->read({"toutp", key, {}, 1});
    if (!head.ok) {
        if (error)
            *error = head.error;
        return false;
    }
    // No stored header is not an error: new_ stays true and open() starts a new order under the
    // number given.
    if (head.rows.empty())
        return true;
    const ReadResult rows = store->read({"topitem", key, {"line_no", "pkno"}});
    if (!rows.ok) {
        if (error)
            *error = rows.error;
        return false;
    }
    // Both reads are done before the buffers are touched, so a failed read leaves no half-filled
    // order behind.
    header_->append();
    copyInto(*header_, head.rows.front());
    for (const OrderingRow& row : rows.rows) {
        lines_->append();
        copyInto(*lines_, row);
    }
    // The appends leave the last line current; the screen is to start on the first.
    if (lines_->hasRow())
        lines_->first();
    new_ = false;
    return true;
}

void OpenOrder::startNew()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The number is not set here. A header whose number is still empty is what tells the save to
    // take one.
    header_->append();
    header_->setValue("deskno", db::Value{table_.tableno.toStdString()}, db::Fit::Cut);
    header_->setValue("tradedate", db::Value{now.date().toString(Qt::ISODate).toStdString()});
    header_->setValue(
        "tradetime",
        db::Value{(table_.intime.isEmpty() ? now.toString(QStringLiteral("HH:mm")) : table_.intime)
                      .toStdString()},
        db::Fit::Cut);
}

void OpenOrder::numberBuffers(const QString& tradeno)
{
    const db::Value v{tradeno.toStdString()};
    header_->setValue("tradeno", v, db::Fit::Cut);
    // Numbering walks through all lines, so the current one is kept and restored; a negative
    // position means there was none. saveLocal also calls this with an empty number to take a
    // number back.
    const int at = lines_->position();
    const int rows = lines_->rowCount();
    for (int r = 0; r < rows; ++r)
        if (lines_->moveTo(r))
            lines_->setValue("tradeno", v, db::Fit::Cut);
    if (at >= 0)
        lines_->moveTo(at);
}

bool OpenOrder::save(text::Decimal amount, QString* error)
{
    // Worked out before the save, from the lines as the screen holds them, and handed on to the
    // table's row.
    const bool printed = TableSeating::allPrinted(*lines_);
    const bool ok =
        server_ ? saveServer(amount, printed, error) : saveLocal(amount, printed, error);
    // The flags change only after success: a further save then updates instead of inserting, and
    // leave() reverts nothing. After a failure the order is still what it was.
    if (ok) {
        saved_ = true;
        new_ = false;
    }
    return ok;
}

bool OpenOrder::saveLocal(text::Decimal amount, bool printed, QString* error)
{
    bool numbered = false;
    try {
        // Every failure below leaves by an exception, so the transaction ends without its commit.
        // The refusals that come back as return values are thrown for that reason.
        db::SaveTransaction save(session_.connection());
        auto store = localTableStore(save.connection());
        QString why;
        // An order opened under a given number already has it in the header and takes none from
        // the counter.
        if (new_ && header_->text("tradeno").empty()) {
            const auto n = takeOrderNumber(*store, &why);
            if (!n)
                throw db::DbError(db::DbError::Kind::Other, why.toStdString());
            numberBuffers(*n);
            numbered = true;
        }
        header_->commit(save);
        lines_->commit(save);
        if (!seating_.write(*store, amount, printed, &why))
            throw db::DbError(db::DbError::Kind::Other, why.toStdString());
        save.commit();
    } catch (const std::exception& e) {
        // The number went back with the rollback: the next save takes it again.
        if (numbered)
            numberBuffers(QString());
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool OpenOrder::saveServer(text::Decimal amount, bool printed, QString* error)
{
    auto store = serverTableStore(core::globals()._xconnectionid);
    QString tradeno = QString::fromStdString(header_->text("tradeno")).trimmed();
    bool numbered = false;
    // The number is kept in a local variable inside the transaction and reaches the buffers only
    // after it succeeded, so a failed save has nothing to undo there.
    const ChangeResult r = inTransaction(*store, [&](QString& why) {
        if (tradeno.isEmpty()) {
            const auto n = takeOrderNumber(*store, &why);
            if (!n)
                return false;
            tradeno = *n;
            numbered = true;
        }
        const Cells key{{"tradeno", textValue(tradeno)}};
        TableWrite head;
        head.table = "toutp";
        if (new_) {
            head.kind = TableWrite::Kind::Insert;
            head.set = cellsOf(*header_, tradeno, true);
        } else {
            // The table number stays as the map left it (a change of table moves it).
            head.set = cellsOf(*header_, tradeno, false);
            std::erase_if(head.set, [](const auto& c) { return c.first == "deskno"; });
            head.where = key;
        }
        const WriteResult w = store->write(head);
        if (!w.ok) {
            why = w.error;
            return false;
        }
        // No changed row means the header has gone since the order was opened; stopping here keeps
        // lines from being stored without a header.
        if (!new_ && w.changed == 0) {
            why = QStringLiteral("order %1 is no longer stored").arg(tradeno);
            return false;
        }
        // The lines as the screen holds them replace the stored ones.
        TableWrite drop;
        drop.kind = TableWrite::Kind::Delete;
        drop.table = "topitem";
        drop.where = key;
        if (!writeIn(*store, drop, why))
            return false;
        const int at = lines_->position();
        const int rows = lines_->rowCount();
        bool written = true;
        for (int i = 0; i < rows && written; ++i) {
            if (!lines_->moveTo(i))
                break;
            TableWrite line;
            line.kind = TableWrite::Kind::Insert;
            line.table = "topitem";
            line.set = cellsOf(*lines_, tradeno, true);
            written = writeIn(*store, line, why);
        }
        // Put back before the result is looked at, so a failed write also leaves the screen on its
        // line.
        if (at >= 0)
            lines_->moveTo(at);
        if (!written)
            return false;
        return seating_.write(*store, amount, printed, &why);
    });
    if (!r.ok) {
        if (error)
            *error = r.error;
        return false;
    }
    if (numbered)
        numberBuffers(tradeno);
    return true;
}

void OpenOrder::leave()
{
    // After a save the buffers are the stored order, and there is nothing to put back.
    if (saved_)
        return;
    lines_->revertAll();
    header_->revertAll();
}

} // namespace memberpos::ordering
