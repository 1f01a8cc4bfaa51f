/*
 * Takes an advance payment from a member and credits it to the member's balance on the central
 * server. The constructor builds the boxes and fills in the member, and recompute() keeps the
 * shown total in step with the two amounts, while the captions of the two toggles hold the print
 * choices. save() reads the boxes afresh and works in a fixed order: checks, receipt number, then
 * the receipt row in st_preout and the balance in st_cprepay under one transaction, and last the
 * prints. A refused check leaves the window open with what was typed.
 */
#include "instalments/getpremoney.h"

#include "core/central_settings.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "input/keypadvars.h"
#include "input/touchwidgets.h"
#include "instalments/counter_window.h"
#include "instalments/messages.h"
#include "instalments/prepaid_prints.h"
#include "instalments/settings_positions.h"
#include "ledger/prepaid.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/device/kvmscom.h"
#include "platform/odbc/link.h"
#include "sale/checkout_messages.h"
#include "sale/checkout_rules.h"
#include "sale/salerules.h"
#include "sale/settings_positions.h"
#include "sync/settings_positions.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace memberpos::instalments {

namespace marks = core::marks;
using text::Decimal;

namespace {

// save() pads the member number with blanks to this width, and cuts a longer one, for the server's
// tables: "A12" becomes "A12" and seven blanks.
constexpr int kMemberWidth = 10;

// A mark counts as on at the character '1' alone; a blank or another digit is off.
bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

// A blank or non-numeric mark gives 0 from toInt(), so amounts then have no decimal places.
int amountDecimals()
{
    return core::mark(marks::amount_decimals).trimmed().toInt();
}

// Rounds before it prints, both to the places of the mark, so the text never shows more digits
// than the amount that save() rounds the same way.
QString amountText(const Decimal& d)
{
    return QString::fromStdString(d.round(amountDecimals()).toString(amountDecimals()));
}

// A blank box is zero, so a receipt may have cash without a bonus. Text that cannot be parsed
// gives nullopt instead, which lets save() refuse it rather than store it as zero.
std::optional<Decimal> typed(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return Decimal();
    return Decimal::parse(t.toStdString());
}

// One statement of the save; false when the server refused it.
bool run(int h, const QString& sql, const QVariantList& params)
{
    return odbc::runStatement(h, sql, params).ok;
}

} // namespace

