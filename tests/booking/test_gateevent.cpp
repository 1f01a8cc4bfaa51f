// The door's rules on both engines, one event after another with a set clock: the verdict,
// its reason and what the screen shows, then the visits, the notes and the balances the
// events left. A failure at any write of an event leaves nothing of it.
#include "booking/settings_positions.h"
#include "gate_fixture.h"

#include "booking/timeofday.h"
#include "support/failing_connection.h"

#include <functional>
#include <vector>

using namespace memberpos;
using namespace memberpos::test;
using booking::GateEvent;
using booking::Refusal;
namespace marks = core::marks;

namespace {

// Doubles as the default of Step::reason, so a step that expects acceptance also asserts that no
// reason is given.
constexpr Refusal kNone = Refusal::None;
constexpr Refusal kNoCard = Refusal::CardNotFound;
constexpr Refusal kShort = Refusal::InsufficientPoints;
// Differs from kNoCard in that the number was found. X1 has a card but a kind with no rule, and a
// temporary card whose member card does not exist also ends here, while an unknown or expired
// number gives kNoCard.
constexpr Refusal kNoKind = Refusal::KindNotSetUp;
constexpr Refusal kHours = Refusal::RestrictedHours;
constexpr Refusal kInside = Refusal::AlreadyInside;
// Comes ahead of kHours when both apply: with a closed window of 12:00 to 13:00, an exit request
// at 12:30 with nothing open expects this reason, and one at 12:00 with a visit open expects
// kHours.
constexpr Refusal kNoVisit = Refusal::NoOpenVisit;

// One event and the answer expected for it. The defaults let a row state only the verdict, as in
// {event, true}. The steps of a case run in order on the same store, so a later step sees the
// visits and balances the earlier ones left.
struct Step {
    GateEvent event;
    bool accepted;
    // Compared on each step that is run, so a row that expects a refusal must name its reason;
    // left out, it would demand Refusal::None.
    Refusal reason = kNone;
    // Accepted: charge|balance|shown card|entry|exit|source
    const char* shown = "";
};

// A row of the table: the state to prepare, the events to run, and the whole content of the visit,
// note and balance tables afterwards. As the tables are compared in full, a refused step that
// wrote something would show up here even though its answer was right.
struct Case {
    const char* name;
    // Runs after the reset to the base cards and marks, so it states only what differs from them.
    // {} gives an empty function, which the loop must test before calling.
    std::function<void(GateFixture&)> setup;
    std::vector<Step> steps;
    // One row per visit, rows parted by semicolons: card, member, entry date and time, exit date
    // and time, note number, normal minutes, peak minutes, kind, temporary card used, points
    // charged, and a star on a free re-entry. The note number is filled for a charged per-visit
    // entry and stays blank for a timed stay.
    const char* visits;
    // Each row starts with the note number, the date of the event that charged, the card, the
    // member, the signed change and the points goods if one was charged. A stay from 23:50 to
    // 00:15 therefore has its note on the second date.
    const char* notes;
    // The default is the balances the reset leaves, so a case that doesn't override it asserts
    // that no card's own points moved. A case that adds a card must override it, since the added
    // card appears in the list too.
    const char* balances = "F1|0;P1|100;T1|300;X1|100";
    const char* goods = "";
};

// Puts the six shown values into one string so a step can be checked with one comparison. An empty
// value keeps its separator: a timed entry gives "0|300|T1|17:30||開卡資料", where the empty fifth
// place says that no exit time is shown.
std::string shownOf(const booking::GateResult& r)
{
    const auto& d = r.display;
    return d.charge.toString() + "|" + d.balance.toString() + "|" + d.vipno.toStdString() + "|" +
           d.entryTime.toStdString() + "|" + d.exitTime.toStdString() + "|" +
           d.source.toStdString();
}

// Writes a mark that outlives the case that set it, which is why the table loop saves and puts
// back the mark strings around each case.
void set(core::MarkPos at, const char* value)
{
    core::setMark(at, QString::fromUtf8(value));
}

// Adds nothing to the fixture; it gives these tests a suite name of their own, which the
// instantiation at the end of the file refers to.
class GateRules : public GateFixture {};

// Each case starts from the same four cards, is set up, has its events run through gateevent, and
// is then compared table by table. The cases share one fixture and one store, so their
// independence rests on the reset at the head of the loop and the restoring of marks at its end.
TEST_P(GateRules, TableOfCases)
{
    const char* day = "2024-05-20";
    const char* next = "2024-05-21";
    // The base settings behind the numbers: a visit costs 10 points; a timed stay costs 5 for its
    // first 10 minutes, then 1 for each normal and 2 for each peak minute. From 17:30 to 19:30
    // with a peak of 18:00 to 19:00, charging starts at 17:40, so 50 normal and 60 peak minutes
    // give 50 + 120 + 5 = 175. The visit row holds 60 and 60, as its normal minutes include the
    // first 10.
    const Case cases[] = {
        {"a timed stay over the whole peak window: 50 normal and 60 peak minutes, 175 points",
         [](GateFixture& f) { f.addPeak("2024-05-20", "1800", "1900"); },
         {{typed("T1", day, "17:30"), true, kNone, "0|300|T1|17:30||開卡資料"},
          {typed("T1", day, "19:30"), true, kNone, "175|125|T1|17:30|19:30|開卡資料"}},
         "T1|M2|2024-05-20|17:30|2024-05-20|19:30||60|60|TIME||175|",
         "D00001|2024-05-20|T1|M2|-175|||||0",
         "F1|0;P1|100;T1|125;X1|100"},
        {"the same stay by the controller's requests, the window typed with colons",
         [](GateFixture& f) { f.addPeak("2024-05-20", "18:00", "19:00"); },
         {{request('A', "T1", day, "17:30"), true}, {request('B', "T1", day, "19:30"), true}},
         "T1|M2|2024-05-20|17:30|2024-05-20|19:30||60|60|TIME||175|",
         "D00001|2024-05-20|T1|M2|-175|||||0",
         "F1|0;P1|100;T1|125;X1|100"},
        {"of two peak rows of a date the first by month and line counts",
         [](GateFixture& f) {
             f.addPeak("2024-05-20", "0000", "0100", 2);
             f.addPeak("2024-05-20", "1800", "1900", 1);
         },
         {{typed("T1", day, "17:30"), true}, {typed("T1", day, "19:30"), true}},
         "T1|M2|2024-05-20|17:30|2024-05-20|19:30||60|60|TIME||175|",
         "D00001|2024-05-20|T1|M2|-175|||||0",
         "F1|0;P1|100;T1|125;X1|100"},
        {"an exit exactly at the grace end pays the base only",
         {},
         {{typed("T1", day, "10:00"), true},
          {typed("T1", day, "10:10"), true, kNone, "5|295|T1|10:00|10:10|開卡資料"}},
         "T1|M2|2024-05-20|10:00|2024-05-20|10:10||10|0|TIME||5|",
         "D00001|2024-05-20|T1|M2|-5|||||0",
         "F1|0;P1|100;T1|295;X1|100"},
        {"a cap below the base: within the grace the base, after it the cap",
         [](GateFixture&) { set(marks::no_exit_max_points, "3"); },
         {{request('A', "T1", day, "10:00"), true},
          {request('B', "T1", day, "10:05"), true, kNone, "5|295|T1|10:00|10:05|開卡資料"},
          {request('A', "T1", day, "11:00"), true},
          {request('B', "T1", day, "13:00"), true, kNone, "3|292|T1|11:00|13:00|開卡資料"}},
         "T1|M2|2024-05-20|10:00|2024-05-20|10:05||5|0|TIME||5|;"
         "T1|M2|2024-05-20|11:00|2024-05-20|13:00||120|0|TIME||3|",
         "D00001|2024-05-20|T1|M2|-5|||||0;D00002|2024-05-20|T1|M2|-3|||||0",
         "F1|0;P1|100;T1|292;X1|100"},
        {"an exit after midnight within the grace, by request, with the day before looked at",
         [](GateFixture&) {
             set(marks::exit_overnight, "1");
             set(marks::timed_base_minutes, "30");
         },
         {{request('A', "T1", day, "23:50"), true},
          {request('B', "T1", next, "00:15"), true, kNone, "5|295|T1|23:50|00:15|開卡資料"}},
         "T1|M2|2024-05-20|23:50|2024-05-21|00:15||25|0|TIME||5|",
         "D00001|2024-05-21|T1|M2|-5|||||0",
         "F1|0;P1|100;T1|295;X1|100"},
        {"typed, the day before looked at too when exits may be overnight",
         [](GateFixture&) { set(marks::exit_overnight, "1"); },
         {{typed("T1", day, "23:50"), true},
          {typed("T1", next, "00:15"), true, kNone, "20|280|T1|23:50|00:15|開卡資料"}},
         "T1|M2|2024-05-20|23:50|2024-05-21|00:15||25|0|TIME||20|",
         "D00001|2024-05-21|T1|M2|-20|||||0",
         "F1|0;P1|100;T1|280;X1|100"},
        {"typed without overnight exits: the card after midnight enters again",
         {},
         {{typed("T1", day, "23:50"), true},
          {typed("T1", next, "00:15"), true, kNone, "0|300|T1|00:15||開卡資料"}},
         "T1|M2|2024-05-20|23:50||||0|0|TIME||0|;T1|M2|2024-05-21|00:15||||0|0|TIME||0|",
         ""},
        {"a window of the entry date before the charged stretch counts no peak minute",
         [](GateFixture& f) {
             set(marks::exit_overnight, "1");
             // The stay runs from 22:00 to 02:00 of the next day, and this window belongs to the
             // entry date's early morning, long before it. The 230 minutes after the grace are
             // normal: 230 + 5 = 235. Matching the window by clock time alone would make 01:00 to
             // 02:00 peak and charge 295.
             f.addPeak("2024-05-20", "0100", "0600");
         },
         {{request('A', "T1", day, "22:00"), true},
          {request('B', "T1", next, "02:00"), true, kNone, "235|65|T1|22:00|02:00|開卡資料"}},
         "T1|M2|2024-05-20|22:00|2024-05-21|02:00||240|0|TIME||235|",
         "D00001|2024-05-21|T1|M2|-235|||||0",
         "F1|0;P1|100;T1|65;X1|100"},
        {"no peak row, and a window whose end is before its start: every minute normal",
         [](GateFixture& f) { f.addPeak("2024-05-21", "1900", "1800"); },
         {{typed("T1", day, "17:30"), true},
          {typed("T1", day, "19:30"), true, kNone, "115|185|T1|17:30|19:30|開卡資料"},
          {typed("T1", next, "17:30"), true},
          {typed("T1", next, "19:30"), true, kNone, "115|70|T1|17:30|19:30|開卡資料"}},
         "T1|M2|2024-05-20|17:30|2024-05-20|19:30||120|0|TIME||115|;"
         "T1|M2|2024-05-21|17:30|2024-05-21|19:30||120|0|TIME||115|",
         "D00001|2024-05-20|T1|M2|-115|||||0;D00002|2024-05-21|T1|M2|-115|||||0",
         "F1|0;P1|100;T1|70;X1|100"},
        {"a balance of exactly the base enters; below it does not; the exit is charged anyway",
         [](GateFixture& f) {
             // Exactly the base of 5, the lowest balance that may enter. The exit after 30 minutes
             // costs 20 + 5 = 25 and leaves -20: the balance is tested on the way in, but does not
             // hold a card back on the way out.
             f.store->conn->exec("UPDATE vipcnast SET pointqty = 5 WHERE vipno = 'T1'");
             // One point below the base, so the entry is refused and the 4 points stay.
             f.addCard("T2", "M2", "TIME", 4);
         },
         {{typed("T2", day, "10:00"), false, kShort},
          {typed("T1", day, "10:00"), true},
          {typed("T1", day, "10:30"), true, kNone, "25|-20|T1|10:00|10:30|開卡資料"}},
         "T1|M2|2024-05-20|10:00|2024-05-20|10:30||30|0|TIME||25|",
         "D00001|2024-05-20|T1|M2|-25|||||0",
         "F1|0;P1|100;T1|-20;T2|4;X1|100"},
        {"a timed card inside may not enter again by request; typed, the second is the exit",
         {},
         {{request('A', "T1", day, "10:00"), true},
          {request('A', "T1", day, "10:05"), false, kInside},
          {typed("T1", day, "10:06"), true, kNone, "5|295|T1|10:00|10:06|開卡資料"}},
         "T1|M2|2024-05-20|10:00|2024-05-20|10:06||6|0|TIME||5|",
         "D00001|2024-05-20|T1|M2|-5|||||0",
         "F1|0;P1|100;T1|295;X1|100"},
        {"per visit: charged, free within 30 minutes of it, charged again from the 30th",
         {},
         {{request('A', "P1", day, "09:50"), true, kNone, "10|90|P1|09:50||開卡資料"},
          {request('A', "P1", day, "10:19"), true, kNone, "0|90|P1|10:19||開卡資料"},
          {request('A', "P1", day, "10:20"), true, kNone, "10|80|P1|10:20||開卡資料"},
          {request('A', "P1", day, "10:45"), true, kNone, "0|80|P1|10:45||開卡資料"}},
         "P1|M1|2024-05-20|09:50|||D00001|0|0|VISIT||10|;"
         "P1|M1|2024-05-20|10:19||||0|0|VISIT||0|*;"
         "P1|M1|2024-05-20|10:20|||D00002|0|0|VISIT||10|;"
         "P1|M1|2024-05-20|10:45||||0|0|VISIT||0|*",
         "D00001|2024-05-20|P1|M1|-10|||||0;D00002|2024-05-20|P1|M1|-10|||||0",
         "F1|0;P1|80;T1|300;X1|100"},
        {"per visit: the previous date's entries never make a free re-entry",
         [](GateFixture& f) { f.addOpenVisit("P1", "2024-05-19", "23:59", "VISIT"); },
         {{request('A', "P1", day, "00:10"), true, kNone, "10|90|P1|00:10||開卡資料"}},
         "P1||2024-05-19|23:59||||0|0|VISIT||0|;P1|M1|2024-05-20|00:10|||D00001|0|0|VISIT||10|",
         "D00001|2024-05-20|P1|M1|-10|||||0",
         "F1|0;P1|90;T1|300;X1|100"},
        {"per visit of 0 points: recorded without a note",
         [](GateFixture&) { set(marks::visit_points, "0"); },
         {{request('A', "P1", day, "09:00"), true, kNone, "0|100|P1|09:00||開卡資料"},
          {typed("P1", day, "09:30"), true, kNone, "0|100|P1|09:00|09:30|開卡資料"}},
         "P1|M1|2024-05-20|09:00|2024-05-20|09:30||0|0|VISIT||0|",
         ""},
        {"per visit: an exit request needs an open visit of any date; typed needs none",
         [](GateFixture& f) { f.addOpenVisit("P1", "2024-05-10", "09:00", "VISIT"); },
         {{request('B', "X1", day, "09:00"), false, kNoKind},
          {request('B', "P1", day, "09:00"), true, kNone, "0|100|P1||09:00|開卡資料"},
          {request('B', "P1", day, "09:01"), true}},
         "P1||2024-05-10|09:00||||0|0|VISIT||0|",
         ""},
        {"exit requests without an open visit are refused, per visit and timed, and say so",
         {},
         {{request('B', "P1", day, "09:00"), false, kNoVisit},
          {request('B', "T1", day, "09:00"), false, kNoVisit},
          {typed("T1", day, "09:00"), true, kNone, "0|300|T1|09:00||開卡資料"}},
         "T1|M2|2024-05-20|09:00||||0|0|TIME||0|",
         ""},
        {"a temporary card stands for its member card; one without it has no kind",
         [](GateFixture& f) {
             // Resolves to P1: the visit, the note and the charge carry P1, and the visit also
             // records TMP1 as the card that was presented.
             f.addTemporary("TMP1", "P1");
             // The temporary card itself is valid, but the member card it names has no row, so no
             // kind can be found for it.
             f.addTemporary("TMP9", "NOCARD");
             // Its validity ended before the event's date, so it is treated as an unknown number
             // although the member card behind it is good.
             f.addTemporary("OLD1", "P1", "2023-01-01", "2023-12-31");
         },
         {{request('A', "TMP1", day, "09:00"), true, kNone, "10|90|P1|09:00||臨時卡資料"},
          {request('A', "TMP9", day, "09:00"), false, kNoKind},
          {request('A', "OLD1", day, "09:00"), false, kNoCard}},
         "P1|M1|2024-05-20|09:00|||D00001|0|0|VISIT|TMP1|10|",
         "D00001|2024-05-20|P1|M1|-10|||||0",
         "F1|0;P1|90;T1|300;X1|100"},
        {"a member card and a temporary card of one number: the member card",
         [](GateFixture& f) { f.addTemporary("T1", "P1"); },
         {{request('A', "T1", day, "09:00"), true, kNone, "0|300|T1|09:00||開卡資料"}},
         "T1|M2|2024-05-20|09:00||||0|0|TIME||0|",
         ""},
        {"a number that begins another finds only its own card and visits; expired is unknown",
         [](GateFixture& f) {
             // Shares its beginning with P1. A lookup by prefix would let "P" find a card, or let
             // P1 find this one.
             f.addCard("P10", "M1", "VISIT", 100);
             // Open on the same date as P1's typed event. If P1 matched this visit, the typing
             // would count as an exit; the expected result is a charged entry for P1, with this
             // visit still open.
             f.addOpenVisit("P10", "2024-05-20", "08:00", "VISIT");
             f.addCard("EXP", "M1", "VISIT", 100, "2023-01-01", "2023-12-31");
         },
         {{request('A', "P", day, "09:00"), false, kNoCard},
          {typed("P1", day, "09:00"), true, kNone, "10|90|P1|09:00||開卡資料"},
          {typed("EXP", day, "09:00"), false, kNoCard}},
         "P10||2024-05-20|08:00||||0|0|VISIT||0|;P1|M1|2024-05-20|09:00|||D00001|0|0|VISIT||10|",
         "D00001|2024-05-20|P1|M1|-10|||||0",
         "EXP|100;F1|0;P1|90;P10|100;T1|300;X1|100"},
        {"a blank kind: refused while every kind is set, per visit when that kind is blank",
         [](GateFixture& f) { f.addCard("B1", "M1", "", 100); },
         {{request('A', "B1", day, "09:00"), false, kNoKind},
          {GateEvent{}, true}, // the per-visit kind cleared below
          {request('A', "B1", day, "09:05"), true, kNone, "10|90|B1|09:05||開卡資料"}},
         "B1|M1|2024-05-20|09:05|||D00001|0|0|||10|",
         "D00001|2024-05-20|B1|M1|-10|||||0",
         "B1|90;F1|0;P1|100;T1|300;X1|100"},
        {"a window of 12:00 to 13:00 refuses at both ends, both ways, and not at 13:01",
         [](GateFixture&) {
             set(marks::gate_class1, "VISIT");
             set(marks::gate_class1_from, "12:00");
             set(marks::gate_class1_to, "13:00");
             set(marks::gate_class2, "VISIT"); // only the first slot of a kind counts
             set(marks::gate_class2_from, "00:00");
             set(marks::gate_class2_to, "23:59");
         },
         {{request('A', "P1", day, "12:00"), false, kHours},
          {request('A', "P1", day, "13:00"), false, kHours},
          {request('B', "P1", day, "12:30"), false, kNoVisit},
          {request('A', "P1", day, "13:01"), true},
          {request('B', "P1", day, "12:00"), false, kHours}},
         "P1|M1|2024-05-20|13:01|||D00001|0|0|VISIT||10|",
         "D00001|2024-05-20|P1|M1|-10|||||0",
         "F1|0;P1|90;T1|300;X1|100"},
        {"a window of 22:00 to 06:00 runs over midnight",
         [](GateFixture&) {
             set(marks::gate_class3, "TIME");
             set(marks::gate_class3_from, "2200");
             set(marks::gate_class3_to, "06:00");
         },
         {{request('A', "T1", day, "23:30"), false, kHours},
          {request('A', "T1", next, "05:59"), false, kHours},
          {request('A', "T1", next, "06:01"), true},
          {request('A', "T1", day, "21:59"), true}},
         "T1|M2|2024-05-20|21:59||||0|0|TIME||0|;T1|M2|2024-05-21|06:01||||0|0|TIME||0|",
         ""},
        {"a window that is no time refuses nothing",
         [](GateFixture&) {
             set(marks::gate_class1, "VISIT");
             set(marks::gate_class1_from, "12");
             set(marks::gate_class1_to, "13:00");
         },
         {{request('A', "P1", day, "12:30"), true}},
         "P1|M1|2024-05-20|12:30|||D00001|0|0|VISIT||10|",
         "D00001|2024-05-20|P1|M1|-10|||||0",
         "F1|0;P1|90;T1|300;X1|100"},
        {"entry-is-exit: closed at once and free; its open visit goes; an exit writes nothing",
         [](GateFixture& f) { f.addOpenVisit("F1", "2024-05-20", "08:00", "FREE"); },
         {{request('A', "F1", day, "09:00"), true, kNone, "0|0|F1|09:00|09:00|開卡資料"},
          {request('B', "F1", day, "09:10"), true, kNone, "0|0|F1||09:10|開卡資料"}},
         "F1|M3|2024-05-20|09:00|2024-05-20|09:00||0|0|FREE||0|",
         ""},
        {"entry-is-exit refused by its window keeps its open visit",
         [](GateFixture& f) {
             // The same open visit that an accepted entry of this kind removes. The entry at 09:00
             // falls in the closed window of 08:30 to 09:30, so the visit must still be there
             // afterwards.
             f.addOpenVisit("F1", "2024-05-20", "08:00", "FREE");
             set(marks::gate_class1, "FREE");
             set(marks::gate_class1_from, "08:30");
             set(marks::gate_class1_to, "09:30");
         },
         {{request('A', "F1", day, "09:00"), false, kHours}},
         "F1||2024-05-20|08:00||||0|0|FREE||0|",
         ""},
        {"charged to a points goods: tested, shown and charged on the goods balance",
         [](GateFixture& f) {
             set(marks::gate_deduct_by, "1");
             set(marks::gate_deduct_goodno, "GP");
             // 15 goods points cover one visit of 10. The second entry, an hour later and so past
             // the free 30 minutes, finds 5 and is refused, although the card's own balance is
             // still 100; that balance must not move.
             f.store->conn->exec(
                 "INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES ('P1', 'GP', 15)");
         },
         {{request('A', "P1", day, "09:00"), true, kNone, "10|5|P1|09:00||開卡資料"},
          {request('A', "P1", day, "10:00"), false, kShort}},
         "P1|M1|2024-05-20|09:00|||D00001|0|0|VISIT||10|",
         "D00001|2024-05-20|P1|M1|-10|GP||||0",
         "F1|0;P1|100;T1|300;X1|100",
         "P1|GP|5"},
        {"charged to a points goods the card has no row of: the charge makes the row",
         [](GateFixture&) {
             set(marks::gate_deduct_by, "1");
             set(marks::gate_deduct_goodno, "GP");
             set(marks::timed_base_points, "0");
         },
         {{typed("T1", day, "10:00"), true, kNone, "0|0|T1|10:00||開卡資料"},
          {typed("T1", day, "10:30"), true, kNone, "20|-20|T1|10:00|10:30|開卡資料"}},
         "T1|M2|2024-05-20|10:00|2024-05-20|10:30||30|0|TIME||20|",
         "D00001|2024-05-20|T1|M2|-20|GP||||0",
         "F1|0;P1|100;T1|300;X1|100",
         "T1|GP|-20"},
        {"a rate of 0.25 with whole points: visit, note and balance carry one rounded charge",
         [](GateFixture&) { set(marks::timed_points_std, "0.25"); },
         {{typed("T1", day, "10:00"), true},
          {typed("T1", day, "10:16"), true, kNone, "7|293|T1|10:00|10:16|開卡資料"}},
         "T1|M2|2024-05-20|10:00|2024-05-20|10:16||16|0|TIME||7|",
         "D00001|2024-05-20|T1|M2|-7|||||0",
         "F1|0;P1|100;T1|293;X1|100"},
        {"unknown cards and kinds write nothing",
         {},
         {{request('A', "NOPE", day, "09:00"), false, kNoCard},
          {typed("X1", day, "09:00"), false, kNoKind}},
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& conn = *store->conn;
        // Emptying mpseqno with the rest makes note numbers start at D00001 again in each case,
        // which the expected notes rely on.
        for (const char* t : {"mindata", "chgpoint", "goodpoint", "rhtimei", "tcard", "mpseqno"})
            conn.exec(std::string("DELETE FROM ") + t);
        // Removes the cards added by earlier setups and keeps the four base cards. F1 needs no
        // balance reset below, because its kind is free and no case charges it.
        conn.exec("DELETE FROM vipcnast WHERE vipno NOT IN ('P1', 'T1', 'F1', 'X1')");
        conn.exec("UPDATE vipcnast SET pointqty = 100 WHERE vipno IN ('P1', 'X1')");
        conn.exec("UPDATE vipcnast SET pointqty = 300 WHERE vipno = 'T1'");
        // Copies, taken before the setup changes any mark, so that the marks set by one case can
        // be undone as a whole without listing them.
        const QString savedMarks = *core::markString(u'8');
        const QString savedMarks9 = *core::markString(u'9');
        // A case without a setup holds an empty std::function, and calling that would throw.
        if (c.setup)
            c.setup(*this);
        int i = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(i++);
            // A step with a null date is no event but a marker in the list: it clears the
            // per-visit kind between two events, so one case can test a blank kind before and
            // after. It is skipped before gateevent is called.
            if (s.event.date.isNull()) {
                core::setMark(marks::visit_card_class, QString());
                continue;
            }
            const auto r = booking::gateevent(conn, s.event);
            // Failed and refused are different answers: a refusal is a verdict with a reason, a
            // failure means the event could not be carried out. No step in the table expects a
            // failure, so one ends the test here.
            ASSERT_FALSE(r.failed) << r.error.toStdString();
            EXPECT_EQ(r.accepted, s.accepted);
            EXPECT_EQ(r.reason, s.reason);
            // The shown values are compared only for accepted steps that state them. A refused row
            // leaves them empty and is judged by its verdict and reason.
            if (s.accepted && *s.shown) {
                EXPECT_EQ(shownOf(r), s.shown);
            }
        }
        // Read once after the last step, so the expected text is the combined effect of the whole
        // sequence.
        EXPECT_EQ(visits(), c.visits);
        EXPECT_EQ(notes(), c.notes);
        EXPECT_EQ(rows("SELECT vipno, pointqty FROM vipcnast ORDER BY vipno"), c.balances);
        EXPECT_EQ(goodsBalances(), c.goods);
        *core::markString(u'8') = savedMarks;
        *core::markString(u'9') = savedMarks9;
        // The marker step may have cleared this kind, and later cases count on VISIT being charged
        // per visit.
        core::setMark(marks::visit_card_class, QStringLiteral("VISIT"));
    }
}

// The trace rows of a typed timed exit, after and within the grace minutes; none by request.
// A member whose number has a blank head is written on the visit and the point note as the
// member table holds it, through a member card and through a temporary card.
TEST_P(GateRules, TheVisitKeepsTheMemberNumberAsTheMemberTableHoldsIt)
{
    // The blank at the head is part of the key. Trimming it anywhere on the way to the visit or
    // the note would leave a number that the member table does not hold.
    addMember(" 00001", "陳大同");
    addCard("P9", " 00001", "VISIT", 100);
    addTemporary("TP9", "P9");
    auto& c = *store->conn;
    booking::gateevent(c, typed("P9", "2024-05-20", "10:00"));
    // On the next date, because a second typing on the first date would close the open visit
    // instead of making another entry. This one reaches P9 through the temporary card.
    booking::gateevent(c, typed("TP9", "2024-05-21", "10:00"));
    // The inner join drops a visit whose member number matches no member, so two result rows show
    // that both visits kept the number.
    EXPECT_EQ(rows("SELECT d.vipno, m.ctmname FROM mindata d JOIN ctm m ON m.ctmno = d.ctmno "
                   "ORDER BY d.indate"),
              "P9|陳大同;P9|陳大同");
    // If a note's member number had lost its blank, the joined count would fall below the plain
    // one.
    EXPECT_EQ(rows("SELECT count(*) FROM chgpoint"),
              rows("SELECT count(*) FROM chgpoint p JOIN ctm m ON m.ctmno = p.ctmno"));
    // Without this, the comparison above would also hold for 0 and 0, with no note written at all.
    EXPECT_NE(rows("SELECT count(*) FROM chgpoint"), "0");
}

// Checks the trace texts word for word and in order, since the steps of the calculation can be
// followed only through them.
TEST_P(GateRules, TraceRowsOfATypedTimedExit)
{
    addPeak("2024-05-20", "1800", "1900");
    auto& c = *store->conn;
    booking::gateevent(c, typed("T1", "2024-05-20", "17:30"));
    const auto r = booking::gateevent(c, typed("T1", "2024-05-20", "19:30"));
    // The list starts with the end of the grace, 17:30 plus 10 minutes, then gives the formula
    // 50*1+60*2+5 and its result, 175. The extra parentheses keep the macro from splitting the
    // list at its commas.
    EXPECT_EQ(r.trace, (QStringList{"計時17:40:00", "計時:入場未滿17:40:00", "a點數:50*1+60*2+5",
                                    "b點數:175", "存入mindata_star",
                                    "填入mindata:使用時間50尖峰時間:60/10,使用點數:175",
                                    "存入mindata_end"}));
    booking::gateevent(c, typed("T1", "2024-05-20", "20:00"));
    const auto within = booking::gateevent(c, typed("T1", "2024-05-20", "20:04"));
    // After 4 minutes the base alone is due, so the formula and result rows are absent and the
    // charge is 5.
    EXPECT_EQ(within.trace,
              (QStringList{"計時20:10:00", "存入mindata_star",
                           "填入mindata:使用時間4尖峰時間:0/0,使用點數:5", "存入mindata_end"}));
    booking::gateevent(c, request('A', "T1", "2024-05-20", "21:00"));
    // The entry above is by request as well; the exit after an hour is charged by the same rules
    // but leaves no trace rows.
    EXPECT_TRUE(booking::gateevent(c, request('B', "T1", "2024-05-20", "22:00")).trace.isEmpty());
}

// A failure at each write of a charged entry, a timed exit and an entry-is-exit entry
// leaves the store as it was before the event, the note counter included; the same event
// then goes through whole.
TEST_P(GateRules, AFailureAtAnyWriteLeavesNothing)
{
    // Gives the entry-is-exit event an old visit to remove besides the one it writes, so a failure
    // between the two would be seen.
    addOpenVisit("F1", "2024-05-20", "08:00", "FREE");
    // A counter that is already running shows whether a failed event used up a number: the next
    // note must be D00042.
    store->conn->exec("INSERT INTO mpseqno (chgpseqno) VALUES ('D00041')");
    set(marks::gate_deduct_by, "0");
    auto& real = *store->conn;
    // The whole observable state as one string, so "nothing is left" is a single comparison. It
    // includes the note counter and the row written by the event's callback.
    const auto snapshot = [this] {
        return visits() + "#" + notes() + "#" + balances() + "#" + goodsBalances() + "#" +
               counter() + "#" + rows("SELECT reqname FROM gatereq");
    };
    // The entry is made on the real connection, before the loop, so that T1's event at 11:00 is an
    // exit with a charge.
    booking::gateevent(real, typed("T1", "2024-05-20", "10:00"));
    const GateEvent events[] = {typed("P1", "2024-05-20", "09:00"),
                                typed("T1", "2024-05-20", "11:00"),
                                request('A', "F1", "2024-05-20", "09:30")};
    for (const GateEvent& e : events) {
        SCOPED_TRACE(e.card.toStdString());
        // Moves the failure one write further at each attempt until the event has fewer writes
        // than n and succeeds. That covers each write without the test having to know how many
        // there are.
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            const std::string before = snapshot();
            // A new wrapper for each attempt, around the same real connection, so the state can be
            // read through the real one afterwards.
            FailingConnection failing(real);
            failing.failAt = n;
            const auto r =
                booking::gateevent(failing, e, [](db::Connection& tx, const booking::GateResult&) {
                    // Work the caller adds to the event. Its row must disappear with the rest when
                    // the event fails and be stored together with it when it succeeds.
                    tx.exec("INSERT INTO gatereq (reqname, fileid, answer) VALUES ('R', 'I', '1')");
                });
            if (!r.failed) {
                EXPECT_TRUE(r.accepted);
                // Guards against an event that reports success but stores nothing, which would
                // make the earlier "unchanged" checks meaningless.
                EXPECT_NE(snapshot(), before);
                // Clears the callback's row before the next event, whose callback inserts the same
                // values.
                real.exec("DELETE FROM gatereq");
                break;
            }
            EXPECT_EQ(snapshot(), before);
            // Bounds the loop: an event that never succeeded would otherwise repeat forever.
            ASSERT_LT(n, 20);
        }
    }
    // Two notes for three events, as the entry-is-exit one is free. The numbers follow on from
    // D00041 without a gap despite the failed attempts. T1 stayed 60 minutes, so 50 after the
    // grace plus 5 gives 55.
    EXPECT_EQ(notes(), "D00042|2024-05-20|P1|M1|-10|||||0;D00043|2024-05-20|T1|M2|-55|||||0");
    EXPECT_EQ(counter(), "D00043");
}

