/*
 * Loads one stored sale bill by its number so that its header can be corrected and saved, the bill
 * deleted, or a single goods line added to a bill that has none. Most inputs are entered in
 * fields_ as column name, kind and widget while the form is built, and clear, load and save walk
 * that list, so an input added there takes part in all three. load keeps the number in loaded_,
 * and save and remove refuse to run unless the number box still shows it. Both write in one
 * transaction, which may also queue cloud points, and the queue is sent only after the commit.
 */
#include "invoice/outpadj.h"

#include "core/central_settings.h"
#include "core/checksums.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/markon.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/sys_tables.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "framework/title_label.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "invoice/messages.h"
#include "invoice/settings_positions.h"
#include "invoice/voidsale.h"
#include "ledger/stock.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "sync/cloudlink.h"
#include "sync/outbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace memberpos::invoice {

namespace {

using text::Decimal;
namespace marks = core::marks;

// Limits the number box and is also the width billNumber pads to, so the two have to change
// together.
constexpr int kBillWidth = 10;

// digitValue gives -1 for a character that is no digit, and max turns that into 0 decimals: a mark
// of '2' gives 2, a blank gives 0.
int digits(core::MarkPos at)
{
    return std::max(0, core::markChar(at).digitValue());
}

// Thousands commas are dropped first, so "1,250.50" reads as 1250.50. Text the parser rejects
// becomes zero and raises no error, so callers cannot tell a typing slip from a real zero.
Decimal parsed(const QString& s)
{
    return Decimal::parse(s.trimmed().remove(u',').toStdString()).value_or(Decimal());
}

QString dayText(const QString& stored)
{
    return stored.trimmed();
}

QPushButton* makeButton(const char* name, const core::Message& caption, QWidget* parent,
                        int width = 90)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(width, 44);
    // Without this, Enter in a text box could press one of the dialog's buttons.
    b->setAutoDefault(false);
    // A click leaves the focus in the box being edited.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Returns the message of the first check that fails, or null when paid, settled and total agree.
// The caller shows the message and stops, so one fault is reported at a time.
const core::Message* tenderFault(const Tenders& t)
{
    // Change is taken off because cashpay is the cash handed over, and debtamt counts as paid
    // although it is owed. Cash 1000, discount 50 and change 150 make 900, which moneypay and
    // tamount must then both equal.
    const Decimal paid = t.cashpay + t.discount + t.billpay + t.pcardpay + t.crdpay + t.othpay1 +
                         t.othpay2 + t.othpay3 + t.debtamt - t.retcash;
    // The comparison is exact, with no tolerance; it relies on save having rounded every figure to
    // the same number of decimals.
    if (paid != t.moneypay)
        return &msg::adjPaidVsSettled;
    if (t.moneypay != t.tamount)
        return &msg::adjSettledVsTotal;
    // load fills both discount boxes from the same column, so this fails when only one of them has
    // been changed afterwards.
    if (t.discount != t.discount2)
        return &msg::adjDiscounts;
    return nullptr;
}

// Kind 1 adds tax on top of the amount, kind 2 takes it out of the amount, and any other kind
// leaves taxamt at its default. With a rate of 5 the factor is 1.05: kind 1 on 100 gives 105 - 100
// = 5, and kind 2 on 105 gives 105 - 100 = 5.
LineTax invoiceLineTax(int taxmark, bool buyerNumber, Decimal a, Decimal rate, int priceDecimals,
                       int amountDecimals)
{
    const Decimal factor = Decimal(1) + rate * *Decimal::parse("0.01");
    LineTax t;
    // The price without tax is worked out only for tax-included bills with a buyer number: 105 at
    // 5 percent becomes 100, but stays 105 when there is no number. It is rounded to the price
    // decimals, while the tax below uses the amount decimals.
    t.tax2price = taxmark == 2 && buyerNumber ? (a / factor).round(priceDecimals) : a;
    const Decimal g = a.round(amountDecimals);
    if (taxmark == 2 && !g.isZero())
        t.taxamt = (g - g / factor).round(amountDecimals);
    else if (taxmark == 1 && !g.isZero())
        t.taxamt = (g * factor - g).round(amountDecimals);
    return t;
}

Outpadj::Outpadj(QWidget* parent, const QVariantList&) : Stdforms(QStringLiteral("outpadj"), parent)
{
    setWindowTitle(core::text(msg::outpadjTitle));
    pxytype = 5;
    setPcondflag(framework::kEditing);
    // Has to be read before clear runs, which writes its zeros with this many decimals.
    amountDecimals_ = digits(marks::amount_decimals);
    const bool einvoice = core::markOn(marks::einvoice_wizard);
    const bool commission = core::markOn(marks::commission_wizard);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 6, 12, 6);
    outer->setSpacing(4);
    outer->addWidget(framework::titleLabel(core::text(msg::outpadjTitle), this));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    outer->addLayout(grid, 1);
    // Each place function that returns a row gives the next free one, so a row added in one of
    // them moves the rest down by itself. Their order also sets the order of fields_.
    int row = placeBill(grid);
    row = placeTenders(grid, row);
    row = placeMember(grid, row);
    row = placeTaxAndBonus(grid, row, commission);
    row = placeEinvoice(grid, row, einvoice);
    placeNotes(grid, row);
    outer->addLayout(placeKeys(einvoice, commission));

