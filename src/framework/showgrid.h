#pragma once
// The picker grid of the selection dialogs: a grid of rows with an OK and a cancel
// button. Picking a row (a double-click or Enter on it, or OK) sets the dialog's
// pkeyvalue to the row's key (its first column) with pshowmark on and closes the dialog;
// the grid's own cancel sets "NOSHOW" with pshowmark off. The current row is painted
// RGB(128,255,255), every other row white.
//
// The rows come from a buffered view (a `_sv` picker view listing the rows from a start
// key on), read as the grid scrolls to them, so a long list opens at once.
//
// Pickerform is the dialog that holds one: opened with (start value, row, column), it
// re-runs its view from the start value and answers the picked key, "NOSHOW" after the
// grid's cancel, or the start value when it is closed otherwise.
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QPushButton;
class QTableView;
class QModelIndex;

namespace memberpos::framework {

// A column of the grid: a field of the view, its header and its width (0: fit).
struct PickColumn {
    QString field;
    QString header;
    int width = 0;
};

// The rows of a view as a table model; rows are read from the view as they are needed.
class ViewRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kBatch = 100; // rows read at a time as the grid scrolls on

    ViewRowsModel(db::View& view, QList<PickColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The text of a cell as the grid shows it (dates in the date layout of the settings).
    QString cellText(int row, int column) const;
    // The value of the first column as stored: the key a pick answers.
    QString keyText(int row) const;
    // The row painted as current.
    void setActiveRow(int row);
    int activeRow() const { return active_; }
    // Reads the rows anew (after the view was requeried).
    void reload();

private:
    db::View& view_;
    QList<PickColumn> columns_;
    QList<int> fields_; // field index of each column, -1 when the view has none
    int shown_ = 0;
    int active_ = -1;
};

class Showgrid : public QFrame {
    Q_OBJECT

public:
    explicit Showgrid(QWidget* parent = nullptr);
    ~Showgrid() override;

    // Lists the rows of `view` (owned by the dialog's session) in the given columns; the
    // first column is the key that a pick answers.
    void setView(db::View& view, const QList<PickColumn>& columns);
    ViewRowsModel* model() const { return model_.get(); }

    QTableView* grid1() const { return grid1_; }
    QPushButton* command1() const { return command1_; } // OK: picks the current row
    QPushButton* command2() const { return command2_; } // cancel

    // What the cancel button answers ("NOSHOW"); dialogs whose callers want the empty
    // text set it so.
    void setCancelValue(const QString& value) { cancelValue_ = value; }
    // A single click on the key column picks its row (most dialogs pick so).
    void setPickOnClick(bool on) { pickOnClick_ = on; }

    // Picks a row: pshowmark on, pkeyvalue the row's key, the dialog closes.
    void pick(int row);
    // The cancel button's action.
    void cancel();

signals:
    void picked(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void onCurrentChanged(const QModelIndex& current);

    QTableView* grid1_;
    QPushButton* command1_;
    QPushButton* command2_;
    std::unique_ptr<ViewRowsModel> model_;
    QString cancelValue_ = QStringLiteral("NOSHOW");
    bool pickOnClick_ = false;
};

// A selection dialog over one picker view.
class Pickerform : public Stdforms {
    Q_OBJECT

public:
    // args: the start value, then the two placement numbers (which this dialog ignores).
    Pickerform(const QString& name, const QString& viewName, const QList<PickColumn>& columns,
               const QVariantList& args, QWidget* parent = nullptr);
    ~Pickerform() override;

    Showgrid* showgrid1() const { return showgrid1_; }
    db::View& view() const { return *view_; }

private:
    std::unique_ptr<db::Session> session_;
    db::View* view_ = nullptr;
    Showgrid* showgrid1_ = nullptr;
};

// Registers a selection dialog under `name` (e.g. the member picker over `ctm_sv`).
void registerPickerForm(const QString& name, const QString& viewName,
                        const QList<PickColumn>& columns, const QString& caption);

} // namespace memberpos::framework