// Everything is built and filled before Stdforms::start(), and the cash box takes the focus last,
// so typing can begin there at once.
Getpremoney::Getpremoney(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("getpremoney"), parent),
      kvmscom_(std::make_unique<device::Kvmscom>(core::workDir()))
{
    frameOverCounter(this, QStringLiteral("預收收款處理視窗"), 18);
    db::Connection& c = session().connection();

    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(core::text(msg::prepaidTitle), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: #1b4f8a;"));
    top->addWidget(title);

    // Boxes that cannot be edited also refuse the focus, so that the Tab key and a touch lead to
    // the editable ones.
    const auto box = [this](const char* name, bool editable) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumSize(240, 44);
        if (!editable) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    ctmno = box("ctmno", false);
    ctmname = box("ctmname", false);
    balance = box("balance", false);
    balance->setEnabled(false);
    cashpay = box("cashpay", true);
    subpay = box("subpay", true);
    total = box("total", false);
    total->setEnabled(false);
    idno = box("idno", true);
    idno->setMaxLength(16);
    // Allows an optional minus, up to 12 digits and up to 4 decimals. A blank box passes too and
    // reads as zero; a minus can be typed here and is refused in save().
    const auto* amounts = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,12}(\\.\\d{0,4})?")), this);
    for (QLineEdit* e : {balance, cashpay, subpay, total})
        e->setAlignment(Qt::AlignRight);
    // Both amounts start as a formatted zero, and the event filter lets the window see when the
    // focus leaves them.
    for (QLineEdit* e : {cashpay, subpay}) {
        e->setValidator(amounts);
        e->setText(amountText(Decimal()));
        e->installEventFilter(this);
    }
    cashpayKeypad = touchkit::image(this, "cashpaykeypad", "numkeyboard.png", msg::keyboard);
    subpayKeypad = touchkit::image(this, "subpaykeypad", "numkeyboard.png", msg::keyboard);
    idnoKeypad = touchkit::image(this, "idnokeypad", "numkeyboard.png", msg::keyboard);

    // The member as the member table holds it: a blank head is part of the number.
    const QString member = core::storedNumber(args.value(0).toString());
    ctmno->setText(member);
    if (!member.isEmpty()) {
        // A number that is not on file leaves the name box blank; save() looks the member up again
        // and refuses it there.
        const auto name =
            c.scalar("SELECT ctmname FROM ctm WHERE ctmno = ?", {db::Value{member.toStdString()}});
        if (name)
            ctmname->setText(QString::fromStdString(db::asText(*name)).trimmed());
    }
    // Without an answer the box stays empty, which keeps an unknown balance apart from a balance
    // of zero.
    if (const std::optional<Decimal> b = ledger::getctmpreout(member))
        balance->setText(amountText(*b));
    recompute();

    touchkit::CaptionedRows fields(this);
    fields.add("會員代號", ctmno);
    fields.add("會員名稱", ctmname);
    fields.add("預收餘額", balance);
    fields.add("預收金額", cashpay, cashpayKeypad);
    fields.add("贈送金額", subpay, subpayKeypad);
    fields.add("合計預收", total);
    fields.add("統一編號", idno, idnoKeypad);
    top->addLayout(fields.grid());
    top->addStretch(1);

    // Auto-default is off so that Enter in an amount box does not press one of the buttons.
    const auto button = [this](const char* name, const core::Message& caption) {
        auto* b = new QPushButton(core::text(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumSize(110, 52);
        return b;
    };
    // The caption is the state of the toggle: invoiceWanted() compares it with the message text,
    // so a changed caption must be changed there too. The mark sets the first caption and also
    // decides whether the button is shown.
    invoiceToggle =
        button("invoicetoggle", on(marks::invoice_wizard) ? msg::printInvoice : msg::noInvoice);
    invoiceToggle->setVisible(on(marks::invoice_wizard));
    receiptToggle = button("receipttoggle", msg::printReceipt);
    okButton = button("okbtn", msg::prepaidOk);
    cancelButton = button("cancelbtn", msg::prepaidCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(invoiceToggle);
    buttons->addWidget(receiptToggle);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);

    // Any caption other than `yes` turns into `yes`, so a toggle always lands on one of its two
    // texts.
    const auto toggle = [](QPushButton* b, const core::Message& yes, const core::Message& no) {
        b->setText(b->text() == core::text(yes) ? core::text(no) : core::text(yes));
    };
    connect(invoiceToggle, &QPushButton::clicked, this,
            [this, toggle] { toggle(invoiceToggle, msg::printInvoice, msg::noInvoice); });
    connect(receiptToggle, &QPushButton::clicked, this,
            [this, toggle] { toggle(receiptToggle, msg::printReceipt, msg::noReceipt); });
    connect(cashpayKeypad, &QToolButton::clicked, this, [this] { amountKeypad(cashpay); });
    connect(subpayKeypad, &QToolButton::clicked, this, [this] { amountKeypad(subpay); });
    // The keypad form gets a pointer to the local `vars` and leaves its answer there, so it is
    // read after openForm() returns. A blank answer keeps the number already in the box.
    connect(idnoKeypad, &QToolButton::clicked, this, [this] {
        input::KeypadVars vars;
        framework::openForm(QStringLiteral("idnoadd3"), {QVariant::fromValue(&vars)}, this);
        if (!vars.cIdno.trimmed().isEmpty())
            idno->setText(vars.cIdno.trimmed());
        idno->setFocus();
    });
    // The total follows every keystroke (leaving a field shows it as well).
    for (QLineEdit* e : {cashpay, subpay})
        connect(e, &QLineEdit::textEdited, this, [this] { recompute(); });
    connect(okButton, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });

    pboxport = prepaidDrawerPort();
    setFixedSize(560, 600);
    Stdforms::start({});
    cashpay->setFocus();
}

Getpremoney::~Getpremoney() = default;

// Watches the two amount boxes for the loss of focus. The event is passed on in every case, so the
// box still handles it itself.
bool Getpremoney::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && (watched == cashpay || watched == subpay))
        recompute();
    return Stdforms::eventFilter(watched, e);
}

