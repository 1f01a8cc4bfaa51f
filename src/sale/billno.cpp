/*
 * Passes on the preview of the next bill number and checks a typed one against the stored bills.
 */
#include "sale/billno.h"

#include "sale/salerules.h"

namespace memberpos::sale {

QString getoutpnoPreview(db::Connection& connection, const QDate& date)
{
    return billNumberPreview(connection, date);
}

std::optional<TypedNumberProblem> typedBillNumberProblem(db::Connection& connection,
                                                         const QString& number)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return TypedNumberProblem::Blank;
    // Nothing is reserved here: the answer holds only for the moment of the query.
    if (connection.scalar("SELECT 1 FROM outp WHERE tradeno = ?", {n.toStdString()}))
        return TypedNumberProblem::Stored;
    return std::nullopt;
}

} // namespace memberpos::sale
