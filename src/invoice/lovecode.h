#pragma once
// Carrier numbers and donation codes of an e-invoice: the checks a sale's carrier and
// code must pass, the search of the donation-code list `lovecode`, and the reading of the
// tax authority's list of charities (a CSV file) that replaces it.
#include "platform/db/connection.h"
#include "platform/db/db_fwd.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace memberpos::invoice {

// A mobile barcode as the platform issues it: "/" and seven of 0-9, A-Z, ".", "+", "-"
// (upper case; callers upper-case what was typed first).
bool isMobileBarcode(const QString& carrier);
// A donation code: three to seven digits.
bool isDonationCodeForm(const QString& code);

enum class LoveCheck {
    Ok,
    BadCarrier,  // a carrier that is not a mobile barcode
    BadCode,     // a donation code that is not three to seven digits
    UnknownCode, // a well-formed code the (non-empty) list does not hold
    Both,        // a carrier and a donation code at once
};
// The carrier and donation code of one sale (both trimmed, the carrier upper-cased).
LoveCheck checkCarrierAndCode(db::Connection& connection, const QString& carrier,
                              const QString& code);

// The rows of `lovecode` whose code contains `code` and whose name contains `name` (each
// only when given, `%` and `_` taken as typed), in code order, copied into a temporary
// cursor of the session (loveid, lovename). Returns the cursor's table name.
std::string searchLoveCodes(db::Session& session, const QString& code, const QString& name);

// One charity as the list holds it.
struct LoveCodeRow {
    std::string loveid, vat, lovename, shortname, cityname;
    bool operator==(const LoveCodeRow&) const = default;
};

// The file's text: UTF-8 when it begins with a byte order mark or reads as UTF-8, else
// code page 950.
QString decodeLoveFile(const QByteArray& bytes);
// The rows of the list's CSV text: the first line is a header; each further line gives
// its first six fields (a field may stand in double quotes), cut to the widths of the
// import's columns; the charity from columns 2 to 6, blanks trimmed. Empty lines give no
// row.
std::vector<LoveCodeRow> parseLoveCsv(const QString& text);
// Replaces every row of `lovecode` by `rows` in one transaction; throws db::DbError (the
// old list kept) when a row cannot be written.
void replaceLoveCodes(db::Connection& connection, const std::vector<LoveCodeRow>& rows);

} // namespace memberpos::invoice
