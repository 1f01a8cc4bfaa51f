#pragma once
// The return screen `backoutp` ("退貨明細瀏覽視窗"), opened by the counter's return key
// with the operator and the return work table the counter made (its SQL name). It
// works in the counter's set of open tables and on its connection, lists the sold lines
// still returnable by goods, by date or by bill into the work table (never closing it),
// and returns ticked lines one bill each (單筆退貨) or one bill whole (全單退貨,
// 退貨重開) in one transaction. After a committed 退貨重開 its answer is the sold bill's
// number, which the counter takes as its new open sale.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "invoice/backoutp_return.h"

#include <QDate>
#include <string>

class QTableWidgetItem;

namespace memberpos::invoice {

class Backoutp : public framework::Stdforms {
    Q_OBJECT

public:
    enum Column {
        ColTradeno,
        ColDate,
        ColCtm,
        ColGoods,
        ColQty,
        ColPrice,
        ColSubtotal,
        ColBack,
        ColTick,
        ColShift,
        ColSales,
        ColPoints,
        ColumnCount
    };

    // args: the operator number, the work table's SQL name.
    Backoutp(QWidget* parent, const QVariantList& args);

    QLineEdit* salesnoBox() const { return salesno_; }
    QLineEdit* salesnameBox() const { return salesname_; }
    QLineEdit* goodnoBox() const { return goodno_; }
    QLineEdit* dateBox() const { return date_; }
    QLineEdit* daysBox() const { return days_; }
    QLineEdit* billBox() const { return bill_; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* button(const char* objectName) const;
    const std::string& workTable() const { return work_; }
    int pchecktype() const { return pchecktype_; }

private:
    void listGoods(const QString& code);
    void listDates();
    // Fills the grid from the work table; the returnable quantities become the limits
    // of 退貨數.
    void showWork();
    void cellEdited(QTableWidgetItem* item);
    void singleReturn();
    void wholeReturn(bool reopen);
    void commitReturn(const ReturnRequest& request, bool reopen);
    void pickGoods();
    void pickDate();
    QDate returnDate() const;
    void keyboard();

    // Every column as wide as its caption, its values and the widest value its picture
    // gives; 品項名稱 takes the rest of the list's width.
    void fitColumns();
    // Its size: the counter's whole window (1024×700 without one).
    void coverCounter(QWidget* parent);
    // Where it lies once shown: on the counter's window.
    void placeOverCounter(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool daysHadFocus_ = false;

    std::string work_;
    QString stno_;
    QDate tradedate_;
    QString operator_;
    int pchecktype_ = 0;
    bool filling_ = false;
    QString listedCode_;
    int qtyDec_ = 0, priceDec_ = 0, amoDec_ = 0;

    QLineEdit* salesno_ = nullptr;
    QLineEdit* salesname_ = nullptr;
    QLineEdit* goodno_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* days_ = nullptr;
    QLineEdit* bill_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

} // namespace memberpos::invoice
