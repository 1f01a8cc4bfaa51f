#pragma once
// The detail grid of the document and list forms: a grid over a buffered line view that
// follows the form state (editable per column while a record is added or edited, only
// browsable otherwise), and three row buttons that insert a blank line, delete a line
// and copy a line, numbering the lines again. Row operations change only the view's
// buffers; the form's save writes them with the header in one transaction and its undo
// throws them away.
#include "platform/db/view.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;

namespace memberpos::framework {

class Stdforms;
class Xbrowse;

// One column of the grid: the field it shows, its header and its width in pixels
// (0: the grid's default).
struct GridColumn {
    QString field;
    QString header;
    int width = 0;
};

// The rows of a buffered view as a table. Rows are read from the view as the grid
// scrolls to them, never all at once.
class LineGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit LineGridModel(Xbrowse* owner);

    void setView(db::View* view);
    db::View* view() const { return view_; }
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    // The view's field of a grid column, -1 when the view has no such field.
    int fieldOf(int column) const;

    // Shows the view's rows anew (after a row operation, a requery, an undo).
    void reload();
    // The same without starting the grid over where the view only gained rows at its end
    // or kept its count: the new rows are inserted and the shown ones repainted. Fewer
    // rows reload.
    void update();
    // The row mark follows the current row.
    void setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    Xbrowse* owner_;
    db::View* view_ = nullptr;
    std::vector<GridColumn> columns_;
    std::vector<int> fields_;
    int shown_ = 0;
    int current_ = -1;
};

// The cell editor: the library's function keys act from inside a cell too, with the
// typed value taken into the row first (so F3's save stores what was just typed).
class LineGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The library's function keys, and F2 or a double-click in a look-up cell's editor.
    bool eventFilter(QObject* editor, QEvent* event) override;
};

// The grid widget itself (`grid1`).
class LineGrid : public QTableView {
    Q_OBJECT

public:
    explicit LineGrid(Xbrowse* owner);

    // F2 or a double-click in the open editor `editor` of the current cell: true when the
    // cell is a look-up cell, whose picker is asked for instead.
    bool lookUpFromEditor(QWidget* editor);
    // True while the picker asked for from `editor` is open.
    bool lookingUpFrom(const QWidget* editor) const { return editor && lookingUpFrom_ == editor; }

protected:
    // A double-click on a look-up cell, or F2 on it, asks for its picker instead of
    // opening the editor.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    Xbrowse* owner_;
    bool editorClosing_ = false;
    QPointer<QWidget> lookingUpFrom_;
};

class Xbrowse : public QFrame {
    Q_OBJECT

public:
    explicit Xbrowse(QWidget* parent = nullptr);

    // --- the class's properties ------------------------------------------------------
    // Name of the line list the row buttons act on, among the views of the form's session;
    // setView() sets it to the bound view's name.
    QString pbrowselect = QStringLiteral("opitem_v");
    // Path of the grid's first column; the row buttons put the focus there. Column N is
    // the same path ending in N instead of 1.
    QString pbrowcolname = QStringLiteral("form1.xbrowse1.grid1.column1");
    // One character per column: '0' keeps that column read-only while editing.
    QString pbrowmark = QStringLiteral("1111111");
    int pactivecol = 1; // column of the active cell (1-based)
    int pactiverow = 1; // row of the active cell among the visible rows (1-based)
    int pnowrecno = 0;  // row number of the active row in the list (1-based, 0 for none)
    QString pbrowgrid = QStringLiteral("form1.xbrowse1.grid1");

    // New lines (inserted, copied, added past the last line, or the first line of an
    // empty document) take the next line key from the header: the key field `pkeyfield`
    // of the line gets the header's `pmaxfield` plus one, stored back in the header, so a
    // key is never handed out twice. Off, or without those fields, the form keys the
    // line itself on rowAdded().
    bool pautokey = true;
    QString pkeyfield = QStringLiteral("pkno");
    QString pmaxfield = QStringLiteral("imaxno");
    std::int64_t pmaxkey = 99999;

    // --- binding ---------------------------------------------------------------------
    // The grid's record source.
    void setView(db::View* view);
    db::View* view() const { return model_->view(); }
    void setColumns(std::vector<GridColumn> columns);
    // The list the row buttons act on: the view named `pbrowselect` in the form's
    // session, else the bound view when it bears that name.
    db::View* lineList() const;

    LineGrid* grid() const { return grid_; }
    LineGridModel* model() const { return model_; }
    QPushButton* insertButton() const { return buttons_[0]; }
    QPushButton* deleteButton() const { return buttons_[1]; }
    QPushButton* copyButton() const { return buttons_[2]; }
    // Most forms hide the row buttons and drive the operations from their own buttons.
    void setRowButtonsVisible(bool visible);

    // The form state of the grid's form (browsing without one).
    int formState() const;
    bool editing() const;
    // Whether grid column `column` (0-based) may be typed into now.
    bool columnEditable(int column) const;
    // A column of codes looked up in a picker: while a cell of it may be typed into, a
    // double-click on it, or F2 on it or in its editor, asks for the picker
    // (lookUpWanted) instead of opening the editor; typing still opens the editor.
    void setLookUpColumn(int column);

    // --- row operations (the row buttons; refused unless adding or editing) --------------
    // A blank line after the current one becomes current; every line is numbered by its
    // place. False (nothing changed) without a current line.
    bool insertRow();
    // Deletes the current line; the line before it (or the new first) becomes current.
    // The others are numbered again only when renumber_lines is '0'.
    bool deleteRow();
    // Appends a copy of the current line (memo fields left empty) as the last line, which
    // becomes current; every line is numbered by its place. In an empty list the copy is
    // a blank line.
    bool copyRow();

    // Shows the bound view's rows anew and puts the grid on the view's current row.
    void refresh();
    // The same through LineGridModel::update: a list that grows a line at a time (a sale
    // rung up at the counter) keeps its grid's layout.
    void refreshChanged();

signals:
    // A line was added (by a row operation or past the last line) at this position of
    // the list and is current; forms that key their own lines do it here.
    void rowAdded(int position);
    // The picker of the look-up cell (row, column) is asked for; `editor` is the cell's
    // open editor, or null when the cell is not being typed in.
    void lookUpWanted(int row, int column, QWidget* editor);

protected:
    bool event(QEvent* e) override;

private:
    friend class LineGrid;
    void entered(); // the grid takes the focus
    void cellMoved(int row, int column);
    // Whether `index` is a look-up cell that may be typed into now.
    bool looksUp(const QModelIndex& index) const;
    bool appendPastEnd(); // moving down past the last line while editing
    void giveKey(db::View& list);
    void renumber(db::View& list);
    void focusColumn();
    void syncToView();
    // A change of `list` while the form edits (and, with `needsRow`, the list has a current
    // line): the grid shows the list afterwards and `rowAdded` the line `change` answers it
    // added; a failure is shown and the grid shows the list as it was left.
    bool changeLines(db::View* list, bool needsRow,
                     const std::function<std::optional<int>(db::View*)>& change);
    void stateChanged();
    void attachForm();

    LineGrid* grid_;
    LineGridModel* model_;
    QPushButton* buttons_[3];
    QPointer<Stdforms> form_;
    std::vector<int> lookUpColumns_;
};

// The line numbering field of a list: `line_no` when the list has it as a number, else
// `no`, else -1 (such lists are not numbered).
int lineNumberField(const db::View& list);

} // namespace memberpos::framework