    // Writes to every input, so it can only run once all the place functions have created their
    // widgets.
    clear();
    resize(1000, 700);
    start();
}

framework::Getkey* Outpadj::box(const char* name, const QString& caption, int maxLength)
{
    auto* g = new framework::Getkey(this);
    g->setObjectName(QLatin1String(name));
    g->setCaption(caption);
    g->setLabelWidth(72);
    g->text1()->setMaxLength(maxLength);
    g->text1()->setMinimumHeight(30);
    // Lets eventFilter see the focus arrive, which is how the keyboard key knows where to write.
    g->text1()->installEventFilter(this);
    return g;
}

framework::Getkey* Outpadj::amountBox(const char* name, const QString& caption)
{
    framework::Getkey* g = box(name, caption, 14);
    g->text1()->setValueKind(framework::ValueKind::Number);
    g->text1()->setAlignment(Qt::AlignRight);
    return g;
}

// The bill number with its load button, the date with its calendar, the time, the
// invoice number, the void mark and what the bill holds unchanged.
int Outpadj::placeBill(QGridLayout* grid)
{
    auto* top = new QHBoxLayout;
    // Kept out of fields_ because the number is the key the bill is found by, and save must not
    // write it as a column.
    tradeno_ = box("tradeno", QStringLiteral("銷貨單號"), kBillWidth);
    QPushButton* seek = makeButton("seekbtn", msg::codeSearch, this, 64);
    top->addWidget(tradeno_, 1);
    top->addWidget(seek);
    grid->addLayout(top, 0, 0);
    auto* dateRow = new QHBoxLayout;
    framework::Getkey* tradedate = box("tradedate", QStringLiteral("銷貨日期"), 10);
    tradedate->text1()->setValueKind(framework::ValueKind::Date);
    tradedate->text1()->setMinimumWidth(100);
    QPushButton* calendar = makeButton("calbtn", msg::chkrecpCalendar, this, 64);
    dateRow->addWidget(tradedate, 1);
    dateRow->addWidget(calendar);
    grid->addLayout(dateRow, 0, 1);
    framework::Getkey* tradetime = box("tradetime", QStringLiteral("銷貨時間"), 5);
    grid->addWidget(tradetime, 0, 2);
    fields_.push_back({"tradedate", Field::Date, tradedate});
    fields_.push_back({"tradetime", Field::Text, tradetime});

    framework::Getkey* recpno = box("recpno", QStringLiteral("發票號碼"), 10);
    grid->addWidget(recpno, 1, 0);
    fields_.push_back({"recpno", Field::Text, recpno});
    outmark_ = new QCheckBox(QStringLiteral("作　　廢"), this);
    outmark_->setObjectName(QStringLiteral("outmark"));
    outmark_->setToolTip(core::text(msg::adjCheckTip));
    grid->addWidget(outmark_, 1, 1);
    // This box has two uses in save: it is written as a column like the others, and it decides
    // whether the bill's cloud points go back.
    fields_.push_back({"outmark", Field::Check, outmark_});
    tamount_ = box("tamount", QStringLiteral("銷貨總計"), 14);
    // The total is not in fields_, so save checks the tenders against it but never writes it back.
    tamount_->text1()->setKeepReadOnly(true);
    grid->addWidget(tamount_, 1, 2);
    editdate_ = box("editdate", QStringLiteral("異動日期"), 10);
    editdate_->text1()->setKeepReadOnly(true);
    grid->addWidget(editdate_, 1, 3);

    connect(seek, &QPushButton::clicked, this, &Outpadj::load);
    connect(calendar, &QPushButton::clicked, this, [tradedate, this] {
        const QDate d = QDate::fromString(tradedate->text().trimmed(), Qt::ISODate);
        const QDate picked = input::pickDate(d, this);
        // An invalid date from the picker leaves the box as it was.
        if (picked.isValid())
            tradedate->setText(picked.toString(Qt::ISODate));
    });
    // The rows above took grid rows 0 and 1.
    return 2;
}

