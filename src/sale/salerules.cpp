/*
 * Answers a sale's defaults and small rules from the settings marks, the login date, the clock and
 * the bill-number lookups, without touching a sale itself. The clock comes from one replaceable
 * function, and saleDating() takes its moment as a parameter, so the dating can be tried at any
 * time of day. Tax kinds go both ways: from the setting to a text and a number, and from the text
 * back to the number.
 */
#include "sale/salerules.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "sale/settings_positions.h"

#include <QRandomGenerator>

namespace memberpos::sale {

namespace marks = core::marks;

namespace {

// Held inside a function so that the clock exists from its first use, whatever the order in which
// other statics are built.
std::function<QDateTime()>& clockSlot()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

void setCounterClock(std::function<QDateTime()> clock)
{
    clockSlot() = std::move(clock);
}

QDateTime counterNow()
{
    return clockSlot() ? clockSlot()() : QDateTime::currentDateTime();
}

SaleDating saleDating(const QDateTime& now)
{
    SaleDating d;
    d.time = now.time().toString(QStringLiteral("HH:mm"));
    const QDate today = now.date();
    const QDate login = core::globals()._xtodayudf;
    d.date = core::markChar(marks::login_business_date) == u'0' || !login.isValid() ? today : login;
    const QString boundary = core::mark(marks::overnight_time);
    if (core::markChar(marks::overnight_wizard) == u'1' &&
        core::markChar(marks::overnight_on) == u'1' && boundary.size() == 5 &&
        boundary.trimmed() == boundary) {
        // The overnight rule counts from the calendar day and replaces the login date. With
        // boundary 05:00 and mode '1', a sale at 02:30 on the 10th is dated the 9th and one at
        // 05:01 the 10th; with boundary 22:00 and mode '0', 22:00 on the 10th gives the 11th.
        const QChar mode = core::markChar(marks::overnight_mode);
        // 'HH:MM' texts compare as the times they show.
        if (mode == u'1' && d.time >= u"00:00" && d.time <= boundary)
            d.date = today.addDays(-1);
        else if (mode == u'0' && d.time >= boundary && d.time <= u"23:59")
            d.date = today.addDays(1);
        else
            d.date = today;
    }
    return d;
}

QString billNumberPreview(db::Connection& connection, const QDate& businessDate, QChar modeOf)
{
    const QChar mode = modeOf.isNull() ? core::markChar(marks::sale_no_mode) : modeOf;
    const QString prefix = core::mark(marks::sale_no_prefix);
    if (mode == u'0')
        return core::getbotno(connection, QStringLiteral("seqno"), QStringLiteral("outseqno"),
                              prefix, u'0');
    if (mode == u'2')
        return core::getbotn(connection, QStringLiteral("oseqno"), QStringLiteral("seqno"), {},
                             u'0', {}, core::billDayPeriod(businessDate), 2, u'0');
    if (mode == u'3')
        return core::getbotn(connection, QStringLiteral("oseqno"), QStringLiteral("seqno"), prefix,
                             u'0', {}, core::billMonthPeriod(businessDate), 4, u'1');
    return {};
}

TaxKindText taxKindOfSettings()
{
    switch (core::markChar(marks::tax_type).unicode()) {
    case u'0':
        return {QStringLiteral("三聯"), 1};
    case u'1':
        return {QStringLiteral("二聯"), 2};
    case u'2':
        return {QStringLiteral("零稅"), 3};
    default:
        return {};
    }
}

// Texts other than the two tested, an empty one included, count as kind 2.
int taxmarkOfKind(const QString& kindText)
{
    if (kindText == u"三聯")
        return 1;
    if (kindText == u"零稅")
        return 3;
    return 2;
}

text::Decimal taxRateOfSettings()
{
    return core::appliedTaxRate();
}

QString randomCheckCode()
{
    // bounded() leaves out its upper end; 42 comes out as "0042".
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QChar('0'));
}

text::Decimal signedPoints(int pointtype, text::Decimal pointqty)
{
    switch (pointtype) {
    case 1:
        return 0;
    case 2:
        return pointqty;
    case 3:
        return -pointqty;
    default:
        return pointqty;
    }
}

} // namespace memberpos::sale
