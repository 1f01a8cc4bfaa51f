#pragma once
// The picker grid of the selection dialogs: a grid of rows with an OK and a cancel
// button. The current row is painted RGB(128,255,255), every other row white.
//
// The rows come from a buffered view (a `_sv` picker view listing the rows from a start
// key on) or from a scratch table that the caller filled, read as the grid scrolls to
// them, so a long list opens at once.
//
// Pickerform is the dialog that holds one. Every picker of the system is one PickerSpec:
// its family (a `seek…` picker re-runs its view from the start key it is opened with; a
// `look…`/`choo…` picker lists the scratch table whose name it is given), which columns
// choose and which forward a tap, whether a double-click or Enter chooses, what a choice
// answers and what each cancel control answers.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/decimal.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QModelIndex;

namespace memberpos::framework {

class PickRows;

// One row of a picker's list, as computed columns and built results read it.
class PickRow {
public:
    PickRow(PickRows& rows, int row) : rows_(rows), row_(row) {}
    // The stored value of a field (the empty text when the list has no such field).
    db::Value value(std::string_view field) const;
    // A text field as stored, without trailing blanks; a number as its plain text.
    QString text(std::string_view field) const;
    // A text field blank-padded to its width (Big5 bytes), as the field holds it.
    QString padded(std::string_view field) const;

private:
    PickRows& rows_;
    int row_;
};

// A column of the grid: a field of the list, its header and its width (0: fit). A
// computed column has no field and shows what `compute` makes of the row. A number is
// shown in `picture` ("9999999.9", "999,999,999.99") when one is given.
struct PickColumn {
    QString field;
    QString header;
    int width = 0;
    bool forwards = false; // a tap here acts as a tap on the key column (tap-to-choose)
    bool hidden = false;
    QString picture{};
    std::function<QString(const PickRow&)> compute{};
};

// A number written in a display picture: as many decimals as the picture has after its
// point, thousands separators when it has a comma, right-aligned to the picture's
// length; a number too wide for the picture is shown as asterisks.
QString pictureText(const text::Decimal& value, const QString& picture);

// Where a picker's rows come from: a buffered view, or a scratch table of the connection.
class PickRows {
public:
    virtual ~PickRows();
    virtual int fieldIndex(std::string_view name) const = 0; // -1 when there is none
    virtual const db::FieldDef& field(int index) const = 0;
    virtual int fetchedRows() const = 0;
    virtual bool allFetched() const = 0;
    virtual void fetchMore() = 0; // reads the next rows
    virtual const db::Value& valueAt(int row, int field) = 0;
    // A list that can show its end without reading every row before it (and has not read
    // to its end): jumpToEnd() holds its last rows only, numbered from 0; jumpToStart()
    // goes back to its first rows.
    virtual bool canJumpToEnd() const { return false; }
    virtual void jumpToEnd() {}
    virtual bool jumpedToEnd() const { return false; }
    virtual void jumpToStart() {}
    // After a jump: whether rows may lie before the first row held; reading up to `count`
    // of them (how many there were), which are numbered from 0 once showRowsBefore() is
    // called, the rows held moving down by as many.
    virtual bool canFetchBefore() const { return false; }
    virtual int readRowsBefore(int count)
    {
        (void)count;
        return 0;
    }
    virtual void showRowsBefore() {}
};

// The rows of a view (owned elsewhere).
std::unique_ptr<PickRows> viewRows(db::View& view);
// The rows of a scratch table, read a page at a time in the order they were stored.
// Throws db::DbError when there is no such table.
std::unique_ptr<PickRows> scratchRows(db::Connection& connection, const std::string& table);

// The rows of a list as a table model; rows are read as they are needed.
class ViewRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kBatch = 100; // rows read at a time as the grid scrolls on

    ViewRowsModel(db::View& view, QList<PickColumn> columns, QObject* parent = nullptr);
    ViewRowsModel(std::unique_ptr<PickRows> rows, QList<PickColumn> columns,
                  QObject* parent = nullptr);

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
    // The row for computed columns and built results.
    PickRow rowAt(int row) const { return PickRow(*rows_, row); }
    PickRows& rows() const { return *rows_; }
    const QList<PickColumn>& columns() const { return columns_; }
    // The row painted as current.
    void setActiveRow(int row);
    int activeRow() const { return active_; }
    // Reads the rows anew (after the view was requeried).
    void reload();
    // The last rows of a long list without the rows before them (false: the list has no
    // such jump, read it to its end); back to its first rows.
    bool jumpToEnd();
    bool jumpToStart();
    // Rows before the first one held (after a jump), a batch at a time; the rows read.
    bool canFetchBefore() const { return rows_->canFetchBefore(); }
    int fetchBefore();

private:
    // Moves the rows by `jump` and shows them afresh, with no row active.
    void resetRows(void (PickRows::*jump)());