// With cloud points on, a charge also queues its change for the central ledger, in the
// event's transaction; a judgement alone writes nothing.
TEST_P(GateRules, CloudPointsQueueTheChargeAndAJudgementWritesNothing)
{
    // Judging gives the verdict and the figures the event would have, a charge of 10 leaving 90,
    // so the same swipe can then be run for real below with the same numbers.
    const auto judged = booking::gatejudge(*store->conn, typed("P1", "2024-05-20", "09:00"));
    EXPECT_TRUE(judged.accepted);
    EXPECT_EQ(shownOf(judged), "10|90|P1|09:00||開卡資料");
    // The note counter is checked too: a judgement must not take a number.
    EXPECT_EQ(visits() + notes() + counter(), "");
    set(marks::cloud_point_wizard, "1");
    const auto r = booking::gateevent(*store->conn, typed("P1", "2024-05-20", "09:00"));
    ASSERT_TRUE(r.accepted) << r.error.toStdString();
    // The queued row carries the note's own number, which ties it to the charge in chgpoint.
    EXPECT_EQ(rows("SELECT tradeno FROM cloudoutbox"), "D00001");
    // The local balance moves at once; queueing the change does not put the charge off.
    EXPECT_EQ(balances(), "F1|0;P1|90;T1|300;X1|100");
}

// Needs no store, so it is a plain test that runs once and not per engine.
TEST(TimeOfDay, BothFormsAndNothingElse)
{
    struct Case {
        const char* text;
        // Empty means the text is no time of day, which must stay distinct from 0, the minute of
        // midnight.
        std::optional<int> minute;
    };
    // Four digits, or two and two with a colon; blanks around are ignored. 09:30 is 9 * 60 + 30 =
    // 570. 24:00 is accepted as 1440, the end of the day, but 2401 is not, nor are a minute of 60
    // and an hour of one digit.
    const Case cases[] = {{"0930", 570},  {"09:30", 570},  {" 09:30 ", 570}, {"0000", 0},
                          {"2400", 1440}, {"24:00", 1440}, {"23:59", 1439},  {"2401", {}},
                          {"0960", {}},   {"9:30", {}},    {"093", {}},      {"09.30", {}},
                          {"", {}},       {"00000", {}},   {"ab:cd", {}},    {"12:3x", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(booking::minuteOfDay(QString::fromUtf8(c.text)), c.minute);
    }
}

// The TEST_P bodies above run only through an instantiation, which supplies the engine as their
// parameter.
MEMBERPOS_BOTH_ENGINES(GateRules);

} // namespace