// The tenders four to a row, the settled discount beside them, and the card number.
int Outpadj::placeTenders(QGridLayout* grid, int row)
{
    QStringList other{QStringLiteral("其 他 一"), QStringLiteral("其 他 二"),
                      QStringLiteral("其 他 三")};
    const core::MarkPos names[] = {marks::tender_other1_name, marks::tender_other2_name,
                                   marks::tender_other3_name};
    for (int i = 0; i < 3; ++i) {
        const QString n = core::mark(names[i]);
        // A name mark that is blank or begins with "00" keeps the built-in caption; one holding
        // "Coupon" replaces it.
        if (!n.trimmed().isEmpty() && n.left(2) != u"00")
            other[i] = n.trimmed();
    }
    // The column text serves as both the object name and the SQL column, so it must match the
    // table's spelling. It is a string literal, which outlives this local array, so fields_ can go
    // on using it.
    const struct {
        const char* column;
        QString caption;
    } tenders[] = {{"cashpay", QStringLiteral("收現金額")},
                   {"discount", QStringLiteral("現金折讓")},
                   {"billpay", QStringLiteral("禮卷金額")},
                   {"pcardpay", QStringLiteral("預付卡額")},
                   {"crdpay", QStringLiteral("刷卡金額")},
                   {"othpay1", other[0]},
                   {"othpay2", other[1]},
                   {"othpay3", other[2]},
                   {"debtamt", QStringLiteral("簽帳金額")},
                   {"retcash", QStringLiteral("找零金額")},
                   {"moneypay", QStringLiteral("沖帳金額")}};
    int col = 0;
    // The eleven amounts fill rows of 4, 4 and 3, which leaves the last cell of the third row for
    // the settled discount.
    for (const auto& t : tenders) {
        framework::Getkey* g = amountBox(t.column, t.caption);
        grid->addWidget(g, row, col);
        fields_.push_back({t.column, Field::Amount, g});
        if (++col == 4) {
            col = 0;
            ++row;
        }
    }
    // Has no column of its own in the load or the save: it is left out of fields_, filled from
    // discount, and only compared with it.
    discount2_ = amountBox("discount2", QStringLiteral("沖帳折讓"));
    grid->addWidget(discount2_, row, col);
    ++row;
    framework::Getkey* crdno = box("crdno", QStringLiteral("信用卡號"), 20);
    grid->addWidget(crdno, row, 0);
    fields_.push_back({"crdno", Field::Text, crdno});
    return row + 1;
}

// The member with its search and name, the buyer's number and the tax.
int Outpadj::placeMember(QGridLayout* grid, int row)
{
    auto* memberRow = new QHBoxLayout;
    // This lookup box is not a plain Getkey from box(), so it gets its limits and event filter
    // here, and clear, load and save each handle it by name outside fields_.
    ctmno_ = new framework::Fgetkey(this);
    ctmno_->setObjectName(QStringLiteral("ctmno"));
    ctmno_->setCaption(QStringLiteral("客戶代號"));
    ctmno_->setLookup(QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("ctmn"),
                      QStringLiteral("seekctm"));
    ctmno_->text1()->setMaxLength(10);
    ctmno_->label1()->setFixedWidth(72);
    ctmno_->text1()->installEventFilter(this);
    ctmno_->text1()->setMinimumHeight(30);
    ctmno_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QPushButton* memberSearch = makeButton("ctmsearch", msg::codeSearch, this, 64);
    memberRow->addWidget(ctmno_, 1);
    memberRow->addWidget(memberSearch);
    grid->addLayout(memberRow, row, 0);
    ctmname_ = box("ctmname", QStringLiteral("客戶名稱"), 50);
    ctmname_->text1()->setKeepReadOnly(true);
    grid->addWidget(ctmname_, row, 1);
    framework::Getkey* idno = box("idno", QStringLiteral("統一編號"), 10);
    grid->addWidget(idno, row, 2);
    fields_.push_back({"idno", Field::Text, idno});
    framework::Getkey* tax = amountBox("tax", QStringLiteral("稅    金"));
    grid->addWidget(tax, row, 3);
    fields_.push_back({"tax", Field::Amount, tax});

    connect(memberSearch, &QPushButton::clicked, this, [this] {
        const QString answer =
            framework::openForm(QStringLiteral("ctmsfmt2"), {QString(10, u' ')}, this)
                .value_or(QString());
        // A blank answer, or none at all, keeps the member already shown.
        if (!answer.trimmed().isEmpty()) {
            ctmno_->setText(core::storedNumber(answer));
            showMemberName();
        }
    });
    connect(ctmno_->text1(), &framework::LookupBox::checked, this, [this] { showMemberName(); });
    return row + 1;
}

// The tax kind, and the commission's bonus and course kinds.
int Outpadj::placeTaxAndBonus(QGridLayout* grid, int row, bool commission)
{
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(new QLabel(QStringLiteral("加值稅別"), this));
    taxmark_ = new QButtonGroup(this);
    taxmark_->setExclusive(false); // 0 shows no option chosen
    int id = 1;
    for (const core::Message* m : {&msg::adjTaxAdded, &msg::adjTaxIncluded, &msg::adjTaxFree}) {
        auto* r = new QRadioButton(core::text(*m), this);
        r->setObjectName(QStringLiteral("taxmark%1").arg(id));
        // The ids 1, 2 and 3 are the values stored in taxmark, and invoiceLineTax tests for 1 and
        // 2, so the order of the three messages must not change.
        taxmark_->addButton(r, id++);
        taxRow->addWidget(r);
    }
    // With the group's exclusivity off, this handler clears the other options itself. Clicking the
    // chosen option sets it again, so a user cannot get back to 0 by clicking; that takes clear,
    // or a bill whose stored kind is not 1 to 3.
    connect(taxmark_, &QButtonGroup::idClicked, this, [this](int chosen) {
        for (QAbstractButton* b : taxmark_->buttons())
            b->setChecked(taxmark_->id(b) == chosen);
    });
    taxRow->addStretch(1);
    grid->addLayout(taxRow, row, 0, 1, 2);
    auto* bonusRow = new QHBoxLayout;
    framework::Getkey* bonkind = box("bonkind", QStringLiteral("獎金類別"), 30);
    QPushButton* bonusPick = makeButton("bonkindbtn", msg::codeSearch, this, 64);
    bonusRow->addWidget(bonkind, 1);
    bonusRow->addWidget(bonusPick);
    grid->addLayout(bonusRow, row, 2);
    fields_.push_back({"bonkind", Field::Text, bonkind});
    framework::Getkey* ckindno = box("ckindno", QStringLiteral("課程類別"), 30);
    grid->addWidget(ckindno, row, 3);
    fields_.push_back({"ckindno", Field::Text, ckindno});
    // Hiding the box does not take it out of fields_: its value is still loaded and written back,
    // so a bill saved where the commission is off keeps its bonus kind.
    bonkind->setVisible(commission);
    bonusPick->setVisible(commission);

    connect(bonusPick, &QPushButton::clicked, this, [this, bonkind] {
        if (const auto answer = framework::pickDistinctValue(session(), QStringLiteral("goods"),
                                                             QStringLiteral("kindno"),
                                                             QStringLiteral("lookkind"), this))
            bonkind->setText(answer->trimmed());
    });
    return row + 1;
}

