#include "points/servicebill.h"

#include "core/capital.h"
#include "core/globals.h"
#include "core/heldlock.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "database/sys_tables.h"
#include "ledger/billno.h"
#include "ledger/points.h"
#include "ledger/stock.h"
#include "platform/db/view.h"
#include "points/desk_messages.h"

#include <QDateTime>

namespace memberpos::points {

namespace marks = core::marks;
using text::Decimal;

namespace {

bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

// The desk has no number box: typed numbering (and any mode below the by-day one) takes
// the serial; every mode above the by-day one numbers by month.
QChar numberingMode()
{
    const QChar m = core::markChar(marks::sale_no_mode);
    if (m < u'2')
        return u'0';
    return m == u'2' ? u'2' : u'3';
}

// The course category of the member's newest live bill line whose goods has one.
QString lastCourseCategory(db::Connection& c, const QString& ctmno)
{
    auto cur = c.query("SELECT g.ckindno FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
                       "JOIN goods g ON g.goodno = i.goodno WHERE i.ctmno = ? AND o.outmark = 0 "
                       "AND g.ckindno <> '' ORDER BY i.tradedate DESC, i.tradeno DESC, "
                       "i.line_no DESC",
                       {ctmno.toStdString()});
    return cur->next() ? QString::fromStdString(db::asText(cur->value(0))).trimmed() : QString();
}

} // namespace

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

ServiceBill saveServiceBill(db::Connection& c, const ServiceRequest& r)
{
    ServiceBill bill;
    const std::string vipno = r.vipno.trimmed().toStdString();
    const std::string goodno = r.goodno.trimmed().toStdString();
    Decimal q;
    std::int64_t type = 0;
    {
        auto g = c.query("SELECT pointqty, pointtype FROM goods WHERE goodno = ?", {goodno});
        if (g->next()) {
            q = db::asDecimal(g->value(0));
            type = db::asInt(g->value(1));
        }
    }
    bill.points = servicePoints(q, type);
    bill.pgoodno = servicePointsItem(c, r.goodno.trimmed());
    if (const auto owner = c.scalar("SELECT ctmno FROM vipcnast WHERE vipno = ?", {vipno}))
        bill.ctmno = QString::fromStdString(db::asText(*owner));
    bill.billDate = core::markChar(marks::login_business_date) == u'0' ? QDate::currentDate()
                                                                       : core::globals()._xtodayudf;
    if (!bill.billDate.isValid())
        bill.billDate = QDate::currentDate();
    const std::string day = bill.billDate.toString(Qt::ISODate).toStdString();
    const QString shift = core::globals()._xschno.trimmed();

    QStringList remarks;
    const QChar mode = numberingMode();
    try {
        // Declared before the lock: a counter used up is told once the lock is released.
        core::HeldMessages heldMessages;
        database::ensureSysTables(c); // attached outside the transaction
        core::HeldLock lock(c, ledger::billCounterTable(mode));
        if (!lock.held()) {
            bill.result = ServiceBill::Result::NoNumber;
            return bill;
        }
        db::SaveTransaction save(c);
        bill.tradeno = ledger::getoutpno(save, lock, bill.billDate, mode);
        if (bill.tradeno.isEmpty()) {
            bill.result = ServiceBill::Result::NoNumber;
            return bill;
        }

        const int check = core::mark(marks::course_class_check).trimmed().toInt();
        if (type == 3 && check >= 1 && lastCourseCategory(c, bill.ctmno).isEmpty()) {
            if (check == 1) {
                remarks << core::text(msg::courseMissingGoOn).mid(1).trimmed();
                bill.notes << core::text(msg::courseMissingGoOn);
            } else if (check == 2) {
                remarks << core::text(msg::courseMissingRefuse).mid(1).trimmed();
                bill.notes << core::text(msg::courseMissingRefuse);
                save.rollback();
                bill.result = ServiceBill::Result::Refused;
            }
        }
        if (bill.result != ServiceBill::Result::Refused) {
            remarks << QStringLiteral("判斷處理課程類別");
            QString category;
            if (on(marks::installment_wizard) && on(marks::counter_course_class)) {
                remarks << QStringLiteral("判斷處理課程類別開始");
                category = lastCourseCategory(c, bill.ctmno);
                remarks << QStringLiteral("抓到課程類別:") + category;
                if (!category.isEmpty())
                    remarks << QStringLiteral("填入主檔開始") << QStringLiteral("填入主檔結束");
                remarks << QStringLiteral("判斷處理課程類別結束");
            }
            remarks << QStringLiteral("結束判斷處理課程類別");

            const std::string no = bill.tradeno.toStdString();
            const std::string ctmno = bill.ctmno.toStdString();
            c.exec("INSERT INTO outp (tradeno, tradedate, tradedate2, tradetime, vipno, ctmno, "
                   "monthsec, curtype, exrate, schno, addpoint, tkname, imaxno, ckindno) VALUES "
                   "(?, ?, ?, ?, ?, ?, ?, 'NTD', 1, ?, ?, ?, 1, ?)",
                   {no, day, day, r.time.toString(QStringLiteral("HH:mm")).toStdString(), vipno,
                    ctmno, core::getdebtm(0, bill.billDate).toStdString(),
                    (shift == u"NOSHOW" ? QString() : shift).toStdString(), bill.points,
                    std::string("點數前檯"), category.toStdString()});
            c.exec("INSERT INTO opitem (tradeno, pkno, line_no, goodno, tradeqty, pointqty, "
                   "goodno2, ctmno, vipno, tradedate, curtype, exrate) VALUES "
                   "(?, 1, 1, ?, 1, ?, ?, ?, ?, ?, 'NTD', 1)",
                   {no, goodno, bill.points, bill.pgoodno.toStdString(), ctmno, vipno, day});
            ledger::changeStock(c, QString(), r.goodno.trimmed(), Decimal(-1));

            ledger::PointsChange change;
            change.vipno = r.vipno.trimmed();
            change.points = bill.points;
            if (core::markChar(marks::point_balance_by) == u'1') {
                change.balance = ledger::Balance::Goods;
                change.goodno = bill.pgoodno;
            }
            if (change.balance == ledger::Balance::Card || !change.goodno.isEmpty())
                ledger::changePoints(c, change);
            save.commit();
            bill.result = ServiceBill::Result::Stored;
        }
    } catch (const std::exception& e) {
        bill.result = ServiceBill::Result::Failed;
        bill.cause = QString::fromUtf8(e.what());
    }
    if (bill.result != ServiceBill::Result::Failed)
        for (const QString& remark : remarks)
            core::insertlog(core::text(msg::deskCaption), bill.tradeno, QStringLiteral("Shape1"),
                            {}, {}, {}, QStringLiteral("DBF"), remark);
    return bill;
}

} // namespace memberpos::points
