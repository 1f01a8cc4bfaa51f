#pragma once
// The copy grids the label runs open over their work table before printing:
//   plabbroc2  member barcode labels ("會員條碼列印")
//   plabbrog2  goods barcode labels ("商品條碼列印")
//   plabbroc   member mailing labels ("客戶郵寄標籤列印"), with the copy-row button
// Opened by name with the work table's name; every cell may be edited, rows inserted
// after the current one, deleted, (mailing labels) copied, and moving down past the last
// row adds one. OK writes the rows back into the work table in their order and answers
// "1": a cell that was not edited keeps its stored value. Cancel leaves the table as it
// was and answers "2". Copies are whole numbers from 0 to 9999; the labels per member of
// the mailing labels are any whole number (below one: none); a price has the unit-price
// decimals.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/list_moves.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"

#include <QVariantList>

#include <string>
#include <vector>

namespace memberpos::reports {

// How a grid column shows and takes its field.
struct CopyGridColumn {
    enum Kind { Text, Upper, Copies, Count, Price };
    const char* field;
    const core::Message* header;
    Kind kind;
    int width; // characters (Big5 bytes) the field holds, for Text and Upper
    int pixels;
};

class LabelCopyGrid : public framework::Stdforms, public framework::ListMoveButtons {
    Q_OBJECT

public:
    LabelCopyGrid(const QString& name, const core::Message& title, const core::Message& caption,
                  std::vector<CopyGridColumn> columns, bool copyButton, QWidget* parent,
                  const QVariantList& args);

    QTableWidget* grid1 = nullptr;
    QPushButton* insertbtn = nullptr;
    QPushButton* deletebtn = nullptr;
    QPushButton* copybtn = nullptr;
    QPushButton* okbtn = nullptr;
    QPushButton* cancelbtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void load();
    void addRow(int at, int readRow = -1);
    void insertAfterCurrent();
    void deleteCurrent();
    void copyCurrent();
    void move(int how);
    void confirm();
    void cancel();

    std::string table_;
    std::vector<CopyGridColumn> columns_;
    std::vector<std::string> fields_;          // every field of the work table
    std::vector<int> shown_;                   // field index of each grid column
    std::vector<std::vector<db::Value>> read_; // every field of each row read, by its number
};

// Registers plabbroc2, plabbrog2 and plabbroc.
void registerLabelGrids();

} // namespace memberpos::reports
