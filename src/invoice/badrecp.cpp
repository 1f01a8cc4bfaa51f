/*
 * Lists one day's sales and prepaid receipts and voids the one picked. query() rebuilds a work
 * table from the local outp and, when the prepaid service is switched on, from st_preout on the
 * server; tradechk records the source of each row. pick() copies a row's number and kind, and
 * voidPicked() uses the kind to choose between voidReceipt(), which works on the server, and
 * voidSale(). Where electronic invoices are on, a second dialog first collects date, time and
 * reason and passes them back as one tab-separated string. Both query() and voidPicked() stop when
 * a server link in use cannot be opened.
 */
#include "invoice/badrecp.h"

#include "core/accounts.h"
#include "core/central_settings.h"
#include "core/globals.h"
#include "core/markon.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "core/tempfile.h"
#include "framework/desktophelpers.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "input/messages.h"
#include "invoice/form_helpers.h"
#include "invoice/messages.h"
#include "invoice/settings_positions.h"
#include "platform/db/insertrow.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"
#include "platform/text/rocdate.h"
#include "sync/balances.h"
#include "sync/cloudlink.h"
#include "sync/outbox.h"
#include "sync/settings_positions.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace memberpos::invoice {

namespace {

using forms::dateOf;
using forms::isoText;

using text::Decimal;
namespace marks = core::marks;

constexpr int kRightsRow = 15;

// These names are repeated in the INSERT and insertRow of query(), in the grid columns and in
// pick(), so a renamed field must change in all of them.
const std::vector<db::FieldDef>& workFields()
{
    using db::FieldType;
    static const std::vector<db::FieldDef> fields{{"tradeno", FieldType::Char, 10, 0},
                                                  {"recpno", FieldType::Char, 10, 0},
                                                  {"taxamount", FieldType::Numeric, 14, 4},
                                                  {"tradechk", FieldType::Numeric, 1, 0}};
    return fields;
}

QPushButton* makeButton(const char* name, const core::Message& caption, QWidget* parent,
                        int width = 110)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(width, 44);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field would
    // then press one of them. Switched off, a stray Enter cannot start a void.
    b->setAutoDefault(false);
    QFont f = b->font();
    f.setPixelSize(16);
    b->setFont(f);
    return b;
}

framework::Getkey* field(const char* name, const core::Message& caption, QWidget* parent)
{
    auto* g = new framework::Getkey(parent);
    g->setObjectName(QLatin1String(name));
    g->setCaption(core::text(caption));
    g->setLabelWidth(90);
    g->text1()->setMinimumWidth(160);
    g->text1()->setMinimumHeight(36);
    QFont f = g->font();
    f.setPixelSize(16);
    g->setFont(f);
    return g;
}

} // namespace

// --- the void form ----------------------------------------------------------------------

