#pragma once
// Pieces the account windows share: the staff name and phone of an account number, and
// grid cells that show a flag as a check box in the middle of the cell.
#include "core/blanks.h"
#include "platform/db/db_fwd.h"

#include <QHash>
#include <QString>
#include <QStyledItemDelegate>

namespace memberpos::users {

// The staff member of each account number (`salesname`, `tel` of `sales`), read once per
// number until clear(); empty texts when the account has no staff row (any more).
class StaffNames {
public:
    // Without a connection the process connection is read.
    explicit StaffNames(db::Connection* connection = nullptr) : connection_(connection) {}
    QString name(const QString& logno) { return staff(logno).name; }
    QString tel(const QString& logno) { return staff(logno).tel; }
    void clear() { known_.clear(); }

private:
    struct Staff {
        QString name;
        QString tel;
    };
    const Staff& staff(const QString& logno);
    db::Connection* connection_;
    QHash<QString, Staff> known_;
};

// A cell whose check state is drawn as a box in its middle. A tap anywhere in the cell (or
// Space on it) turns the box over when the model lets it be checked.
class CentredCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A box that cannot be turned over is drawn greyed, unless this is off (a list that
    // never edits shows its flags plainly).
    bool greyWhenLocked = true;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// Account numbers as stored: without the trailing blanks of their field.
using core::rightTrimmed;

} // namespace memberpos::users
