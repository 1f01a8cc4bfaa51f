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
// again.
#include "counter/output4.h"

#include "core/capital.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/heldlock.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "counter/afterprint.h"
#include "counter/afterprint_receipt.h"
#include "counter/billno.h"
#include "counter/messages.h"
#include "counter/save_rules.h"
#include "counter/tiles.h"
#include "database/sys_tables.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "ledger/billno.h"
#include "ledger/billrules.h"
#include "ledger/numbers.h"
#include "ledger/points.h"
#include "ledger/stock.h"
#include "masters/goods.h"
#include "platform/db/view.h"
#include "platform/odbc/link.h"
#include "platform/text/big5.h"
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

// A refusal whose message has been shown already: the save stops and rolls back.
class SaveRefused : public std::runtime_error {
public:
    SaveRefused() : std::runtime_error("refused") {}
};

bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

QString numberText(Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

// The rows of a view as they stand, to put back after a failed save.
struct RowsCopy {
    std::vector<std::vector<Value>> rows;
    int current = -1;
};

std::vector<Value> rowValues(const db::View& v)
{
    std::vector<Value> out;
    for (int f = 0; f < v.fieldCount(); ++f)
        out.push_back(v.value(f));
    return out;
}

RowsCopy copyRows(db::View& v)
{
    RowsCopy copy;
    copy.current = v.position();
    const int n = v.rowCount();
    for (int i = 0; i < n; ++i) {
        v.moveTo(i);
        copy.rows.push_back(rowValues(v));
    }
    if (copy.current >= 0)
        v.moveTo(copy.current);
    return copy;
}

void setRow(db::View& v, const std::vector<Value>& values)
{
    for (int f = 0; f < v.fieldCount(); ++f)
        v.setValue(f, values[std::size_t(f)], db::Fit::Cut);
}

// The lines and shares of an open sale are rows appended and not yet stored: they are
// dropped and appended again as they were.
void restoreRows(db::View& v, const RowsCopy& copy)
{
    while (v.rowCount() > 0) {
        v.moveTo(0);
        v.remove();
    }
    for (const auto& row : copy.rows) {
        v.append();
        setRow(v, row);
    }
    if (copy.current >= 0)
        v.moveTo(copy.current);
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
    connect(findChild<TouchKey*>(QStringLiteral("Shape7")), &QAbstractButton::clicked, this,
            [this] { pointsOnlyKey(false); });
    connect(findChild<TouchKey*>(QStringLiteral("Shape9")), &QAbstractButton::clicked, this,
            [this] { pointsOnlyKey(true); });
    const auto click = [this](const char* name) {
        return [this, name] {
            if (auto* k = findChild<QAbstractButton*>(QString::fromLatin1(name)))
                k->click();
        };
    };
    saveHooks.receipt = [this] {
        printReceipts(QString::fromStdString(header().text("tradeno")), printContext());
    };
    saveHooks.drawer = click("Shape32");
    // The invoice is printed from the stored bill, which the header still holds until the
    // next sale starts.
    saveHooks.invoice = [this] {
        printInvoice(QString::fromStdString(header().text("tradeno")), printContext());
    };
    // The print key acts on the open sale only; whatever it took shows on the form even
    // when it stopped part-way.
    auto* print = findChild<TouchKey*>(QStringLiteral("prnbtn"));
    connect(print, &QAbstractButton::clicked, this, [this] {
        const auto boxText = [this](const char* name) {
            return boxes_[QString::fromLatin1(name)]->text().trimmed();
        };
        const QString kind = boxText("Getkey11");
        PrintKeySale sale{header(), lines()};
        sale.adding = pcondflag() == framework::kAdding;
        sale.editing = pcondflag() == framework::kEditing;
        sale.taxKind = kind == u"三聯" ? 1 : kind == u"二聯" ? 2 : 3;
        sale.date = QDate::fromString(boxText("Getkey1"), QStringLiteral("yyyy/MM/dd"));
        sale.total =
            Decimal::parse(boxText("Stextbox3").remove(u',').toStdString()).value_or(Decimal());
        sale.showBillNumber = [this](const QString& number) {
            boxes_[QStringLiteral("Fgetkey1")]->setText(number);
        };
        prnbtn(sale, printContext());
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

PrintContext Output4::printContext()
{
    PrintContext ctx;
    ctx.connection = &session().connection();
    ctx.serial = kvmscom_.get();
    ctx.serialPort = pcomport;
    ctx.rollModel = pmachtype;
    ctx.pointsLinkUp = pconnectpmk();
    ctx.showPoints = &pshowpoint;
    if (const auto chip =
            Decimal::parse(boxes_[QStringLiteral("Getkey19")]->text().trimmed().toStdString()))
        ctx.chipPoints = *chip;
    return ctx;
}

void Output4::saveLog(const QString& mark, const QString& remark)
{
    core::insertlog(windowTitle(), boxes_[QStringLiteral("Fgetkey1")]->text(),
                    QStringLiteral("savebtn"), mark, {}, {}, core::logBackEnd(), remark);
}

QString Output4::latestCourseClass(const QString& ctmno)
{
    auto cur = session().connection().query(
        "SELECT g.ckindno FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
        "JOIN goods g ON g.goodno = i.goodno "
        "WHERE i.ctmno = ? AND g.ckindno <> '' AND o.outmark = 0 "
        "ORDER BY i.tradedate DESC, i.tradeno DESC, i.line_no DESC",
        {ctmno.trimmed().toStdString()});
    return cur->next() ? QString::fromStdString(db::asText(cur->value(0))) : QString();
}

bool Output4::savebtn()
{
    db::Connection& c = session().connection();
    auto& g = core::globals();
    saveLog(QStringLiteral("START"));
    const auto end = [this](bool stored) {
        xbrowse1_->refresh();
        showHeader();
        saveLog(QStringLiteral("End"));
        return stored;
    };

    // What the save reads once, at its start.
    const auto text = [this](const char* f) { return QString::fromStdString(outp_->text(f)); };
    const auto number = [this](const char* f) { return db::asDecimal(outp_->value(f)); };
    const int taxKind = taxmarkOfKind(boxes_[QStringLiteral("Getkey11")]->text());
    const QString vipno = text("vipno");
    const QString salesno = text("salesno");
    const QString stno = text("stno");
    const Decimal total = number("tamount");
    const Decimal cashDiscount = number("discount");
    const Decimal debt = number("debtamt");
    const Decimal change = number("retcash");
    const Decimal prepaid = number("prepay");
    const Decimal other1 = number("othpay1");
    const QString booking = text("btradeno");
    const QString idno = text("idno");
    const Decimal salePoints = number("addpoint");
    const QString typedNumber =
        QString::fromStdString(padded(boxes_[QStringLiteral("Fgetkey1")]->text(), 10));
    const QString ctmno =
        QString::fromStdString(padded(boxes_[QStringLiteral("Fgetkey2")]->text(), 10)).trimmed();
    QDate billDate =
        QDate::fromString(boxes_[QStringLiteral("Getkey1")]->text(), QStringLiteral("yyyy/MM/dd"));
    if (!billDate.isValid())
        billDate = QDate::fromString(text("tradedate"), QStringLiteral("yyyy-MM-dd"));
    const std::string billDay = billDate.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const QDate today = g._xtoday.isValid() ? g._xtoday : counterNow().date();
    const int mode = ppttype;

    const bool typed = ledger::billCounterTable(core::markChar(marks::sale_no_mode)).isEmpty();
    if (typed) {
        if (const auto problem = typedBillNumberProblem(c, typedNumber)) {
            core::msgbox(core::text(*problem == TypedNumberProblem::Blank
                                        ? msg::typedNumberBlank
                                        : msg::typedNumberStored));
            return end(false);
        }
    }

    // The goods of the lines, read once.
    std::map<QString, std::optional<masters::GoodsRow>> goodsOf;
    const auto goods = [&](const QString& code) -> const std::optional<masters::GoodsRow>& {
        const QString key = code.trimmed();
        auto it = goodsOf.find(key);
        if (it == goodsOf.end()) {
            const masters::GoodsLookup l = masters::goodsByCode(c, key);
            it = goodsOf
                     .emplace(key, l.status == masters::GoodsFound::Found
                                       ? std::optional<masters::GoodsRow>(l.row)
                                       : std::nullopt)
                     .first;
        }
        return it->second;
    };
    const auto lineText = [this](int row, const char* f) {
        return QString::fromStdString(db::asText(opitem_->valueAt(row, opitem_->fieldIndex(f))));
    };
    const auto lineNumber = [this](int row, const char* f) {
        return db::asDecimal(opitem_->valueAt(row, opitem_->fieldIndex(f)));
    };

    // Deducting points asks for the member's course class first.
    const QChar courseCheck = core::markChar(marks::course_class_check);
    if (courseCheck >= u'1' && courseCheck <= u'9') {
        bool deducts = false;
        for (int i = 0; i < opitem_->rowCount() && !deducts; ++i) {
            const auto& r = goods(lineText(i, "goodno"));
            deducts = r && r->pointtype == 3;
        }
        if (deducts && latestCourseClass(ctmno).isEmpty()) {
            const bool stop = courseCheck != u'1';
            const core::Message& m =
                stop ? msg::courseClassMissingStop : msg::courseClassMissingSale;
            saveLog({}, QString::fromUtf8(m.zh).mid(2));
            core::msgbox(core::text(m));
            if (stop)
                return end(false);
        }
    }

    const RowsCopy header0{{rowValues(*outp_)}, 0};
    const RowsCopy lines0 = copyRows(*opitem_);
    const RowsCopy shares0 = copyRows(*opitems_);
    const int amountDec = amountDec_, qtyDec = qtyDec_, priceDec = priceDec_;
    QString tradeno;

    try {
        // The header.
        setHeader("monthsec", core::getdebtm(0, billDate).toStdString());
        setHeader("tkname", std::string("前台收銀"));
        setHeader("tradedate2", billDay);

        // The discount lines spread over the goods lines before them.
        const QString discountGoods = core::mark(marks::discount_goodno).trimmed();
        {
            std::vector<SpreadLine> spread;
            for (int i = 0; i < opitem_->rowCount(); ++i)
                spread.push_back(
                    {!discountGoods.isEmpty() && lineText(i, "goodno").trimmed() == discountGoods,
                     lineNumber(i, "saleprice"),
                     lineNumber(i, "tradeqty"),
                     {}});
            spreadDiscounts(spread, amountDec);
            for (int i = 0; i < opitem_->rowCount(); ++i) {
                opitem_->moveTo(i);
                opitem_->setValue("disprice", spread[std::size_t(i)].disprice, db::Fit::Cut);
            }
        }

        setHeader("taxamount", total);
        setHeader("curtype", std::string("NTD"));
        setHeader("exrate", Decimal(1));
        setHeader("moneypay", total - debt - cashDiscount);
        setHeader("taxmark", Decimal(taxKind));
        setHeader("editdate", today.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
        QString remark = QStringLiteral("前檯");
        if (!change.isZero())
            remark += QStringLiteral("收銀找零:") + numberText(change, amountDec);
        setHeader("remark", remark.toStdString());

        // The lines: empty ones go, the others get the bill's fields and the goods'.
        for (int i = opitem_->rowCount() - 1; i >= 0; --i) {
            if (lineNumber(i, "tradeqty").isZero() || lineText(i, "goodno").trimmed().isEmpty()) {
                opitem_->moveTo(i);
                opitem_->remove();
            }
        }
        const bool costByStandard = core::markChar(marks::cost_method) == u'1';
        const Decimal rate = number("taxrate");
        const bool einvoice = on(marks::einvoice_wizard) && on(marks::einvoice_format);
        const bool netPrices = taxKind == 2 && !idno.trimmed().isEmpty();
        Decimal tax2Sum, grossSum, upPoints;
        for (int i = 0; i < opitem_->rowCount(); ++i) {
            opitem_->moveTo(i);
            const Decimal qty = lineNumber(i, "tradeqty");
            const Decimal price = lineNumber(i, "saleprice");
            const auto& r = goods(lineText(i, "goodno"));
            opitem_->setValue("ctmno", ctmno.toStdString(), db::Fit::Cut);
            opitem_->setValue("tradedate", billDay);
            opitem_->setValue("gamount", ledger::lineAmount(qty, price, amountDec));
            opitem_->setValue("curtype", std::string("NTD"));
            opitem_->setValue("exrate", Decimal(1));
            opitem_->setValue("goodname2", (r ? r->goodname : QString()).toStdString(),
                              db::Fit::Cut);
            if (lineNumber(i, "cost").isZero())
                opitem_->setValue("cost", r ? (costByStandard ? r->scost : r->cost) : Decimal());
            const Decimal list = r ? r->listprice : Decimal();
            opitem_->setValue("saleprice2", list);
            opitem_->setValue("discrate",
                              list.isZero() ? Decimal() : (price / list * Decimal(100)).round(2));
            if (einvoice) {
                const Decimal net =
                    netPrices
                        ? (price / (Decimal(1) + rate * Decimal::fromRaw(Decimal::kOne / 100)))
                              .round(priceDec)
                        : price;
                opitem_->setValue("dtype", std::string());
                opitem_->setValue("tax2price", net);
                tax2Sum += net * qty;
                grossSum += (qty * price).round(amountDec);
            }
            const Decimal points = lineNumber(i, "pointqty");
            if (points.sign() > 0)
                upPoints += qty * points;
        }

        // Tax and the e-invoice amounts.
        const Decimal amount = number("amount");
        const Decimal percent = Decimal::fromRaw(Decimal::kOne / 100);
        const Decimal tax = taxKind == 1 ? (amount * rate * percent).round(amountDec) : Decimal();
        setHeader("tax", tax);
        setHeader("tamount", amount + tax);
        Decimal tax3, saleamo;
        if (einvoice) {
            if (netPrices)
                tax3 = total - tax2Sum.round(amountDec);
            else if (taxKind == 1)
                tax3 = (grossSum * rate * percent).round(amountDec);
            saleamo = tax2Sum.round(amountDec);
        }
        setHeader("tax3", tax3);
        setHeader("saleamo", saleamo);
        setHeader("freeamo", Decimal());
        setHeader("zeroamo", Decimal());
        if (on(marks::zero_sale_invoice) && (amount + tax).isZero())
            prtype = QStringLiteral("不列印");

        // Staff shares: blank ones go; without any, the operator takes the whole total.
        for (int i = opitems_->rowCount() - 1; i >= 0; --i) {
            opitems_->moveTo(i);
            if (QString::fromStdString(opitems_->text("salesno")).trimmed().isEmpty())
                opitems_->remove();
        }
        if (opitems_->rowCount() == 0) {
            opitems_->append();
            opitems_->setValue("salesno", salesno.toStdString(), db::Fit::Cut);
            opitems_->setValue("comm", total);
        }
        for (int i = 0; i < opitems_->rowCount(); ++i) {
            opitems_->moveTo(i);
            opitems_->setValue("pkno", std::int64_t(i + 1));
        }

        // Bonus kind and course class.
        const bool bonusFromFirstLine =
            text("bonkind").trimmed().isEmpty() && opitem_->rowCount() > 0;
        if (bonusFromFirstLine) {
            const auto& r = goods(lineText(0, "goodno"));
            setHeader("bonkind", (r ? r->kindno : QString()).toStdString());
        }
        saveLog({}, QStringLiteral("判斷處理課程類別"));
        if (on(marks::installment_wizard) && on(marks::counter_course_class)) {
            saveLog({}, QStringLiteral("判斷處理課程類別開始"));
            const QString found = latestCourseClass(ctmno);
            saveLog({}, QStringLiteral("抓到課程類別:") + found);
            if (!found.isEmpty()) {
                saveLog({}, QStringLiteral("填入主檔開始"));
                setHeader("ckindno", found.toStdString());
                saveLog({}, QStringLiteral("填入主檔結束"));
            }
            saveLog({}, QStringLiteral("判斷處理課程類別結束"));
        }
        saveLog({}, QStringLiteral("結束判斷處理課程類別"));

        // The instalment dialog adds its plan to the save; cancelled, the save goes on. It
        // answers the plan as a JSON object: {"instpay": {field: value, ...}, "instpitem":
        // [{field: value, ...}, ...]}, fields by their names in the tables (the others
        // take their empty values); the save writes the rows in its transaction.
        QJsonObject plan;
        if (on(marks::installment_wizard) && on(marks::counter_installment_input) &&
            !other1.isZero()) {
            // The line the lines stand at: the first one when the bonus kind came from it.
            const QString lineGoods = bonusFromFirstLine ? lineText(0, "goodno") : QString();
            const auto answer = framework::openForm(
                QStringLiteral("outinstpay"),
                {ctmno, lineGoods.trimmed(), QString::fromStdString(other1.toString(amountDec))},
                this);
            if (answer)
                plan = QJsonDocument::fromJson(answer->toUtf8()).object();
        }

        // The points' destinations.
        const bool cloud = on(marks::cloud_point_wizard);
        const bool perGoods = core::markChar(marks::point_balance_by) == u'1';
        const bool linkUp = pconnectpmk();
        const bool createsCards =
            !cloud && perGoods && on(marks::point_counter_wizard) && on(marks::sale_creates_card);
        const bool hasCard = !vipno.trimmed().isEmpty();

        // Declared before the locks: what a step tells (a counter used up) is shown once
        // the transaction has ended and the locks are released.
        core::HeldMessages heldMessages;
        database::ensureSysTables(c); // attached outside the transaction
        std::optional<core::HeldLock> billLock, cardLock;
        if (!typed) {
            billLock.emplace(c, ledger::billCounterTable(core::markChar(marks::sale_no_mode)));
            if (!billLock->held())
                throw SaveRefused();
        }
        // The roll's lock after the bill counter's, before the card counter's.
        std::optional<core::HeldLock> rollLock;
        if (invoiceTakes_) {
            rollLock.emplace(c, QStringLiteral("recpseq"));
            if (!rollLock->held())
                throw SaveRefused();
        }
        if (createsCards) {
            cardLock.emplace(c, QStringLiteral("gseqno"));
            if (!cardLock->held())
                throw SaveRefused();
        }

        db::SaveTransaction save(c);
        tradeno =
            typed ? typedNumber.trimmed()
                  : ledger::getoutpno(save, *billLock, numberDate.isValid() ? numberDate : billDate,
                                      core::markChar(marks::sale_no_mode));
        if (tradeno.isEmpty())
            throw SaveRefused();
        if (rollLock && !takeInvoiceNumbers(save, *rollLock))
            throw SaveRefused();
        const std::string bill = tradeno.toStdString();
        setHeader("tradeno", bill);
        boxes_[QStringLiteral("Fgetkey1")]->setText(tradeno);
        for (int i = 0; i < opitem_->rowCount(); ++i) {
            opitem_->moveTo(i);
            opitem_->setValue("tradeno", bill);
        }
        for (int i = 0; i < opitems_->rowCount(); ++i) {
            opitems_->moveTo(i);
            opitems_->setValue("tradeno", bill);
        }

        // The bill's points with the cloud ledger: the card's queued points travel with
        // this bill while the link is up.
        Decimal queued;
        if (cloud && !perGoods && hasCard) {
            if (linkUp) {
                if (const auto p = c.scalar("SELECT paddpoint FROM ctmpoint WHERE vipno = ?",
                                            {vipno.trimmed().toStdString()}))
                    queued = db::asDecimal(*p);
                setHeader("addpoint", salePoints + queued);
                setHeader("paddpoint", queued);
            } else {
                setHeader("addpoint", Decimal());
            }
        }

        outp_->commit(save);
        opitem_->commit(save);
        for (int i = 0; i < opitem_->rowCount(); ++i)
            ledger::changeStock(c, stno, lineText(i, "goodno"), -lineNumber(i, "tradeqty"));

        // Points.
        if (hasCard) {
            ledger::PointsChange p;
            p.vipno = vipno;
            p.ctmno = ctmno;
            p.tradeno = tradeno;
            if (!cloud) {
                if (!salePoints.isZero()) {
                    p.balance = ledger::Balance::Card;
                    p.points = salePoints;
                    ledger::changePoints(c, p);
                }
                if (perGoods) {
                    for (int i = 0; i < opitem_->rowCount(); ++i) {
                        const Decimal q = linePoints(mode, lineNumber(i, "tradeqty"),
                                                     lineNumber(i, "pointqty"), qtyDec);
                        const QString pointsGoods = lineText(i, "goodno2");
                        ledger::PointsChange line = p;
                        line.balance = ledger::Balance::Goods;
                        line.goodno = pointsGoods;
                        line.points = q;
                        if (createsCards) {
                            const QString card = ledger::getbotng(
                                save, *cardLock, QStringLiteral("gseqno"), QStringLiteral("seqno"),
                                {}, core::generatedCardPeriod(billDate), 5, u'0');
                            if (card.isEmpty())
                                throw SaveRefused();
                            const auto& r = goods(lineText(i, "goodno"));
                            if (pointsGoods.trimmed().isEmpty() || (r && r->pointtype == 1))
                                continue;
                            if (!c.scalar("SELECT 1 FROM vipcnast WHERE vipno = ?",
                                          {card.toStdString()})) {
                                const std::string day =
                                    today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
                                const std::string until =
                                    today.addDays(r ? r->effdays : 0)
                                        .toString(QStringLiteral("yyyy-MM-dd"))
                                        .toStdString();
                                c.exec("INSERT INTO vipcnast (vipno, salesno, issueday, datadate, "
                                       "batvdate, eatvdate, ctmno) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                       {card.toStdString(), salesno.toStdString(), day, day, day,
                                        until, ctmno.toStdString()});
                            }
                            line.vipno = card;
                        }
                        ledger::changePoints(c, line);
                    }
                }
            } else if (!perGoods) {
                const std::string card = vipno.trimmed().toStdString();
                if (linkUp) {
                    if (!queued.isZero())
                        c.exec("UPDATE ctmpoint SET paddpoint = paddpoint - ? WHERE vipno = ?",
                               {queued, card});
                    p.balance = ledger::Balance::Cloud;
                    p.points = salePoints + queued;
                    ledger::changePoints(c, p);
                } else if (c.exec("UPDATE ctmpoint SET paddpoint = paddpoint + ? WHERE vipno = ?",
                                  {salePoints, card}) == 0) {
                    c.exec("INSERT INTO ctmpoint (vipno, paddpoint) VALUES (?, ?)",
                           {card, salePoints});
                }
            } else {
                // Balances per card and points goods: the queue is the outbox itself, whose
                // rows wait there while the link is down.
                for (int i = 0; i < opitem_->rowCount(); ++i) {
                    ledger::PointsChange line = p;
                    line.balance = ledger::Balance::Cloud;
                    line.byGoods = true;
                    line.goodno = lineText(i, "goodno2");
                    line.points =
                        linkUp
                            ? linePoints(mode, lineNumber(i, "tradeqty"), lineNumber(i, "pointqty"),
                                         qtyDec)
                            : (lineNumber(i, "tradeqty") * lineNumber(i, "pointqty")).round(qtyDec);
                    ledger::changePoints(c, line);
                }
            }
        }

        opitems_->commit(save);

        // The booking is checked in once: a second counter finds it checked in already.
        if (on(marks::booking_wizard) && !booking.trimmed().isEmpty()) {
            const std::string b = booking.trimmed().toStdString();
            if (c.exec("UPDATE rsalc SET chkmk = 1, chkdate = ? WHERE tradeno = ? AND chkmk = 0",
                       {billDay, b}) == 0 &&
                c.scalar("SELECT 1 FROM rsalc WHERE tradeno = ?", {b})) {
                core::msgbox(core::text(msg::bookingCheckedIn));
                throw SaveRefused();
            }
        }
        if (!upPoints.isZero())
            c.exec("UPDATE ctm SET lastadd = ? WHERE ctmno = ?", {billDay, ctmno.toStdString()});

        // The instalment plan, as the dialog gave it.
        if (!plan.isEmpty()) {
            const auto insert = [&](const char* table, const QJsonObject& row) {
                const db::TableDef* def = c.table(table);
                std::string fields, marksText;
                std::vector<Value> values;
                for (const db::FieldDef& f : def->fields) {
                    const auto v = row.value(QString::fromStdString(f.name));
                    if (v.isUndefined())
                        continue;
                    fields += (fields.empty() ? "" : ", ") + f.name;
                    marksText += marksText.empty() ? "?" : ", ?";
                    if (f.type == db::FieldType::Numeric)
                        values.emplace_back(Decimal::parse(v.toVariant().toString().toStdString())
                                                .value_or(Decimal()));
                    else if (f.type == db::FieldType::Integer || f.type == db::FieldType::Logical)
                        values.emplace_back(std::int64_t(v.toInteger()));
                    else
                        values.emplace_back(v.toString().toStdString());
                }
                if (!fields.empty())
                    c.exec("INSERT INTO " + std::string(table) + " (" + fields + ") VALUES (" +
                               marksText + ")",
                           values);
            };
            insert("instpay", plan.value(QStringLiteral("instpay")).toObject());
            for (const auto& row : plan.value(QStringLiteral("instpitem")).toArray())
                insert("instpitem", row.toObject());
        }

        // The prepaid tender leaves the member's central balance.
        if (on(marks::cloud_prepaid_wizard))
            sync::queuePrepaidChange(
                c, {ctmno, core::mark(marks::base_currency).trimmed(), -prepaid.round(0)}, tradeno);

        save.commit();
    } catch (const std::exception& e) {
        // Nothing was stored: the sale goes back on the screen as it was.
        setRow(*outp_, header0.rows.front());
        restoreRows(*opitem_, lines0);
        restoreRows(*opitems_, shares0);
        boxes_[QStringLiteral("Fgetkey1")]->setText(typedNumber.trimmed());
        const bool refused = dynamic_cast<const SaveRefused*>(&e) != nullptr;
        saveLog(QStringLiteral("REVERT"), refused ? QString() : causeOf(e));
        if (!refused)
            core::msgbox(core::text(msg::saveFailed).arg(causeOf(e)));
        return end(false);
    }

    afterCommit(tradeno, vipno, salePoints, billDate);
    return end(true);
}

void Output4::sendOutbox()
{
    // Whatever the server says, the save's steps go on: the outbox keeps each change
    // until the server has confirmed it.
    try {
        db::Connection& c = session().connection();
        sync::OutboxSender sender(c,
                                  [this](const QString& kind) { return links_.handleFor(kind); });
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
    if (kickOnCommit_) {
        kickOnCommit_ = false;
        kickDrawer();
    }
    sendOutbox();
    pshowpoint = true;
    if (ppreceipt == 1 && saveHooks.receipt)
        saveHooks.receipt();
    if (on(marks::drawer_on_receipt) && saveHooks.drawer)
        saveHooks.drawer();
    const QString walkin = core::mark(marks::walkin_card_no).trimmed();
    const bool walkIn = !walkin.isEmpty() && walkin == vipno.trimmed();
    if (prtype == u"列印" && saveHooks.invoice)
        saveHooks.invoice();
    newbtn();

    const bool chip =
        on(marks::chip_card_wizard) && core::markChar(marks::counter_card_machine) == u'0';
    const bool perCard = core::markChar(marks::point_balance_by) == u'0';
    if (chip && !walkIn) {
        if (!points.isZero())
            framework::openForm(QStringLiteral("disppoint"), {tradeno}, this);
        if (!pointsOnly)
            setMode(msg::modeCardSearch);
    } else if (perCard) {
        const auto& show = pointsOnly ? saveHooks.dispret2 : saveHooks.dispret;
        if (show)
            show(tradeno, pconnectpmk());
    }
    stextbox4_->setFocus(Qt::OtherFocusReason);

    // The reward notice after a deduction, from the bills and point changes of the card
    // on the server (the threshold divides: none while it is not set).
    const Decimal threshold =
        Decimal::parse(core::mark(marks::cloud_deduct_threshold).trimmed().toStdString())
            .value_or(Decimal());
    if (on(marks::cloud_point_wizard) && pconnectpmk() && on(marks::cloud_deduct_remind) &&
        points.sign() < 0 && threshold.sign() > 0) {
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
                    rewardNotice(before, -points, threshold,
                                 core::markChar(marks::cloud_deduct_remind_mode) != u'0'))
                core::msgbox(core::text(msg::rewardDue).arg(numberText(*due, 0)));
        } else {
            saveLog(QStringLiteral("REWARD"), bills.ok ? notes.error : bills.error);
        }
    }

    boxes_[QStringLiteral("Stextbox8")]->setText(QStringLiteral("0"));
    boxes_[QStringLiteral("Stextbox9")]->setText(QStringLiteral("0"));
    boxes_[QStringLiteral("Stextbox2")]->setText(QStringLiteral("0"));
    boxes_[QStringLiteral("Stextbox10")]->setText(QStringLiteral("0"));
    boxes_[QStringLiteral("Stextbox1")]->clear();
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
    const bool cloud = on(marks::cloud_point_wizard);
    if (cloud && pconnectpmk()) {
        links_.points.open();
        core::globals()._xpointconnchk = links_.points.isUp();
        showLinkIcons();
    }
    const bool chip =
        on(marks::chip_card_wizard) && core::markChar(marks::counter_card_machine) == u'0';
    Decimal balance;
    if (chip) {
        balance = Decimal::parse(boxes_[QStringLiteral("Getkey19")]->text().trimmed().toStdString())
                      .value_or(Decimal());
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
            if (auto* checkout = findChild<QAbstractButton*>(QStringLiteral("Shape6")))
                checkout->click();
            return;
        }
    }

    const QChar check = core::markChar(marks::point_short_check);
    if (deduct && (check == u'1' || check == u'2')) {
        const bool refuse = check == u'1';
        const auto deducted = [&](int i) {
            return (lineNumber(i, "tradeqty") * -lineNumber(i, "pointqty").abs()).round(qtyDec_);
        };
        if (core::markChar(marks::point_balance_by) == u'0') {
            Decimal m;
            for (int i = 0; i < n; ++i)
                m += deducted(i);
            if (m.sign() < 0 && (m + balance).sign() < 0) {
                core::msgbox(core::text(msg::pointsShortBill)
                                 .arg(numberText(m, qtyDec_), numberText(balance, qtyDec_)));
                if (refuse)
                    return;
            }
        } else {
            // Each points goods is judged on the sum of its lines: two lines deducting 40
            // each do not pass a balance of 60.
            std::vector<PointsGoodsLine> points;
            for (int i = 0; i < n; ++i)
                points.push_back({lineText(i, "goodno2"), deducted(i)});
            const auto have = [&](const QString& pg) {
                const auto v =
                    c.scalar("SELECT pointqty FROM goodpoint WHERE vipno = ? AND goodno = ?",
                             {vipno.toStdString(), pg.toStdString()});
                return v ? db::asDecimal(*v) : Decimal();
            };
            for (const std::size_t i : shortPointsGoods(points, have)) {
                const int row = int(i);
                core::msgbox(core::text(msg::pointsShortLine)
                                 .arg(QString::number(lineNumber(row, "line_no").toInt()),
                                      goodsName(lineText(row, "goodno")).trimmed()));
                if (refuse)
                    return;
            }
        }
    }

    Decimal total;
    for (int i = 0; i < n; ++i) {
        opitem_->moveTo(i);
        const Decimal p = lineNumber(i, "pointqty").abs();
        opitem_->setValue("pointqty", deduct ? -p : p);
        total += (lineNumber(i, "tradeqty") * (deduct ? -p : p)).round(qtyDec_);
    }
    setHeader("addpoint", total);
    boxes_[QStringLiteral("Stextbox9")]->setText(numberText(total, qtyDec_));
    xbrowse1_->refresh();

    if (on(marks::cust_display_on)) {
        const QString sum = boxes_[QStringLiteral("Stextbox3")]->text().trimmed();
        if (core::markChar(marks::cust_display_model) == u'0')
            senddisp2(*kvmscom_, sum, numberText(Decimal(), amountDec_),
                      numberText(Decimal(), amountDec_), pdispport);
        else
            senddisp(*kvmscom_, QStringLiteral("TOTAL:") + sum.rightJustified(20),
                     QString(20, u' '), pdispport);
    }

    // The number goes by the date shown before the date is set anew.
    numberDate =
        QDate::fromString(boxes_[QStringLiteral("Getkey1")]->text(), QStringLiteral("yyyy/MM/dd"));
    const QDateTime now = counterNow();
    const auto& g = core::globals();
    const QDate date = core::markChar(marks::login_business_date) == u'0' || !g._xtodayudf.isValid()
                           ? now.date()
                           : g._xtodayudf;
    setHeader("tradetime", now.time().toString(QStringLiteral("HH:mm")).toStdString());
    setHeader("tradedate", date.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    boxes_[QStringLiteral("Getkey2")]->setText(now.time().toString(QStringLiteral("HH:mm")));
    boxes_[QStringLiteral("Getkey1")]->setText(date.toString(QStringLiteral("yyyy/MM/dd")));

    pdisform = true;
    ppttype = deduct ? 2 : 1;
    savebtn();
    numberDate = {};

    if (on(marks::cust_display_on))
        senddisp(*kvmscom_, QString(30, u' '), QString(30, u' '), pdispport);
    stextbox4_->setEnabled(true);
    setMode(msg::modeCardSearch);
    stextbox4_->setFocus(Qt::OtherFocusReason);
}

} // namespace memberpos::counter
