// The save of a sale and the store-value and deduct-points keys.
//
// The save writes the whole bill in one transaction: header, lines, stock, points,
// staff shares, booking, the member's last top-up date, instalments, the numbers it
// takes (the bill number, generated card numbers) and the rows for the central server's
// outbox. Dialogs come before it, devices and prints after it. The counters' file locks
// are taken before the transaction begins, in the fixed order of ledger::lockOrder, and
// held until it has ended, so a save that fails or is killed uses no number. When any
// write fails, everything is rolled back, the open sale is put back as it was before the
// save (lines, tenders and all) and the cashier is told why, so the sale can be saved
// again. Once the commit has succeeded the bill is stored: a step after it that fails is
// told with the bill's number, and the screen goes on to the next sale; the stored sale is
// never saved a second time. A commit whose answer was lost is looked up first.
#include "counter/output4.h"

#include "core/capital.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/markon.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "counter/messages.h"
#include "counter/settings_positions.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/linekeys.h"
#include "input/tiles.h"
#include "invoice/settings_positions.h"
#include "ledger/billno.h"
#include "ledger/billrules.h"
#include "ledger/numbers.h"
#include "ledger/points.h"
#include "ledger/savecheck.h"
#include "ledger/stock.h"
#include "masters/goods.h"
#include "platform/db/view.h"
#include "platform/odbc/link.h"
#include "platform/text/big5.h"
#include "sale/afterprint.h"
#include "sale/afterprint_receipt.h"
#include "sale/billno.h"
#include "sale/messages.h"
#include "sale/sale_save.h"
#include "sale/sale_store.h"
#include "sale/save_rules.h"
#include "sale/settings_positions.h"
#include "sync/balances.h"
#include "sync/outbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTime>

#include <map>
#include <optional>
#include <stdexcept>

