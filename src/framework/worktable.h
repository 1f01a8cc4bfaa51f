#pragma once
// A screen over a grid of a work table of its own (the invoice lists, the report screens):
// the filters it is given, a work table made anew for each query, the grid that shows it
// through a model the screen owns, its push buttons found by name, the grid's full row
// count, and the filter field that focus entered last (where the on-screen keyboard types).
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"
#include "platform/db/schema.h"

#include <QString>

#include <string>
#include <vector>

class QAbstractItemModel;

namespace memberpos::framework {

class WorkTableScreen : public Stdforms {
    Q_OBJECT

public:
    WorkTableScreen(const QString& name, QWidget* parent);
    ~WorkTableScreen() override;

    QTableView* grid() const { return grid_; }
    // The screen's push button named `objectName`, or null.
    QPushButton* button(const char* objectName) const;
    // The work table's name and its number of rows (every row read).
    const std::string& workTable() const { return work_; }
    int rows() const;

protected:
    // Notes the filter field (a watched control of the screen) that focus entered last.
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The grid shows no rows, and the work table is made anew, empty, with `fields`.
    void newWorkTable(const std::vector<db::FieldDef>& fields);
    // The grid shows `model`, which the screen owns from now on; the model it showed goes.
    void showModel(QAbstractItemModel* model);
    // The same, with the grid's columns as wide as `columns` has them.
    void showModel(QAbstractItemModel* model, const QList<PickColumn>& columns);
    QAbstractItemModel* gridModel() const { return model_; }
    // The grid's move buttons: to the first row, a page up, a page down, to the last row
    // (a page: the rows of `rowHeight` pixels the grid shows, less one).
    void connectMoveButtons(QAbstractButton* first, QAbstractButton* pageUp,
                            QAbstractButton* pageDown, QAbstractButton* last, int rowHeight = 32);

    QTableView* grid_ = nullptr;
    QWidget* lastFilter_ = nullptr;
    std::string work_;

private:
    QAbstractItemModel* model_ = nullptr;
};

} // namespace memberpos::framework
