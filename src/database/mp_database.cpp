// The membership database MP: cards, points, accounts and the side businesses.
#include "database/definitions.h"
#include "database/mp_builders.h"
#include "database/mp_parts.h"

namespace memberpos::database {

// Puts together the one description of the MP store and hands callers a reference to it. The table
// and view lists come first, then the "all fields" marks in the views are replaced by real field
// names, and last the extra search keys are attached, each with the reason it is there. The result
// is built on the first call and shared, unchanged, until the program ends.
const db::DatabaseDef& mpDatabase()
{
    // The lambda runs once, on the first call, even when several threads arrive together; if it
    // throws, nothing is kept and the next call tries again.
    static const db::DatabaseDef def = [] {
        db::DatabaseDef d{"mp", mpTables(), mpViews()};
        // Needs both lists in place, because it looks up the base table of each marked view:
        // tcard_sv ends up with tradeno, vipno, tvipno, batvdate, eatvdate and datadate, while
        // rsalc_sv keeps its own chkmk and chkdate. A marked view whose base table is not found is
        // left with an empty list and raises no error.
        schemabuild::resolveAllUpdatable(d);
        // What the code's own statements filter and join these tables on, beyond their
        // tags and views.
        d.growing = {
            {"vipcnast",
             {{{"ctmno"}, "the cards of a member (counter, points desk, card pickers)"},
              {{"datadate"}, "the card query by record date"},
              {{"salesno"}, "the card query by the staff who opened the card"}},
             {}},
            {"chgpoint",
             {{{"vipno"}, "a card's point changes (card form, recompute of chosen cards)"},
              {{"datadate"}, "the point-change pickers by date range"},
              {{"vipno", "datadate"},
               "a card's point changes before and in a period (card "
               "points report)"}},
             {}},
            {"ctmpoint", {{{"vipno"}, "a card's queued points at the counter's save"}}, {}},
            {"goodpoint", {}, {}},
            {"rsalc",
             {{{"ctmno", "datadate"}, "a member's bookings (the day panel)"},
              {{"datadate", "ctmno"}, "the bookings of a period (the booking report and query)"}},
             {}},
            {"instpay", {{{"ctmno"}, "a member's instalments"}}, {}},
            {"instpitem",
             {{{"tradeno"}, "the months of an instalment"},
              {{"tradedate"}, "the instalment period report by due date"},
              {{"ctmno"}, "a member's unsettled periods (the counter's day panel)"}},
             {}},
            {"rhtimei", {{{"datadate"}, "the door's peak window of a visit's date"}}, {}},
            {"schclass",
             {{{"tradedate"}, "the schedule query by creation date"},
              {{"skind"}, "the schedule kind list"}},
             {}},
            {"schclassi",
             {{{"tradeno", "pkno"},
               "a class schedule's lessons (the upload, the print); the lesson an attendance "
               "line names"},
              {{"datadate"}, "the lessons of a day (the class check-in kiosk and the counter's)"}},
             {}},
            {"mindata",
             {{{"vipno", "indate"}, "a card's visits and open visits (the door's rules)"},
              {{"indate"}, "the entry and exit report by entry date"}},
             {}},
            {"tcard",
             {{{"tvipno"}, "a temporary card by its number (the door's rules)"},
              {{"vipno"}, "the temporary-card query by the card's first characters"},
              {{"datadate"}, "the temporary-card query by date"}},
             {}},
            {"rhtimei",
             {{{"datadate"}, "the peak window of a date (the door's timed charge)"}},
             {}},
        };
        // The definition can only be changed before this point, since def is const.
        return d;
    }();
    return def;
}

} // namespace memberpos::database