// Text that does not parse counts as zero here, because this is display only; save() refuses such
// text. Amounts of 1000 and 100 show 1100.
void Getpremoney::recompute()
{
    const Decimal sum = typed(cashpay).value_or(Decimal()) + typed(subpay).value_or(Decimal());
    total->setText(amountText(sum));
}

// Hands the chosen box to the price keypad. A zero answer is taken as no entry and leaves the box
// as it was.
void Getpremoney::amountKeypad(QLineEdit* field)
{
    input::KeypadVars vars;
    framework::openForm(QStringLiteral("priceadd3"), {QVariant::fromValue(&vars), 110, 515}, this);
    if (vars.nPrice.isZero())
        return;
    // setText() does not emit textEdited, so the total has to be recomputed by hand after it.
    field->setText(amountText(vars.nPrice));
    recompute();
    field->setFocus();
    field->end(false);
}

// The mark is tested as well as the caption, so a hidden toggle can never ask for an invoice.
bool Getpremoney::invoiceWanted() const
{
    return on(marks::invoice_wizard) && invoiceToggle->text() == core::text(msg::printInvoice);
}

bool Getpremoney::receiptWanted() const
{
    return receiptToggle->text() == core::text(msg::printReceipt);
}

// Nothing is written before the last check has passed. Up to the server transaction each failure
// returns and leaves the window open for another try; after it the window closes, since a second
// OK could credit the member twice.
void Getpremoney::save()
{
    db::Connection& c = session().connection();
    recompute();
    const QString member = core::storedNumber(ctmno->text());
    const std::optional<Decimal> money = typed(cashpay);
    const std::optional<Decimal> bonus = typed(subpay);
    // Returns void, so that `return refuse(...)` shows the message and leaves save() in one
    // statement.
    const auto refuse = [](const core::Message& m) { core::msgbox(core::text(m)); };

    // What would store a receipt wrongly is refused before anything is taken: without
    // the central server the money would be recorded nowhere; a receipt needs a member
    // the shop knows, and amounts that credit the balance.
    if (!on(marks::cloud_prepaid_wizard))
        return refuse(msg::prepaidNeedsCloud);
    if (member.isEmpty())
        return refuse(msg::prepaidNoMember);
    if (!c.scalar("SELECT 1 FROM ctm WHERE ctmno = ?", {db::Value{member.toStdString()}}))
        return refuse(msg::prepaidUnknownMember);
    if (!money || !bonus || money->sign() < 0 || bonus->sign() < 0) {
        cashpay->setFocus();
        return refuse(msg::prepaidNegative);
    }
    // Two numbering modes are served here: '0' draws the number with the prefix mark, '2' with the
    // short code mark. Any other mode is refused before a number is drawn.
    const QChar numbering = core::markChar(marks::prepaid_no_mode);
    if (numbering != u'0' && numbering != u'2')
        return refuse(msg::prepaidTypedNumbers);

    const int dec = amountDecimals();
    // Each part is rounded before they are added, so that the stored parts always sum to the
    // stored total. Without decimals, 10.4 and 10.4 are stored as 10 and 10 with a total of 20;
    // rounding the raw sum of 20.8 would give 21.
    const Decimal cash = money->round(dec);
    const Decimal sub = bonus->round(dec);
    const Decimal sum = (cash + sub).round(dec);
    // The clock is read once, so the stored date, the stored time and the month checked against
    // the roll agree even around midnight.
    const QDateTime now = sale::counterNow();
    const QString date = now.date().toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.time().toString(QStringLiteral("HH:mm"));
    // The query, the receipt row and the balance row all use this padded form; a different form in
    // one of them could miss the member's row.
    const QString ctmno10 = member.leftJustified(kMemberWidth, u' ', true);
    const QString currency = core::mark(marks::base_currency).trimmed();
    // An earlier try in the same window may have ended in a refusal, so the numbers for the prints
    // start empty and are set again after the commit.
    pcashino.clear();
    ptradeno.clear();

    // The link is opened before a receipt number is drawn, so a server that cannot be reached
    // costs no number.
    const int h = core::openLinkBlock(core::links::cloudpreconn);
    if (h <= 0)
        return refuse(msg::linkDown);

    if (on(marks::invoice_wizard)) {
        // Also when no invoice is wanted: the roll must be able to number one.
        const std::optional<sale::RollRow> roll = sale::readRollRow(c, sale::currentRollSerial());
        if (!roll)
            return refuse(msg::rollMissing);
        if (!sale::rollServesMonth(*roll, now.date()))
            return refuse(sale::msg::rollNotThisMonth);
        // The two checks below see rfixmark as 0 whatever the roll holds; the month check above
        // used the row as it was read.
        sale::RollRow bothTracks = *roll;
        bothTracks.rfixmark = 0;
        if (sale::rollMisconfigured(bothTracks))
            return refuse(sale::msg::rollConfig);
        if (sale::rollUsedUp(bothTracks))
            return refuse(sale::msg::rollUsedUp);
    }

    // Taken before anything is stored: a later failure leaves a gap.
    const QString cashino =
        numbering == u'0' ? core::getbotno(c, QStringLiteral("seqno"), QStringLiteral("preoseqno"),
                                           core::mark(marks::prepaid_no_prefix), u'1')
                          : core::getbotnom(c, QStringLiteral("seqno"), QStringLiteral("preoseqno"),
                                            core::mark(marks::prepaid_short_code), u'1');
    // No number means nothing to store under: the save ends here and the window stays open.
    if (cashino.trimmed().isEmpty())
        return;

    // Finds out whether the member already has a balance row in this currency, which decides
    // between insert and update below. A failed query must not pass for an empty answer, so `ok`
    // is tested first.
    const auto existing = odbc::runStatement(
        h, QStringLiteral("SELECT prepay FROM st_cprepay WHERE ctmno = ? AND curtype = ?"),
        {ctmno10, currency}, 1);
    if (!existing.ok)
        return refuse(msg::channelFailed);

    // Amounts travel as decimal text and are cast on the server, so no binary floating point can
    // change a digit.
    const QString amount = [&](const Decimal& d) {
        return QString::fromStdString(d.toString(dec));
    }(sum);
    // From here the statements belong to one transaction. If the switch fails, `stored` is false
    // and none of the writes below is run.
    bool stored = odbc::setManualTransactions(h, true);
    // preamt holds cash and bonus together, while the last parameter, taxamount, is the cash
    // alone: 1000 paid with a bonus of 100 stores 1100 and 1000.
    stored =
        stored &&
        run(h,
            QStringLiteral("INSERT INTO st_preout (cashino, ctmno, curtype, preamt, datadate, "
                           "cashpay, subpay, salesno, tradetime, deptno, ctmidno, taxamount) "
                           "VALUES (?, ?, ?, CAST(? AS DECIMAL(14,4)), ?, "
                           "CAST(? AS DECIMAL(14,4)), CAST(? AS DECIMAL(14,4)), ?, ?, ?, ?, "
                           "CAST(? AS DECIMAL(14,4)))"),
            {cashino, ctmno10, currency, amount, date, QString::fromStdString(cash.toString(dec)),
             QString::fromStdString(sub.toString(dec)), core::globals()._xnowuser.trimmed(), time,
             core::mark(marks::dept_code).trimmed(), idno->text().trimmed(),
             QString::fromStdString(cash.toString(dec))});
    // Adds to the value the server holds at that moment instead of writing a sum made from the
    // balance box, so a change made meanwhile elsewhere is not lost. A null balance counts as
    // zero.
    const QString update =
        QStringLiteral("UPDATE st_cprepay SET prepay = coalesce(prepay, 0) + "
                       "CAST(? AS DECIMAL(18,4)) WHERE ctmno = ? AND curtype = ?");
    if (stored && existing.rows.empty()) {
        // Another workstation may insert the member's first row meanwhile; the server's key
        // keeps it single. PostgreSQL then adds to that row in the same statement (a failed
        // statement would end its transaction); SQL Server keeps its transaction after the
        // key's refusal, which under a savepoint becomes the relative update.
        const QString insert =
            QStringLiteral("INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES (?, ?, "
                           "CAST(? AS DECIMAL(18,4)))");
        if (odbc::serverKind(h) == odbc::ServerKind::PostgreSql) {
            // EXCLUDED.prepay is the amount this insert brought: if another workstation has just
            // stored 500, a receipt of 1100 leaves 1600.
            stored = run(h,
                         insert + QStringLiteral(" ON CONFLICT (ctmno, curtype) DO UPDATE SET "
                                                 "prepay = coalesce(st_cprepay.prepay, 0) + "
                                                 "EXCLUDED.prepay"),
                         {ctmno10, currency, amount});
        } else {
            stored = run(h, QStringLiteral("SAVE TRANSACTION firstrow"), {});
            // Going back to the savepoint undoes the insert alone and keeps the receipt row. When
            // the insert failed for another reason than the key, the update finds no row, `stored`
            // becomes false and the whole transaction is undone.
            if (stored && !run(h, insert, {ctmno10, currency, amount})) {
                run(h, QStringLiteral("ROLLBACK TRANSACTION firstrow"), {});
                stored =
                    odbc::runStatement(h, update, {amount, ctmno10, currency}).rowsAffected == 1;
            }
        }
    } else if (stored) {
        // Exactly one row must change; if the row has vanished since the query, the receipt is
        // rolled back with it.
        stored = odbc::runStatement(h, update, {amount, ctmno10, currency}).rowsAffected == 1;
    }
    // A failed commit is treated like a failed statement and leads to the rollback.
    stored = stored && odbc::commitLink(h);
    if (!stored)
        odbc::rollbackLink(h);
    // Done on success and failure alike. In ODBC, turning automatic commit on again commits an
    // open transaction, so the rollback has to come before this.
    odbc::setManualTransactions(h, false);
    if (!stored) {
        refuse(msg::prepaidFailed);
        accept();
        return;
    }

    // The prints come after the commit, so that no paper is given out for a receipt that was
    // rolled back.
    if (invoiceWanted()) {
        openPrepaidDrawer(*kvmscom_, pboxport);
        pcashino = cashino;
        // The first of the two printer marks wins when both are on; with neither on, no invoice is
        // printed.
        if (on(marks::inv2_printer_on))
            printPrepaidRollInvoice(c, *kvmscom_, pcashino);
        else if (on(marks::inv3_printer_on))
            printPrepaidStandardInvoice(c, *kvmscom_, pcashino);
    }
    if (receiptWanted()) {
        ptradeno = cashino;
        printPrepaidReceipt(c, ptradeno);
    }
    accept();
}

// Makes the window available to framework::openForm() under the name the constructor also gives to
// Stdforms.
void registerGetpremoney()
{
    framework::registerFormClass<Getpremoney>(QStringLiteral("getpremoney"));
}

} // namespace memberpos::instalments
