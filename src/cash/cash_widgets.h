#pragma once
// Pieces the cash forms share: names looked up by code, a picture bar whose pictures may
// mirror any button, and the cells of their line grids (names beside the codes, codes
// checked against their table).
#include "framework/control_fwd.h"
#include "framework/detailgrid.h"
#include "input/touchbars.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class QAbstractItemModel;

namespace memberpos::framework {
class Stdforms;
}

namespace memberpos::cash {

// A name by its code from one table (a member's ctmname from ctm, an item's itemname from
// costi): blank when the code is blank or no row has it. Kept until clear().
class NameLookup {
public:
    NameLookup(QString table, QString keyField, QString nameField)
        : table_(std::move(table)), keyField_(std::move(keyField)), nameField_(std::move(nameField))
    {
    }
    QString name(const QString& code) const;
    void clear() { cache_.clear(); }

private:
    QString table_, keyField_, nameField_;
    mutable QHash<QString, QString> cache_;
};

// The code to keep for `code` typed into a field of `table`'s `keyField`: a blank code as it
// is, else the key as `table` stores it, found as typed or as the screens show a number
// with a blank head (framework::storedKey); nullopt when no row has it either way.
std::optional<QString> storedCode(const QString& table, const QString& keyField,
                                  const QString& code);

// A row of pictures: each mirrors a button (acting while it is enabled, greyed meanwhile,
// hidden when the rights refuse it) or follows a rule of its own.
class CashPictures : public input::PictureBar {
public:
    using PictureBar::PictureBar;
    input::PictureButton* mirror(const char* name, const QString& caption, QAbstractButton* source,
                                 int rightsPos, std::function<void()> action = {})
    {
        return addPicture(name, caption, source, rightsPos, std::move(action));
    }
    input::PictureButton* own(const char* name, const QString& caption,
                              std::function<void()> action, std::function<bool()> rule)
    {
        return addPicture(name, caption, nullptr, 0, std::move(action), std::move(rule));
    }
};

// The cells of a cash line grid. A column may show a name looked up from another field of
// the row; a column may hold a code that must name a row of a table (a blank one passes),
// typed or picked (F2 or a double-click opens its picker with the cell's value; whatever
// the picker answers but "NOSHOW" becomes the value).
class CashCells : public framework::LineGridDelegate {
    Q_OBJECT

public:
    CashCells(framework::Xbrowse* grid);

    struct NameColumn {
        int codeColumn; // the grid column holding the code
        NameLookup* names;
    };
    struct CodeColumn {
        QString picker;
        QString table;
        QString keyField;
        int width;
    };
    std::map<int, NameColumn> nameColumns;
    std::map<int, CodeColumn> codeColumns;
    // Called after a cell of a column was written (with its grid column).
    std::function<void(int column)> written;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    // The text a cell shows (a name column's looked-up name).
    QString shownText(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    framework::Xbrowse* grid_;
};

// Moves a list's current row as the record pictures do: 0 the first, 1 a page up, 2 a page
// down, 3 the last (every row fetched first).
void moveCurrentRow(QTableView* grid, QAbstractItemModel* model, int how);

} // namespace memberpos::cash
