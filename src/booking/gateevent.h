#pragma once
// The door's rules: one card event in (card, mode, direction, date and time), the verdict
// and what the screen shows out. The card is found (a member card whose validity covers
// the date, a blank start or end date leaving that side open, as the card opening leaves
// them; else a temporary card), the event judged by the card's kind,
// its balance, its open visits and the time of day, and only then is anything written:
// an accepted event writes its visit (`mindata`), its point-change note (`chgpoint`) and
// the balance change in one transaction, so a failure at any write leaves nothing, and a
// refused event writes nothing at all.
//
// The rules read the settings at each event and keep no state between events.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace memberpos::booking {

enum class GateMode {
    Typed,     // a card typed or scanned at the monitor: the direction follows the visits
    Automatic, // a request of the door controller: the direction is the request's
};

enum class Direction { Entry, Exit };

// Why an event was refused. The first three choose the typed mode's message box; every
// reason is said on the monitor's status line.
enum class Refusal {
    None,               // accepted
    CardNotFound,       // no valid member card and no valid temporary card of that number
    InsufficientPoints, // below the least balance of the card's kind
    KindNotSetUp,       // the card's kind is none of the door's kinds
    RestrictedHours,    // inside the restricted window of the card's kind
    AlreadyInside,      // automatic: a timed entry while the card's visit of the day is open
    NoOpenVisit,        // automatic: an exit without an open visit to close
};

struct GateEvent {
    QString card; // as read; cut to 40 characters
    GateMode mode = GateMode::Typed;
    QChar letter;   // Automatic: 'A' entry, any other letter exit
    QDate date;     // the event date
    int minute = 0; // the event time, minutes after midnight
};

// What the monitor shows after an accepted event.
struct GateDisplay {
    QString vipno; // the member card (also for a temporary card)
    QString ctmno;
    QString ctmname;
    text::Decimal balance; // after this event
    text::Decimal charge;  // of this event
    QString photo;         // ctm.photo01
    QString entryTime;     // 'HH:MM'
    QString exitTime;
    QString source; // "開卡資料" (member card) or "臨時卡資料" (temporary card)
};

struct GateResult {
    bool accepted = false;
    bool failed = false; // a storage error: nothing was written, the event may be tried again
    QString error;       // the failure's detail, for the operation log
    Refusal reason = Refusal::None;
    Direction direction = Direction::Entry;
    GateDisplay display;
    QString noteNo; // the point-change note written, if any
    // Typed mode, timed exit: the notes of the operation log's trace rows, in order.
    QStringList trace;
};

// Runs inside the accepted event's transaction, after its writes (the folder exchange
// records the request it answers there). A throw rolls the event back.
using InTransaction = std::function<void(db::Connection&, const GateResult&)>;

// Judges one event and carries it out on `connection` (no transaction may be open).
GateResult gateevent(db::Connection& connection, const GateEvent& event,
                     const InTransaction& inTransaction = {});

// The verdict and the display of an event, with nothing written (an accepted event's
// note number is not taken).
GateResult gatejudge(db::Connection& connection, const GateEvent& event);

// The clock of the door monitor: the computer's by default; tests set their own.
QDateTime gateNow();
void setGateClock(std::function<QDateTime()> clock); // empty: the computer's clock again

} // namespace memberpos::booking
