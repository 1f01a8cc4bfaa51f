#pragma once
// The payment dialog `payform`: settles the counter's open sale at checkout. It edits the
// sale's tenders, change and card through the sale itself: every amount typed or put in
// by a key is the sale's at once, and nothing is committed here; the checkout saves the
// sale after the dialog has closed.
//
// The same work is offered twice: as touch tiles (`Container1` … `Container10`, each a
// caption `Slabel1` under a transparent area `Shape1`, and the free areas `Shape1` 取消,
// `Shape2` 結帳 and `Shape3` the receipt choice) and as keyboard buttons (`Scmdbtn1` …
// `Scmdbtn20`, by mouse, Alt key or function key). Where the two differ it is on purpose:
// the tiles ask a remark for their tender, the buttons never do.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QFrame>
#include <QPointer>
#include <QString>

#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/text/decimal.h"
#include "sale/checkout_rules.h"
#include "sale/sale.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace memberpos::input {
class TouchKey;
} // namespace memberpos::input
namespace memberpos::counter {

// The nine opening values, in the order the checkout passes them.
struct PayformParams {
    int top = 0;
    int left = 0;
    int boxport = 1;            // the drawer's serial port
    text::Decimal serviceFee;   // shown only
    int machtype = 1;           // the invoice printer model: kept, read by nothing here
    int dispport = 0;           // the pole display's serial port
    bool cashmark = false;      // no effect
    bool debtmark = false;      // no effect
    bool connectpreomk = false; // the cloud-prepaid link is up
};

// What the caller reads after the dialog has closed; it presets them, and opens the
// dialog again while lPaymark and lSermark are both true.
struct PayformResult {
    bool lPaymark = true;
    bool lSermark = true;
    QString cPrtype; // the choice as the dialog words it
    sale::PrintChoice printChoice = sale::PrintChoice::NoPrint;
    int nPrtRECEIPT = 0;
};

// A tile of the dialog: the caption `Slabel1` with the touch area `Shape1` over it.
class PayTile : public QFrame {
    Q_OBJECT

public:
    PayTile(const QString& name, const QString& caption, QWidget* parent = nullptr);
    QLabel* label() const { return slabel1_; }
    input::TouchKey* area() const { return shape1_; }
    void setCaption(const QString& caption);

signals:
    void touched();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void fitCaption();
    QLabel* slabel1_;
    input::TouchKey* shape1_;
};

class Payform : public framework::Stdforms {
    Q_OBJECT

public:
    // `sale` is the counter's open sale; `result` holds the caller's presets and receives
    // the answers.
    Payform(sale::Sale& sale, const PayformParams& params, PayformResult& result,
            QWidget* parent = nullptr);
    ~Payform() override;

    // Opens the dialog modally on the sale with the caller's result variables.
    static void run(sale::Sale& sale, const PayformParams& params, PayformResult& result,
                    QWidget* parent = nullptr);

    sale::Sale& sale() const { return sale_; }
    const PayformResult& result() const { return result_; }
    int pboxport() const { return params_.boxport; }
    int pdispport() const { return params_.dispport; }
    int pmachtype() const { return params_.machtype; }
    bool pconnectpreomk() const { return params_.connectpreomk; }
    device::Kvmscom& kvmscom() const { return *kvmscom_; }

    // The choices as they stand.
    bool invoicePrint() const { return invoicePrint_; }
    bool invoiceLocked() const { return invoiceLocked_; }
    QString receiptChoice() const;
    int cardKind() const;

    framework::Getkey* getkey(int n) const;
    QLineEdit* fieldBox(int n) const; // the text box of Getkey<n>
    PayTile* tile(int n) const { return tiles_.at(std::size_t(n - 1)); }
    QPushButton* button(int n) const { return buttons_.at(std::size_t(n - 1)); }
    input::TouchKey* area(int n) const { return areas_.at(std::size_t(n - 1)); }
    QLabel* areaLabel(int n) const { return areaLabels_.at(std::size_t(n - 1)); }

    // Lays the dialog out for the counter's layout width (the screenshot run too).
    void applyLayout(int width, int height);

    // --- the shared operations ---------------------------------------------------------
    text::Decimal paidSum() const;
    void recomputeChange();
    void tenderDisplayUpdate();
    void completePayment();
    void flipInvoice();
    void lockInvoiceOff();
    void drawerKick();
    void focusHome();

    void reject() override;

    // An amount tender control and what follows its amount.
    struct Tender;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void opening();
    framework::Getkey* addField(int n, const QString& caption, const char* field, bool editable);
    PayTile* addTile(int n, const QString& caption);
    QPushButton* addButton(int n, const QString& caption);
    input::TouchKey* addArea(int n, QLabel* label);
    void connectKeys();

    text::Decimal amount(const char* field) const;
    // A tender or the card number put on the sale and shown.
    void setTender(sale::TenderKind kind, text::Decimal value);
    void setCardNumber(const QString& masked);
    // The tender that field `n` shows, if it shows one.
    std::optional<sale::TenderKind> tenderAt(int n) const;
    void showField(int n);
    void showAll();
    void fieldLeft(int n);
    void fieldEdited(int n);
    int fieldOf(const char* field) const;

    std::optional<text::Decimal> askAmount();
    void amountTender(const Tender& t);
    void cardStep();
    void remarkStep(int tender);
    void exactCash();
    void zero(bool blankRemarks);
    void cancelPayment(bool blankRemarks);
    // Every tender, the change and the card number back to nothing; the remarks too when
    // asked.
    void clearTenders(bool withRemarks);
    void flipReceipt();
    void carrier();
    void manualInvoiceNo();
    void showInvoiceChoice();
    text::Decimal prepaidBalance() const;
    void finish();

    sale::Sale& sale_;
    PayformParams params_;
    PayformResult& result_;
    std::unique_ptr<device::Kvmscom> kvmscom_;
    int amountDec_ = 0;
    bool invoicePrint_ = true;
    bool receiptPrint_ = true; // the receipt choice, shown in area 3
    bool invoiceLocked_ = false;
    bool closing_ = false;

    QLabel* title_ = nullptr;
    std::array<framework::Getkey*, 16> getkeys_{}; // by number, 0 unused
    std::array<const char*, 16> fieldNames_{};
    framework::Opkey* opkey1_ = nullptr;
    std::vector<PayTile*> tiles_;
    std::vector<QPushButton*> buttons_;
    std::vector<input::TouchKey*> areas_;
    std::vector<QLabel*> areaLabels_;
    QWidget* fieldsPanel_ = nullptr;
    QWidget* tilesPanel_ = nullptr;
    QWidget* buttonsPanel_ = nullptr;
};

// The credit-card number as the bill keeps it: every character but the last four as "*".
QString maskedCardNumber(const QString& number);

// Registers "payform", "remadd" and "rpnoadd" for opening by name.
void registerPaymentForms();

} // namespace memberpos::counter
