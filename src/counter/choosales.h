#pragma once
// The staff multi-picker `choosales` ("人員資料選擇視窗") over the caller's work table of
// `chkmk`, `salesno` and `salesname`: the cashier ticks staff members (a tap on the
// check box), ticks or clears them all, and OK or the close key leave only the ticked
// rows in the work table, in their order, for the caller to take.
#include "framework/control_fwd.h"
#include "framework/list_moves.h"
#include "framework/stdforms.h"

#include <string>
#include <vector>

namespace memberpos::counter {

class Choosales : public framework::Stdforms, public framework::ListMoveButtons {
    Q_OBJECT

public:
    // args: the work table's name.
    Choosales(QWidget* parent, const QVariantList& args);

    QTableWidget* grid1 = nullptr;
    QPushButton* allbtn = nullptr;   // 全選
    QPushButton* nonebtn = nullptr;  // 全不選
    QPushButton* okbtn = nullptr;    // 確定
    QPushButton* closebtn = nullptr; // 關閉

    void tickAll(bool on);
    // Keeps the ticked rows in the work table and closes.
    void finish();

private:
    struct Row {
        bool ticked = false;
        QString salesno;
        QString salesname;
    };
    void move(int how);

    std::string table_;
    std::vector<Row> rows_;
};

} // namespace memberpos::counter
