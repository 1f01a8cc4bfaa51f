#pragma once
// The back-office sales adjustment `outpadj` ("銷貨後檯調整處理"): a field editor of one
// stored bill. It loads the bill by number and writes its header fields back as typed
// (with the lines' member and date, in one transaction), deletes a live bill with its
// lines and shares and puts its stock back, adds the one line of an e-invoice to a bill
// without lines, and opens the staff split. Marking a bill void or deleting it takes
// the bill's points back off the central ledger through the outbox. The form remembers
// the bill it loaded and acts on no other.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/text/decimal.h"

#include <map>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QPlainTextEdit;

namespace memberpos::invoice {

// The tenders of a bill as the form shows them.
struct Tenders {
    text::Decimal cashpay, discount, billpay, pcardpay, crdpay, othpay1, othpay2, othpay3, debtamt,
        retcash;
    text::Decimal moneypay;  // 沖帳金額
    text::Decimal tamount;   // the bill's total as loaded
    text::Decimal discount2; // 沖帳折讓
};
// The first of the three settling tests that fails (its message), or nullptr.
const core::Message* tenderFault(const Tenders& t);

// The tax of the one line an e-invoice adds: tax kind 1 外加, 2 內含, 3 免稅.
struct LineTax {
    text::Decimal tax2price;
    text::Decimal taxamt;
};
LineTax invoiceLineTax(int taxmark, bool buyerNumber, text::Decimal amount, text::Decimal rate,
                       int priceDecimals, int amountDecimals);

class Outpadj : public framework::Stdforms {
    Q_OBJECT

public:
    Outpadj(QWidget* parent, const QVariantList& args);

    framework::Getkey* tradeno() const { return tradeno_; }
    framework::Fgetkey* ctmno() const { return ctmno_; }
    // The field of an `outp` column ("cashpay", "idno" …).
    QWidget* field(const char* column) const;
    QCheckBox* voidBox() const { return outmark_; }
    QButtonGroup* taxKind() const { return taxmark_; }
    QPushButton* button(const char* objectName) const;
    // The bill the last load took (empty: none).
    const QString& loadedBill() const { return loaded_; }

    void load();
    void save();
    void remove();
    void clear();
    void addInvoiceLine();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Field {
        const char* column;
        enum Kind { Text, Amount, Date, Check } kind;
        QWidget* widget;
    };
    // The form's parts, placed in the order they are read and tabbed through; each
    // takes its first row of the grid and returns the next free one.
    framework::Getkey* box(const char* name, const QString& caption, int maxLength);
    framework::Getkey* amountBox(const char* name, const QString& caption);
    int placeBill(QGridLayout* grid);
    int placeTenders(QGridLayout* grid, int row);
    int placeMember(QGridLayout* grid, int row);
    int placeTaxAndBonus(QGridLayout* grid, int row, bool commission);
    int placeEinvoice(QGridLayout* grid, int row, bool einvoice);
    void placeNotes(QGridLayout* grid, int row);
    QHBoxLayout* placeKeys(bool einvoice, bool commission);

    QString billNumber() const;
    bool isLoadedBill();
    bool linkUp();
    void sendPointsBack(int rows);
    void showMemberName();
    int taxKindChosen() const;
    text::Decimal amount(const char* column) const;
    QString textOf(const char* column) const;

    framework::Getkey* tradeno_;
    framework::Fgetkey* ctmno_;
    framework::Getkey* ctmname_;
    framework::Getkey* tamount_;
    framework::Getkey* editdate_;
    framework::Getkey* discount2_;
    QCheckBox* outmark_;
    QButtonGroup* taxmark_;
    QPlainTextEdit* rem_;
    std::vector<Field> fields_;
    QWidget* lastField_ = nullptr;
    QString loaded_;
    int amountDecimals_ = 0;
};

void registerOutpadj();

} // namespace memberpos::invoice
