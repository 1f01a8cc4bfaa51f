#pragma once
// The void form `badrecp` ("發票作廢處理"): the live sales of a business day, and with
// cloud prepaid balances the day's prepaid receipts of the server, in a list; the picked
// one is voided (voidsale.h for a sale; a prepaid receipt on the server alone). Its
// dialog `brecprem` takes the void date, time and reason when e-invoices are on; its
// adjust window is scr_badrecp.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "framework/worktable.h"
#include "invoice/voidsale.h"

#include <optional>
#include <string>

namespace memberpos::invoice {

// Kinds of rows of the list.
inline constexpr int kLocalSale = 1;
inline constexpr int kPrepaidReceipt = 3;

class Badrecp : public framework::WorkTableScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 15 and 1.
    Badrecp(QWidget* parent, const QVariantList& args);

    framework::Getkey* dateField() const { return date_; }
    QLineEdit* billField() const { return bill_; }
    int pickedKind() const { return kind_; }

    // "查　詢": the list refilled for the date.
    void query();
    // "作　廢": the picked row voided.
    void voidPicked();
    // A row tapped: its number into "單據單號" and its kind held.
    void pick(int row);

private:
    void newWorkTable();
    void showWorkTable();
    bool linksUp();
    void voidReceipt(const QString& cashino);
    void keyboard();
    framework::ViewRowsModel* model() const;

    framework::Getkey* date_;
    QLineEdit* bill_;
    QPushButton* query_ = nullptr;
    QPushButton* adjust_ = nullptr;
    int kind_ = 0;
};

// The void-data dialog `brecprem`: args the bill number. Its answer (pkeyvalue) is the
// date, time and reason joined by a tab; no answer after cancel.
class Brecprem : public framework::Stdforms {
    Q_OBJECT

public:
    Brecprem(QWidget* parent, const QVariantList& args);

    framework::Getkey* dateField() const { return date_; }
    framework::Getkey* timeField() const { return time_; }
    framework::Getkey* reasonField() const { return reason_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    framework::Getkey* date_;
    framework::Getkey* time_;
    framework::Getkey* reason_;
    QWidget* lastField_ = nullptr;
};

// Opens `brecprem` for the bill and reads its answer; nullopt after cancel.
std::optional<VoidData> askVoidData(const QString& tradeno, QWidget* parent);

void registerVoidForms();

} // namespace memberpos::invoice