// The e-invoice's own fields, shown only where e-invoices are issued.
int Outpadj::placeEinvoice(QGridLayout* grid, int row, bool einvoice)
{
    auto* einvoiceLabel = new QLabel(core::text(msg::adjEinvoice), this);
    QFont ef = einvoiceLabel->font();
    ef.setBold(true);
    einvoiceLabel->setFont(ef);
    grid->addWidget(einvoiceLabel, row, 0);
    std::vector<QWidget*> einvoiceWidgets{einvoiceLabel};
    // The width applies to the text fields only; the amount fields take the fixed length set in
    // amountBox.
    const struct {
        const char* column;
        const char* caption;
        Field::Kind kind;
        int width;
    } block[] = {
        {"tax3", "發票稅金", Field::Amount, 14},    {"saleamo", "應稅金額", Field::Amount, 14},
        {"freeamo", "免稅金額", Field::Amount, 14}, {"zeroamo", "零稅金額", Field::Amount, 14},
        {"carryid", "載具號碼", Field::Text, 10},   {"loveid", "愛 心 碼", Field::Text, 10}};
    // Starts at 1 because the heading holds column 0. Three fields finish this row and three go on
    // the next, which leaves col at 3 for the check boxes.
    int col = 1;
    for (const auto& b : block) {
        framework::Getkey* g = b.kind == Field::Amount
                                   ? amountBox(b.column, QString::fromUtf8(b.caption))
                                   : box(b.column, QString::fromUtf8(b.caption), b.width);
        grid->addWidget(g, row, col);
        fields_.push_back({b.column, b.kind, g});
        einvoiceWidgets.push_back(g);
        if (++col == 4) {
            col = 0;
            ++row;
        }
    }
    for (const auto& [column, caption] :
         {std::pair{"prtmark", "已列印"}, std::pair{"donamark", "捐贈"}}) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QLatin1String(column));
        c->setToolTip(core::text(msg::adjCheckTip));
        grid->addWidget(c, row, col++);
        fields_.push_back({column, Field::Check, c});
        einvoiceWidgets.push_back(c);
    }
    // Hidden inputs stay in fields_, so these columns are loaded and saved unchanged where
    // e-invoices are not issued.
    for (QWidget* w : einvoiceWidgets)
        w->setVisible(einvoice);
    return row + 1;
}

// The invoice's remark and the notes under the fields.
void Outpadj::placeNotes(QGridLayout* grid, int row)
{
    grid->addWidget(new QLabel(QStringLiteral("發票備註"), this), row, 0);
    rem_ = new QPlainTextEdit(this);
    rem_->setObjectName(QStringLiteral("rem"));
    rem_->setMaximumHeight(52);
    rem_->installEventFilter(this);
    grid->addWidget(rem_, row, 1, 1, 3);
    auto* notes = new QLabel(core::text(msg::adjNote1) + u'\n' + core::text(msg::adjNote2), this);
    notes->setObjectName(QStringLiteral("notes"));
    grid->addWidget(notes, row + 1, 0, 1, 4);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
}

