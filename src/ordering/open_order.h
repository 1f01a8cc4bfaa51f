#pragma once
// A table's open order as both ordering screens hold it: the header (`toutp_v`, one row)
// and its lines (`topitem_v`) in the screen's buffers. Opening continues the order it is
// given, or the table's open order (the one the table map finds), or starts a new one (a
// new table order asks its guests). The save writes the header, the lines and the table's
// row in one transaction, where the map keeps its rows: the local store, or the central
// server's twins, where the orders then live too. A new order takes its number from the
// counter `tsseqno` inside that transaction, so a save that fails uses no number. Leaving
// without a save puts the buffers back as they were stored.
#include "ordering/tsmap_seat.h"
#include "platform/db/db_fwd.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariantList>
#include <optional>

class QWidget;

namespace memberpos::ordering {

// What the table map hands over when it opens a table for ordering.
struct TableOpening {
    QString tableno; // the table's number
    QString intime;  // when it was opened, 'HH:MM'
    QString areano;  // its area
    QString opuser;  // who opened it
    bool addmode = false;
};

class TableStore;

// Digits of an order number: the counter's value, zero-filled.
inline constexpr int kOrderNumberDigits = 10;

// The next order number from the counter through `store` (the caller's transaction holds
// it until the save ends). Of two workstations taking at once each gets its own: the
// counter moves by a conditional update that fails for the one that read an old value,
// which reads again. Nullopt with `error` when the store refused.
std::optional<QString> takeOrderNumber(TableStore& store, QString* error);

class OpenOrder {
public:
    // Opens the order's views in the screen's `session`.
    explicit OpenOrder(db::Session& session);
    OpenOrder(const OpenOrder&) = delete;
    OpenOrder& operator=(const OpenOrder&) = delete;

    // The arguments that open a screen for a table: the screen's column and row (5, 1),
    // then the table, the time, the area, the operator and the add mode.
    static QVariantList tableArgs(const TableOpening& table);

    // args: the order's number (none: a new order), or the seven values of a table opening
    // (tableArgs), for the table's open order or a new one. `server`: the table map keeps
    // its rows, and the orders, on the central server's twins (through the host's link).
    // `parent` owns the guests keypad. False with `error` when the order could not be read:
    // nothing is to be ordered then.
    bool open(const QVariantList& args, bool server, QWidget* parent, QString* error = nullptr);

    // The table the order was opened for (an empty number when none).
    const TableOpening& table() const { return table_; }
    bool forTable() const { return seating_.forTable(); }
    // The order was not stored when it was opened.
    bool isNew() const { return new_; }
    long long guests() const { return seating_.guests(); }

    db::View& header() const { return *header_; }
    db::View& lines() const { return *lines_; }

    // Stores the header, the lines and the table's row (state, seating time, guests,
    // `amount`, the print mark) in one transaction, a new order with its number. False
    // with `error` when nothing was stored; the buffers are kept then.
    bool save(text::Decimal amount, QString* error);
    bool saved() const { return saved_; }
    // The screen closes without a save: the buffers go back to the stored order.
    void leave();

private:
    bool readServerOrder(const QString& tradeno, QString* error);
    void startNew();
    bool saveLocal(text::Decimal amount, bool printed, QString* error);
    bool saveServer(text::Decimal amount, bool printed, QString* error);
    void numberBuffers(const QString& tradeno);

    db::Session& session_;
    db::View* header_ = nullptr;
    db::View* lines_ = nullptr;
    TableOpening table_;
    TableSeating seating_;
    bool server_ = false;
    bool new_ = false;
    bool saved_ = false;
};

} // namespace memberpos::ordering
