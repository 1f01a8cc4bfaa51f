#pragma once
// Look-ups of members and cards that several forms share (the member query, the chip-card
// search, the points desk, the card forms), and the member's pass code as it is kept.
//
// Every value reaches the store bound; a text "occurs within" a field as a plain substring
// with its letters as typed on both engines (the embedded store's LIKE would fold ASCII
// letters), so no wildcard of the user's is read as one.
#include "framework/control_fwd.h"
#include "masters/member_pickers.h"
#include "platform/db/connection.h"
#include "platform/db/db_fwd.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace memberpos::members {

// Widths of the member number and the card number (those of the member and card pickers),
// the category and the education value.
using masters::kCtmnoWidth;
using masters::kVipnoWidth;
inline constexpr int kCtmknameWidth = 20;
inline constexpr int kEundemWidth = 20;
inline constexpr int kPhotoWidth = 50;

// One stored row, field by field (the values as the store gives them). The rows of one
// query share their list of field names, so a look-up pays for its values only.
class Row {
public:
    Row() = default;
    Row(std::initializer_list<std::pair<std::string, db::Value>> fields);
    Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<db::Value> values);

    // The value of a field, nullptr when the row has no such field.
    const db::Value* find(std::string_view field) const;
    // Sets a field, adding it when the row lacks it.
    void set(const std::string& field, db::Value value);

private:
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<db::Value> values_;
};

// The current row of a view (a form's buffer), field by field.
Row currentRowOf(const db::View& view);

// The text of a field of a row ('' when the row lacks it), trailing blanks as stored.
std::string rowText(const Row& row, const std::string& field);

// The card of that number that is not lost (the first in stored order when several share
// the number), and the member it was issued to (none when its member number is blank or
// no member has it). Throws db::DbError.
struct CardAndMember {
    std::optional<Row> card;
    std::optional<Row> member;
};
CardAndMember cardAndMember(db::Connection& connection, const QString& vipno);

// The local card row of that number, lost or not (the first in stored order). Here and
// above, a number typed as the screens show it finds the one its master stores
// (core::findStoredNumber: "00001" finds " 00001").
std::optional<Row> cardRow(db::Connection& connection, const QString& vipno);
// The member row of that number.
std::optional<Row> memberRow(db::Connection& connection, const QString& ctmno);

// The criteria of the member query; a blank text (or an invalid date) sets none.
struct MemberQuery {
    QString phone; // occurs within tel1, fax1 or mobtel
    QString name;  // occurs within ctmname
    QString address;
    QDate birthdate;
};

// Why a list of the members found holds fewer than all that meet the criteria.
enum class ListCut {
    None,
    ShortText, // every criterion is a text too short for the search indexes
    ManyFound, // more members hold the text than a list found through the index holds
};

// The member numbers meeting every criterion, in member-number order. Texts are found
// anywhere in their fields through the search indexes. When every criterion is a text too
// short for them, the list stops at db::kShortSearchLimit members; when more than
// db::kSearchListLimit members meet them, it holds the first db::kSearchListLimit of them
// in stored order (the members entered first). `cut` (when given) tells which happened.
// Throws db::DbError.
QStringList membersMatching(db::Connection& connection, const MemberQuery& query,
                            ListCut* cut = nullptr);
// The members whose phone, fax or mobile number holds the text, in member-number order.
QStringList membersByPhone(db::Connection& connection, const QString& phone);

// The pass code as it is stored: encrypted with the installation key. A blank code stays
// blank (nothing to protect, and blank reads as "no pass code").
QString protectPassCode(const QString& typed);
// The pass code as typed, from its stored form; a value that is not encrypted (an older
// row) is the code itself. Empty when the installation key does not open it.
QString readPassCode(const QString& stored);

// A scratch table of the connection under a fresh temporary name, dropped when the look-up
// that needs it (a card picker's list) is over, however it ends.
class ScratchTable {
public:
    explicit ScratchTable(db::Connection& connection);
    ~ScratchTable();
    ScratchTable(const ScratchTable&) = delete;
    ScratchTable& operator=(const ScratchTable&) = delete;
    const std::string& name() const { return name_; }

private:
    db::Connection& connection_;
    std::string name_;
};

} // namespace memberpos::members
