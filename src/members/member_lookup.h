#pragma once
// The counter's member identification without its screen: the five look-up modes of the
// input box (card number, member code, unified business number, phone, address) on the
// local cards and members, the same five on the central server, the copy of server cards
// and members into the local tables, and the expiry of a card.
//
// Every key reaches its statement bound: the address mode's pattern too, so its "%" and
// "_" stay wildcards and nothing typed is ever read as SQL. Lost cards are never
// candidates locally; on the server the card-number mode finds them (the copy mirrors the
// server) and the caller treats a lost card as not found.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace memberpos::members {

enum class LookupMode { Card, Member, Idno, Tel, Address };

// The mode of an input-box mode text; nullopt for the item mode and any other text.
std::optional<LookupMode> lookupModeOf(const QString& modeText);

// The key of a mode from the entry: trimmed, then cut to the width of the field it is
// compared with (card 40, member 10, business number 10, phone 20 Big5 bytes; the address
// as trimmed), without trailing blanks since the stored texts keep none.
std::string lookupKey(LookupMode mode, const QString& entry);

// One card found, with its member's name, phone and address (empty for a card without
// member).
struct CardCandidate {
    std::string vipno, ctmno, issueday, batvdate, eatvdate;
    text::Decimal pointqty;
    int losemark = 0;
    std::string ctmname, tel1, addressc;
};

// The local cards of a mode, in card-number order; a card or member number is looked for
// as its master stores it (typed "00001" finds " 00001"). Throws db::DbError.
std::vector<CardCandidate> localCandidates(db::Connection& connection, LookupMode mode,
                                           const std::string& key);

// The card has an end date and it lies before `today`.
bool cardExpired(const std::string& eatvdate, const QDate& today);

// Fills the scratch table `name` (made anew) with the candidates, for the card pickers.
void fillCardList(db::Connection& connection, const std::string& name,
                  const std::vector<CardCandidate>& cards);

// A server row by lower-case column name, its NULLs already replaced by the empty value
// of the column's type ('' for texts and dates, 0 for numbers).
using ServerRow = std::map<std::string, QVariant>;

// The server cards of a mode (all their columns, with the member's name, phone and
// address), in card-number order; nullopt when the query failed. A card or member number
// that names nothing as typed is looked for behind the blank head of a generated number.
std::optional<std::vector<ServerRow>> serverCandidates(int handle, LookupMode mode,
                                                       const std::string& key);
// The server member of that code (all its columns, and atvdate, cardno and udcname1 once
// more as enddate, vipno and eundem); an empty optional inside when the server has none,
// nullopt when the query failed.
std::optional<std::optional<ServerRow>> serverMember(int handle, const std::string& ctmno);

// Replaces, in one local transaction, the first local card of each server card's number
// (appended when there is none) and the first local member of each server member's code,
// by column name; a server column the local table lacks is dropped, a local field without
// a column stays empty. Throws db::DbError (and nothing local has changed then).
void copyServerRows(db::Connection& connection, const std::vector<ServerRow>& cards,
                    const std::vector<ServerRow>& members);

// A server row as a candidate (for the picker and the expiry test).
CardCandidate candidateOf(const ServerRow& row);

} // namespace memberpos::members