Badrecp::Badrecp(QWidget* parent, const QVariantList& args)
    : WorkTableScreen(QStringLiteral("badrecp"), parent)
{
    QVBoxLayout* outer = forms::titledLayout(this, msg::badrecpTitle);

    auto* top = new QHBoxLayout;
    date_ = field("xtradedate", msg::badrecpDate, this);
    date_->text1()->setValueKind(framework::ValueKind::Date);
    QPushButton* calendar = makeButton("dateimage", msg::chkrecpCalendar, this, 64);
    top->addWidget(date_);
    top->addWidget(calendar);
    top->addStretch(1);
    outer->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(36);
    grid_->horizontalHeader()->setStretchLastSection(true);
    QFont gf = grid_->font();
    gf.setPixelSize(16);
    grid_->setFont(gf);
    left->addWidget(grid_, 1);
    auto* nav = new QHBoxLayout;
    QPushButton* first = makeButton("firstimage", input::msg::barFirst, this, 64);
    QPushButton* pageUp = makeButton("pageupimage", msg::pageUp, this, 64);
    QPushButton* pageDown = makeButton("pagedownimage", msg::pageDown, this, 64);
    QPushButton* last = makeButton("lastimage", input::msg::barLast, this, 64);
    for (QPushButton* b : {first, pageUp, pageDown, last})
        nav->addWidget(b);
    nav->addStretch(1);
    left->addLayout(nav);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* billCaption = new QLabel(core::text(msg::badrecpBill), this);
    right->addWidget(billCaption);
    bill_ = new QLineEdit(this);
    bill_->setObjectName(QStringLiteral("txtTradeno"));
    bill_->setReadOnly(true);
    bill_->setMinimumHeight(40);
    QFont bf = bill_->font();
    bf.setPixelSize(16);
    bill_->setFont(bf);
    right->addWidget(bill_);
    right->addSpacing(12);
    query_ = makeButton("cmdQuery", msg::badrecpQuery, this, 150);
    QPushButton* voidBtn = makeButton("cmdVoid", msg::badrecpVoid, this, 150);
    QPushButton* leave = makeButton("cmdLeave", msg::badrecpLeave, this, 150);
    for (QPushButton* b : {query_, voidBtn, leave})
        right->addWidget(b);
    right->addStretch(1);
    body->addLayout(right);
    outer->addLayout(body, 1);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    QPushButton* keys = makeButton("keybtn", msg::chkrecpKeyboard, this, 64);
    QPushButton* teach = makeButton("teachbtn", msg::badrecpTeach, this, 64);
    QPushButton* help = makeButton("helpbtn", msg::chkrecpHelp, this, 64);
    adjust_ = makeButton("adjbtn", msg::badrecpAdjust, this, 64);
    QPushButton* close = makeButton("closebtn", msg::badrecpClose, this, 64);
    for (QPushButton* b : {keys, teach, help, adjust_, close}) {
        // Tapping a button of this bar leaves the keyboard focus in the field or grid that had it.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
    }
    outer->addLayout(bar);

    connect(calendar, &QPushButton::clicked, this,
            [this] { date_->setText(isoText(input::pickDate(dateOf(date_->text()), this))); });
    connectMoveButtons(first, pageUp, pageDown, last, 36);
    // A double click also sends clicked first, so pick() runs again for the same row and just
    // copies the same values.
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { pick(i.row()); });
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { pick(i.row()); });
    connect(query_, &QPushButton::clicked, this, &Badrecp::query);
    connect(voidBtn, &QPushButton::clicked, this, &Badrecp::voidPicked);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::badrecpHelpCaption)}, this);
    });
    connect(teach, &QPushButton::clicked, this, [] {
        framework::openUrlOnDesktop(
            QUrl::fromLocalFile(QDir(core::workDir()).filePath(QStringLiteral("swf/badrecp.htm"))));
    });
    connect(keys, &QPushButton::clicked, this, &Badrecp::keyboard);
    connect(adjust_, &QPushButton::clicked, this,
            [this] { framework::openForm(QStringLiteral("scr_badrecp"), {}, this); });

    // The constructor makes the work table but does not fill it: rows arrive with query(), run by
    // its button or at the end of a void.
    date_->setText(isoText(core::globals()._xtoday));
    newWorkTable();
    resize(900, 600);
    start();
    pUserright = core::formOwnRights({kRightsRow, args.size() >= 2, true});
    // The rights positions count from 1 and mid() from 0, hence the minus 1. Only an explicit "0"
    // hides the button; a rights string too short for the position gives an empty text, and the
    // button stays visible.
    query_->setVisible(pUserright.mid(framework::kRightQuery - 1, 1) != u"0");
    adjust_->setVisible(input::adjustKeysShown() &&
                        pUserright.mid(framework::kRightAdjust - 1, 1) != u"0");
}

// The unchecked cast holds because showWorkTable() hands showModel() a ViewRowsModel. Giving the
// grid a model of another class would break it. The result can be null, which pick() tests for.
framework::ViewRowsModel* Badrecp::model() const
{
    return static_cast<framework::ViewRowsModel*>(gridModel());
}

void Badrecp::newWorkTable()
{
    WorkTableScreen::newWorkTable(workFields());
}

// Builds a new model over the current work table, so it has to run after the table was renewed and
// filled. tradechk is not among the columns shown, yet pick() reads it from the row.
void Badrecp::showWorkTable()
{
    using framework::PickColumn;
    const QList<PickColumn> columns{
        {QStringLiteral("tradeno"), core::text(msg::badrecpColBill), 150},
        {QStringLiteral("recpno"), core::text(msg::badrecpColRecp), 150},
        forms::amountColumn(core::text(msg::badrecpColAmount), 150)};
    showModel(new framework::ViewRowsModel(framework::scratchRows(session().connection(), work_),
                                           columns),
              columns);
}

