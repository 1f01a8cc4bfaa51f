// The checkout tile: the checks of the open sale, the payment dialog until it completes
// or is cancelled, the sale dated again, the invoice numbers the layout asks for and the
// press of the save.
//
// Nothing is written before the save: every check and refusal, the roll's checks and the
// printer probe come first, and the invoice numbers are taken inside the save's own
// transaction, under the roll's file lock taken after the bill counter's, so a sale that
// is refused, fails or is killed uses no number. The drawer opens only once the bill has
// been committed: a drawer opened for a sale that is then not stored leaves cash without
// a bill.
#include "counter/output4.h"

#include "core/globals.h"
#include "core/heldlock.h"
#include "core/markon.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "counter/messages.h"
#include "counter/payform.h"
#include "counter/settings_positions.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "input/keypad.h"
#include "input/tiles.h"
#include "input/touchwidgets.h"
#include "invoice/settings_positions.h"
#include "ledger/invoiceno.h"
#include "masters/goods.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"
#include "platform/device/rawprinter.h"
#include "sale/checkout_messages.h"
#include "sale/messages.h"
#include "sale/settings_positions.h"
#include "sync/balances.h"

#include <QLabel>
#include <QLineEdit>

namespace memberpos::counter {

namespace marks = core::marks;
using text::Decimal;

namespace {

// The length is given because the third byte is zero: built from the bare literal, the array would
// end there with two bytes instead of five.
const QByteArray kKickStandard("\x1b\x70\x00\x32\xfa", 5);
const QByteArray kKickOwn("\x1b\x70\x30\x20\x32\xfa", 6);

QString numberText(Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

} // namespace

void Output4::connectCheckoutKeys()
{
    // The lambda drops the bool of checkout(): a key press has no caller to tell, and the refused
    // checks have already shown their own message.
    connect(checkoutKey_, &QAbstractButton::clicked, this, [this] { checkout(); });
}

// Runs the checks in a fixed order and stops at the first that fails, so the cashier sees one
// refusal at a time. The sale is only read here, but the cloud part may change the link's flag and
// the icons.
bool Output4::checkoutChecks()
{
    db::Connection& c = session().connection();
    auto& g = core::globals();
    const auto text = [this](const char* f) {
        return QString::fromStdString(outp_->text(f)).trimmed();
    };
    const auto lineText = [this](int row, const char* f) {
        return QString::fromStdString(db::asText(opitem_->valueAt(row, opitem_->fieldIndex(f))));
    };
    const auto lineNumber = [this](int row, const char* f) {
        return db::asDecimal(opitem_->valueAt(row, opitem_->fieldIndex(f)));
    };
    // Returns false every time, so a check can show its message and leave in one statement.
    const auto refuse = [](const core::Message& m) {
        core::msgbox(core::text(m));
        return false;
    };

    // The card comes first because the balance queries below are keyed by it.
    const QString vipno = text("vipno");
    if (vipno.isEmpty())
        return refuse(msg::cardNotEntered);
    // The operator is demanded only with both marks on; the bonus kind and the split of the amount
    // are tested for a commission sale either way.
    const bool commission = core::markOn(marks::commission_wizard);
    if (commission && core::markOn(marks::operator_required) &&
        salesnoBox_->text().trimmed().isEmpty())
        return refuse(sale::msg::operatorNotEntered);
    if (commission) {
        if (text("bonkind").isEmpty())
            return refuse(sale::msg::bonusKindNotEntered);
        // The shares must meet the amount exactly, with no tolerance: for an amount of 1000,
        // shares of 600 and 400 pass and 600 and 300 are refused. With no share rows the sum is
        // zero, which passes only for an amount of zero.
        Decimal shares;
        for (int i = 0; i < opitems_->rowCount(); ++i)
            shares += db::asDecimal(opitems_->valueAt(i, opitems_->fieldIndex("comm")));
        if (shares != db::asDecimal(outp_->value("amount")))
            return refuse(sale::msg::sharesNotAmount);
    }

    const Decimal points = db::asDecimal(outp_->value("addpoint"));
    const bool cloud = core::markOn(marks::cloud_point_wizard);
    // A link counted as up may have dropped since it was last tested, so it is tested again before
    // its balance is needed. pconnectpmk() is asked a second time below for that reason; the
    // answer from before the retest must not be reused there.
    if (cloud && pconnectpmk()) {
        links_.points.retest();
        g._xpointconnchk = links_.points.isUp();
        showLinkIcons();
    }
    // Stays zero when the card has no row. With a chip card the balance is the one shown in the
    // box, and vipcnast is not asked.
    Decimal balance;
    if (core::markOn(marks::chip_card_wizard) &&
        core::markChar(marks::counter_card_machine) == u'0') {
        balance = input::keypadNumber(chipPointsBox_->text());
    } else if (const auto v = c.scalar("SELECT pointqty FROM vipcnast WHERE vipno = ?",
                                       {vipno.toStdString()})) {
        balance = db::asDecimal(*v);
    }
    // With cloud points the central balance replaces whatever was found above. A read that fails
    // on a link counted as up refuses the sale, even one without points.
    if (cloud) {
        if (pconnectpmk()) {
            const auto read = sync::getctmcpoint(vipno);
            if (!read) {
                // The icons say the link failed; the link itself is left as it is.
                icons_[QStringLiteral("Image6")]->hide();
                icons_[QStringLiteral("Image5")]->show();
                return refuse(sale::msg::cloudPointsLinkFailed);
            }
            balance = *read;
        } else {
            // With the link down a sale whose addpoint is zero may go on; one that gives or takes
            // points is refused, because there is no balance to hold it against.
            if (!points.isZero())
                return refuse(sale::msg::cloudPointsLinkDown);
            balance = Decimal();
        }
    }

    // A line's points by its goods: those that give points as the line holds them, those
    // that deduct always negative, any other none.
    const auto linePoints = [&] {
        // One entry is made for each row, in row order, even where the points are zero:
        // pointsCoverSale() uses the positions it gets back as row numbers of the grid, so leaving
        // a row out would name the wrong goods.
        std::vector<sale::PointsGoodsLine> lines;
        for (int i = 0; i < opitem_->rowCount(); ++i) {
            const masters::GoodsLookup l = masters::goodsByCode(c, lineText(i, "goodno").trimmed());
            const int type = l.status == masters::GoodsFound::Found ? l.row.pointtype : 0;
            const Decimal qty = lineNumber(i, "tradeqty");
            const Decimal per = lineNumber(i, "pointqty");
            // Two pieces at 3 points give 6 for type 2 and -6 for type 3. The abs() makes type 3
            // come out the same whether the goods line holds 3 or -3.
            const Decimal q = type == 2 ? qty * per : type == 3 ? qty * -per.abs() : Decimal();
            lines.push_back({lineText(i, "goodno2"), q.round(qtyDec_)});
        }
        return lines;
    };
    // linePoints is handed over uncalled, so the goods look-up for each line is done only when the
    // settings ask for a check by points goods.
    if (!pointsCoverSale(vipno, points, balance, linePoints, sale::msg::pointsShortSale, true))
        return false;

    // The row count is tested first because row 0 cannot be read from an empty grid. A first line
    // without a goods code counts as no sale lines.
    if (opitem_->rowCount() == 0 || lineText(0, "goodno").trimmed().isEmpty())
        return refuse(msg::noSaleLines);
    return true;
}

// Two settings steer this. point_short_check decides what a shortage does: 1 refuses the sale, 2
// warns and goes on, any other value skips the check. point_balance_by decides what is compared: 0
// the whole bill with the balance passed in, 1 each line's points goods with goodpoint, any other
// value nothing.
bool Output4::pointsCoverSale(const QString& vipno, Decimal billPoints, Decimal balance,
                              const std::function<std::vector<sale::PointsGoodsLine>()>& lines,
                              const core::Message& billShort, bool namesWithoutBlanks)
{
    const QChar check = core::markChar(marks::point_short_check);
    if (check != u'1' && check != u'2')
        return true;
    const bool stop = check == u'1';
    const QChar by = core::markChar(marks::point_balance_by);
    if (by == u'0') {
        // Points of -50 against a balance of 30 leave -20 and are short; against 50 they leave 0
        // and pass. A bill that takes no points is never short here, even when the balance itself
        // is negative.
        if (billPoints.sign() < 0 && (billPoints + balance).sign() < 0) {
            core::msgbox(core::text(billShort).arg(numberText(billPoints, qtyDec_),
                                                   numberText(balance, qtyDec_)));
            if (stop)
                return false;
        }
        return true;
    }
    if (by != u'1')
        return true;
    db::Connection& c = session().connection();
    const auto have = [&](const QString& pointsGoods) {
        // A card with no row for these points goods has a balance of zero, so a line that deducts
        // from them is reported like any other shortage.
        const auto v = c.scalar("SELECT pointqty FROM goodpoint WHERE vipno = ? AND goodno = ?",
                                {vipno.toStdString(), pointsGoods.toStdString()});
        return v ? db::asDecimal(*v) : Decimal();
    };
    // When shortages stop the sale, the first one ends the loop; when they only warn, each short
    // line gets its own message. lines() is called here, once.
    for (const std::size_t i : shortPointsGoods(lines(), have)) {
        const int row = int(i);
        const QString name = goodsName(QString::fromStdString(
            db::asText(opitem_->valueAt(row, opitem_->fieldIndex("goodno")))));
        // The message shows the line_no the line holds, not its position in the grid.
        // namesWithoutBlanks takes out all blanks of the goods name, otherwise only those at its
        // ends are cut.
        core::msgbox(
            core::text(sale::msg::pointsShortLine)
                .arg(QString::number(
                         db::asDecimal(opitem_->valueAt(row, opitem_->fieldIndex("line_no")))
                             .toInt()),
                     namesWithoutBlanks ? QString(name).remove(u' ') : name.trimmed()));
        if (stop)
            return false;
    }
    return true;
}

// Checks the roll for the layout that prints on it and fills the store's details for the invoice.
// The details go into checkoutContext_, not into the parameter, so checkoutContext_ must hold a
// value before the call; checkout() passes that same object as context.
bool Output4::rollPreparation(const sale::CheckoutContext& context)
{
    const auto refuse = [](const QString& text) {
        core::msgbox(text);
        return false;
    };
    // The printer is probed only when an invoice is to be printed; a sale without one goes on to
    // the roll checks with the printer untouched.
    if (context.printChoice == sale::PrintChoice::Print &&
        sale::chkrecpmach(*kvmscom_, pcomport) == u'1') {
        framework::openForm(QStringLiteral("errorhint"), {}, this);
        return false;
    }
    db::Connection& c = session().connection();
    const QString serial = sale::currentRollSerial();
    const auto roll = sale::readRollRow(c, serial);
    if (!roll)
        return refuse(core::text(sale::msg::rollMissing).arg(serial));
    sale::CheckoutContext& ctx = *checkoutContext_;
    // Emptied first so that the four fields are blank when the mark is off, the table is not there
    // or the roll's titleno has no company row. None of these refuses the sale.
    ctx.cNowtitlename.clear();
    ctx.cNowidno.clear();
    ctx.cNowtel1.clear();
    ctx.cNowaddresss.clear();
    if (core::markOn(marks::inv_store_info) && c.table("company")) {
        auto cur = c.query("SELECT titlename, idno, tel1, addresss FROM company WHERE titleno = ?",
                           {roll->titleno.trimmed().toStdString()});
        if (cur->next()) {
            const auto text = [&](int i) {
                return QString::fromStdString(db::asText(cur->value(i))).trimmed();
            };
            ctx.cNowtitlename = text(0);
            ctx.cNowidno = text(1);
            ctx.cNowtel1 = text(2);
            ctx.cNowaddresss = text(3);
        }
    }
    // The order decides which message appears when several things are wrong with the roll: the
    // month first, then its set-up, then whether it is used up. checkedRoll in checkout() tests
    // the month last.
    if (!sale::rollServesMonth(*roll, context.date))
        return refuse(core::text(sale::msg::rollNotThisMonth));
    if (sale::rollMisconfigured(*roll))
        return refuse(core::text(sale::msg::rollConfig));
    if (sale::rollUsedUp(*roll))
        return refuse(core::text(sale::msg::rollUsedUp));
    return true;
}

// Takes the sale from the key press to the save. Up to the creation of the context a refusal
// simply returns; from then on each exit passes through finish(). True comes back only when
// savebtn() reports the bill as stored.
bool Output4::checkout()
{
    // The focus is moved off the box that holds it and the input is left before anything is read,
    // so what runs on leaving a box is done before the checks look at the sale.
    scmdbtn2_->setFocus(Qt::OtherFocusReason);
    leaveInput();
    // Without an open sale in adding mode the press does nothing and shows no message.
    if (!outp_ || !outp_->hasRow() || pcondflag() != framework::kAdding)
        return false;
    if (!checkoutChecks())
        return false;
    // Tested before the payment dialog, so that no payment is entered for a sale that would then
    // be stopped by the printer settings. The message tells two printers switched on from none.
    const sale::InvoiceLayout layout = sale::invoiceLayout();
    if (layout == sale::InvoiceLayout::Unusable) {
        core::msgbox(core::text(core::markOn(marks::inv2_printer_on)
                                    ? sale::msg::invoicePrintersBoth
                                    : sale::msg::invoicePrinterNone));
        return false;
    }

    // Model 0 takes the total and two further amounts, which are zero as nothing is paid yet.
    // Other models get two text lines, the second one blank.
    if (core::markOn(marks::cust_display_on)) {
        const QString total = totalBox_->text().trimmed();
        if (core::markChar(marks::cust_display_model) == u'0')
            sale::senddisp2(*kvmscom_, total, numberText(Decimal(), amountDec_),
                            numberText(Decimal(), amountDec_), pdispport);
        else
            sale::senddisp(*kvmscom_, QStringLiteral("TOTAL:") + total.rightJustified(20),
                           QString(20, u' '), pdispport);
    }
    pdisform = false;
    // A fresh context, so nothing of an earlier checkout carries over. ctx refers into
    // checkoutContext_, which finish() empties: after a call of finish() ctx must not be used,
    // which is why the exits below return its result directly.
    sale::CheckoutContext& ctx = checkoutContext_.emplace();
    // The month test of the roll and decision_.numberDate both use this date, so the numbers are
    // dated by the day the roll was checked for.
    ctx.date = sale_->billDate();
    if (!ctx.date.isValid())
        ctx.date = sale::counterNow().date();

    // Puts the counter back to rest, stored or not: the context and the decisions for the save are
    // cleared, the customer display is blanked and the input returns to the card search. It hands
    // its argument back so that it can stand in a return.
    const auto finish = [this](bool stored) {
        checkoutContext_.reset();
        decision_.invoiceTakes.reset();
        decision_.kickDrawer = false;
        decision_.numberDate = {};
        if (core::markOn(marks::cust_display_on))
            sale::senddisp(*kvmscom_, QString(30, u' '), QString(30, u' '), pdispport);
        xbrowse1_->refresh();
        stextbox4_->setEnabled(true);
        setMode(InputMode::CardSearch);
        stextbox4_->setFocus(Qt::OtherFocusReason);
        return stored;
    };

    // The payment dialog, again until it is completed or cancelled.
    PayformParams params;
    // The first catalogue tab places the payment dialog.
    params.top = tabs_[0]->y();
    params.left = tabs_[0]->x();
    params.boxport = pboxport;
    params.serviceFee = ctx.lnServalue;
    params.machtype = pmachtype;
    params.dispport = pdispport;
    params.cashmark = pcashmark;
    params.debtmark = pdebtmark;
    params.connectpreomk = pcpreconnmk();
    PayformResult result;
    result.lPaymark = ctx.lPaymark;
    result.lSermark = ctx.lSermark;
    result.printChoice = ctx.printChoice;
    result.nPrtRECEIPT = ctx.nPrtRECEIPT;
    // The dialog opens again as long as a run leaves both marks set. lPaymark cleared means
    // cancelled, tested just below; with lSermark alone cleared the payment is complete.
    while (result.lPaymark && result.lSermark)
        Payform::run(*sale_, params, result, this);
    ctx.lPaymark = result.lPaymark;
    ctx.lSermark = result.lSermark;
    ctx.printChoice = result.printChoice;
    ctx.nPrtRECEIPT = result.nPrtRECEIPT;
    decision_.receipt = ctx.nPrtRECEIPT;
    if (!ctx.lPaymark)
        return finish(false);
    // The save opens the instalment entry for an instalment tender; without that form the
    // plan would be lost, so the sale stays open for another tender.
    if (core::markOn(marks::installment_wizard) && core::markOn(marks::counter_installment_input) &&
        !sale_->tender(sale::TenderKind::Other1).isZero() &&
        !framework::formExists(QStringLiteral("outinstpay"))) {
        core::msgbox(core::text(sale::msg::instalmentEntryMissing));
        return finish(false);
    }

    // Overrides what was chosen in the dialog: with invoices switched off no later step may see
    // Print.
    if (!core::markOn(marks::invoice_wizard))
        ctx.printChoice = sale::PrintChoice::NoPrint;
    // Date and time come from one reading of the clock, so they cannot fall on different sides of
    // midnight. The dialog may have stood open for a while, hence a new reading.
    const sale::SaleDating dated = sale::saleDating(sale::counterNow());
    setHeader("tradetime", dated.time.toStdString());
    sale_->setBillDate(dated.date);
    billTimeBox_->setText(dated.time);
    billDateBox_->setText(dated.date.toString(QStringLiteral("yyyy/MM/dd")));
    // Read before settleCashDue(), so the test for a zero sale uses the total as it stood until
    // then.
    const Decimal total = sale_->headerNumber("tamount");
    sale_->settleCashDue();
    if (core::markOn(marks::zero_sale_invoice) && total.isZero())
        ctx.printChoice = sale::PrintChoice::NoPrint;
    // Copied only now because two settings above may still have turned Print into NoPrint.
    decision_.printChoice = ctx.printChoice;

    // What the save will take from the roll, after every check of the roll has passed.
    const bool print = decision_.printChoice == sale::PrintChoice::Print;
    // Counts the lines with a goods code and a quantity other than zero. Of five rows, one with
    // quantity 0 and one without a code, three count; the numbers for the standard and the roll
    // layout are worked out from this.
    int keptLines = 0;
    for (int i = 0; i < opitem_->rowCount(); ++i)
        if (!db::asDecimal(opitem_->valueAt(i, opitem_->fieldIndex("tradeqty"))).isZero() &&
            !QString::fromStdString(db::asText(opitem_->valueAt(i, opitem_->fieldIndex("goodno"))))
                 .trimmed()
                 .isEmpty())
            ++keptLines;
    const int taxKind = sale::invoiceTaxmark(sale_->taxKind);
    // Reads the roll afresh and returns it only if it can serve this sale. A missing roll gets the
    // same message as one set up wrongly with an rfixmark other than 1, and an empty result tells
    // the caller to end the checkout.
    const auto checkedRoll = [&]() -> std::optional<sale::RollRow> {
        auto roll = sale::readRollRow(session().connection(), sale::currentRollSerial());
        if (!roll || sale::rollMisconfigured(*roll)) {
            core::msgbox(core::text(roll && roll->rfixmark == 1 ? sale::msg::rollConfigRfix
                                                                : sale::msg::rollConfigOwn));
            return std::nullopt;
        }
        if (sale::rollUsedUp(*roll)) {
            core::msgbox(core::text(sale::msg::rollUsedUp));
            return std::nullopt;
        }
        if (!sale::rollServesMonth(*roll, ctx.date)) {
            core::msgbox(core::text(sale::msg::rollNotThisMonth));
            return std::nullopt;
        }
        return roll;
    };
    // Stays empty when the bill needs no number: nothing is printed, or in the e-invoice and
    // standard layouts taxKind is 3.
    std::optional<sale::InvoiceTakes> takes;
    if ((layout == sale::InvoiceLayout::EInvoice || layout == sale::InvoiceLayout::Standard) &&
        print && taxKind != 3) {
        const auto roll = checkedRoll();
        if (!roll)
            return finish(false);
        takes = layout == sale::InvoiceLayout::EInvoice
                    ? sale::einvoiceTakes(taxKind, roll->rfixmark)
                    : sale::standardTakes(taxKind, roll->rfixmark, keptLines,
                                          core::mark(marks::inv_lines_per_page).trimmed().toInt());
    } else if (layout == sale::InvoiceLayout::Roll) {
        // The roll layout is prepared even when nothing is printed, so an unfit roll stops the
        // sale in that case too; numbers are worked out only for a print.
        if (!rollPreparation(ctx))
            return finish(false);
        if (print)
            takes = sale::rollTakes(
                sale::readRollRow(session().connection(), sale::currentRollSerial())->rfixmark,
                keptLines);
    }
    // finish() cleared invoiceTakes after the last checkout, so it remains unset for a bill that
    // takes no number.
    if (takes && takes->count > 0)
        decision_.invoiceTakes = takes;

    decision_.numberDate = ctx.date;
    // Set as the last step before the save; a refusal on any path above leaves it false.
    decision_.kickDrawer = true;
    // savebtn() runs before finish() is entered, so the context and the decisions are still in
    // place while the bill is being saved.
    return finish(savebtn());
}

// True means that this way of opening the drawer is the one in use, not that a kick was sent: with
// both marks on and no printer named it still returns true, and kickDrawer() does not try the
// other ways.
bool Output4::kickViaInvoicePrinter()
{
    if (!core::markOn(marks::einvoice_wizard) || !core::markOn(marks::einvoice_drawer))
        return false;
    const QString printer = core::markText(marks::einvoice_printer);
    if (!printer.isEmpty())
        device::rawPrinter().send(
            printer,
            core::markChar(marks::einvoice_printer_model) == u'0' ? kKickStandard : kKickOwn,
            QStringLiteral("drawer"));
    return true;
}

void Output4::kickDrawer()
{
    // Printer and port errors are ignored: the drawer is opened by hand then.
    if (kickViaInvoicePrinter())
        return;
    if (core::markOn(marks::drawer_on)) {
        if (core::markChar(marks::drawer_via_printer) == u'0') {
            // A port that cannot be opened is passed over without a word.
            device::Kvmscom& com = *kvmscom_;
            if (!com.setCommPort(pboxport) || !com.setPortOpen(true))
                return;
            // The port was opened only to find out whether it can be. It is closed again before
            // sendToPort(), which is given the port number itself.
            com.setPortOpen(false);
            sale::sendToPort(com, pboxport, kKickOwn);
        } else {
            // The receipt printer is used only if it is named and its setting equals 1; otherwise
            // no kick is sent.
            const QString printer = core::markText(marks::receipt1_printer);
            if (!printer.isEmpty() &&
                input::keypadNumber(core::mark(marks::receipt1_on)) == Decimal(1))
                device::rawPrinter().send(printer, kKickOwn, QStringLiteral("drawer"));
        }
    }
}

} // namespace memberpos::counter