namespace memberpos::counter {

namespace marks = core::marks;
using db::Value;
using text::Decimal;

namespace {

QString numberText(Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

QString causeOf(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
        switch (d->kind()) {
        case db::DbError::Kind::Unique:
            return core::text(msg::causeDuplicate);
        case db::DbError::Kind::Busy:
            return core::text(msg::causeBusy);
        case db::DbError::Kind::Conflict:
            return core::text(msg::causeConflict);
        default:
            break;
        }
    }
    return QString::fromUtf8(e.what());
}

std::string padded(const QString& s, int width)
{
    return text::big5Cut(s.toStdString(), std::size_t(width));
}

} // namespace

void Output4::connectSaveKeys()
{
    connect(storeValueKey_, &QAbstractButton::clicked, this, [this] { pointsOnlyKey(false); });
    connect(deductKey_, &QAbstractButton::clicked, this, [this] { pointsOnlyKey(true); });
    saveHooks.receipt = [this] {
        sale::printReceipts(QString::fromStdString(header().text("tradeno")), printContext());
    };
    saveHooks.drawer = [this] { drawerKey_->click(); };
    // The invoice is printed from the stored bill, which the header still holds until the
    // next sale starts.
    saveHooks.invoice = [this] {
        sale::printInvoice(QString::fromStdString(header().text("tradeno")), printContext());
    };
    // The print key acts on the open sale only; whatever it took shows on the form even
    // when it stopped part-way.
    input::TouchKey* print = printKey_;
    connect(print, &QAbstractButton::clicked, this, [this] {
        sale::PrintKeySale sale{header(), lines()};
        sale.adding = pcondflag() == framework::kAdding;
        sale.editing = pcondflag() == framework::kEditing;
        sale.taxKind = sale::invoiceTaxmark(sale_->taxKind);
        sale.date = sale_->billDate();
        sale.total = Decimal::parse(totalBox_->text().trimmed().remove(u',').toStdString())
                         .value_or(Decimal());
        sale.showBillNumber = [this](const QString& number) { billNoBox_->setText(number); };
        sale::prnbtn(sale, printContext());
        showHeader();
    });
    const auto enablePrint = [print](int state) {
        print->setEnabled(state == framework::kAdding || state == framework::kEditing);
    };
    connect(this, &Stdforms::condflagChanged, print, enablePrint);
    enablePrint(pcondflag());
    saveHooks.dispret = [this](const QString& tradeno, bool up) {
        framework::openForm(QStringLiteral("dispret"), {tradeno, up}, this);
    };
    saveHooks.dispret2 = [this](const QString& tradeno, bool up) {
        framework::openForm(QStringLiteral("dispret2"), {tradeno, up}, this);
    };
}

sale::PrintContext Output4::printContext()
{
    sale::PrintContext ctx;
    ctx.connection = &session().connection();
    ctx.serial = kvmscom_.get();
    ctx.serialPort = pcomport;
    ctx.rollModel = pmachtype;
    ctx.pointsLinkUp = pconnectpmk();
    ctx.showPoints = &pshowpoint;
    if (const auto chip = Decimal::parse(chipPointsBox_->text().trimmed().toStdString()))
        ctx.chipPoints = *chip;
    return ctx;
}

void Output4::saveLog(const QString& mark, const QString& remark)
{
    core::insertlog(windowTitle(), billNoBox_->text(), QStringLiteral("savebtn"), mark, {}, {},
                    core::logBackEnd(), remark);
}

QString Output4::latestCourseClass(const QString& ctmno)
{
    auto cur = session().connection().query(
        "SELECT g.ckindno FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
        "JOIN goods g ON g.goodno = i.goodno "
        "WHERE i.ctmno = ? AND g.ckindno <> '' AND o.outmark = 0 "
        "ORDER BY i.tradedate DESC, i.tradeno DESC, i.line_no DESC",
        {core::storedNumber(ctmno).toStdString()});
    return cur->next() ? QString::fromStdString(db::asText(cur->value(0))) : QString();
}

bool Output4::saveChecks()
{
    db::Connection& c = session().connection();
    if (ledger::billCounterTable(core::markChar(marks::sale_no_mode)).isEmpty()) {
        if (const auto problem = sale::typedBillNumberProblem(c, sale_->typedNumber)) {
            core::msgbox(core::text(*problem == sale::TypedNumberProblem::Blank
                                        ? msg::typedNumberBlank
                                        : msg::typedNumberStored));
            return false;
        }
    }
    // Deducting points asks for the member's course class first.
    const QChar courseCheck = core::markChar(marks::course_class_check);
    if (courseCheck >= u'1' && courseCheck <= u'9') {
        bool deducts = false;
        for (int i = 0; i < opitem_->rowCount() && !deducts; ++i) {
            const masters::GoodsLookup g = masters::goodsByCode(c, sale_->lineText(i, "goodno"));
            deducts = g.status == masters::GoodsFound::Found && g.row.pointtype == 3;
        }
        if (deducts && latestCourseClass(core::storedNumber(sale_->memberNo)).isEmpty()) {
            const bool stop = courseCheck != u'1';
            const core::Message& m =
                stop ? msg::courseClassMissingStop : msg::courseClassMissingSale;
            saveLog({}, QString::fromUtf8(m.zh).mid(2));
            core::msgbox(core::text(m));
            if (stop)
                return false;
        }
    }
    return true;
}

void Output4::courseClassOfMember()
{
    saveLog({}, QStringLiteral("判斷處理課程類別"));
    if (core::markOn(marks::installment_wizard) && core::markOn(marks::counter_course_class)) {
        saveLog({}, QStringLiteral("判斷處理課程類別開始"));
        const QString found = latestCourseClass(core::storedNumber(sale_->memberNo));
        saveLog({}, QStringLiteral("抓到課程類別:") + found);
        if (!found.isEmpty()) {
            saveLog({}, QStringLiteral("填入主檔開始"));
            setHeader("ckindno", found.toStdString());
            saveLog({}, QStringLiteral("填入主檔結束"));
        }
        saveLog({}, QStringLiteral("判斷處理課程類別結束"));
    }
    saveLog({}, QStringLiteral("結束判斷處理課程類別"));
}

std::optional<sale::InstalmentPlan> Output4::askInstalments(bool bonusFromFirstLine)
{
    // The instalment dialog adds its plan to the save; cancelled, the save goes on. It
    // answers the plan as a JSON object: {"instpay": {field: value, ...}, "instpitem":
    // [{field: value, ...}, ...]}, fields by their names in the tables.
    const Decimal other1 = sale_->tender(sale::TenderKind::Other1);
    if (!core::markOn(marks::installment_wizard) ||
        !core::markOn(marks::counter_installment_input) || other1.isZero())
        return std::nullopt;
    // The line the lines stand at: the first one when the bonus kind came from it, its
    // goods as the goods table holds it.
    const QString lineGoods = bonusFromFirstLine ? sale_->lineText(0, "goodno") : QString();
    const auto answer =
        framework::openForm(QStringLiteral("outinstpay"),
                            {core::storedNumber(sale_->memberNo), core::storedNumber(lineGoods),
                             QString::fromStdString(other1.toString(amountDec_))},
                            this);
    if (!answer)
        return std::nullopt;
    return sale::instalmentPlanOf(session().connection(), *answer);
}

bool Output4::savebtn()
{
    db::Connection& c = session().connection();
    saveLog(QStringLiteral("START"));
    const auto end = [this](bool stored) {
        // A stored bill stays stored whatever the refresh meets.
        try {
            xbrowse1_->refresh();
            showHeader();
        } catch (const std::exception& e) {
            if (!stored)
                throw;
            // Told once a save: a step before may have said so already.
            saveLog(QStringLiteral("AFTER"), QString::fromUtf8(e.what()));
            if (!afterFailed_)
                storedStepFailed(lastStored_, msg::stepRefresh, e);
        }
        saveLog(QStringLiteral("End"));
        return stored;
    };
    // A stored sale still on the screen (its next sale could not be set up) is never saved
    // a second time: the next sale is set up instead.
    if (!storedOnScreen_.isEmpty()) {
        const QString number = storedOnScreen_;
        if (setUpNextSale(number, true))
            core::msgbox(core::text(msg::storedNotAgain).arg(number));
        return end(false);
    }

    sale::Sale& sale = *sale_;
    sale.decimals = {qtyDec_, priceDec_, amountDec_};
    // The member as the sale's header holds it.
    sale.memberNo =
        core::storedNumber(QString::fromStdString(padded(sale.headerText("ctmno"), 10)));
    sale.pointsMode = ppttype;
    sale.pointsLinkUp = pconnectpmk();
    sale.instalments.reset();
    const QString vipno = QString::fromStdString(outp_->text("vipno"));
    const Decimal salePoints = db::asDecimal(outp_->value("addpoint"));
    const QDate billDate = sale.billDate();

    // A save before whose commit answer was lost: the store says first whether it holds
    // it, and a stored sale goes on as stored instead of being saved again.
    if (unconfirmed_) {
        try {
            const bool stored = ledger::saveStored(c, unconfirmed_->token);
            const QString tradeno = unconfirmed_->tradeno;
            unconfirmed_.reset();
            if (stored) {
                billNoBox_->setText(tradeno);
                return end(afterStored(tradeno, vipno, salePoints, billDate));
            }
        } catch (const ledger::SaveUnconfirmed& e) {
            core::msgbox(QString::fromUtf8(e.what()));
            return end(false);
        }
    }
    if (!saveChecks())
        return end(false);

    const sale::Sale::Snapshot before = sale.snapshot();
    QString tradeno;
    try {
        sale::GoodsCache goods(c);
        const sale::Sale::Prepared prepared = sale.prepareForSave(std::ref(goods));
        if (core::markOn(marks::zero_sale_invoice) && sale.headerNumber("tamount").isZero())
            decision_.printChoice = sale::PrintChoice::NoPrint;
        courseClassOfMember();
        sale.instalments = askInstalments(prepared.bonusFromFirstLine);
        tradeno = sale::storeSale(c, sale, decision_);
    } catch (const std::exception& e) {
        // Nothing was stored (or, its commit answer lost, the store could not say yet) and
        // the locks are given up: the sale goes back on the screen as it was, and the
        // cashier is told why.
        sale.restore(before);
        billNoBox_->setText(before.typedNumber.trimmed());
        const auto* refused = dynamic_cast<const sale::SaleRefused*>(&e);
        if (const auto* unconfirmed = dynamic_cast<const sale::SaleUnconfirmed*>(&e)) {
            unconfirmed_ = Unconfirmed{unconfirmed->token, unconfirmed->tradeno};
            saveLog(QStringLiteral("UNCONFIRMED"), unconfirmed->tradeno);
            core::msgbox(QString::fromUtf8(e.what()));
            return end(false);
        }
        saveLog(QStringLiteral("REVERT"), refused ? QString() : causeOf(e));
        if (refused && !refused->shown().isEmpty())
            core::msgbox(refused->shown());
        else if (!refused)
            core::msgbox(core::text(msg::saveFailed).arg(causeOf(e)));
        return end(false);
    }
    billNoBox_->setText(tradeno);
    return end(afterStored(tradeno, vipno, salePoints, billDate));
}

bool Output4::afterStored(const QString& tradeno, const QString& vipno, Decimal points,
                          const QDate& billDate)
{
    // From here on the bill is stored: what fails now is told with its number, and the
    // screen leaves the stored sale.
    storedOnScreen_ = tradeno;
    lastStored_ = tradeno;
    afterStep_ = &msg::stepNextSale;
    afterFailed_ = false;
    try {
        afterCommit(tradeno, vipno, points, billDate);
    } catch (const std::exception& e) {
        saveLog(QStringLiteral("AFTER"), QString::fromUtf8(e.what()));
        storedStepFailed(tradeno, *afterStep_, e);
        afterFailed_ = true;
        if (!storedOnScreen_.isEmpty())
            setUpNextSale(tradeno, false);
    }
    return true;
}

bool Output4::setUpNextSale(const QString& tradeno, bool tell)
{
    try {
        newbtn();
        return true;
    } catch (const std::exception& e) {
        saveLog(QStringLiteral("AFTER"), QString::fromUtf8(e.what()));
        if (tell)
            storedStepFailed(tradeno, msg::stepNextSale, e);
        return false;
    }
}

void Output4::storedStepFailed(const QString& tradeno, const core::Message& step,
                               const std::exception& e)
{
    core::msgbox(core::text(msg::storedStepFailed).arg(tradeno, core::text(step), causeOf(e)));
}

void Output4::sendOutbox()
{
    // Whatever the server says, the save's steps go on: the outbox keeps each change
    // until the server has confirmed it.
    try {
        db::Connection& c = session().connection();
        sync::OutboxSender sender(c,
                                  [this](const QString& kind) { return links_.handleFor(kind); });
        sender.logForm = windowTitle();
        sender.sendPending();
    } catch (const std::exception& e) {
        saveLog(QStringLiteral("OUTBOX"), QString::fromUtf8(e.what()));
    }
}

void Output4::afterCommit(const QString& tradeno, const QString& vipno, Decimal points,
                          const QDate& billDate)
{
    const bool pointsOnly = pdisform;
    saveLog(QStringLiteral("COMMIT"));
    const auto step = [this](const core::Message& m) { afterStep_ = &m; };
    if (decision_.kickDrawer) {
        decision_.kickDrawer = false;
        step(msg::stepDrawer);
        kickDrawer();
    }
    sendOutbox();
    pshowpoint = true;
    step(msg::stepReceipt);
    if (decision_.receipt == 1 && saveHooks.receipt)
        saveHooks.receipt();
    step(msg::stepDrawer);
    if (core::markOn(marks::drawer_on_receipt) && saveHooks.drawer)
        saveHooks.drawer();
    const QString walkin = core::markText(marks::walkin_card_no);
    const bool walkIn = !walkin.isEmpty() && walkin == vipno.trimmed();
    step(msg::stepInvoice);
    if (decision_.printChoice == sale::PrintChoice::Print && saveHooks.invoice)
        saveHooks.invoice();
    step(msg::stepNextSale);
    newbtn();
    step(msg::stepPointsShown);

    const bool chip = core::markOn(marks::chip_card_wizard) &&
                      core::markChar(marks::counter_card_machine) == u'0';
    const bool perCard = core::markChar(marks::point_balance_by) == u'0';
    if (chip && !walkIn) {
        if (!points.isZero())
            framework::openForm(QStringLiteral("disppoint"), {tradeno}, this);
        if (!pointsOnly)
            setMode(InputMode::CardSearch);
    } else if (perCard) {
        const auto& show = pointsOnly ? saveHooks.dispret2 : saveHooks.dispret;
        if (show)
            show(tradeno, pconnectpmk());
    }
    stextbox4_->setFocus(Qt::OtherFocusReason);

    // The reward notice after a deduction, from the bills and point changes of the card
    // on the server (the threshold divides: none while it is not set).
    step(msg::stepRewardNotice);
    const Decimal threshold =
        Decimal::parse(core::mark(marks::cloud_deduct_threshold).trimmed().toStdString())
            .value_or(Decimal());
    if (core::markOn(marks::cloud_point_wizard) && pconnectpmk() &&
        core::markOn(marks::cloud_deduct_remind) && points.sign() < 0 && threshold.sign() > 0) {
        const int h = links_.points.handle();
        const QString card = vipno.trimmed();
        const QString upTo = billDate.toString(QStringLiteral("yyyyMMdd"));
        const auto bills = odbc::runStatement(
            h, QStringLiteral("SELECT tradedate, addpoint, tradeno FROM st_outp WHERE cardno = ?"),
            {card});
        const auto notes = odbc::runStatement(
            h, QStringLiteral("SELECT tradedate, usepoint FROM st_adpoint WHERE cardno = ?"),
            {card});
        if (bills.ok && notes.ok) {
            // The server's dates compared as yyyymmdd, whatever type its column has.
            const auto day = [](const QVariant& v) {
                const QDateTime t = v.toDateTime();
                return t.isValid() ? t.date().toString(QStringLiteral("yyyyMMdd"))
                                   : v.toString().remove(u'-').remove(u'/').left(8);
            };
            Decimal before;
            for (const QVariantList& r : bills.rows) {
                const Decimal add = sync::serverNumber(r.value(1)).value_or(Decimal());
                if (day(r.value(0)) <= upTo && add.sign() < 0 &&
                    r.value(2).toString().trimmed() != tradeno.trimmed())
                    before -= add;
            }
            for (const QVariantList& r : notes.rows)
                if (day(r.value(0)) <= upTo)
                    before += sync::serverNumber(r.value(1)).value_or(Decimal());
            if (const auto due =
                    sale::rewardNotice(before, -points, threshold,
                                       core::markChar(marks::cloud_deduct_remind_mode) != u'0'))
                core::msgbox(core::text(msg::rewardDue).arg(numberText(*due, 0)));
        } else {
            saveLog(QStringLiteral("REWARD"), bills.ok ? notes.error : bills.error);
        }
    }

    step(msg::stepRefresh);
    countBox_->setText(QStringLiteral("0"));
    pointsBox_->setText(QStringLiteral("0"));
    lineNoBox_->setText(QStringLiteral("0"));
    lineQtyBox_->setText(QStringLiteral("0"));
    lineNameBox_->clear();
}

void Output4::pointsOnlyKey(bool deduct)
{
    parkFocus();
    if (!outp_ || !outp_->hasRow() || pcondflag() != framework::kAdding)
        return;
    db::Connection& c = session().connection();
    const QString vipno = QString::fromStdString(outp_->text("vipno")).trimmed();
    if (vipno.isEmpty()) {
        core::msgbox(core::text(msg::cardNotEntered));
        return;
    }
    const bool cloud = core::markOn(marks::cloud_point_wizard);
    if (cloud && pconnectpmk()) {
        links_.points.open();
        core::globals()._xpointconnchk = links_.points.isUp();
        showLinkIcons();
    }
    const bool chip = core::markOn(marks::chip_card_wizard) &&
                      core::markChar(marks::counter_card_machine) == u'0';
    Decimal balance;
    if (chip) {
        balance =
            Decimal::parse(chipPointsBox_->text().trimmed().toStdString()).value_or(Decimal());
    } else if (const auto v = c.scalar("SELECT pointqty FROM vipcnast WHERE vipno = ?",
                                       {vipno.toStdString()})) {
        balance = db::asDecimal(*v);
    }
    if (cloud) {
        std::optional<Decimal> read;
        if (pconnectpmk())
            read = sync::getctmcpoint(vipno);
        if (!read) {
            links_.points.goOffline();
            core::globals()._xpointconnchk = false;
            showLinkIcons();
            core::msgbox(core::text(deduct ? msg::cloudDeductFailed : msg::cloudStoreValueFailed));
            return;
        }
        balance = *read;
    }
    const int n = opitem_->rowCount();
    const auto lineText = [this](int row, const char* f) {
        return QString::fromStdString(db::asText(opitem_->valueAt(row, opitem_->fieldIndex(f))));
    };
    const auto lineNumber = [this](int row, const char* f) {
        return db::asDecimal(opitem_->valueAt(row, opitem_->fieldIndex(f)));
    };
    if (n == 0 || lineText(0, "goodno").trimmed().isEmpty()) {
        core::msgbox(core::text(msg::noSaleLines));
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (!lineNumber(i, "saleprice").isZero()) {
            checkoutKey_->click();
            return;
        }
    }

    if (deduct) {
        const auto deducted = [&](int i) {
            return (lineNumber(i, "tradeqty") * -lineNumber(i, "pointqty").abs()).round(qtyDec_);
        };
        Decimal m;
        for (int i = 0; i < n; ++i)
            m += deducted(i);
        // Each points goods is judged on the sum of its lines: two lines deducting 40 each
        // do not pass a balance of 60.
        const auto points = [&] {
            std::vector<sale::PointsGoodsLine> lines;
            lines.reserve(std::size_t(n));
            for (int i = 0; i < n; ++i)
                lines.push_back({lineText(i, "goodno2"), deducted(i)});
            return lines;
        };
        if (!pointsCoverSale(vipno, m, balance, points, msg::pointsShortBill, false))
            return;
    }

    Decimal total;
    for (int i = 0; i < n; ++i) {
        opitem_->moveTo(i);
        const Decimal p = lineNumber(i, "pointqty").abs();
        opitem_->setValue("pointqty", deduct ? -p : p);
        total += (lineNumber(i, "tradeqty") * (deduct ? -p : p)).round(qtyDec_);
    }
    setHeader("addpoint", total);
    pointsBox_->setText(numberText(total, qtyDec_));
    xbrowse1_->refresh();

    if (core::markOn(marks::cust_display_on)) {
        const QString sum = totalBox_->text().trimmed();
        if (core::markChar(marks::cust_display_model) == u'0')
            sale::senddisp2(*kvmscom_, sum, numberText(Decimal(), amountDec_),
                            numberText(Decimal(), amountDec_), pdispport);
        else
            sale::senddisp(*kvmscom_, QStringLiteral("TOTAL:") + sum.rightJustified(20),
                           QString(20, u' '), pdispport);
    }

    // The number goes by the date shown before the date is set anew.
    decision_.numberDate = sale_->billDate();
    const QDateTime now = sale::counterNow();
    const auto& g = core::globals();
    const QDate date = core::markChar(marks::login_business_date) == u'0' || !g._xtodayudf.isValid()
                           ? now.date()
                           : g._xtodayudf;
    setHeader("tradetime", now.time().toString(QStringLiteral("HH:mm")).toStdString());
    sale_->setBillDate(date);
    billTimeBox_->setText(now.time().toString(QStringLiteral("HH:mm")));
    billDateBox_->setText(date.toString(QStringLiteral("yyyy/MM/dd")));

    pdisform = true;
    ppttype = deduct ? 2 : 1;
    savebtn();
    decision_.numberDate = {};

    if (core::markOn(marks::cust_display_on))
        sale::senddisp(*kvmscom_, QString(30, u' '), QString(30, u' '), pdispport);
    stextbox4_->setEnabled(true);
    setMode(InputMode::CardSearch);
    stextbox4_->setFocus(Qt::OtherFocusReason);
}

} // namespace memberpos::counter