// A block whose switch is off is skipped, so a counter that uses neither service passes without
// any connection. The first link that fails shows the message and ends the check.
bool Badrecp::linksUp()
{
    // Each query and each void opens its links anew: the list and the void go by what the
    // server says now.
    for (const core::LinkBlock* block :
         {&core::links::cloudpointconn, &core::links::cloudpreconn}) {
        if (!core::markOn(block->wizard))
            continue;
        sync::CloudLink link(*block);
        if (!link.open()) {
            core::msgbox(core::text(msg::cloudOffline));
            return false;
        }
    }
    return true;
}

void Badrecp::query()
{
    // The table is renewed before the links are tested, so after a failure the grid shows an empty
    // list and not the rows of the day asked for before. Each early return below still calls
    // showWorkTable(), as the grid must follow the new table.
    newWorkTable();
    const QDate day = dateOf(date_->text());
    const QString dept = core::markText(marks::dept_code);
    if (!linksUp()) {
        showWorkTable();
        return;
    }
    db::Connection& c = session().connection();
    const std::string table = c.dialect().quoteIdent(work_);
    // The literal 1 marks the row as a local sale in tradechk. The table name is joined into the
    // text because SQL cannot bind a name, which is why it was quoted above; the date is bound.
    c.exec("INSERT INTO " + table +
               " (tradeno, recpno, taxamount, tradechk) SELECT tradeno, recpno, taxamount, 1 "
               "FROM outp WHERE outmark <> 1 AND tradedate = ? ORDER BY tradeno",
           {isoText(day).toStdString()});
    if (core::markOn(marks::cloud_prepaid_wizard)) {
        const int h = core::globals()._xcloudcpreconnid.value_or(-1);
        // The server gets the day without dashes, unlike the local query. NULL has to be tested by
        // itself: in SQL "outmark <> 1" is not true for NULL, and receipts without a mark would
        // drop out of the list.
        const auto r = odbc::runStatement(
            h,
            QStringLiteral("SELECT cashino, recpno, preamt FROM st_preout WHERE datadate = ? AND "
                           "deptno = ? AND (outmark IS NULL OR outmark <> 1) ORDER BY cashino"),
            {day.toString(QStringLiteral("yyyyMMdd")), dept});
        // The sales were inserted before this read, so when it fails they are still listed, only
        // without the receipts.
        if (!r.ok) {
            core::msgbox(core::text(msg::channelFailed));
            showWorkTable();
            return;
        }
        // The receipt's cashino goes into the tradeno column, so the number picked from such a row
        // is the key voidReceipt() searches by. An amount that cannot be read as a number is
        // listed as 0.
        for (const QVariantList& row : r.rows)
            db::insertRow(c, work_,
                          {{"tradeno", row.value(0).toString().trimmed().toStdString()},
                           {"recpno", row.value(1).toString().trimmed().toStdString()},
                           {"taxamount", sync::serverNumber(row.value(2)).value_or(Decimal())},
                           {"tradechk", std::int64_t{3}}});
    }
    showWorkTable();
    if (rows() > 0)
        grid_->setCurrentIndex(gridModel()->index(0, 0));
}

void Badrecp::pick(int row)
{
    // There is no model before the first query, and the row may be -1 from an invalid index.
    if (!model() || row < 0 || row >= rows())
        return;
    const framework::PickRow r = model()->rowAt(row);
    bill_->setText(r.text("tradeno").trimmed());
    // The kind must come from the same row as the number above: it alone decides whether that
    // number is looked up as a sale or as a receipt.
    kind_ = int(db::asInt(r.value("tradechk")));
}

