/*
 * Builds instalment plan numbers by asking core::getbotno for the next value of one counter behind
 * the configured head; previewing and taking differ only in the last argument, '0' or '1'.
 */
#include "instalments/plan_numbers.h"

#include "core/docnumbers.h"
#include "core/settings_catalogue.h"
#include "instalments/settings_positions.h"
#include "platform/db/connection.h"

namespace memberpos::instalments {

namespace marks = core::marks;

bool serialPlanNumbers()
{
    return core::mark(marks::installment_no_mode) == QLatin1String("0");
}

QString planNumberHead()
{
    return core::mark(marks::installment_no_prefix);
}

QString previewPlanNumber(db::Connection& connection)
{
    return core::getbotno(connection, QStringLiteral("mpseqno"), QStringLiteral("instseqno"),
                          planNumberHead(), QLatin1Char('0'));
}

QString takePlanNumber(db::Connection& connection)
{
    return core::getbotno(connection, QStringLiteral("mpseqno"), QStringLiteral("instseqno"),
                          planNumberHead(), QLatin1Char('1'));
}

bool planExists(db::Connection& connection, const QString& tradeno)
{
    // The number is trimmed before it is bound, so blanks typed around it do not hide a stored
    // plan; no row found gives false.
    return connection
        .scalar("SELECT 1 FROM instpay WHERE tradeno = ?", {tradeno.trimmed().toStdString()})
        .has_value();
}

} // namespace memberpos::instalments