    std::unique_ptr<PickRows> rows_;
    QList<PickColumn> columns_;
    QList<int> fields_; // field index of each column, -1 when the view has none
    int shown_ = 0;
    int active_ = -1;
};

// How a grid chooses a row. The defaults are those of the plain selection dialog: a
// double-click on any column, Enter and OK choose; a tap only moves.
struct ChooseRules {
    int keyColumn = 0;              // the column whose tap chooses, and whose value answers
    bool tapChooses = false;        // a tap on the key column (or a forwarding one) chooses
    bool doubleClickChooses = true; // a double-click on any column chooses
    bool enterChooses = true;       // Enter chooses the current row
    bool enterOnKeyOnly = false;    // ... only while the current cell is in the key column
};

class Showgrid : public QFrame {
    Q_OBJECT

public:
    explicit Showgrid(QWidget* parent = nullptr);
    ~Showgrid() override;

    // Lists the rows of `view` (owned by the dialog's session) in the given columns; the
    // first column is the key that a pick answers.
    void setView(db::View& view, const QList<PickColumn>& columns);
    // Lists the rows of any source in the given columns.
    void setRows(std::unique_ptr<PickRows> rows, const QList<PickColumn>& columns);
    ViewRowsModel* model() const { return model_.get(); }

    QTableView* grid1() const { return grid1_; }
    QPushButton* command1() const { return command1_; } // OK: picks the current row
    QPushButton* command2() const { return command2_; } // cancel

    // What the cancel button answers ("NOSHOW"); dialogs whose callers want the empty
    // text set it so.
    void setCancelValue(const QString& value) { cancelValue_ = value; }
    // A single click on the key column picks its row (most dialogs pick so).
    void setPickOnClick(bool on) { rules_.tapChooses = on; }
    void setRules(const ChooseRules& rules) { rules_ = rules; }
    const ChooseRules& rules() const { return rules_; }
    // What a pick answers: by default the key column's value as stored.
    void setAnswer(std::function<QString(const PickRow&)> answer) { answer_ = std::move(answer); }
    // What a tap answers when it differs from OK, Enter and a double-click (a phrase
    // tapped is handed back trimmed, the same phrase by OK as stored).
    void setTapAnswer(std::function<QString(const PickRow&)> answer)
    {
        tapAnswer_ = std::move(answer);
    }
    // OK on an empty list: closes with this answer (nothing chosen); without it OK does
    // nothing there.
    void setEmptyAnswer(std::optional<QString> answer) { emptyAnswer_ = std::move(answer); }