void Badrecp::voidPicked()
{
    // Number and kind are copied before any dialog opens, so the void works on what was picked
    // when the button was pressed.
    const QString number = bill_->text().trimmed();
    const int kind = kind_;
    // This comes before the number is even looked at, so a link that is down also holds up the
    // void of a purely local sale.
    if (!linksUp())
        return;
    if (number.isEmpty()) {
        core::msgbox(core::text(msg::noDocumentPicked));
        return;
    }
    VoidData data;
    if (core::markOn(marks::einvoice_wizard)) {
        // A cancelled dialog, an invalid date, a blank time and a blank reason all end here with
        // the same message, before anything is written. With electronic invoices off the question
        // is skipped and data keeps its default values.
        const auto answer = askVoidData(number, this);
        if (!answer || !answer->date.isValid() || answer->time.trimmed().isEmpty() ||
            answer->reason.trimmed().isEmpty()) {
            core::msgbox(core::text(msg::voidDataMissing));
            return;
        }
        data = *answer;
    }
    const QDate day = dateOf(date_->text());
    if (kind == kPrepaidReceipt) {
        voidReceipt(number);
    } else {
        db::Connection& c = session().connection();
        VoidResult result;
        // An exception from the void ends in one message, and the day is read again so that the
        // list shows what the tables now hold.
        try {
            result = voidSale(c, number, data, core::globals()._xtoday);
        } catch (const std::exception&) {
            core::msgbox(core::text(msg::voidFailed));
            query();
            return;
        }
        switch (result.outcome) {
        case VoidOutcome::NotFound:
            core::msgbox(core::text(msg::voidNotFound));
            break;
        case VoidOutcome::AlreadyVoid:
            core::msgbox(core::text(msg::alreadyVoid));
            break;
        case VoidOutcome::HasReturns:
            core::msgbox(core::text(msg::voidHasReturns));
            break;
        case VoidOutcome::Voided: {
            // Without queued rows there is nothing for the servers, and no sender is made.
            if (result.outboxRows > 0) {
                // The server's share goes now; a row the server does not take stays queued
                // for the next send.
                try {
                    const auto& g = core::globals();
                    // Maps the kind of a queued row to its connection: points go over the point
                    // link, every other kind over the prepaid link, and -1 stands for a connection
                    // that is not there.
                    sync::OutboxSender sender(c, [&g](const QString& kind) {
                        const auto& h = kind == QLatin1String(sync::kOutboxPoints)
                                            ? g._xcloudpointconnid
                                            : g._xcloudcpreconnid;
                        return h.value_or(-1);
                    });
                    // An exception from sending is swallowed on purpose: the sale is already void
                    // by now, so the steps after it and the closing message must still run.
                    sender.sendPending();
                } catch (const std::exception&) {
                }
            }
            // The chip card form opens only when the card service is on, both other settings are
            // exactly '0' and the sale had moved points. The sign is turned round to take back
            // what the sale gave: 12.5 points earned are passed as "-12.500".
            if (core::markOn(marks::chip_card_wizard) &&
                core::markChar(marks::counter_card_machine) == u'0' &&
                core::markChar(marks::void_restores_chip) == u'0' && !result.addpoint.isZero())
                framework::openForm(QStringLiteral("disppoint2"),
                                    {QString::fromStdString((-result.addpoint).toString(3)),
                                     result.vipno, QString()},
                                    this);
            core::msgbox(core::text(msg::voidDone));
            break;
        }
        }
    }
    date_->setText(isoText(day));
    // The number is kept across the new query and put back, so the cashier still sees which
    // document was handled after it has left the list.
    const QString shown = bill_->text();
    query();
    bill_->setText(shown);
}

