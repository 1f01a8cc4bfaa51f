/*
 * Turns slot codes and booking conditions into SQL and hands the answers back as text, numbers or
 * report rows. Slot times come from one SQL expression, shared by the single lookup and the
 * report, so both settle duplicate codes alike. The report's statement, bound values, field names
 * and row loop depend on one common order and have to change together.
 */
#include "booking/rsalc_rules.h"

#include "booking/settings_positions.h"
#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/settings_catalogue.h"
#include "framework/rangepicks.h"
#include "platform/db/dialect.h"
#include "platform/text/big5.h"

namespace memberpos::booking {

namespace marks = core::marks;

namespace {

std::string isoDate(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string();
}

} // namespace

QString slotList(db::Connection& c, const QString& first, const QString& last)
{
    const std::string to = core::storedText(last);
    if (to.empty())
        return QString();
    const db::Dialect& d = c.dialect();
    // The bounds compare in machineOrder, as the sort does: with slots 1, 10, 2 and 9, the range 1
    // to 2 gives "1,10,2". Two slots under one code both appear, in pkno order.
    auto rows =
        c.query("SELECT rtno FROM mttime WHERE rtno <> '' AND " + d.machineOrder("rtno") +
                    " >= " + d.machineOrder("?") + " AND " + d.machineOrder("rtno") +
                    " <= " + d.machineOrder("?") + " ORDER BY " + d.machineOrder("rtno") + ", pkno",
                {core::storedText(first), to});
    QStringList codes;
    while (rows->next())
        codes << QString::fromStdString(db::asText(rows->value(0))).trimmed();
    return codes.join(QLatin1Char(','));
}

// codeExpr goes into the statement as it stands, so it must be a column or a placeholder, not
// typed text. LIMIT 1 keeps the subquery to one value when a code is stored twice, where a join
// would repeat the booking's row.
std::string slotTimeSql(const std::string& codeExpr, bool start)
{
    const std::string field = start ? "rbtime" : "retime";
    return "coalesce((SELECT s." + field + " FROM mttime s WHERE s.rtno = " + codeExpr +
           " ORDER BY s.pkno LIMIT 1), '')";
}

QString slotTime(db::Connection& c, const QString& code, bool start)
{
    const std::string key = core::storedText(code);
    if (key.empty())
        return QString();
    const auto v = c.scalar("SELECT " + slotTimeSql("?", start), {key});
    return v ? QString::fromStdString(db::asText(*v)) : QString();
}

bool serialBookingNumbers()
{
    return core::markChar(marks::booking_no_mode) == QLatin1Char('0');
}

// Without take the number is only a preview that another station may be shown too, so the save
// must call again with take and use the number it gets back.
QString nextBookingNumber(db::Connection& c, bool take)
{
    return core::getbotno(c, QStringLiteral("mpseqno"), QStringLiteral("rsseqno"),
                          core::mark(marks::booking_no_prefix).trimmed(),
                          take ? QLatin1Char('1') : QLatin1Char('0'));
}

std::string bookingReportSql(const db::Dialect& d, CheckinState state)
{
    // LEFT JOIN keeps a booking whose member or goods is not on file; its name comes out empty.
    std::string sql =
        "SELECT r.tradeno, r.datadate, r.ctmno, r.goodno, r.brtno, r.ertno, r.remark, r.rtlist, "
        "r.chkmk, r.chkdate, coalesce(m.ctmname, ''), coalesce(g.goodname, ''), " +
        slotTimeSql("r.brtno", true) + ", " + slotTimeSql("r.ertno", false) +
        " FROM rsalc r LEFT JOIN ctm m ON m.ctmno = r.ctmno LEFT JOIN goods g ON g.goodno = "
        "r.goodno WHERE r.datadate BETWEEN ? AND ? AND " +
        framework::keyWithin(d, "r.goodno", kGoodsWidth) + " AND " +
        framework::keyWithin(d, "r.ctmno", kMemberWidth) + " AND " +
        framework::keyWithin(d, "r.ertno", kSlotCodeWidth);
    // The state follows the tick alone: a check-in date typed without it counts as not
    // checked in here.
    if (state == CheckinState::CheckedIn)
        sql += " AND r.chkmk <> 0";
    else if (state == CheckinState::NotCheckedIn)
        sql += " AND r.chkmk <> 1";
    return sql + " ORDER BY r.datadate, " + d.machineOrder("r.ctmno") + ", " +
           d.machineOrder("r.tradeno");
}

// Follows the placeholders of bookingReportSql: dates, goods, members, slots. Each key is padded
// to the width its keyWithin condition uses.
std::vector<db::Value> bookingReportParams(const BookingReportQuery& q)
{
    return {isoDate(q.from),
            isoDate(q.to),
            framework::paddedKey(q.goodsFrom, kGoodsWidth),
            framework::paddedKey(q.goodsTo, kGoodsWidth),
            framework::paddedKey(q.membersFrom, kMemberWidth),
            framework::paddedKey(q.membersTo, kMemberWidth),
            framework::paddedKey(q.slotsFrom, kSlotCodeWidth),
            framework::paddedKey(q.slotsTo, kSlotCodeWidth)};
}

QStringList bookingReportFields()
{
    return {QStringLiteral("tradeno"), QStringLiteral("datadate"), QStringLiteral("ctmno"),
            QStringLiteral("goodno"),  QStringLiteral("brtno"),    QStringLiteral("ertno"),
            QStringLiteral("remark"),  QStringLiteral("rtlist"),   QStringLiteral("chkmk"),
            QStringLiteral("chkdate"), QStringLiteral("ctmname"),  QStringLiteral("goodname"),
            QStringLiteral("rbtime"),  QStringLiteral("retime")};
}

report::VectorRows bookingReportRows(db::Connection& c, const BookingReportQuery& q)
{
    auto r = c.query(bookingReportSql(c.dialect(), q.state), bookingReportParams(q));
    report::VectorRows out(bookingReportFields());
    while (r->next()) {
        QVariantList row;
        // Column 8 is chkmk, kept as a number; the others become trimmed text. A column added to
        // the SELECT needs this bound of 14 and bookingReportFields changed as well, and one put
        // before chkmk shifts the 8.
        for (int i = 0; i < 14; ++i) {
            const db::Value v = r->value(i);
            if (i == 8)
                row << qlonglong(db::asInt(v));
            else
                row << QString::fromStdString(db::asText(v)).trimmed();
        }
        out.append(row);
    }
    return out;
}

} // namespace memberpos::booking
