#pragma once
// The open sale of a counter: the bill's header, lines and staff shares in the three
// buffered views of the counter's session (`outp_v`, `opitem_v`, `opitems_v`), with its
// state typed (bill date, tax kind, print choice) and its rules: appending,
// changing and removing goods lines, the totals by the one bill-totals rule (the figures
// the screen shows are the figures the save stores), and the preparation of the bill
// that the save does before its transaction. Nothing of it reaches the tables before
// saveSale stores it. It holds no widget: every screen that adds lines to a sale or
// saves one goes through it.
#include "core/messages.h"
#include "ledger/billrules.h"
#include "masters/goods.h"
#include "platform/db/connection.h"
#include "platform/db/db_fwd.h"
#include "platform/text/decimal.h"
#include "sale/checkout_rules.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace memberpos::sale {

// The sale's tax kind, as `taxmark` stores it. A sale of no kind (tax_type names none)
// adds no tax and takes no invoice number.
enum class TaxKind { None = 0, Added = 1, Included = 2, Exempt = 3 };
TaxKind taxKindOfMark(int taxmark);
// The kind as the bill stores it: a sale of no kind is stored as tax included.
int storedTaxmark(TaxKind kind);
// The kind the invoice numbering goes by: 1 three-part, 2 two-part, 3 none taken.
int invoiceTaxmark(TaxKind kind);
// The kind's caption ("三聯", "二聯", "零稅"; empty for none).
QString taxKindText(TaxKind kind);

// The five figures of a sale: 1 line count, 2 points, 3 amount, 4 tax, 5 total.
struct SaleTotals {
    int count = 0;
    text::Decimal points, amount, tax, tamount;
};

struct SaleDecimals {
    int qty = 0, price = 0, amount = 0;
};

// The instalment plan the instalment dialog gives a sale, field values by the tables'
// field names (the others take their empty values).
struct InstalmentPlan {
    using Row = std::vector<std::pair<std::string, db::Value>>;
    Row instpay;
    std::vector<Row> instpitem;
};

// The road a bill comes by. The points desk's one-touch service bill is numbered by the
// desk's own rule, puts its points on the card or on the points goods of its one line
// only, and has none of the counter's further steps (staff shares, booking, top-up date,
// instalments, prepaid change, the cloud points queue). A class attendance is a bill
// without money whose lines carry the lessons' points: numbered as the desk's, its
// points posted as the counter's (card, points goods, the cloud ledger with its queue,
// per points goods too), with none of the counter's other steps.
enum class SaleKind { Counter, DeskService, Attendance };

// What the checkout decided for the save and the steps after it.
struct CheckoutDecision {
    SaleKind kind = SaleKind::Counter;
    std::optional<InvoiceTakes> invoiceTakes; // what the save takes from the roll
    QDate numberDate;                         // the bill number's date; invalid: the bill date
    bool kickDrawer = false;                  // the drawer kick after the commit
    PrintChoice printChoice = PrintChoice::NoPrint;
    int receipt = 1; // the receipt printed after the commit (1) or not (0)
};

// The tenders a sale is paid by, each kept on its header field: cash (`cashpay`), credit
// card (`crdpay`), other tender 3 (`othpay3`, the prepaid offset with cloud prepaid),
// voucher (`billpay`), prepaid card (`pcardpay`), charged to account (`debtamt`), other
// tenders 1 and 2 (`othpay1`, `othpay2`) and the cash discount (`discount`).
enum class TenderKind {
    Cash,
    Card,
    Other3,
    Voucher,
    PrepaidCard,
    Charge,
    Other1,
    Other2,
    Discount
};
inline constexpr TenderKind kTenderKinds[] = {
    TenderKind::Cash,    TenderKind::Card,        TenderKind::Other3,
    TenderKind::Voucher, TenderKind::PrepaidCard, TenderKind::Charge,
    TenderKind::Other1,  TenderKind::Other2,      TenderKind::Discount};
// The header field of a tender.
const char* tenderField(TenderKind kind);

// The goods of a sale's lines, each code read once from the store: the save's preparation
// and its transaction both ask for the same goods line after line.
class GoodsCache {
public:
    explicit GoodsCache(db::Connection& c) : c_(c) {}
    const std::optional<masters::GoodsRow>& operator()(const QString& code);

private:
    db::Connection& c_;
    std::map<QString, std::optional<masters::GoodsRow>> rows_;
};

// An attended lesson as its line of a class attendance bill holds it: its key and number,
// the goods as the master stores them, the lesson's teacher, room, time span and schedule
// row, the points of one attendance as the goods gave them when the lesson was listed, the
// points goods and the cost the attendance goes by.
struct LessonLine {
    text::Decimal lineNo;
    std::int64_t pkno = 0;
    QString goodno;
    QString teacher, room, span;
    QString schedule;
    std::int64_t scheduleKey = 0;
    text::Decimal points;
    QString pointsGoods;
    text::Decimal cost;
};

