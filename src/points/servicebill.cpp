/*
 * Turns one touch of a service button into a stored one-line sale and tells the desk how it ended.
 * saveServiceBill() first settles an earlier try whose outcome was unknown, then reads the goods
 * and the card's owner, applies the course-category check, fills header and line and hands them to
 * the desk sale's store. Failures caught around the reading and the save become a `Result` instead
 * of reaching the desk as exceptions. The log remarks are collected along the way and written only
 * when the outcome is known, because a failed or unconfirmed try must not log them.
 */
#include "points/servicebill.h"

#include "core/capital.h"
#include "core/globals.h"
#include "core/heldlock.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "database/sys_tables.h"
#include "ledger/points.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "points/batch_parts.h"
#include "points/desk_messages.h"
#include "sale/sale.h"
#include "sale/sale_save.h"
#include "sale/sale_store.h"
#include "sale/settings_positions.h"

#include <QDateTime>

namespace memberpos::points {

namespace marks = core::marks;
using text::Decimal;

namespace {

// Only the character '1' counts as on; a blank or another mark is off.
bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

// The course category of the member's newest live bill line whose goods has one.
QString lastCourseCategory(db::Connection& c, const QString& ctmno)
{
    // The sort runs from the newest date down to the last line of a bill, and only the first row
    // is read. No match gives an empty string, which the callers test for.
    auto cur = c.query("SELECT g.ckindno FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
                       "JOIN goods g ON g.goodno = i.goodno WHERE i.ctmno = ? AND o.outmark = 0 "
                       "AND g.ckindno <> '' ORDER BY i.tradedate DESC, i.tradeno DESC, "
                       "i.line_no DESC",
                       {ctmno.toStdString()});
    return cur->next() ? QString::fromStdString(db::asText(cur->value(0))).trimmed() : QString();
}

// A type of its own lets saveServiceBill() tell this refusal from a failed write. Its catch must
// stay ahead of the one for std::exception, which would otherwise take it.
struct NoPointsLeft : std::runtime_error {
    NoPointsLeft() : std::runtime_error("no points left") {}
};

// Inside the save's transaction, with the card held: the balance the desk showed is still
// above 0 for a bill that deducts.
void guardBalance(db::Connection& c, const ServiceRequest& r, const Decimal& points)
{
    // Bills that add points or carry none pass without a look at the balance.
    if (!r.checkBalance || points.sign() >= 0)
        return;
    const Decimal have =
        r.balanceItem ? ledger::heldBalance(c, ledger::Balance::Goods, r.vipno, *r.balanceItem)
                      : ledger::heldBalance(c, ledger::Balance::Card, r.vipno);
    // The balance must be above zero, not large enough for the bill: a deduction of 5 from a
    // balance of 3 passes, one from 0 does not.
    if (have.sign() <= 0)
        throw NoPointsLeft();
}

} // namespace

// With a `pointqty` of 10, type 1 gives 0, type 3 gives -10 and other types give 10. The minus
// sign is what guardBalance() later recognises as a deduction.
Decimal servicePoints(Decimal pointqty, std::int64_t pointtype)
{
    switch (pointtype) {
    case 1:
        return Decimal();
    case 3:
        return -pointqty;
    default:
        return pointqty;
    }
}

// The goods' own `pgoodno` comes first, if the balance setting asks for it. The fallback to
// `goodno` depends on a second setting, so with both off the answer is empty.
QString servicePointsItem(db::Connection& c, const QString& goodno)
{
    QString item;
    if (core::markChar(marks::point_balance_by) == u'1') {
        const auto v =
            c.scalar("SELECT pgoodno FROM goods WHERE goodno = ?", {goodno.toStdString()});
        if (v)
            item = QString::fromStdString(db::asText(*v)).trimmed();
    }
    if (item.isEmpty() && on(marks::card_point_source))
        item = goodno;
    return item;
}

namespace {

void logRemarks(const QString& tradeno, const QStringList& remarks)
{
    for (const QString& remark : remarks)
        core::insertlog(core::text(msg::deskCaption), tradeno, QStringLiteral("Shape1"), {}, {}, {},
                        QStringLiteral("DBF"), remark);
}

} // namespace

ServiceBill saveServiceBill(db::Connection& c, const ServiceRequest& r, const ServiceBill* before)
{
    // Without a token there is nothing to ask the store by, so such an earlier try is treated like
    // a new one.
    if (before && before->result == ServiceBill::Result::Unconfirmed && before->token) {
        try {
            // A plain "no" falls through to a fresh save below. Saving again without asking could
            // bill the same touch twice.
            if (ledger::saveStored(c, *before->token)) {
                ServiceBill stored = *before;
                stored.result = ServiceBill::Result::Stored;
                stored.cause.clear();
                stored.notes.clear(); // told with the try that stored it
                stored.token.reset();
                stored.remarks.clear();
                // The remarks are taken from `before`, as the copy's list has just been cleared.
                logRemarks(stored.tradeno, before->remarks);
                return stored;
            }
        } catch (const ledger::SaveUnconfirmed&) {
            // The answer goes back unchanged with its token, so the next try can ask again.
            return *before;
        }
    }
    // A new bill starts as Failed and becomes Stored only after the store call has returned.
    ServiceBill bill;
    const std::string vipno = r.vipno.trimmed().toStdString();
    const QString goodno = r.goodno.trimmed();
    Decimal q;
    std::int64_t type = 0;
    // What the bill is made of is read first; a store that cannot answer then has stored
    // nothing, and the desk is told so as of any failed bill.
    try {
        auto g = c.query("SELECT pointqty, pointtype FROM goods WHERE goodno = ?",
                         {goodno.toStdString()});
        // With no goods row, quantity and type stay 0, so the bill's points are 0.
        if (g->next()) {
            q = db::asDecimal(g->value(0));
            type = db::asInt(g->value(1));
        }
        bill.points = servicePoints(q, type);
        bill.pgoodno = servicePointsItem(c, goodno);
        if (const auto owner = c.scalar("SELECT ctmno FROM vipcnast WHERE vipno = ?", {vipno}))
            bill.ctmno = QString::fromStdString(db::asText(*owner));
    } catch (const std::exception& e) {
        bill.result = ServiceBill::Result::Failed;
        bill.cause = QString::fromUtf8(e.what());
        return bill;
    }
    // Mark '0' takes the computer's date, other marks the program's business date. The computer's
    // date also steps in when the chosen one is not valid.
    bill.billDate = core::markChar(marks::login_business_date) == u'0' ? QDate::currentDate()
                                                                       : core::globals()._xtodayudf;
    if (!bill.billDate.isValid())
        bill.billDate = QDate::currentDate();
    const std::string day = bill.billDate.toString(Qt::ISODate).toStdString();
    const QString shift = core::globals()._xschno.trimmed();

    QStringList remarks;
    try {
        // A deduction without a course category of the member is told, or refused,
        // before anything is taken or stored.
        const int check = core::mark(marks::course_class_check).trimmed().toInt();
        // Only type 3, the deducting kind, is checked. Value 1 adds a note and goes on, value 2
        // refuses, and a blank or non-numeric setting reads as 0 and skips the check.
        if (type == 3 && check >= 1 && lastCourseCategory(c, bill.ctmno).isEmpty()) {
            if (check == 1) {
                // The log gets the message without its first character, the desk gets it whole.
                remarks << core::text(msg::courseMissingGoOn).mid(1).trimmed();
                bill.notes << core::text(msg::courseMissingGoOn);
            } else if (check == 2) {
                remarks << core::text(msg::courseMissingRefuse).mid(1).trimmed();
                bill.notes << core::text(msg::courseMissingRefuse);
                bill.result = ServiceBill::Result::Refused;
            }
        }
        if (bill.result != ServiceBill::Result::Refused) {
            remarks << QStringLiteral("判斷處理課程類別");
            QString category;
            // Both settings must be on for the header to carry a category; otherwise `ckindno` is
            // written empty.
            if (on(marks::installment_wizard) && on(marks::counter_course_class)) {
                remarks << QStringLiteral("判斷處理課程類別開始");
                category = lastCourseCategory(c, bill.ctmno);
                remarks << QStringLiteral("抓到課程類別:") + category;
                if (!category.isEmpty())
                    remarks << QStringLiteral("填入主檔開始") << QStringLiteral("填入主檔結束");
                remarks << QStringLiteral("判斷處理課程類別結束");
            }
            remarks << QStringLiteral("結束判斷處理課程類別");

            // The bill is a sale of one line, saved by the counter's one save.
            sale::DeskSale desk(c);
            // `sale` and `lines` are references into `desk`, which must therefore live until
            // store() has returned.
            sale::Sale& sale = desk.sale;
            db::View& lines = desk.lines;
            sale.memberNo = bill.ctmno;
            // The balance moves by the points the bill stores, with their decimals.
            sale.decimals.qty = qtyDecimals();
            const auto head = [&](const char* field, const db::Value& v) {
                sale.setHeader(field, v);
            };
            sale.setBillDate(bill.billDate);
            head("tradedate2", day);
            head("tradetime", r.time.toString(QStringLiteral("HH:mm")).toStdString());
            head("vipno", vipno);
            head("ctmno", bill.ctmno.toStdString());
            head("monthsec", core::getdebtm(0, bill.billDate).toStdString());
            head("curtype", std::string("NTD"));
            head("exrate", Decimal(1));
            // The shift named NOSHOW is written as blank.
            head("schno", (shift == u"NOSHOW" ? QString() : shift).toStdString());
            head("addpoint", bill.points);
            head("tkname", std::string("點數前檯"));
            head("imaxno", std::int64_t{1});
            head("ckindno", category.toStdString());
            lines.append();
            const auto line = [&](const char* field, const db::Value& v) {
                lines.setValue(field, v, db::Fit::Cut);
            };
            line("pkno", std::int64_t{1});
            line("line_no", Decimal(1));
            line("goodno", goodno.toStdString());
            line("tradeqty", Decimal(1));
            // The same signed points as `addpoint` in the header; the two must agree, the bill
            // having one line of quantity 1.
            line("pointqty", bill.points);
            line("goodno2", bill.pgoodno.toStdString());
            line("ctmno", bill.ctmno.toStdString());
            line("vipno", vipno);
            line("tradedate", day);
            line("curtype", std::string("NTD"));
            line("exrate", Decimal(1));

            // The guard is passed in rather than called beforehand, because the balance may change
            // between the touch and the save. Its exception leaves store() and ends in the
            // NoPointsLeft catch.
            bill.tradeno = desk.store(c, sale::SaleKind::DeskService, {},
                                      [&](db::Connection& t) { guardBalance(t, r, bill.points); });
            bill.result = ServiceBill::Result::Stored;
        }
    } catch (const NoPointsLeft&) {
        // The remarks are kept here, so a refusal is still logged, with an empty bill number.
        bill.result = ServiceBill::Result::Refused;
        bill.tradeno.clear();
        bill.notes << core::text(msg::deskNoPoints);
    } catch (const sale::SaleRefused&) {
        // No number was had (a cancelled wait or a used-up counter, said already).
        bill.result = ServiceBill::Result::NoNumber;
        bill.tradeno.clear();
        bill.notes.clear();
        // With the remarks cleared, the logging at the end writes nothing for this try.
        remarks.clear();
    } catch (const sale::SaleUnconfirmed& e) {
        bill.result = ServiceBill::Result::Unconfirmed;
        bill.tradeno = e.tradeno;
        // Number, token and remarks travel back to the caller, who must pass this bill as `before`
        // on the next try; only then can the remarks be logged.
        bill.token = e.token;
        bill.cause = QString::fromUtf8(e.what());
        bill.remarks = remarks;
    } catch (const std::exception& e) {
        bill.result = ServiceBill::Result::Failed;
        bill.tradeno.clear();
        bill.cause = QString::fromUtf8(e.what());
    }
    // Stored and refused bills are logged now. An unconfirmed one waits for the lookup at the top,
    // and a failed one leaves no rows.
    if (bill.result != ServiceBill::Result::Failed &&
        bill.result != ServiceBill::Result::Unconfirmed)
        logRemarks(bill.tradeno, remarks);
    return bill;
}

} // namespace memberpos::points
