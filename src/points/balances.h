#pragma once
// The rules by which points move, kept apart from the forms that show them:
//   notes          a point-change note is worth its points to its own card and, with
//                  balances kept per points item, to the (card, item) row; saving adds
//                  that worth, an edit takes back what the stored note was worth and adds
//                  the edited one's, a deletion takes back the stored worth. The worth
//                  taken back is that of the note as it is stored when the save runs,
//                  never what a screen loaded earlier, and the note row is written over
//                  whatever another user left in it.
//   recomputation  every balance of the cards of a member range set from the sums of
//                  their live bills and their notes, read and written under one write
//                  transaction so that a sale saved meanwhile is counted or waits.
//   transfer       two notes, the old card's minus and the new card's plus, with both
//                  balances, in one transaction that checks the old card's balance again
//                  once its row is held.
// Every function here throws db::DbError when a write fails; nothing it wrote stays then.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <cstdint>
#include <optional>
#include <string>

namespace memberpos::points {

// One point-change note, its texts without trailing blanks.
struct Note {
    std::string tradeno;
    std::string datadate; // YYYY-MM-DD, '' for none
    std::string vipno;
    std::string ctmno;
    std::string ovipno;
    std::string octmno;
    text::Decimal pointqty;
    std::string remark;
    std::string source;
    std::int64_t sfailmk = 0;
    std::string pgoodno;
};

// Balances are kept per card and points item as well (point_balance_by '1').
bool perItemBalances();

// The note of that number as stored (the first one in number order), nullopt when none.
std::optional<Note> storedNote(db::Connection& connection, const std::string& tradeno);

// One move of a balance by `delta`: the card's balance and, with `perItem`, its (card,
// item) row (`createItem`: added when the card has none for the item); with cloud points
// on, the central ledger's share queued as well. A card without a row changes nothing.
// Through the shared point change, inside the caller's transaction.
struct BalanceMove {
    std::string vipno;
    std::string item;
    text::Decimal delta;
    bool perItem = false;
    bool createItem = false;
    std::string ctmno;   // the central ledger's member
    std::string tradeno; // the note it came from
};
void moveBalance(db::Connection& connection, const BalanceMove& move);

// Stores a new note (`editedNumber` empty) or the edit of the note of that number, with the
// balance rule, in one transaction.
void saveNote(db::Connection& connection, const Note& note, const std::string& editedNumber,
              bool perItem);
// Deletes the note of that number and takes its worth back, in one transaction. False
// when no note of that number is stored any more (nothing changes then).
bool deleteNote(db::Connection& connection, const std::string& tradeno, bool perItem);

// The member range of the recomputation: F <= member number <= T as text, each end
// padded with blanks or cut to 10 characters.
struct MemberRange {
    std::string from;
    std::string to;
};
enum class RecomputeOutcome { Done, CardsFailed, ItemsFailed };
// Sets the balances of the range's cards from their live bills and notes (and, with
// `perItem`, rebuilds their per-item rows). A card belongs to the range when one of its
// live bills or notes carries a member number of the range, or when its owner lies in the
// range and it has a live bill or note; every such card gets the total of all its live
// bills and notes, whoever they were entered for. On a failed write nothing changes.
RecomputeOutcome recomputeBalances(db::Connection& connection, const MemberRange& range,
                                   bool perItem);

// The two notes of a transfer, their numbers taken already.
struct Transfer {
    std::string oldCard;
    std::string oldOwner;
    std::string newCard;
    std::string newOwner;
    text::Decimal quantity;
    std::string date;
    std::string oldNote; // the number of the old card's note
    std::string newNote;
};
enum class TransferOutcome { Done, Short };
// Writes both notes and both balances in one transaction; Short (nothing written) when
// the old card's balance, read once its row is held, is below the quantity.
TransferOutcome transferPoints(db::Connection& connection, const Transfer& transfer);

} // namespace memberpos::points
