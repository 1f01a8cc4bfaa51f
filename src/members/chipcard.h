#pragma once
// The contactless member cards: the card number a card's UID gives, the stored-value
// record in two data blocks of the card, and the operations that read and write a card.
//
// The record is 32 characters, check and balance characters alternating, a check
// character first. The balance half is the balance as 16 decimal digits, each replaced
// through the card digit table (kCardDigits). The check half is the first 16 upper-case
// hexadecimal digits of HMAC-SHA-256 keyed with the shop key (its 12 characters as
// stored) over the card's UID (upper-case hexadecimal) followed by the 16 balance digits:
// a record copied to another card, or written under another shop key, does not pass.
// Cards written before carry the older check (the MD5 digest of the shop key alone, the
// same on every card); while the installation allows it, such a record is accepted once
// and rewritten in the present form at that reading.
//
// Characters 1-16 of the record are the 16 ASCII bytes of data block _xmblock1, 17-32
// those of _xmblock2, both in the sector that the installation's sector key opens (key A).
//
// <working folder>/install.ini
//   [cardreader]
//   reader=                  the reader (platform/device/cardreader.h)
//   mifarekey=enc1:...       the sector key, 12 hexadecimal digits, kept encrypted; a
//                            readable value found there is encrypted at its first use
//   accept_older_check=0     '1': records with the older check are read and rewritten
#include "platform/text/decimal.h"

#include <QString>

namespace memberpos::members {

// The card digit table: decimal digit d is written as kCardDigits[d].
inline constexpr char kCardDigits[] = "7C3AE0952F"; // NOLINT: a fixed table of ten
inline constexpr int kRecordLength = 32;
inline constexpr int kBalanceDigits = 16;
inline const QString kDefaultMifareKey = QStringLiteral("3A9C51E7B20D");

// The card number of a UID given as hexadecimal text (either case): 10 digits, or the
// last 8 with `eightDigits`. Empty unless the UID is 4 bytes (8 hexadecimal characters).
QString cardNumberOfUid(const QString& uidHex, bool eightDigits);
// The same by the card_no_len setting, read afresh.
QString cardNumberOfUid(const QString& uidHex);
// 8 or 10 by card_no_len.
int cardNumberLength();

// The shop key as stored (chip_card_key, not trimmed).
QString shopKey();

// The record of a balance (rounded to whole points, halves away from zero) for a card.
QString getmd5encry(const text::Decimal& balance, const QString& key, const QString& uidHex);

// A record decoded: the mark ("1" when the check half is that of this card and key), the
// balance digits mapped back through the table (characters outside it give nothing), and
// whether the check half is the older one of the key.
struct DecodedRecord {
    QString mark;
    QString digits;
    bool olderCheck = false;
    text::Decimal balance() const; // the numeric value of the digits, 0 when none
};
DecodedRecord decodeRecord(const QString& record, const QString& key, const QString& uidHex);
// The mark followed by the digits.
QString getmd5decry(const QString& record, const QString& key, const QString& uidHex);

// The installation's sector key, readable for the moment of a card operation (the default
// when the installation names none). A readable key found in install.ini is written back
// encrypted first.
QString mifareKey();
// Stores a new sector key, encrypted; false when install.ini cannot be written.
bool setMifareKey(const QString& plain);
// Whether records with the older check are accepted (and rewritten).
bool acceptOlderCheck();

// readcard(type): "1" the card number of the card in the reader; "2" opens the card (the
// record of balance 0), "1" when done; "3" the mark, the card number (or blanks) and the
// balance digits. Failures show their message and give the empty text ("1", "2") or
// mark "0" ("3"). `uidHex`, when given, receives the UID read by type "3".
QString readcard(const QString& type, QString* uidHex = nullptr);

// Writes the record of a balance to the card in the reader, which must be the card of
// `uidHex` (read again in the same operation). "1" when written; on failure "S 寫卡失敗"
// and the empty text. `otherCard` is set when the card in the reader was another one
// (nothing is shown then: the caller's mismatch message says it).
QString writecard(const text::Decimal& balance, const QString& tradeno, const QString& uidHex,
                  bool* otherCard = nullptr);

} // namespace memberpos::members
