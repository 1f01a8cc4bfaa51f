// The keys that change the lines of the open sale: the price and quantity of the current
// line, the removal of a line, the clearing of the sale, the discount lines and the point
// discount paid with the card's points.
#include "counter/output4.h"

#include "core/blanks.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "counter/disadd.h"
#include "counter/dispoint.h"
#include "counter/messages.h"
#include "counter/settings_positions.h"
#include "framework/detailgrid.h"
#include "framework/linekeys.h"
#include "input/keypad.h"
#include "input/tiles.h"
#include "ledger/billrules.h"
#include "masters/goods.h"
#include "platform/db/view.h"
#include "platform/odbc/link.h"
#include "sale/settings_positions.h"
#include "sync/balances.h"

#include <QLineEdit>

#include <algorithm>

namespace memberpos::counter {

namespace marks = core::marks;
using text::Decimal;

namespace {

// What the discount lines carry: their line kind and the remarks the grid shows after
// the goods name. They are stored with the sale, so they stay the same in either language.
const QString kDiscountKind = QStringLiteral("折");
const QString kItemAmountOff = QStringLiteral("(單品折讓)");
const QString kItemPercent = QStringLiteral("單品折扣(");
const QString kBillAmountOff = QStringLiteral("全單折讓");
const QString kBillPercent = QStringLiteral("全單折扣(");
const QString kPointDiscount = QStringLiteral("(點數折扣)");

QString numberText(Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

QString trimmedText(const db::View& v, const char* field)
{
    return QString::fromStdString(v.text(field)).trimmed();
}

// A 20-column display line: the label, then the figure right-aligned to the end.
QString line20(const QString& label, const QString& figure)
{
    return (label + figure.rightJustified(20 - int(label.size()))).left(20);
}

// The key and the number of every line, in the order of the grid.
std::vector<framework::LinePosition> linePositions(db::View& lines)
{
    const int key = lines.fieldIndex("pkno");
    const int lineNo = lines.fieldIndex("line_no");
    std::vector<framework::LinePosition> positions;
    const int n = lines.rowCount();
    positions.reserve(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        positions.push_back(
            {db::asInt(lines.valueAt(i, key)), db::asDecimal(lines.valueAt(i, lineNo))});
    return positions;
}

// A discount is stored as a line under the discount goods code, and the save drops a line
// without a code: with the setting blank the bill would keep its goods lines at full price
// against a discounted amount. So every discount key refuses until the code is set.
bool discountCodeSet()
{
    if (!core::markText(marks::discount_goodno).isEmpty())
        return true;
    core::msgbox(core::text(msg::noDiscountGoods));
    return false;
}

} // namespace

void Output4::connectSaleKeys()
{
    const std::pair<input::TouchKey*, void (Output4::*)()> keys[] = {
        {priceKey_, &Output4::priceKey},       {quantityKey_, &Output4::quantityKey},
        {deleteKey_, &Output4::deleteLine},    {clearKey_, &Output4::clearSale},
        {discountKey_, &Output4::discountKey}, {pointDiscountKey_, &Output4::pointDiscountKey},
    };
    for (const auto& [saleKey, handler] : keys)
        connect(saleKey, &QAbstractButton::clicked, this, handler);
}

void Output4::editLinesOf(std::int64_t pkno, const std::function<void()>& edit)
{
    const int here = opitem_->position();
    const int key = opitem_->fieldIndex("pkno");
    const int n = opitem_->rowCount();
    for (int i = 0; i < n; ++i) {
        if (db::asInt(opitem_->valueAt(i, key)) != pkno)
            continue;
        opitem_->moveTo(i);
        edit();
    }
    opitem_->moveTo(here);
}

void Output4::editCurrentGroup(const std::function<void()>& edit, int lastStep)
{
    const int here = opitem_->position();
    editLinesOf(db::asInt(opitem_->value("pkno")), edit);
    calctotal(2, lastStep);
    opitem_->moveTo(here);
}

// --------------------------------------------------------------------------- price

void Output4::priceKey()
{
    parkFocus();
    if (!opitem_->hasRow())
        return;
    input::KeypadVars v;
    v.nPrice = db::asDecimal(opitem_->value("saleprice"));
    v.nPtqty = db::asDecimal(opitem_->value("pointqty"));
    v.lReturnmark = false;
    const bool withPoints = core::markChar(marks::price_adjust_mode) != u'0';
    if (withPoints)
        input::openKeypad(QStringLiteral("priceadd4"), v,
                          {QVariant::fromValue(v.nPrice), QVariant::fromValue(v.nPtqty)}, this);
    else
        input::openKeypad(QStringLiteral("priceadd2"), v, {QVariant::fromValue(v.nPrice)}, this);

    if (!v.nPrice.isZero() || v.lReturnmark) {
        editCurrentGroup(
            [&] {
                opitem_->setValue("saleprice", v.nPrice, db::Fit::Cut);
                opitem_->setValue("saleprice2", v.nPrice, db::Fit::Cut);
            },
            5);
        sendLine();
    }
    // The price keypad alone leaves the points as they were. The points keypad has no
    // minus key: the figure takes the sign of the goods' point type, so a deducting line
    // keeps deducting.
    if (withPoints && (!v.nPtqty.isZero() || v.lReturnmark)) {
        Decimal points = v.nPtqty;
        const masters::GoodsLookup g =
            masters::goodsByCode(session().connection(), trimmedText(*opitem_, "goodno"));
        if (g.status == masters::GoodsFound::Found) {
            if (g.row.pointtype == 2)
                points = points.abs();
            else if (g.row.pointtype == 3)
                points = -points.abs();
        }
        editCurrentGroup([&] { opitem_->setValue("pointqty", points, db::Fit::Cut); }, 2);
    }
    xbrowse1_->refresh();
}

// --------------------------------------------------------------------------- quantity

void Output4::quantityKey()
{
    parkFocus();
    if (!opitem_->hasRow())
        return;
    input::KeypadVars v;
    v.lnTradeqty = db::asDecimal(opitem_->value("tradeqty"));
    input::openKeypad(QStringLiteral("qtyadd"), v, {113, 447, QVariant::fromValue(v.lnTradeqty)},
                      this);
    // 0 is no quantity: a confirmed 0 or less, and a cancel.
    if (v.lnTradeqty.isZero())
        return;
    editCurrentGroup([&] { opitem_->setValue("tradeqty", v.lnTradeqty, db::Fit::Cut); }, 5);
    sendLine();
    xbrowse1_->refresh();
    xbrowse1_->grid()->setFocus(Qt::OtherFocusReason);
}

// --------------------------------------------------------------------------- removal

void Output4::deleteLine()
{
    // A sale that never had a line: nothing to delete. A sale emptied by this key is
    // cleared again, without a word.
    if (db::asInt(outp_->value("imaxno")) == 0) {
        core::msgbox(core::text(msg::noLineEntered));
        return;
    }
    int at = 0;
    if (opitem_->hasRow()) {
        at = opitem_->position();
        const int lineNo = opitem_->fieldIndex("line_no");
        std::vector<framework::LinePosition> lines = linePositions(*opitem_);
        opitem_->remove();
        framework::removeLine(lines, std::size_t(at));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            opitem_->moveTo(int(i));
            opitem_->setValue(lineNo, lines[i].lineNo, db::Fit::Cut);
        }
    }
    if (opitem_->rowCount() > 0) {
        calctotal(1, 5);
        opitem_->moveTo(std::max(0, at - 1));
        xbrowse1_->refresh();
        showCurrentLine(false);
        sendLine();
        return;
    }
    const sale::TaxKindText kind = sale::taxKindOfSettings();
    if (kind.taxmark != 0) {
        sale_->taxKind = sale::taxKindOfMark(kind.taxmark);
        taxKindBox_->setText(sale::taxKindText(sale_->taxKind));
    }
    calctotal(1, 5);
    xbrowse1_->refresh();
    lineNameBox_->clear();
    lineNoBox_->setText(QStringLiteral("0"));
    lineQtyBox_->setText(numberText(Decimal(), qtyDec_));
    if (core::markChar(marks::cust_display_on) == u'1')
        if (const auto bytes = sale::lineBytes(sale::showline({}, {}, {}, {}, qtyDec_, amountDec_)))
            sale::sendToPort(*kvmscom_, pdispport, *bytes);
}

void Output4::clearSale()
{
    // The undo: header, lines and staff shares go back to what is stored (nothing).
    outp_->revertAll();
    opitem_->revertAll();
    opitems_->revertAll();
    endEditing();
    newbtn();
    countBox_->setText(QStringLiteral("0"));
    pointsBox_->setText(numberText(Decimal(), qtyDec_));
    setMode(InputMode::NewItem);
}

// --------------------------------------------------------------------------- discounts

void Output4::appendDiscountLine(const QString& rem, Decimal price, Decimal quantity,
                                 Decimal points)
{
    sale_->appendDiscountLine(core::markText(marks::discount_goodno), kDiscountKind, rem, price,
                              quantity, points);
}

void Output4::sendTotal()
{
    if (core::markChar(marks::cust_display_on) != u'1')
        return;
    const QString total = numberText(db::asDecimal(outp_->value("tamount")), amountDec_);
    if (core::markChar(marks::cust_display_model) == u'0')
        sale::senddisp2(*kvmscom_, total, numberText(Decimal(), amountDec_), QStringLiteral("0"),
                        pdispport);
    else
        sale::senddisp(*kvmscom_, line20(QStringLiteral("TOTAL:"), total), QString(20, u' '),
                       pdispport);
}

void Output4::discountKey()
{
    parkFocus();
    if (opitem_->rowCount() == 0) {
        core::msgbox(core::text(msg::noLinesToDiscount));
        return;
    }
    if (!discountCodeSet())
        return;
    if (!opitem_->hasRow())
        opitem_->moveTo(opitem_->rowCount() - 1);
    const Decimal price = db::asDecimal(opitem_->value("saleprice"));
    const Decimal quantity = db::asDecimal(opitem_->value("tradeqty"));
    input::KeypadVars v;
    v.nPrice = Decimal();
    v.nPtype = 0;
    input::openKeypad(QStringLiteral("disadd"), v, {}, this);
    if (v.nPrice.isZero())
        return;
    // nPrice is an amount for the amount kinds and the percentage still to pay for the
    // percentage kinds.
    const Decimal rest = Decimal(1) - Decimal::fromRaw(Decimal::kOne / 100) * v.nPrice;
    const QString percent = numberText(v.nPrice, priceDec_).trimmed();
    switch (v.nPtype) {
    case 1:
        appendDiscountLine(kItemAmountOff, -v.nPrice, Decimal(1), {});
        break;
    case 2:
        appendDiscountLine(kItemPercent + percent + QStringLiteral("%)"),
                           -(price * rest).round(priceDec_), quantity, {});
        break;
    case 3:
        appendDiscountLine(kBillAmountOff, -v.nPrice, Decimal(1), {});
        break;
    case 4: {
        // The bill so far, earlier discount lines included.
        Decimal bill;
        const int q = opitem_->fieldIndex("tradeqty");
        const int p = opitem_->fieldIndex("saleprice");
        const int n = opitem_->rowCount();
        for (int i = 0; i < n; ++i)
            bill += ledger::lineAmount(db::asDecimal(opitem_->valueAt(i, q)),
                                       db::asDecimal(opitem_->valueAt(i, p)), amountDec_);
        appendDiscountLine(kBillPercent + percent + QStringLiteral("%)"),
                           -(bill * rest).round(amountDec_), Decimal(1), {});
        break;
    }
    default:
        return;
    }
    calctotal(1, 5);
    sendTotal();
    xbrowse1_->refresh();
    xbrowse1_->grid()->setFocus(Qt::OtherFocusReason);
}

// --------------------------------------------------------------------------- point discount

Decimal Output4::pointsSpentBySale()
{
    Decimal spent;
    const int q = opitem_->fieldIndex("tradeqty");
    const int p = opitem_->fieldIndex("pointqty");
    const int kind = opitem_->fieldIndex("okind");
    const int rem = opitem_->fieldIndex("rem");
    const int n = opitem_->rowCount();
    for (int i = 0; i < n; ++i) {
        if (QString::fromStdString(db::asText(opitem_->valueAt(i, kind))).trimmed() !=
                kDiscountKind ||
            QString::fromStdString(db::asText(opitem_->valueAt(i, rem))).trimmed() !=
                kPointDiscount)
            continue;
        spent -= ledger::linePoints(db::asDecimal(opitem_->valueAt(i, q)),
                                    db::asDecimal(opitem_->valueAt(i, p)), qtyDec_);
    }
    return spent;
}

std::optional<Decimal> Output4::cardPointBalance()
{
    QString card = core::rightTrimmed(QString::fromStdString(outp_->text("vipno")));
    Decimal balance;
    const bool chipCards = core::markChar(marks::chip_card_wizard) == u'1' &&
                           core::markChar(marks::counter_card_machine) == u'0';
    if (chipCards) {
        balance = input::keypadNumber(chipPointsBox_->text());
    } else {
        auto row = session().connection().query("SELECT pointqty FROM vipcnast WHERE vipno = ?",
                                                {card.toStdString()});
        if (row->next())
            balance = db::asDecimal(row->value(0));
    }
    if (core::markChar(marks::cloud_point_wizard) == u'1') {
        const odbc::StatementResult r = odbc::runStatement(
            links_.points.handle(),
            QStringLiteral("SELECT pointqty FROM mp_ctmdata WHERE vipno = ?"), {card.trimmed()}, 1);
        std::optional<Decimal> cloud = balance;
        if (r.ok && !r.rows.empty())
            cloud = sync::serverNumber(r.rows.front().value(0));
        if (!r.ok || !cloud) {
            core::msgbox(core::text(msg::cloudPointsFailed));
            return std::nullopt;
        }
        balance = *cloud;
    }
    return balance;
}

void Output4::pointDiscountKey()
{
    parkFocus();
    if (opitem_->rowCount() == 0) {
        core::msgbox(core::text(msg::noLinesToDiscount));
        return;
    }
    if (!discountCodeSet())
        return;
    if (trimmedText(*outp_, "vipno").isEmpty()) {
        core::msgbox(core::text(msg::noCardForPoints));
        return;
    }
    const std::optional<Decimal> held = cardPointBalance();
    if (!held)
        return;
    // The points this sale spends already are not offered again, and the check holds to
    // what is left as it is, not rounded up.
    const Decimal balance = *held - pointsSpentBySale();
    if (balance <= Decimal()) {
        core::msgbox(core::text(msg::noPointsLeft));
        return;
    }
    const Decimal offer = offerForBalance(balance, priceDec_);
    const Decimal points = pointsForAmount(offer, qtyDec_);
    DispointVars v;
    v.nDispointmk = 0;
    v.nDispointqty = Decimal();
    v.nPrice = offer;
    xbrowse1_->grid()->setFocus(Qt::OtherFocusReason);
    openDispoint(v, balance, offer, points, this);
    if (v.nPrice.isZero() || v.nDispointmk != 1)
        return;
    appendDiscountLine(kPointDiscount, -v.nPrice, Decimal(1), -v.nDispointqty);
    calctotal(1, 5);
    sendTotal();
    xbrowse1_->refresh();
}

} // namespace memberpos::counter