// The keys along the foot: the keyboard, the invoice line and the staff split on the
// left, save, delete, clear and leave on the right.
QHBoxLayout* Outpadj::placeKeys(bool einvoice, bool commission)
{
    auto* buttons = new QHBoxLayout;
    QPushButton* keys = makeButton("keybtn", msg::chkrecpKeyboard, this);
    QPushButton* line = makeButton("linebtn", msg::adjInvoiceLine, this);
    QPushButton* split = makeButton("splitbtn", msg::adjStaffSplit, this);
    QPushButton* ok = makeButton("savebtn", msg::adjSave, this);
    QPushButton* del = makeButton("delbtn", msg::adjDelete, this);
    QPushButton* clr = makeButton("clearbtn", msg::adjClear, this);
    QPushButton* leave = makeButton("exitbtn", msg::adjLeave, this);
    line->setVisible(einvoice);
    split->setVisible(commission);
    buttons->addWidget(keys);
    buttons->addWidget(line);
    buttons->addWidget(split);
    buttons->addStretch(1);
    for (QPushButton* b : {ok, del, clr, leave})
        buttons->addWidget(b);

    connect(split, &QPushButton::clicked, this,
            [this] { framework::openForm(QStringLiteral("optsadj"), {billNumber()}, this); });
    connect(keys, &QPushButton::clicked, this, [this] {
        // Until a writable box has had the focus there is nothing to type into, and the key does
        // nothing.
        auto* edit = qobject_cast<QLineEdit*>(lastField_);
        if (!edit)
            return;
        const auto answer = input::kvkeyboard(edit->text(), false, this);
        edit->setText(answer ? answer->toString() : QString());
    });
    connect(line, &QPushButton::clicked, this, &Outpadj::addInvoiceLine);
    connect(ok, &QPushButton::clicked, this, &Outpadj::save);
    connect(del, &QPushButton::clicked, this, &Outpadj::remove);
    connect(clr, &QPushButton::clicked, this, &Outpadj::clear);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

// Finds only inputs entered in fields_; for the others, such as tamount or ctmno, the result is
// null.
QWidget* Outpadj::field(const char* column) const
{
    for (const Field& f : fields_)
        if (qstrcmp(f.column, column) == 0)
            return f.widget;
    return nullptr;
}

// Looks the button up by the object name given to makeButton, and gives null when no button has
// it.
QPushButton* Outpadj::button(const char* objectName) const
{
    return findChild<QPushButton*>(QLatin1String(objectName));
}

// Brings the typed number to one form, so "A123" becomes "A123" and six blanks, and an empty box
// gives ten blanks. loaded_ holds the same form, which lets the two be compared directly; the SQL
// parameters use the trimmed number.
QString Outpadj::billNumber() const
{
    return tradeno_->text().trimmed().left(kBillWidth).leftJustified(kBillWidth, u' ');
}

// A column missing from fields_, or one shown as a check box, gives an empty string, which amount
// then reads as zero. The names passed here must therefore match fields_ exactly.
QString Outpadj::textOf(const char* column) const
{
    if (auto* g = qobject_cast<framework::Getkey*>(field(column)))
        return g->text();
    return {};
}

// The tender check and the column values in save both come through here, so what is checked is
// also what is stored.
Decimal Outpadj::amount(const char* column) const
{
    return parsed(textOf(column)).round(amountDecimals_);
}

// load sets loaded_ and clear empties it, so after a save or a clear the bill has to be loaded
// again before it can be changed. Retyping the same number passes, blanks around it included.
bool Outpadj::isLoadedBill()
{
    // The values shown are those of the bill the last load took: a number typed or
    // changed since would write them onto another bill.
    if (!loaded_.isEmpty() && billNumber() == loaded_)
        return true;
    core::msgbox(core::text(msg::adjNotLoaded));
    return false;
}

// Without the cloud mark there is no server to reach and the answer is yes. With it, save and
// remove stop here, before their transaction, when the link cannot be opened.
bool Outpadj::linkUp()
{
    if (!core::markOn(marks::cloud_point_wizard))
        return true;
    // The link is opened only to see whether it can be; it goes out of scope on return, and the
    // sending later uses its own sender.
    sync::CloudLink link(core::links::cloudpointconn);
    if (link.open())
        return true;
    core::msgbox(core::text(msg::cloudOffline));
    return false;
}

// Must run after the commit, as the rows it sends are queued inside the transaction. A failure
// here changes only the message shown; the saved or deleted bill stays as it is. With no rows
// queued there is no message.
void Outpadj::sendPointsBack(int rows)
{
    if (rows == 0)
        return;
    db::Connection& c = session().connection();
    sync::OutboxSender::Result r;
    try {
        // Gives the connection id for rows of the points kind; any other kind, or an id not set,
        // gives -1.
        sync::OutboxSender sender(c, [](const QString& kind) {
            return kind == QLatin1String(sync::kOutboxPoints)
                       ? core::globals()._xcloudpointconnid.value_or(-1)
                       : -1;
        });
        r = sender.sendPending();
    } catch (const std::exception&) {
        // A throw leaves no usable result, so all the rows are counted as failed and the failure
        // message is shown.
        r.failed = rows;
    }
    // A row the server did not take stays queued and goes with the next send.
    core::msgbox(core::text(r.failed + r.waiting == 0 ? msg::adjCloudDone : msg::adjCloudFailed));
}

void Outpadj::showMemberName()
{
    // The member as the box holds it, a blank head kept (the box found the stored number).
    const QString code = core::storedNumber(ctmno_->text());
    QString name;
    // An empty code skips the query, and a number that is not found leaves the name empty, so the
    // name of the previous member never stays on the form.
    if (!code.isEmpty())
        if (const auto v = session().connection().scalar("SELECT ctmname FROM ctm WHERE ctmno = ?",
                                                         {code.toStdString()}))
            name = QString::fromStdString(db::asText(*v));
    ctmname_->setText(name);
}

// Gives 0 when no option is set, the same value load shows as no option chosen.
int Outpadj::taxKindChosen() const
{
    for (QAbstractButton* b : taxmark_->buttons())
        if (b->isChecked())
            return taxmark_->id(b);
    return 0;
}

// Only watches: the event always goes on to the base class. Read-only boxes are passed over, so
// the keyboard key cannot write into them.
bool Outpadj::eventFilter(QObject* watched, QEvent* e)
{
    // The field that last had the focus is the keyboard's.
    if (e->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && !box->isReadOnly())
            lastField_ = box;
    return Stdforms::eventFilter(watched, e);
}

void Outpadj::clear()
{
    tradeno_->setText(QString());
    // The casts are unchecked and trust the kind: Check must be entered with a QCheckBox, and
    // every other kind with a Getkey. The same holds in load and save.
    for (const Field& f : fields_) {
        if (f.kind == Field::Check)
            static_cast<QCheckBox*>(f.widget)->setChecked(false);
        else if (f.kind == Field::Amount)
            static_cast<framework::Getkey*>(f.widget)->setText(
                QString::fromStdString(Decimal().toString(amountDecimals_)));
        else
            static_cast<framework::Getkey*>(f.widget)->setText(QString());
    }
    for (framework::Getkey* g : {tamount_, discount2_})
        g->setText(QString::fromStdString(Decimal().toString(amountDecimals_)));
    editdate_->setText(QString());
    ctmno_->setText(QString());
    ctmname_->setText(QString());
    for (QAbstractButton* b : taxmark_->buttons())
        b->setChecked(false);
    rem_->setPlainText(QString());
    // From here save and remove refuse until a bill is loaded again.
    loaded_.clear();
}

void Outpadj::load()
{
    const QString bill = billNumber();
    db::Connection& c = session().connection();
    // Five fixed columns come first and the fields_ columns follow in list order. The values are
    // read back by position, so a sixth fixed column would also need the starting index below
    // raised from 5.
    std::string columns = "tamount, editdate, ctmno, taxmark, rem";
    for (const Field& f : fields_)
        columns += std::string(", ") + f.column;
    auto cur = c.query("SELECT " + columns + " FROM outp WHERE tradeno = ?",
                       {bill.trimmed().toStdString()});
    if (!cur->next()) {
        core::msgbox(core::text(msg::adjNoBill));
        // loaded_ and the other boxes keep the earlier bill, but the emptied number no longer
        // matches loaded_, so that bill cannot be saved by mistake.
        tradeno_->setText(QString());
        tradeno_->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto amountText = [this](const db::Value& v) {
        return QString::fromStdString(db::asDecimal(v).toString(amountDecimals_));
    };
    tamount_->setText(amountText(cur->value(0)));
    editdate_->setText(dayText(QString::fromStdString(db::asText(cur->value(1)))));
    ctmno_->setText(QString::fromStdString(db::asText(cur->value(2))));
    const int kind = int(db::asInt(cur->value(3)));
    // A stored kind outside 1 to 3 matches no id and unchecks all three.
    for (QAbstractButton* b : taxmark_->buttons())
        b->setChecked(taxmark_->id(b) == kind);
    rem_->setPlainText(QString::fromStdString(db::asText(cur->value(4))));
    int i = 5;
    for (const Field& f : fields_) {
        // The index has to advance once for every field, whatever its kind, or the later columns
        // would land in the wrong boxes.
        const db::Value v = cur->value(i++);
        if (f.kind == Field::Check)
            static_cast<QCheckBox*>(f.widget)->setChecked(db::asInt(v) == 1);
        else if (f.kind == Field::Amount)
            static_cast<framework::Getkey*>(f.widget)->setText(amountText(v));
        else
            static_cast<framework::Getkey*>(f.widget)->setText(
                QString::fromStdString(db::asText(v)));
    }
    // Comes after the loop, which fills discount, and makes the two discounts equal so that an
    // untouched bill passes that check.
    discount2_->setText(textOf("discount"));
    showMemberName();
    // Set last, when all the boxes show this bill. It takes the number read at the start, the one
    // the query used.
    loaded_ = bill;
}

void Outpadj::save()
{
    if (!isLoadedBill())
        return;
    Tenders t;
    t.cashpay = amount("cashpay");
    t.discount = amount("discount");
    t.billpay = amount("billpay");
    t.pcardpay = amount("pcardpay");
    t.crdpay = amount("crdpay");
    t.othpay1 = amount("othpay1");
    t.othpay2 = amount("othpay2");
    t.othpay3 = amount("othpay3");
    t.debtamt = amount("debtamt");
    t.retcash = amount("retcash");
    t.moneypay = amount("moneypay");
    // The total and the settled discount are not in fields_, so amount cannot find them; they are
    // parsed and rounded here in the same way.
    t.tamount = parsed(tamount_->text()).round(amountDecimals_);
    t.discount2 = parsed(discount2_->text()).round(amountDecimals_);
    if (const core::Message* fault = tenderFault(t)) {
        core::msgbox(core::text(*fault));
        return;
    }
    // A buyer number the e-invoice platform would refuse is refused here, by the rule of
    // the bill's date.
    const QString buyer = textOf("idno").trimmed();
    const QDate billDate = QDate::fromString(textOf("tradedate").trimmed(), Qt::ISODate);
    if (!buyer.isEmpty() && !core::chkBusinessNo(buyer, billDate)) {
        core::msgbox(core::text(msg::adjBadBuyerNo));
        return;
    }
    // Asked after the checks that need no network, so a typing fault is reported even while the
    // link is down.
    if (!linkUp())
        return;

    db::Connection& c = session().connection();
    // Taken from loaded_, so the update goes to the bill that was read.
    const std::string bill = loaded_.trimmed().toStdString();
    const bool cloud = core::markOn(marks::cloud_point_wizard);
    const bool voidNow = outmark_->isChecked();
    int queued = 0;
    try {
        if (cloud)
            database::ensureSysTables(c); // the outbox, attached outside the transaction
        db::SaveTransaction tx(c);
        // Values are bound by position: these five, then fields_ in order, then the bill number
        // for the WHERE. A column added to the text needs its value added at the same place.
        std::string sets = "taxmark = ?, rem = ?, ctmno = ?, stmark = ?, editdate = ?";
        std::vector<db::Value> values;
        values.emplace_back(std::int64_t(taxKindChosen()));
        values.emplace_back(rem_->toPlainText().toStdString());
        values.emplace_back(core::storedNumber(ctmno_->text()).toStdString());
        values.emplace_back(std::int64_t(voidNow ? 1 : 0));
        // The date of change is today's date from the globals; the read-only box is not read.
        values.emplace_back(core::globals()._xtoday.toString(Qt::ISODate).toStdString());
        for (const Field& f : fields_) {
            sets += std::string(", ") + f.column + " = ?";
            if (f.kind == Field::Check)
                values.emplace_back(std::int64_t(static_cast<QCheckBox*>(f.widget)->isChecked()));
            else if (f.kind == Field::Amount)
                values.emplace_back(amount(f.column));
            else if (f.kind == Field::Date) {
                // Text that is not a valid ISO date is stored as an empty string, and the bill's
                // lines below are treated alike.
                const QDate d = QDate::fromString(textOf(f.column).trimmed(), Qt::ISODate);
                values.emplace_back(d.isValid() ? d.toString(Qt::ISODate).toStdString() : "");
            } else
                values.emplace_back(textOf(f.column).trimmed().toStdString());
        }
        // A bill newly marked void gives its cloud points back; the stored mark is read
        // under the row's lock, so two workstations never both take them.
        c.exec("UPDATE outp SET outmark = outmark WHERE tradeno = ?", {bill});
        // Has to be read before the main update writes outmark. Points go back only when the
        // stored mark is not yet 1 and the box is ticked: saving a void bill a second time queues
        // nothing, nor does unticking the box.
        const auto stored = c.scalar("SELECT outmark FROM outp WHERE tradeno = ?", {bill});
        if (cloud && voidNow && stored && db::asInt(*stored) != 1)
            queued = queueCloudPointsBack(c, loaded_);
        values.emplace_back(bill);
        c.exec("UPDATE outp SET " + sets + " WHERE tradeno = ?", values);
        const QDate day = QDate::fromString(textOf("tradedate").trimmed(), Qt::ISODate);
        // The lines carry their own copy of the member and the date, so they are updated with the
        // bill and stay in step with it.
        c.exec("UPDATE opitem SET ctmno = ?, tradedate = ? WHERE tradeno = ?",
               {core::storedNumber(ctmno_->text()).toStdString(),
                day.isValid() ? day.toString(Qt::ISODate).toStdString() : "", bill});
        tx.commit();
    } catch (const std::exception&) {
        // The form and loaded_ are left as they are, so the user can try again without typing the
        // changes anew.
        core::msgbox(core::text(msg::adjSaveFailed));
        return;
    }
    // Sent only now, because a failed save must not give points back.
    sendPointsBack(queued);
    clear();
}

void Outpadj::remove()
{
    if (!isLoadedBill())
        return;
    db::Connection& c = session().connection();
    const std::string bill = loaded_.trimmed().toStdString();
    QString recpno, stno;
    int outmark = 0;
    {
        // The inner scope ends the cursor before the invoice question and the transaction that
        // follow.
        auto cur = c.query("SELECT recpno, stno, outmark FROM outp WHERE tradeno = ?", {bill});
        if (!cur->next()) {
            core::msgbox(core::text(msg::adjNoBill));
            clear();
            return;
        }
        recpno = QString::fromStdString(db::asText(cur->value(0))).trimmed();
        stno = QString::fromStdString(db::asText(cur->value(1)));
        outmark = int(db::asInt(cur->value(2)));
    }
    // A void bill had its stock put back by the void, and its record is what the
    // e-invoice cancel message is written from.
    if (outmark == 1) {
        core::msgbox(core::text(msg::adjDeleteVoid));
        return;
    }
    // Only the answer 6 goes on to delete a bill that has an invoice number; any other answer
    // clears the form and leaves the bill stored.
    if (!recpno.isEmpty() && core::msgbox(core::text(msg::adjHasInvoice)) != 6) {
        clear();
        return;
    }
    if (!linkUp())
        return;
    int queued = 0;
    try {
        if (core::markOn(marks::cloud_point_wizard))
            database::ensureSysTables(c);
        db::SaveTransaction tx(c);
        // The bill's row first: its lock keeps a second delete or a void waiting.
        if (c.exec("UPDATE outp SET outmark = outmark WHERE tradeno = ? AND outmark <> 1",
                   {bill}) == 0) {
            // No row changed means that the bill was voided or deleted after the first read, for
            // instance while the question above stood open. The test is repeated here because the
            // first one ran without a lock.
            tx.rollback();
            core::msgbox(core::text(msg::adjDeleteVoid));
            return;
        }
        if (core::markOn(marks::cloud_point_wizard))
            queued = queueCloudPointsBack(c, loaded_);
        // The goods and quantities are copied out first, since the stock step needs them after the
        // rows are gone. The scope also ends the cursor before the deletes run on the same
        // connection.
        std::vector<std::pair<QString, Decimal>> lines;
        {
            auto cur = c.query("SELECT goodno, tradeqty FROM opitem WHERE tradeno = ? ORDER BY "
                               "line_no",
                               {bill});
            while (cur->next())
                lines.emplace_back(QString::fromStdString(db::asText(cur->value(0))),
                                   db::asDecimal(cur->value(1)));
        }
        c.exec("DELETE FROM outp WHERE tradeno = ?", {bill});
        c.exec("DELETE FROM opitem WHERE tradeno = ?", {bill});
        c.exec("DELETE FROM opitems WHERE tradeno = ?", {bill});
        // Runs inside the transaction, so the stock changes and the deletion are committed
        // together or not at all.
        for (const auto& [goodno, qty] : lines)
            ledger::changeStock(c, stno, goodno, qty, false);
        tx.commit();
    } catch (const std::exception&) {
        // Here, unlike after a failed save, the form is cleared, so the bill must be loaded again
        // before another try.
        core::msgbox(core::text(msg::adjDeleteFailed));
        clear();
        return;
    }
    sendPointsBack(queued);
    clear();
}

void Outpadj::addInvoiceLine()
{
    db::Connection& c = session().connection();
    const std::string bill = billNumber().trimmed().toStdString();
    Decimal rate, a, exrate;
    QString curtype;
    {
        auto cur =
            c.query("SELECT taxrate, amount, exrate, curtype FROM outp WHERE tradeno = ?", {bill});
        if (!cur->next()) {
            core::msgbox(core::text(msg::adjNoBill));
            return;
        }
        rate = db::asDecimal(cur->value(0));
        a = db::asDecimal(cur->value(1));
        exrate = db::asDecimal(cur->value(2));
        curtype = QString::fromStdString(db::asText(cur->value(3)));
    }
    const QString goods =
        framework::openForm(QStringLiteral("chogood"), {QString()}, this).value_or(QString());
    // Tested after the goods form has closed, so lines added by another workstation while it stood
    // open are seen too. A bill with any line is left alone, because the new one always takes line
    // number 1.
    if (c.scalar("SELECT 1 FROM opitem WHERE tradeno = ?", {bill})) {
        core::msgbox(core::text(msg::adjLinesExist));
        return;
    }
    if (goods.trimmed().isEmpty())
        return;
    // The amount and rate come from the stored bill; the tax kind and whether there is a buyer
    // number come from the form.
    const LineTax t = invoiceLineTax(taxKindChosen(), !textOf("idno").trimmed().isEmpty(), a, rate,
                                     digits(marks::price_decimals), amountDecimals_);
    const QDate day = QDate::fromString(textOf("tradedate").trimmed(), Qt::ISODate);
    try {
        // One line stands for the whole bill: quantity 1 at discount rate 100, with the bill's
        // amount as both price and line amount. A bill of 1050 gets saleprice 1050 and gamount
        // 1050. The literals in VALUES take no parameter, so the bound values must follow the
        // question marks, not the column list.
        c.exec("INSERT INTO opitem (tradeno, line_no, pkno, tradedate, ctmno, goodno, tradeqty, "
               "wtradeqty, discrate, saleprice, gamount, tax2price, dtype, taxamt, exrate, "
               "curtype, taxrate) VALUES (?, 1, 1, ?, ?, ?, 1, 1, 100, ?, ?, ?, '', ?, ?, ?, ?)",
               {bill, day.isValid() ? day.toString(Qt::ISODate).toStdString() : "",
                core::storedNumber(ctmno_->text()).toStdString(), goods.trimmed().toStdString(), a,
                a, t.tax2price, t.taxamt, exrate, curtype.toStdString(), rate});
    } catch (const std::exception&) {
        core::msgbox(core::text(msg::adjLineFailed));
        return;
    }
    core::msgbox(core::text(msg::adjLineAdded));
}

// The name must equal the one the constructor gives to Stdforms, since forms are opened by name.
void registerOutpadj()
{
    framework::registerFormClass<Outpadj>(QStringLiteral("outpadj"));
}

} // namespace memberpos::invoice
