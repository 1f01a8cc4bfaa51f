#pragma once
// The prepaid receipt window `getpremoney` ("預收收款處理視窗"), opened from the counter's
// day panel with the open sale's member: the member pays money in advance, the shop may
// add a bonus, and the total is credited to the member's prepaid balance on the central
// server. " 確定" checks, in this order, the member and the amounts, the cloud-prepaid
// link, the invoice roll (while invoices are on), takes the receipt number, asks whether
// the member has a balance row, and then stores the receipt and the balance change in one
// server transaction; a stored receipt opens the drawer and prints the invoice and the
// receipt as chosen. The window stays open while nothing was stored because of a check
// or the link; it closes once the server transaction has ended, stored or rolled back.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::instalments {

class Getpremoney : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the member number.
    Getpremoney(QWidget* parent, const QVariantList& args);
    ~Getpremoney() override;

    QLineEdit* ctmno;
    QLineEdit* ctmname;
    QLineEdit* balance; // 預收餘額
    QLineEdit* cashpay; // 預收金額
    QLineEdit* subpay;  // 贈送金額
    QLineEdit* total;   // 合計預收
    QLineEdit* idno;    // 統一編號
    input::PictureButton* cashpayKeypad;
    input::PictureButton* subpayKeypad;
    input::PictureButton* idnoKeypad;
    QPushButton* invoiceToggle; // 發票列印 / 不列發票
    QPushButton* receiptToggle; // 收據列印 / 不列收據
    QPushButton* okButton;
    QPushButton* cancelButton;

    // The receipt number handed to the prints (empty until a receipt is stored).
    QString pcashino, ptradeno;
    // The serial port of the drawer.
    int pboxport = 1;

    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void recompute();
    void amountKeypad(QLineEdit* field);
    bool invoiceWanted() const;
    bool receiptWanted() const;
    std::unique_ptr<device::Kvmscom> kvmscom_;
};

void registerGetpremoney();

} // namespace memberpos::instalments