// Voids a prepaid receipt on the server: it reads the customer, amount and mark, refuses a receipt
// that is missing or already void, then takes the amount off the customer's balance and marks the
// receipt. Every outcome is reported by a message from here; the caller gets no result.
void Badrecp::voidReceipt(const QString& cashino)
{
    const int h = core::globals()._xcloudcpreconnid.value_or(-1);
    const auto r = odbc::runStatement(
        h, QStringLiteral("SELECT ctmno, preamt, outmark FROM st_preout WHERE cashino = ?"),
        {cashino});
    if (!r.ok) {
        core::msgbox(core::text(msg::channelFailed));
        return;
    }
    if (r.rows.empty()) {
        core::msgbox(core::text(msg::voidNotFound));
        return;
    }
    // A NULL mark converts to 0 and so counts as not void, in line with the condition used for the
    // list.
    if (r.rows.front().value(2).toInt() == 1) {
        core::msgbox(core::text(msg::alreadyVoid));
        return;
    }
    const int decimals = std::max(0, core::markChar(marks::amount_decimals).digitValue());
    // The amount is bound as text and cast to DECIMAL by the server, so the subtraction is done in
    // decimals. With two decimals an amount of 500 goes out as "500.00" and brings a balance of
    // 1200 down to 700.
    const QString amount = QString::fromStdString(
        sync::serverNumber(r.rows.front().value(1)).value_or(Decimal()).toString(decimals));
    const QString ctmno = r.rows.front().value(0).toString();
    // The balance and the receipt's mark in one server transaction: the receipt is void
    // exactly when its amount has left the balance.
    bool ok = odbc::setManualTransactions(h, true);
    if (ok) {
        // The balance is kept per customer and currency, so both belong in the condition; with
        // ctmno alone, balances in other currencies would drop as well.
        ok = odbc::runStatement(h,
                                QStringLiteral("UPDATE st_cprepay SET prepay = prepay - CAST(? AS "
                                               "DECIMAL(18,4)) WHERE ctmno = ? AND curtype = ?"),
                                {amount, ctmno, core::mark(marks::base_currency).trimmed()})
                 .ok;
        // The mark is tested again inside the UPDATE because the check above ran before the
        // transaction. When two workstations void the same receipt, the later one changes 0 rows
        // and learns of it that way. If the balance update failed, this statement is not sent at
        // all.
        const auto mark =
            ok ? odbc::runStatement(h,
                                    QStringLiteral("UPDATE st_preout SET outmark = 1 WHERE "
                                                   "cashino = ? AND (outmark IS NULL OR outmark "
                                                   "<> 1)"),
                                    {cashino})
               : odbc::StatementResult{};
        if (ok && mark.ok && mark.rowsAffected == 0) {
            // Voided meanwhile by another workstation: its balance moved already.
            odbc::setManualTransactions(h, false);
            core::msgbox(core::text(msg::alreadyVoid));
            return;
        }
        // The && chain reaches the commit only when both updates succeeded, and a failed commit
        // turns the outcome into a failure too.
        ok = ok && mark.ok && odbc::commitLink(h);
        // The connection is the shared one from the globals, and the SELECT of the next query runs
        // on it, so manual mode must not stay on.
        odbc::setManualTransactions(h, false);
    }
    core::msgbox(core::text(ok ? msg::voidDone : msg::channelFailed));
}

void Badrecp::keyboard()
{
    // Only the date takes the on-screen keyboard.
    QLineEdit* box = date_->text1();
    const auto answer = input::kvkeyboard(box->text().trimmed(), false, this);
    // Without an answer from the keyboard the date stays as it was.
    if (answer)
        box->setText(answer->toString());
}

// --- the void-data dialog ---------------------------------------------------------------

