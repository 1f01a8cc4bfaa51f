/*
 * Ties the counter's sale numbering to the shared ledger code by handing it the sale_no_mode
 * setting, read afresh on each call, and checks typed numbers against the stored bills.
 */
#include "counter/billno.h"

#include "core/settings_catalogue.h"
#include "counter/salerules.h"
#include "ledger/billno.h"

namespace memberpos::counter {

namespace marks = core::marks;

QString billCounterTable()
{
    return ledger::billCounterTable(core::markChar(marks::sale_no_mode));
}

QString getoutpnoPreview(db::Connection& connection, const QDate& date)
{
    return billNumberPreview(connection, date);
}

QString getoutpno(db::SaveTransaction& save, const core::HeldLock& lock, const QDate& date)
{
    return ledger::getoutpno(save, lock, date, core::markChar(marks::sale_no_mode));
}

std::optional<TypedNumberProblem> typedBillNumberProblem(db::Connection& connection,
                                                         const QString& number)
{
    // Trimming first makes a number of spaces count as Blank and lets the lookup ignore spaces
    // around it.
    const QString n = number.trimmed();
    if (n.isEmpty())
        return TypedNumberProblem::Blank;
    // Any row found means the number is taken.
    if (connection.scalar("SELECT 1 FROM outp WHERE tradeno = ?", {n.toStdString()}))
        return TypedNumberProblem::Stored;
    return std::nullopt;
}

} // namespace memberpos::counter
