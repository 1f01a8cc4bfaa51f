#pragma once
// The class attendance bill: a sales bill without money whose lines record attended
// lessons and carry their points, saved by the sale's one save (number, header, lines,
// stock, points and the central outbox in one transaction). The kiosk (csmonitor) makes
// one bill for every lesson picked for a card, the counter's class check-in (csfront)
// one bill per lesson. Here are the rules both share: the lessons listed, the course-kind
// pages, the late check, the short-points check, the bill's dating and its save, and the
// central points total of a card (getcgpoint).
#include "core/messages.h"
#include "ledger/savecheck.h"
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace memberpos::sync {
class CounterLinks;
}

namespace memberpos::courses {

// The bill's source (`tkname`).
inline const QString kKioskSource = QStringLiteral("排課前台");
inline const QString kCounterSource = QStringLiteral("前台補課");

// The exempt card kind (5/336) when it is in force: not blank and not beginning with "00";
// empty otherwise.
QString exemptKind();
// The card kind is the exempt kind in force.
bool isExemptKind(const QString& vipkind);
// Chip-card mode: 5/3 '1' and 5/21 '0' (the attendance screens do not read the chip).
bool chipCardMode();
// The quantity decimals (M/250).
int qtyDecimals();

// One lesson of a schedule as the lists show it.
struct Lesson {
    QString tradeno; // the schedule
    QString btime, etime, rem;
    QString goodno, salesno, croom;
    int pkno = 0;
    QString goodname, salesname;
    // "時段": trimmed btime "~" trimmed etime; with `remWhenNoStart` a lesson without a
    // start shows its remark instead (the kiosk).
    QString span(bool remWhenNoStart) const;
};

// The kinds of course goods: every distinct non-blank goods.ckindno, in the store's order.
QStringList courseKinds(db::Connection& connection);

// The kiosk's lessons of kind `kind` on `date`, in the schedules' order: those that start
// later than `time` ('HH:MM') and those begun no more than class_hide_minutes (7/385)
// before it. A lesson whose start is no time of day is always listed.
std::vector<Lesson> kioskLessons(db::Connection& connection, const QString& kind, const QDate& date,
                                 const QString& time);
// The counter's lessons of `date` whose schedule's kind begins with `skind` (trimmed; an
// empty kind takes every schedule), in the schedules' order.
std::vector<Lesson> lessonsOfDate(db::Connection& connection, const QDate& date,
                                  const QString& skind);

// The five shown of a course-kind page, and the page before or after it in `kinds`. A
// page limit gives its message and the page the kiosk then shows.
struct KindPage {
    QStringList shown; // five, an empty text for an empty slot
    const core::Message* note = nullptr;
};
KindPage firstKindPage(const QStringList& kinds);
KindPage nextKindPage(const QStringList& kinds, const QStringList& shown);
KindPage previousKindPage(const QStringList& kinds, const QStringList& shown);

// One line of an attendance bill: its lesson and the lesson's goods.
struct AttendanceLine {
    text::Decimal lineNo;
    int pkno = 0;
    QString goodno;
    QString teacher; // the lesson's salesno
    QString room;
    QString span;         // mpnote
    QString scno;         // the lesson's schedule
    int scpkno = 0;       // the lesson's key within it
    text::Decimal points; // the goods' pointqty as stored (made negative by the save)
    QString pointsGoods;  // the goods' pgoodno
};

// The line a lesson gives (its goods read from the store).
AttendanceLine lineOfLesson(db::Connection& connection, const Lesson& lesson, bool remWhenNoStart);

// The line numbers of the lines whose lesson began more than class_overtime_minutes
// (7/388) before `time`, as the message lists them ("項次:1課程已逾時!\n" each); empty
// when none is late. A line whose start is no time of day is never late.
QString lateLines(const std::vector<AttendanceLine>& lines, const QString& time);

// The points a line costs: its quantity (1) times −|points|, rounded to the quantity
// decimals.
text::Decimal linePoints(const AttendanceLine& line);
text::Decimal billPoints(const std::vector<AttendanceLine>& lines);

// The bill's date and time ('HH:MM') now, by the login business date and the overnight
// rule, from the counter's clock (which tests set).
struct BillDating {
    QDate date;
    QString time;
};
BillDating billDating();

// The number the next attendance bill of `date` would take, nothing taken.
QString previewNumber(db::Connection& connection, const QDate& date);

// What the save checks of the card's local balance before it deducts, inside its
// transaction with the card held (the screen's own check before the save gives the quick
// answer; this one is what keeps two workstations from both spending the last points).
enum class BalanceGuard {
    None,
    // The balance covers the bill (point_short_check M/304 '1', the kiosk): per card the
    // bill's points, per card and points goods each line's points.
    CoversBill,
    // The card has points left, above 0 (the counter's class check-in); the lesson may
    // take it below 0.
    PointsLeft,
};

struct AttendanceBill {
    QString source; // kKioskSource or kCounterSource
    QString vipno;
    QString ctmno;
    BillDating dating;
    int imaxno = 0;
    bool editDate = false; // the kiosk stamps editdate with the business date
    bool pointsLinkUp = false;
    BalanceGuard guard = BalanceGuard::None;
    std::vector<AttendanceLine> lines;
};

struct SavedAttendance {
    // Unconfirmed: the commit's answer was lost and the store did not say in time whether
    // it holds the bill; the next try of the same bill looks it up by `token` first.
    enum class Result { Stored, NoNumber, Short, Failed, Unconfirmed };
    Result result = Result::Failed;
    QString tradeno; // Stored; Unconfirmed: the number it may be stored under
    QString cause;   // Failed, Unconfirmed: the store's reason (Unconfirmed: to be shown)
    QString refusal; // Short: the screen's short-points text, as its own check words it
    std::optional<ledger::SaveToken> token; // Unconfirmed
    bool stored() const { return result == Result::Stored; }
};

// Saves the bill in one transaction on `connection`; nothing is stored unless all is. A
// bill that its guard finds short is refused (Short) and nothing of it is stored. Given
// the answer of this bill's try before that was not known (`before`, Unconfirmed), the
// store is asked first: a bill it holds is answered Stored and not saved again.
SavedAttendance saveAttendance(db::Connection& connection, const AttendanceBill& bill,
                               const SavedAttendance* before = nullptr);

// Sends the outbox's waiting rows over `links`; false when a row could not be delivered
// (it stays in the outbox for the next try).
bool deliverOutbox(db::Connection& connection, const sync::CounterLinks& links,
                   const QString& form);

// getcgpoint: the sum of the card's rows of the central mp_ctmdata (NULL as 0, no row 0),
// over a link to the cloud-points server opened anew into its handle; no number when the
// server cannot be reached (silently) or asked ("S 無法建立通道,請重新進入系統"). The last
// three arguments keep the call shape of getctmcpoint and are not used.
std::optional<text::Decimal> getcgpoint(const QString& card, const QString& alias = {},
                                        const QString& keyField = {},
                                        const QString& valueField = {});

// The kiosk's and the course form's central look-ups go over the counter's members handle
// opened on the cloud-points settings. Opens it anew; false on failure (no message).
bool openCentralLookups();
// The central card kind of `card` (st_vipcnast) over that handle; nullopt when the query
// fails ("" when the card has no row).
std::optional<QString> centralCardKind(const QString& card);
// The central leave records (mp_srest) of `card` that cover `day`: nullopt when the query
// fails.
std::optional<bool> onCentralLeave(const QString& card, const QDate& day);

} // namespace memberpos::courses
