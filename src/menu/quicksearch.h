#pragma once
// The menu's quick member search (one typed text against number, phones, name and
// address) and the member's purchase history table.
#include "framework/control_fwd.h"

#include <QDate>
#include <QString>
#include <optional>
#include <string>

namespace memberpos::menu {

struct MemberCard {
    QString ctmno;
    QString ctmname;
    int sex = 0;
    QDate birthdate;
    QString mobtel;
    QString tel1;
    QString addressc;
    QString photo01;
};

// The member of the lowest number whose number or any phone (tel1, tel2, fax1, fax2,
// mobtel) begins with `text`, or whose name or address holds it anywhere; '%' and '_'
// keep their pattern meaning and letters compare with their case. `text` is trimmed
// first; an empty text finds nobody.
std::optional<MemberCard> quickSearch(db::Connection& c, const QString& text);

// The member of exactly that number, read afresh.
std::optional<MemberCard> readMember(db::Connection& c, const QString& ctmno);

// Builds the purchase history of member `ctmno` as a temporary table of `session`:
// every field of the sale lines, the bill's shift, send type, total, time, void mark and
// invoice number, the goods name, and the added `amount`, `tradedate2` and `tamount2`.
// Lines of void bills and lines without a bill are left out; the lines are ordered by the
// bill's date, its number and the line number, and the bill's own columns stand on its
// first line only. Returns the table's name.
std::string buildHistory(db::Session& session, const QString& ctmno);

} // namespace memberpos::menu