class Sale {
public:
    Sale(db::View& header, db::View& lines, db::View& shares);

    db::View& header() const { return header_; }
    db::View& lines() const { return lines_; }
    db::View& shares() const { return shares_; }

    SaleDecimals decimals;
    TaxKind taxKind = TaxKind::None;
    // The save's own inputs that the screen gives: the member number as typed (blank
    // padded to its width), the typed bill number (bill-number mode '1'), the points
    // kind (0 sale, 1 stored value, 2 deducted points), the cloud points link.
    QString memberNo;
    QString typedNumber;
    int pointsMode = 0;
    bool pointsLinkUp = false;
    std::optional<InstalmentPlan> instalments;

    // The bill date (the header's tradedate).
    QDate billDate() const;
    void setBillDate(const QDate& date);

    void setHeader(const char* field, const db::Value& value);
    QString headerText(const char* field) const;
    text::Decimal headerNumber(const char* field) const;
    QString lineText(int row, const char* field) const;
    text::Decimal lineNumber(int row, const char* field) const;
    int lineCount() const;

    // Appends the line of one goods item (quantity 1 at its list price), its key taken
    // from imaxno and its number after the largest one.
    void appendGoodsLine(const masters::GoodsRow& goods);
    // Appends a discount line on goods code `goodno`, keyed and numbered as any line.
    void appendDiscountLine(const QString& goodno, const QString& okind, const QString& rem,
                            text::Decimal price, text::Decimal quantity, text::Decimal points);
    // Appends the line of an attended lesson: quantity 1 without money, its points
    // deducted (-|points|), its goods' name (`goods`, blank when none), the sale's member
    // and bill date.
    void appendLessonLine(const LessonLine& lesson, const masters::GoodsRow* goods);
    // Removes a line; the others are numbered 1 to n again in their order, keys unchanged.
    void removeLine(int row);
    // The sale's lines become copies of a stored ticket's lines (every field but the bill
    // number, which is the sale's own), its line keys going on from the ticket's. False,
    // the sale unchanged, when no ticket has that number.
    bool copyTicketLines(const QString& tradeno);

    // The tenders, as the payment dialog takes them and the save stores them.
    ledger::Tenders tenders() const;
    text::Decimal tender(TenderKind kind) const;
    void setTender(TenderKind kind, text::Decimal amount);
    // Every tender, the cash discount included.
    text::Decimal paidSum() const;
    // The change (`retcash`) as last worked out: below 0 while the tenders fall short.
    text::Decimal change() const;
    // The change worked out anew from the tenders and the total.
    void settleChange();
    // The cash the tenders leave to pay (`muamt`) worked out from the tenders and the total.
    void settleCashDue();
    // Every tender, the change and the card number back to nothing; the tenders' remarks
    // too when asked.
    void clearTenders(bool withRemarks);
    // The credit card's number as the bill keeps it (masked) and its kind (1 to 5).
    QString cardNumber() const;
    void setCardNumber(const QString& masked);
    void setCardKind(int kind);
    // The remark of tender 1 to 6 (`payrem1` ... `payrem6`).
    QString tenderRemark(int tender) const;
    void setTenderRemark(int tender, const QString& remark);
    // The prepaid offset the completed payment settled on (`prepay`, other tender 3).
    text::Decimal prepaidOffset() const;
    void settlePrepaidOffset();

    // The figures of the lines by the bill-totals rule, from step `first` to `last`: the
    // amount of step 3 from the lines, the tax and total of steps 4 and 5 from the
    // header's amount. Each figure counted goes onto the header.
    SaleTotals applyTotals(int first = 1, int last = 5);

    // What the lines' preparation for the save summed up.
    struct Prepared {
        text::Decimal tax2Sum, grossSum, upPoints;
        bool bonusFromFirstLine = false;
    };
    // The header's and lines' fields that the save fills before its transaction: the
    // discount spread, empty lines dropped, each line's goods fields (goodname2, gamount,
    // cost, saleprice2, discrate, tax2price), the totals, the e-invoice amounts and the
    // staff shares. `goods` answers the goods of a code.
    Prepared prepareForSave(
        const std::function<const std::optional<masters::GoodsRow>&(const QString&)>& goods);

    // The sale's rows as they stand, to put back after a save that failed.
    struct Snapshot {
        std::vector<db::Value> header;
        std::vector<std::vector<db::Value>> lines, shares;
        int currentLine = -1, currentShare = -1;
        QString typedNumber;
    };
    Snapshot snapshot();
    void restore(const Snapshot& s);

private:
    db::View& header_;
    db::View& lines_;
    db::View& shares_;
};

} // namespace memberpos::sale
