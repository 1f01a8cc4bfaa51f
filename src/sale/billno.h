#pragma once
// The bill number of a counter sale before it is saved, by sale_no_mode: the preview of
// the next number ('0', '2', '3'; ledger/billno.h takes it inside the save) and the check
// of a typed number ('1').
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace memberpos::sale {

// The next number for a sale of `date`, nothing written (the new sale shows it). Empty in
// mode '1'.
QString getoutpnoPreview(db::Connection& connection, const QDate& date);

// Mode '1': why the typed number cannot be stored (blank, or a bill of that number is
// stored already), nullopt when it can.
enum class TypedNumberProblem { Blank, Stored };
std::optional<TypedNumberProblem> typedBillNumberProblem(db::Connection& connection,
                                                         const QString& number);

} // namespace memberpos::sale
