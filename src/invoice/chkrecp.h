#pragma once
// The invoice detail query `chkrecp` ("發票明細查詢系統"): the sales of a date range,
// optionally of one shift, valid or voided, with their invoice numbers and amounts, in a
// read-only grid over a work table of the window, printed, previewed, filed or exported
// with the layout rpchkrecp. Its adjust window is scr_chkrecp.
#include "framework/control_fwd.h"
#include "framework/worktable.h"

#include <string>

namespace memberpos::framework {
struct ReportRequest;
} // namespace memberpos::framework

namespace memberpos::invoice {

class Chkrecp : public framework::WorkTableScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 30 and 1.
    Chkrecp(QWidget* parent, const QVariantList& args);

    framework::Getkey* fromDate() const { return from_; }
    framework::Getkey* toDate() const { return to_; }
    QLineEdit* shiftName() const { return shift_; }
    QRadioButton* validOption() const { return valid_; }
    QRadioButton* voidedOption() const { return voided_; }
    framework::Prtseter* toolbar() const { return toolbar_; }

    // 資料代入: the work table replaced by the sales the filters select.
    void query();
    // 清除資料: the work table emptied.
    void clear();
    // The search picture of the shift: the shift picker's answer, or an empty filter.

private:
    void newWorkTable();
    void showWorkTable();
    void report(const framework::ReportRequest& request);
    void keyboard();
    framework::ViewRowsModel* model() const;

    framework::Getkey* from_;
    framework::Getkey* to_;
    QLineEdit* shift_;
    QRadioButton* valid_;
    QRadioButton* voided_;
    framework::Prtseter* toolbar_;
};

} // namespace memberpos::invoice
