#pragma once
// The touch pick lists (the year list of the calendar, the manual list of the manual
// viewer): a one-column list over the table that is selected in the caller's work areas,
// starting at that table's current row; one tap (or Enter, or OK) chooses a row, the
// pager pictures move to the first row, a page up, a page down and the last row.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QStringList>

#include "platform/db/connection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace memberpos::input {

class PictureButton;

// A dialog that lends its work areas (its caller's set of open tables) to the pick lists
// it opens; a pick list opened from any other widget lists nothing. The areas are the
// caller's when handed in; otherwise a set of the dialog's own over the calling form's
// session (the dialog's session without a calling form), made when first asked for.
class WorkAreaOwner {
public:
    explicit WorkAreaOwner(framework::Stdforms& dialog);
    virtual ~WorkAreaOwner();
    WorkAreaOwner(const WorkAreaOwner&) = delete;
    WorkAreaOwner& operator=(const WorkAreaOwner&) = delete;

    void setWorkAreas(db::TableSet& areas) { areas_ = &areas; }
    virtual db::TableSet& workAreas();

private:
    framework::Stdforms& dialog_;
    db::TableSet* areas_ = nullptr;
    std::unique_ptr<db::TableSet> ownAreas_;
};

// The work areas of the nearest owner among `widget` and its parents, or nullptr.
db::TableSet* workAreasOf(QWidget* widget);

// A scratch work table of one field for a pick list: made in `areas` from the temp-name
// helper's path, filled with `values` in order and selected, standing on the first row
// holding `current` (past its end when none does, at its top without `current`). `use`
// runs with it; afterwards the table is closed, its files erased and the table that was
// selected before is selected again, also when `use` throws. Throws db::DbError when the
// table cannot be made.
struct WorkTableRows {
    std::string fieldDefinition; // e.g. "yearno N(5,0)"
    std::vector<db::Value> values;
    std::optional<db::Value> current;
};
void withWorkTable(db::TableSet& areas, const WorkTableRows& rows,
                   const std::function<void()>& use);

struct PicklistSpec {
    QString formName;        // lookyear, lookpdf
    QString caption;         // caption and title label
    QString field;           // the listed field of the selected table
    QString header;          // heading of the column
    int rowHeight = 40;      // rows high enough to be tapped
    bool markCurrent = true; // paint the current row as the pickers do
};

class Picklist : public framework::Stdforms {
    Q_OBJECT

public:
    // Reads the rows of the selected table of `areas` (none when null or when the table
    // has no such field).
    Picklist(const PicklistSpec& spec, db::TableSet* areas, QWidget* parent = nullptr);
    ~Picklist() override;

    QTableWidget* grid1() const { return grid1_; }
    QPushButton* command1() const { return command1_; }
    QPushButton* command2() const { return command2_; }
    const QStringList& rows() const { return rows_; }
    // The current row, -1 when the list stands on none.
    int currentRow() const;

    // Sizes the dialog for a screen layout.
    void applyLayout(int width, int height);

    // Chooses a row: the form result becomes its value and the list closes; a row
    // outside the list chooses nothing.
    void choose(int row);
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void page(int key);
    void moveTo(int row);

    PicklistSpec spec_;
    QStringList rows_;
    QLabel* title_ = nullptr;
    QTableWidget* grid1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

} // namespace memberpos::input