    // Picks a row: pshowmark on, pkeyvalue the row's answer, the dialog closes.
    void pick(int row);
    // OK: picks the current row.
    void pickCurrent();
    // The cancel button's action.
    void cancel();
    // Moves to the first / last row of the list; a page up / down.
    void moveFirst();
    void moveLast();
    void page(bool down);

signals:
    void picked(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void onCurrentChanged(const QModelIndex& current);
    // The rows above the first one held, keeping the rows on screen where they are.
    void fetchBefore();
    void onClicked(const QModelIndex& index);
    void pickWith(int row, const std::function<QString(const PickRow&)>& answer);

    QTableView* grid1_;
    QPushButton* command1_;
    QPushButton* command2_;
    std::unique_ptr<ViewRowsModel> model_;
    QString cancelValue_ = QStringLiteral("NOSHOW");
    ChooseRules rules_;
    std::function<QString(const PickRow&)> answer_;
    std::function<QString(const PickRow&)> tapAnswer_;
    std::optional<QString> emptyAnswer_;
};

// The pictures of a picker's images, from the pictures folder `jpg` (each image shows its
// caption when the file is missing).
struct PickerImages {
    QString first = QStringLiteral("topbtn.jpg");
    QString pageUp = QStringLiteral("prevbtn.jpg");
    QString pageDown = QStringLiteral("nextbtn.jpg");
    QString last = QStringLiteral("endbtn.jpg");
    QString ok = QStringLiteral("okbtn.jpg");
    QString cancel = QStringLiteral("exitbtn.jpg");
};

enum class PickerFamily {
    Seek, // a `_sv` view re-run from the start key (argument 0)
    Look, // a scratch table the caller filled, named by argument `tableArgument`
};

enum class PickerChoice {
    Tap,         // a tap on the key column (or a forwarding column) chooses
    DoubleClick, // a double-click on any column, or Enter on the key column, chooses
};

// One picker, as its differences from the common protocol.
struct PickerSpec {
    QString name;    // the form name it is opened by
    QString caption; // the window caption: the name in the operation log, never shown
    QString title;   // the title label shown at the top
    PickerFamily family = PickerFamily::Seek;
    PickerChoice choice = PickerChoice::Tap;
    QString viewName;      // Seek
    int tableArgument = 0; // Look: the argument that names the scratch table
    QList<PickColumn> columns;
    int keyColumn = 0;
    bool doubleClickChooses = false; // widens a tap picker
    bool enterChooses = false;       // widens a tap picker (Enter on the key column)
    // The answer of a choice; by default the key column's field blank-padded to its width
    // (to `resultWidth` Big5 bytes when given: a scratch table does not keep the width of
    // the field it was filled from).
    std::function<QString(const PickRow&)> result;
    int resultWidth = 0;
    // The answer of a tap, when it is not `result`.
    std::function<QString(const PickRow&)> tapResult;
    QString imageCancelValue;  // the cancel image (and Escape)
    QString buttonCancelValue; // the grid's cancel button
    bool moveButtons = false;  // the four moves once more as captioned buttons
    // Which of the common controls it has (images, and buttons with moveButtons): the
    // moves to the first and last row, the page moves, OK (its image and the grid's
    // button).
    bool firstLastMoves = true;
    bool pageMoves = true;
    bool okControls = true;
    // What OK answers over an empty list: nothing chosen.
    QString emptyResult;
    PickerImages images;
    QSize size{640, 480};
};

// The parts every picker names (its form name, caption, title, family and how a row is
// chosen); the rest as the common protocol has it.
PickerSpec pickerSpec(const QString& name, const QString& caption, const QString& title,
                      PickerFamily family, PickerChoice choice);

// A selection dialog over one picker view, or over a picker spec.
class Pickerform : public Stdforms {
    Q_OBJECT

public:
    // args: the start value, then the two placement numbers (which this dialog ignores).
    Pickerform(const QString& name, const QString& viewName, const QList<PickColumn>& columns,
               const QVariantList& args, QWidget* parent = nullptr);
    // A picker of the protocol: a seek picker takes (start key, row, column), a look
    // picker the scratch table's name at the picker spec's argument. Throws db::DbError when its
    // view or table cannot be read.
    Pickerform(const PickerSpec& spec, const QVariantList& args, QWidget* parent = nullptr);
    ~Pickerform() override;

    Showgrid* showgrid1() const { return showgrid1_; }
    // The view of a seek picker (throws std::logic_error on a look picker).
    db::View& view() const;
    const PickerSpec* spec() const { return spec_ ? &*spec_ : nullptr; }

    // The images (nullptr on the plain dialog) and the captioned move buttons.
    QPushButton* image(const char* objectName) const;

    // The cancel image's action (Escape does nothing: a picker closes by its controls).
    void reject() override;

private:
    void buildImages();

    std::optional<PickerSpec> spec_;
    std::unique_ptr<db::Session> session_;
    db::View* view_ = nullptr;
    Showgrid* showgrid1_ = nullptr;
};

// Registers a selection dialog under `name` (e.g. the member picker over `ctm_sv`).
void registerPickerForm(const QString& name, const QString& viewName,
                        const QList<PickColumn>& columns, const QString& caption);
// Registers a picker of the protocol under its name.
void registerPickerForm(const PickerSpec& spec);
// ... with the picker spec made anew at every opening (for columns that follow the settings).
void registerPickerForm(const QString& name, std::function<PickerSpec()> makeSpec);

// The caller's side of a code picker over the distinct values of one field of a table:
// the table's rows are copied in code order (none at all: "S 查無資料" and nullopt), one
// row per distinct code is kept in a scratch table, blank codes are dropped, the picker
// `pickerName` is opened over it (the table's name at `tableArgument`), and the scratch
// tables go afterwards. Returns the picker's answer when it is not blank; nullopt when
// nothing was chosen. Throws db::DbError when the table cannot be read. With `keepBlank`
// the blank code is a row of the list like any other.
std::optional<QString> pickDistinctValue(db::Session& session, const QString& table,
                                         const QString& field, const QString& pickerName,
                                         QWidget* parent = nullptr, int tableArgument = 0,
                                         bool keepBlank = false);

} // namespace memberpos::framework