Brecprem::Brecprem(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("brecprem"), parent)
{
    QVBoxLayout* outer = forms::titledLayout(this, msg::brecpremTitle, {16, 8, 16, 12});
    framework::Getkey* bill = field("txtTradeno", msg::badrecpColBill, this);
    bill->setText(args.value(0).toString().trimmed());
    bill->text1()->setKeepReadOnly(true);
    outer->addWidget(bill);
    auto* dateRow = new QHBoxLayout;
    date_ = field("txtBrecpdate", msg::brecpremDate, this);
    date_->text1()->setValueKind(framework::ValueKind::Date);
    date_->setText(isoText(core::globals()._xtoday));
    QPushButton* calendar = makeButton("dateimage", msg::chkrecpCalendar, this, 64);
    dateRow->addWidget(date_, 1);
    dateRow->addWidget(calendar);
    outer->addLayout(dateRow);
    time_ = field("txtBtime", msg::brecpremTime, this);
    // Eight characters hold a full HH:mm:ss, the form in which eventFilter() enters the clock
    // time.
    time_->text1()->setMaxLength(8);
    outer->addWidget(time_);
    reason_ = field("txtBadrem", msg::brecpremReason, this);
    reason_->text1()->setMaxLength(50);
    reason_->text1()->setMinimumWidth(360);
    reason_->text1()->phraseProps().penablephrase = true;
    outer->addWidget(reason_);
    // The filter notes which of the three fields was entered last, for the keyboard button, and
    // fills in the time. The read-only bill number is left out, so the keyboard never writes to
    // it.
    for (framework::Getkey* g : {date_, time_, reason_})
        g->text1()->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* keys = makeButton("keybtn", msg::chkrecpKeyboard, this, 80);
    QPushButton* ok = makeButton("cmdOk", msg::ok, this, 100);
    QPushButton* cancel = makeButton("cmdCancel", msg::cancel, this, 100);
    for (QPushButton* b : {keys, ok, cancel})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    connect(calendar, &QPushButton::clicked, this,
            [this] { date_->setText(isoText(input::pickDate(dateOf(date_->text()), this))); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // The bill keeps hours and minutes; a blank time is left to the void's own check.
        const QString typed = time_->text().trimmed();
        // Both forms are accepted, "9:05" as well as "14:30:25", and leave as "09:05" and "14:30".
        // "25:00" fits neither, so the message appears and the dialog stays open with the text
        // selected.
        QTime time = QTime::fromString(typed, QStringLiteral("H:mm"));
        if (!time.isValid())
            time = QTime::fromString(typed, QStringLiteral("H:mm:ss"));
        if (!typed.isEmpty() && !time.isValid()) {
            core::msgbox(core::text(msg::voidTimeInvalid));
            time_->text1()->setFocus(Qt::OtherFocusReason);
            time_->text1()->selectAll();
            return;
        }
        // The answer of the form: date, time and reason, parted by tabs in the order askVoidData()
        // reads them. A blank time still leaves its empty place between two tabs, so the reason
        // stays the third part.
        pkeyvalue = isoText(dateOf(date_->text())) + u'\t' +
                    (time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString()) + u'\t' +
                    reason_->text().trimmed();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        // An empty answer is how askVoidData() recognises a cancelled dialog.
        pkeyvalue.clear();
        reject();
    });
    connect(keys, &QPushButton::clicked, this, [this] {
        // The keyboard button can take the focus itself, so the field to fill is the remembered
        // one and not the focused one. Before any of the three was entered the reason is used.
        auto* box = qobject_cast<QLineEdit*>(lastField_);
        if (!box)
            box = reason_->text1();
        const auto answer = input::kvkeyboard(box->text(), false, this);
        if (answer)
            box->setText(answer->toString());
    });
    setFixedSize(620, 340);
    start();
}

// Only watches the events and passes each one on to the base class, so the fields keep their
// normal focus behaviour. The clock is entered only into a blank time field; a time already typed
// survives leaving and coming back.
bool Brecprem::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        lastField_ = qobject_cast<QWidget*>(watched);
        if (QLineEdit* box = time_->text1(); watched == box && time_->text().trimmed().isEmpty()) {
            time_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
            // Selected once the tap has placed the caret, so a time typed next replaces the
            // clock's instead of meeting a full field.
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus())
                    box->selectAll();
            });
        }
    }
    return Stdforms::eventFilter(watched, e);
}

// Gives nothing when the dialog was cancelled. Otherwise value() supplies an empty text for a part
// that is absent, and an unreadable date becomes an invalid QDate; voidPicked() checks all three
// before it uses them.
std::optional<VoidData> askVoidData(const QString& tradeno, QWidget* parent)
{
    const auto answer = framework::openForm(QStringLiteral("brecprem"), {tradeno}, parent);
    if (!answer || answer->isEmpty())
        return std::nullopt;
    const QStringList parts = answer->split(u'\t');
    return VoidData{QDate::fromString(parts.value(0), Qt::ISODate), parts.value(1), parts.value(2)};
}

// Must run before the screens are opened, since they are reached by name: askVoidData() opens
// "brecprem" and the adjust button "scr_badrecp". The names here and in those calls have to stay
// the same.
void registerVoidForms()
{
    framework::registerFormClass<Badrecp>(QStringLiteral("badrecp"));
    framework::registerFormClass<Brecprem>(QStringLiteral("brecprem"));
    input::registerAdjustWindow({QStringLiteral("scr_badrecp"), false, {}});
}

} // namespace memberpos::invoice
