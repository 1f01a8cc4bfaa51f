#pragma once
// A table's open order as both ordering screens hold it: the header (`toutp_v`, one row)
// and its lines (`topitem_v`) in the screen's buffers. Opening continues the order it is
// given, or the newest one of the table the map hands over, or starts a new one (a new
// table order asks its guests). The save writes the header, the lines and the table's row
// in one transaction; leaving without a save puts the buffers back as they were stored.
#include "ordering/tsmap_seat.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariantList>

class QWidget;

namespace memberpos::db {
class Session;
class View;
} // namespace memberpos::db

namespace memberpos::ordering {

// What the table map hands over when it opens a table for ordering.
struct TableOpening {
    QString tableno; // the table's number
    QString intime;  // when it was opened, 'HH:MM'
    QString areano;  // its area
    QString opuser;  // who opened it
    bool addmode = false;
};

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
    // (tableArgs), for the table's newest order or a new one. `server`: the table map keeps
    // its rows on the central server's twins. `parent` owns the guests keypad.
    void open(const QVariantList& args, bool server, QWidget* parent);

    // The table the order was opened for (an empty number when none).
    const TableOpening& table() const { return table_; }
    bool forTable() const { return seating_.forTable(); }
    // The order was not stored when it was opened.
    bool isNew() const { return new_; }
    long long guests() const { return seating_.guests(); }

    db::View& header() const { return *header_; }
    db::View& lines() const { return *lines_; }

    // Stores the header, the lines and the table's row (state, seating time, guests,
    // `amount`, the print mark) in one transaction. False with `error` when nothing was
    // stored; the buffers are kept then.
    bool save(text::Decimal amount, QString* error);
    bool saved() const { return saved_; }
    // The screen closes without a save: the buffers go back to the stored order.
    void leave();

private:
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
