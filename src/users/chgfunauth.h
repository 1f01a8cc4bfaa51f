#pragma once
// The per-function rights grid `chgfunauth` ("功能權限調整視窗"): the function rows of one
// account, as the account form holds them in its buffer, one row per function with its
// seven grants as check boxes. It edits that buffer in place and stores nothing: the
// account form's save writes the rows, its undo drops them. While the account form adds or
// edits, the boxes can be turned over, and however the window is closed every row's
// rights string is built again from its boxes first, so the two always agree at the save.
// Browsing, the grid only shows.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QAbstractTableModel>
#include <QVariantList>

namespace memberpos::users {

// The function rows of a view as a grid: number, name, then the grants ok0 .. ok6.
class FunctionRightsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kGrantColumns = 7;
    static constexpr int kFirstGrantColumn = 2;

    FunctionRightsModel(db::View* rows, std::function<bool()> editable, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // usright of every row from its grants.
    void rebuildRights();

private:
    db::View* rows_;
    std::function<bool()> editable_;
    int count_ = 0;
};

class Chgfunauth : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the account number, the account form's state (1 add, 2 browse, 3 edit), and a
    // third value that is not used. `rows` is the account form's buffer of function rows
    // (nullptr: an empty grid).
    Chgfunauth(db::View* rows, QWidget* parent, const QVariantList& args);

    QTableView* grid;
    FunctionRightsModel* model;
    input::PictureButton* firstImage;
    input::PictureButton* pageUpImage;
    input::PictureButton* pageDownImage;
    input::PictureButton* lastImage;
    input::PictureButton* okImage;

    void done(int result) override;

private:
    void moveTo(int row);
    void page(bool down);
};

void registerChgfunauth();

} // namespace memberpos::users
