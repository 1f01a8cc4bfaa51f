// No screen reads the whole of a large table. The screens are driven through their widgets
// over a store that holds 20,000 rows in every table that grows with the shop's history,
// with the planners' statistics taken, while the storage layer records the engine's plan
// of every statement the program runs. A plan that reads a whole large table fails the
// test, naming the statement and the functions that ran it, unless its reader is listed
// below among the scans that are meant.
//
// A later screen joins by a line in kScreens; a later large table joins by its
// declaration among its database's growing tables (it is filled and checked from there).
#include "booking/inmonitor.h"
#include "booking/pdaymin.h"
#include "booking/pdaypoint.h"
#include "booking/prhtime.h"
#include "booking/register.h"
#include "booking/rhtime_form.h"
#include "booking/rhtime_pickers.h"
#include "booking/settings_positions.h"
#include "cash/cashio_form.h"
#include "cash/cashsfmt.h"
#include "cash/register.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "counter/dateopt.h"
#include "counter/output4.h"
#include "counter/register.h"
#include "courses/csfront.h"
#include "courses/csmonitor.h"
#include "courses/pdgclsstot.h"
#include "courses/pdschclass.h"
#include "courses/register.h"
#include "courses/schclass_form.h"
#include "courses/schclass_pickers.h"
#include "database/databases.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "instalments/instpay_form.h"
#include "instalments/instpaysfmt.h"
#include "instalments/pdayinst.h"
#include "instalments/pinstpay.h"
#include "instalments/register.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "masters/goods_form.h"
#include "masters/goodsfmt.h"
#include "masters/register.h"
#include "members/card_pickers.h"
#include "members/ctm_form.h"
#include "members/ctm_pickers.h"
#include "members/desk_card_pickers.h"
#include "members/member_lookup.h"
#include "members/messages.h"
#include "members/note_query.h"
#include "members/register.h"
#include "members/vipcnast_form.h"
#include "platform/db/plan_recorder.h"
#include "platform/db/schema_registry.h"
#include "platform/db/view.h"
#include "platform/report/rowsource.h"
#include "points/desk.h"
#include "points/register.h"
#include "points/settings_positions.h"
#include "reports/pctmpoint.h"
#include "reports/pctmpoint2.h"
#include "reports/ppointio.h"
#include "reports/ppointio2.h"
#include "reports/ptotctmp.h"
#include "reports/register.h"
#include "sale/salerules.h"
#include "sale/settings_positions.h"
#include "support/forms.h"
#include "support/payform_driver.h"
#include "support/picker_driver.h"
#include "support/store.h"
#include "tiles/goodstile.h"
#include "tiles/thobj.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost.h"
#include "touchkit/form_parts.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace memberpos;
using namespace memberpos::test;
namespace marks = core::marks;

namespace {

// The filled rows are numbered from 0 to 19999. The number also decides which fields hold distinct
// values: a text field of width 6 or more gives every row a value of its own, one of width 5
// repeats each value twice, and one of width 4 has 1,000 values for 20 rows each.
constexpr int kRows = 20000;

// Readers whose whole-table scan is their purpose, by the function that runs them.
struct MeantScan {
    // The name is compared as a prefix of each recorded caller, so it must be written exactly as
    // the caller's text begins, namespaces included. A signature or other text after the name does
    // no harm, but a longer function name that starts the same way matches too.
    const char* reader;
    // The reason is for the reader of the list; the test does not use it.
    const char* why;
};
const MeantScan kMeantScans[] = {
    {"memberpos::points::recomputeBalances", "recomputes every card's balance from all bills"},
};

// Collects the names of the growing tables of all databases, in lower case. The plan check lowers
// the names it finds in SQL and in plans before looking them up here, so a name stored in any
// other form would never match.
std::set<std::string> largeTables()
{
    std::set<std::string> out;
    for (const db::DatabaseDef& d : database::allDatabases())
        for (const db::GrowingTable& g : d.growing)
            out.insert(db::lowerName(g.table));
    return out;
}

// Keeps one plan for each distinct SQL text. A statement that several screens run is therefore
// reported with the screen and the callers of its first run. The mutex guards the set of texts and
// the list of plans; the test reads the list only after it has detached the recorder.
class Recorder final : public db::PlanRecorder {
public:
    bool wants(const std::string& sql) override
    {
        std::lock_guard lock(mutex_);
        // The insertion is itself the question: it succeeds for a text not met before, so the
        // first call answers true and each later one false. Values bound to parameters are not
        // part of the text, so a search repeated with another key is not asked for again.
        return seen_.insert(sql).second;
    }
    void record(db::StatementPlan plan) override
    {
        std::lock_guard lock(mutex_);
        // The screen's name goes in front of the calling functions, so it heads the list printed
        // with a failure.
        plan.callers.insert(plan.callers.begin(), screen);
        plans.push_back(std::move(plan));
    }
    // The test sets this before it drives each screen; a plan takes whatever name stands here when
    // it is recorded.
    std::string screen;
    std::vector<db::StatementPlan> plans;

private:
    std::mutex mutex_;
    std::set<std::string> seen_;
};

// The table names a statement gives its tables under (alias -> table).
std::map<std::string, std::string> tableNames(const std::string& sql)
{
    // The raw string has a delimiter of its own because the pattern holds a closing parenthesis
    // followed by a quote, which would end a plain raw string. The first group is the table
    // without its database prefix or quotes, the second the word after it, with or without AS.
    static const std::regex from(
        R"re(\b(?:FROM|JOIN)\s+(?:"?[A-Za-z_][A-Za-z_0-9]*"?\.)?"?([A-Za-z_][A-Za-z_0-9]*)"?(?:\s+(?:AS\s+)?([A-Za-z_][A-Za-z_0-9]*))?)re",
        std::regex::icase);
    // The word after a table name may be the next clause and not an alias. In "FROM ctm WHERE" the
    // pattern takes WHERE as its second group, and without this list "where" would be entered as a
    // name of ctm. The words are in lower case since they are compared after lowering.
    static const std::set<std::string> keywords{"where", "left",  "join",  "on",    "order",
                                                "group", "inner", "cross", "limit", "using",
                                                "union", "set",   "right", "full",  "natural"};
    std::map<std::string, std::string> out;
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), from); it != std::sregex_iterator();
         ++it) {
        const std::string table = db::lowerName((*it)[1].str());
        // A table is entered under its own name as well, because a SQLite plan shows the alias
        // where the statement gives one and the table's name where it does not. "FROM ctm c" gives
        // two entries, ctm and c, both leading to ctm.
        out[table] = table;
        const std::string alias = db::lowerName((*it)[2].str());
        if (!alias.empty() && !keywords.count(alias))
            out[alias] = table;
    }
    return out;
}

// What is wrong with a plan: the large table it reads whole, or empty.
std::string wholeScan(db::Engine engine, const db::StatementPlan& p,
                      const std::set<std::string>& large)
{
    // The clauses are looked for in an upper-case copy, so the letter case of the statement does
    // not matter. The cast to unsigned char is needed because toupper is undefined for negative
    // values, which the bytes of non-ASCII text can have where char is signed.
    const std::string upper = [&] {
        std::string u = p.sql;
        for (char& ch : u)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return u;
    }();
    // Both words are looked for with a blank on each side, so a column such as limitqty is not
    // taken for the clause. A clause that starts or ends at a line break is not seen by this test.
    const bool limited = upper.find(" LIMIT ") != std::string::npos;
    const bool filtered = upper.find(" WHERE ") != std::string::npos;
    const std::map<std::string, std::string> names = tableNames(p.sql);
    if (engine == db::Engine::Sqlite) {
        // SCAN <name> [USING [COVERING] INDEX ...]: every row, or every entry of an index.
        static const std::regex scan(
            R"((?:^|\n)[|`\- ]*SCAN (?:[A-Za-z_0-9]+\.)?([A-Za-z_0-9]+)( USING)?)");
        // A temporary B-tree means that SQLite gathers and sorts the rows before it can return the
        // first one. A LIMIT then shortens only the result and not the reading, so no scan of such
        // a plan is excused.
        const bool sorts = p.plan.find("TEMP B-TREE FOR") != std::string::npos;
        for (auto it = std::sregex_iterator(p.plan.begin(), p.plan.end(), scan);
             it != std::sregex_iterator(); ++it) {
            const auto n = names.find(db::lowerName((*it)[1].str()));
            // A scanned name that no FROM or JOIN gave, such as that of a common table expression,
            // and a table that is not large are both passed over. A small table may be read whole.
            if (n == names.end() || !large.count(n->second))
                continue;
            // A first page read in an index's order stops at its LIMIT.
            const bool inOrder = (*it)[2].matched && !sorts;
            // Without an index, a filter or a sort, the rows are taken as they lie and the reading
            // ends once the LIMIT is met. With a WHERE the scan goes on until enough rows match,
            // which may be the whole table when few or none do.
            const bool oneEnd = !(*it)[2].matched && !filtered && !sorts;
            if (limited && (inOrder || oneEnd))
                continue;
            // The first scan that has no excuse decides; further ones in the same plan are not
            // named.
            return n->second;
        }
        return {};
    }
    // PostgreSQL writes the table's real name after "Seq Scan on" and puts the alias behind it, so
    // no alias has to be resolved here. The pattern is found anywhere in a line, which takes in
    // "Parallel Seq Scan on" as well.
    static const std::regex seq(R"(Seq Scan on ([A-Za-z_0-9]+))");
    const bool sorts = p.plan.find("Sort") != std::string::npos;
    for (auto it = std::sregex_iterator(p.plan.begin(), p.plan.end(), seq);
         it != std::sregex_iterator(); ++it) {
        std::string table = db::lowerName((*it)[1].str());
        if (!large.count(table))
            continue;
        // An ordered page that PostgreSQL reads through an index shows no Seq Scan, so only one
        // case is excused here: a limited statement with neither filter nor sort, which stops
        // after its first rows.
        if (limited && !filtered && !sorts)
            continue;
        return table;
    }
    return {};
}

// A text of a field for row i: its first letter and a number the row's own, spread over
// all its digits as phone numbers are, as wide as the field allows; the same field holds
// the same value for the same row in every table (a card's ctmno is its member's).
constexpr long long kSpread = 7919;

// Ten to the given power, in whole numbers so that the modulus is exact. It is called with at most
// 9 digits here; a long long holds powers up to 18.
long long tenTo(int digits)
{
    long long n = 1;
    for (int i = 0; i < digits; ++i)
        n *= 10;
    return n;
}

// The C++ side of the fill: the text that a field of width 10 or more holds in the given row. Row
// 7 of a field whose name begins with V is 7 * 7919 = 55433, so V000055433. It must change
// together with fieldValueSql, or the keys the screens type would find no rows.
QString valueOf(char letter, long long row)
{
    return QString::asprintf("%c%09lld", letter, (row * kSpread) % tenTo(9));
}
// Gives the SQL expression for a field's value in row i, where i is the column of the row source
// that fillLargeTables supplies. The value depends on nothing but the row, the field's type and
// width and its name's first letter, so fields such as ctmno and ctmname hold the same text in one
// row.
std::string fieldValueSql(db::Engine engine, const db::FieldDef& f)
{
    const bool pg = engine == db::Engine::Postgres;
    switch (f.type) {
    case db::FieldType::Numeric:
    case db::FieldType::Integer:
    case db::FieldType::Logical:
        return "0";
    case db::FieldType::Date:
        // The days run from 2024-01-01 to 2024-12-30 and then start again, so each day has 54 or
        // 55 rows. Row 7 falls on 2024-01-08, the day that several screens below ask for. SQLite
        // has no date type and builds the text with date(), PostgreSQL formats a real date.
        return pg ? "to_char(date '2024-01-01' + (i % 365), 'YYYY-MM-DD')"
                  : "date('2024-01-01', '+' || (i % 365) || ' days')";
    case db::FieldType::DateTime:
    case db::FieldType::Memo:
        return "''";
    case db::FieldType::Char:
        // Text fields leave the switch, as their value depends on the width. The switch has no
        // default, which lets the compiler warn when a new field type is not handled.
        break;
    }
    // A field this narrow stays empty: after the letter there would be room for two digits at
    // most, too few to tell rows apart.
    if (f.width < 4)
        return "''";
    // One place goes to the letter. Nine digits are enough for all rows, since the largest product
    // is 19999 * 7919 = 158372081, which also fits PostgreSQL's 32-bit integer. Wider fields are
    // therefore filled only to ten characters.
    const int digits = std::min(9, f.width - 1);
    const std::string letter(1, char(std::toupper(static_cast<unsigned char>(f.name[0]))));
    // The modulus keeps the last digits when the field is narrow: row 7 in a field of width 4
    // becomes 433. As 7919 shares no factor with 10, numbers do not repeat before 10 to the power
    // of digits rows have been filled.
    const std::string n =
        "((i * " + std::to_string(kSpread) + ") % " + std::to_string(tenTo(digits)) + ")";
    // Both forms pad with zeros on the left to the same width, so the two engines hold the same
    // texts and the same typed key finds the same row on each.
    return pg ? "'" + letter + "' || lpad(" + n + "::text, " + std::to_string(digits) + ", '0')"
              : "printf('" + letter + "%0" + std::to_string(digits) + "d', " + n + ")";
}

// Fills each growing table with one INSERT ... SELECT that names every field of its definition.
// The whole fill is done by the engine, without a round trip for each row. It runs from SetUp
// before the recorder is attached, so its own statements are not checked.
void fillLargeTables(db::Connection& c)
{
    const bool pg = c.engine() == db::Engine::Postgres;
    for (const db::DatabaseDef& d : database::allDatabases()) {
        for (const db::GrowingTable& g : d.growing) {
            const db::TableDef* t = c.table(g.table);
            // A growing table that the connection does not know ends the fill here, as the
            // assertion returns from this function. The pointer is used right below and must not
            // be null.
            ASSERT_NE(t, nullptr) << g.table;
            std::string cols, values;
            for (const db::FieldDef& f : t->fields) {
                cols += (cols.empty() ? "" : ", ") + c.dialect().quoteIdent(f.name);
                values += (values.empty() ? "" : ", ") + fieldValueSql(c.engine(), f);
            }
            // Both row sources count from 0 and include their last number, hence one less than the
            // number of rows.
            const std::string last = std::to_string(kRows - 1);
            std::string insert = "INSERT INTO ";
            insert += t->name;
            insert += " (";
            insert += cols;
            insert += ") SELECT ";
            insert += values;
            if (pg) {
                // The series is named s(i) so that the field expressions can use i, just as they
                // do with the recursive query of the SQLite branch.
                insert += " FROM generate_series(0, ";
                insert += last;
                insert += ") AS s(i)";
                c.exec(insert);
            } else {
                // SQLite counts with a recursive query: it starts at 0 and adds 1 as long as i is
                // below 19999, so 19999 is the last row. The WITH clause has to stand before the
                // INSERT, which is why the common part is put together first.
                std::string sql =
                    "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < ";
                sql += last;
                sql += ") ";
                sql += insert;
                sql += " FROM s";
                c.exec(sql);
            }
        }
    }
    // The statistics are taken after all tables are filled, as the planners choose by them; taken
    // earlier they would describe empty tables. The small tables are included, so that the planner
    // knows both sides of a join.
    for (const db::DatabaseDef& d : database::allDatabases())
        for (const db::TableDef& t : d.tables)
            c.exec("ANALYZE " + t.name);
}

// The fixture for one engine. One store serves all the screens of a run, so rows, settings and
// cards that one screen changes are there for the screens after it. This makes the order of
// kScreens matter.
class PlanCheck : public ::testing::TestWithParam<db::Engine> {
public:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        // The variable is set before the store is started, and its file lies in a directory of the
        // test's own.
        qputenv("MEMBERPOS_KEY_FILE", keyDir.file("install.key").toUtf8());
        store = std::make_unique<TestStore>(GetParam(), "plan");
        store->startWith([](db::Connection& c) { database::ensureDatabases(c); });
        // The tables must exist before they are filled, so this follows startWith, which creates
        // the databases.
        fillLargeTables(*store->conn);
        core::globals()._xtouchmode = QStringLiteral("!");
        // The user number is padded with blanks to ten characters.
        core::globals()._xnowuser = QStringLiteral("U01       ");
        // The business date is fixed, so the screens that begin with today's date ask for the same
        // day on every run. The fill has 55 rows for 2024-05-20.
        core::globals()._xtoday = QDate(2024, 5, 20);
        core::globals()._xtodayudf = QDate(2024, 5, 20);
        core::setMark(marks::oplog_on, QStringLiteral("0"));
        masters::registerMastersForms();
        members::registerMembersForms();
        points::registerPointsForms();
        counter::registerCounterForms();
        members::registerDeskCardPickers();
        courses::registerCoursesForms();
        input::registerAdjustWindows();
        cash::registerCashForms();
        reports::registerReportsForms();
        // Screens opened on the way that these screens do not reach into: closed at once.
        framework::setOpenObserver([this](framework::Stdforms& f) {
            // Drivers are found by the form's name in lower case, so a key with a capital letter
            // would never be found and its form would be closed at once.
            const auto it = drivers.find(f.formName().toLower());
            if (it != drivers.end()) {
                // The driver is copied into the timer's closure, so the call does not depend on
                // the map entry, which screens replace and erase.
                auto drive = it->second;
                // The form is only being opened when the observer is called, so the driver waits
                // for the next turn of the event loop. The form is the timer's context: if it is
                // destroyed first, Qt drops the call and the reference is not used.
                QTimer::singleShot(0, &f, [drive, &f] { drive(f); });
            } else {
                QTimer::singleShot(0, &f, [&f] { f.reject(); });
            }
        });
        // Attached last, so that neither the creation of the databases nor the fill is recorded.
        db::setPlanRecorder(&recorder);
    }
    void TearDown() override
    {
        // The recorder and the observer's closure both point into this fixture, so they are
        // detached before it goes. This also comes before the store is closed, whose statements
        // are of no interest here.
        db::setPlanRecorder(nullptr);
        framework::setOpenObserver({});
        store.reset();
        qunsetenv("MEMBERPOS_KEY_FILE");
    }

    TempWorkdir keyDir;
    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
    Recorder recorder;
    // What to do with a form that opens while a screen is driven, by form name. A screen puts in
    // its drivers and erases them when done; a form without one is rejected.
    std::map<QString, std::function<void(framework::Stdforms&)>> drivers;
};

// Types a text and ends it with the Return key. Typing alone leaves the entry unfinished on the
// screens that act on Return.
void enterText(QLineEdit* box, const QString& text)
{
    typeInto(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Row 7's values as the fill gives them.
const QString kCard = valueOf('V', 7);
// The texts are V000055433 and C000055433. Both come from row 7, so in the filled tables this card
// and this member belong together until the card form's screen below parts them.
const QString kMember = valueOf('C', 7);

// One entry of the list. The name serves as the trace of a failed expectation and as the screen
// named with a recorded plan. The driver gets the fixture for its store, its messages and its
// drivers.
struct Screen {
    const char* name;
    std::function<void(PlanCheck&)> drive;
};

// The entries run in this order over one store. An assertion that fails returns only from its own
// lambda, so the screens after it still run.
const Screen kScreens[] = {
    {"vouchers: the first, the next, the last and the first again, each with its lines",
     [](PlanCheck&) {
         cash::Cashio f(nullptr, QVariantList{});
         ASSERT_TRUE(showAndActivate(f));
         click(f.toolbar1->nextbtn);
         click(f.toolbar1->endbtn);
         click(f.toolbar1->topbtn);
         EXPECT_TRUE(f.head->hasRow());
     }},
    {"voucher search by a day's dates, and the voucher picker from a number",
     [](PlanCheck&) {
         cash::Cashsfmt s(nullptr, QVariantList{});
         ASSERT_TRUE(showAndActivate(s));
         typeInto(s.dateFrom, QStringLiteral("2024-05-20"));
         typeInto(s.dateTo, QStringLiteral("2024-05-20"));
         click(s.okImage);
         framework::openForm(QStringLiteral("seekcash"), {valueOf('T', 7)}, nullptr);
     }},
    {"points desk: a card, its balance and its used points per service",
     [](PlanCheck& t) {
         core::setMark(marks::point_counter_show_used, QStringLiteral("1"));
         core::setMark(marks::point_item1_shown, QStringLiteral("1"));
         core::setMark(marks::point_item1_goodno, valueOf('G', 1));
         core::setMark(marks::point_item2_shown, QStringLiteral("1"));
         core::setMark(marks::point_item2_goodno, valueOf('G', 2));
         core::setMark(marks::member_clear_secs, QStringLiteral("000"));
         // A date field of row 7 holds 2024-01-08 after the fill, which is before the business
         // date of 2024-05-20, so the card's eatvdate is moved far ahead. The recorder is attached
         // here, so this update is checked like the screen's own statements and has to find the
         // card without reading the table.
         t.store->conn->exec(
             "UPDATE vipcnast SET pointqty = 10, eatvdate = '2099-12-31' WHERE vipno = ?",
             {kCard.toStdString()});
         points::Counter f(nullptr, QVariantList{});
         ASSERT_TRUE(showAndActivate(f));
         enterText(f.entry, kCard);
         EXPECT_EQ(f.cardField->text(), kCard);
         // The desk is expected to say nothing for a good card; a message would mean that it
         // stopped before its queries for balance and used points.
         for (const auto& m : t.msgs->shown())
             ADD_FAILURE() << "the desk said: " << m.text.toStdString();
     }},
    {"card picker by a part of a phone (4 digits, and 2)",
     [](PlanCheck&) {
         // T000055433 gives the part 0554 from its middle. A part does not start at the beginning
         // of the number, so an ordinary index on the column cannot seek it, and this is where a
         // whole scan would most easily appear.
         for (const QString& part : {valueOf('T', 7).mid(4, 4), QStringLiteral("07")}) {
             members::Delivery2 f(nullptr, QVariantList{});
             ASSERT_TRUE(showAndActivate(f));
             typeInto(f.phoneField, part);
             click(f.searchButton);
         }
     }},
    {"member search by a part of a phone, of a name and of an address",
     [](PlanCheck& t) {
         // The first number picks the box in the driver below: 0 the phone, 1 the name, 2 the
         // address. Row 12 is 12 * 7919 = 95028, so its parts are 0095, 00095 and 095. The last
         // search has two characters only.
         const std::pair<int, QString> searches[] = {{0, valueOf('T', 12).mid(3, 4)},
                                                     {1, valueOf('C', 12).mid(2, 5)},
                                                     {2, valueOf('A', 12).mid(4, 3)},
                                                     {0, QStringLiteral("12")}};
         for (const auto& [field, text] : searches) {
             // The names of a structured binding are captured through new variables, because C++17
             // does not let a lambda capture them directly. They are copies, so the driver stays
             // valid after the loop has moved on.
             t.drivers["ctmsfmt"] = [field = field, text = text](framework::Stdforms& s) {
                 auto& q = static_cast<members::Ctmsfmt&>(s);
                 framework::Getkey* boxes[] = {q.tel, q.ctmname, q.addressc};
                 typeInto(boxes[field]->text1(), text);
                 QTest::mouseClick(q.okImage, Qt::LeftButton);
             };
             t.drivers["lookctm"] = [](framework::Stdforms& s) {
                 pickerAct(static_cast<framework::Pickerform&>(s), PickAct::CancelImage, 0, 0);
             };
             framework::openForm(QStringLiteral("ctmsfmt"), {QStringLiteral("caller")});
         }
     }},
    {"counter: a member identified by card, member number, phone, identity number, address",
     [](PlanCheck& t) {
         using members::LookupMode;
         // All five keys belong to row 7; the address is a part, 00554, and the others are whole
         // values. The results are not looked at, since only the statements and their plans count
         // here.
         const std::pair<LookupMode, QString> keys[] = {
             {LookupMode::Card, kCard},
             {LookupMode::Member, kMember},
             {LookupMode::Tel, valueOf('M', 7)},
             {LookupMode::Idno, valueOf('C', 7)},
             {LookupMode::Address, valueOf('A', 7).mid(3, 5)}};
         for (const auto& [mode, key] : keys)
             members::localCandidates(*t.store->conn, mode, members::lookupKey(mode, key));
     }},
    {"front counter: a member by card and by phone, goods by code, the member's history, a sale "
     "checked out to the save",
     [](PlanCheck& t) {
         db::Connection& c = *t.store->conn;
         // These two goods are also used by the goods form further down, which searches for PG2.
         for (const char* code : {"PG1", "PG2"})
             c.exec("INSERT INTO goods (goodno, goodname, listprice) VALUES (?, ?, 40)",
                    {std::string(code), std::string("品") + code});
         c.exec("UPDATE vipcnast SET eatvdate = '2099-12-31', losemark = 0 WHERE vipno = ?",
                {kCard.toStdString()});
         for (const auto& [at, value] :
              std::initializer_list<std::pair<core::MarkPos, const char*>>{
                  {marks::sale_no_mode, "0"},
                  {marks::sale_no_prefix, "A"},
                  {marks::amount_decimals, "0"},
                  {marks::qty_decimals, "0"},
                  {marks::invoice_wizard, "0"},
                  {marks::inv2_printer_on, "0"},
                  {marks::inv3_printer_on, "0"},
                  {marks::tax_type, "0"}})
             core::setMark(at, QString::fromLatin1(value));
         core::globals()._xschno = QStringLiteral("A");
         std::unique_ptr<counter::Output4> f(counter::Output4::create());
         f->saveHooks = {};
         ASSERT_TRUE(showAndActivate(*f));
         // Finds a button by its object name. A missing one is reported and comes back as null, so
         // the callers test the pointer and the rest of the screen still runs.
         const auto key = [&f](const char* name) {
             auto* b = f->findChild<QAbstractButton*>(QString::fromLatin1(name));
             EXPECT_NE(b, nullptr) << name;
             return b;
         };
         const auto enter = [&](const char* mode, const QString& text) {
             if (auto* b = key(mode))
                 QTest::mouseClick(b, Qt::LeftButton);
             enterText(f->inputBox(), text);
         };
         // M000055433 and C000055433 are values of the same row, so a search by phone must bring
         // up exactly this member.
         enter("sr4", valueOf('M', 7));
         EXPECT_EQ(f->header().text("ctmno"), kMember.toStdString()) << "by phone";
         enter("sr1", kCard);
         EXPECT_EQ(f->header().text("vipno"), kCard.toStdString()) << "by card";
         enter("Container1", QStringLiteral("PG1"));
         // No button is pressed before the second code: the box is still taking goods after
         // Container1, and the two codes give two lines.
         enterText(f->inputBox(), QStringLiteral("PG2"));
         EXPECT_EQ(f->lines().rowCount(), 2);
         // Chooses the second button, counted from 0, and closes the form if that did not, so that
         // it cannot stay open and hold up the screen.
         t.drivers["dateopt"] = [](framework::Stdforms& s) {
             click(static_cast<counter::Dateopt&>(s).button(1));
             if (s.isVisible())
                 s.reject();
         };
         if (auto* b = key("Shape45"))
             QTest::mouseClick(b, Qt::LeftButton);
         t.drivers.erase("dateopt");
         // The test's own count, outside what the screen runs.
         const auto bills = [&] {
             // Counting has to go through all of outp, which the check would report as a whole
             // scan. The recorder is detached for the count and attached again for what the screen
             // runs next.
             db::setPlanRecorder(nullptr);
             const auto n = db::asDecimal(*c.scalar("SELECT count(*) FROM outp"));
             db::setPlanRecorder(&t.recorder);
             return n;
         };
         // The count before the sale is needed because the store already holds bills; the save
         // must add exactly one.
         const text::Decimal before = bills();
         test::ModalDriver pay;
         pay.pays = {test::Pay::ExactCash};
         if (auto* b = key("Shape6"))
             QTest::mouseClick(b, Qt::LeftButton);
         EXPECT_EQ(pay.payforms, 1);
         EXPECT_EQ(bills().toInt(), before.toInt() + 1) << "the sale is stored";
     }},
    {"member form: a member found by number, browsed, its pickers of kinds",
     [](PlanCheck& t) {
         t.drivers["ctmsfmt"] = [](framework::Stdforms& s) {
             auto& q = static_cast<members::Ctmsfmt&>(s);
             typeInto(q.ctmno->text1(), kMember);
             QTest::mouseClick(q.okImage, Qt::LeftButton);
         };
         t.drivers["lookctm"] = [](framework::Stdforms& s) {
             pickerAct(static_cast<framework::Pickerform&>(s), PickAct::OkImage, 0, 0);
         };
         members::Ctm f(nullptr, QVariantList{});
         ASSERT_TRUE(showAndActivate(f));
         click(f.toolbar1->seabtn);
         EXPECT_EQ(f.ctmno->text().trimmed(), kMember);
         for (auto* b :
              {f.toolbar1->nextbtn, f.toolbar1->prevbtn, f.toolbar1->endbtn, f.toolbar1->topbtn})
             click(b);
         // The pickers of kinds are opened while the form is being edited, and the undo afterwards
         // leaves the member as it was.
         click(f.toolbar1->editbtn);
         click(f.ctmknameSearch);
         click(f.eundemSearch);
         click(f.toolbar1->undobtn);
         // Erased at the end, so that a later screen that opens these forms does not get this
         // screen's answers.
         t.drivers.erase("ctmsfmt");
         t.drivers.erase("lookctm");
     }},
    {"card form: a card found by number, browsed, deleting a card in use refused",
     [](PlanCheck& t) {
         t.drivers["vipcnastsfmt"] = [](framework::Stdforms& s) {
             auto& q = static_cast<members::Vipcnastsfmt&>(s);
             typeInto(q.vipno->text1(), kCard);
             QTest::mouseClick(q.okImage, Qt::LeftButton);
         };
         t.drivers["lookvipcnast"] = [](framework::Stdforms& s) {
             pickerAct(static_cast<framework::Pickerform&>(s), PickAct::OkImage, 0, 0);
         };
         // A card of no member and no balance: its delete asks every table that may still
         // name it, up to its point-change notes, which keep it.
         db::setPlanRecorder(nullptr);
         // The updates are the test's own and run with the recorder detached. Without a member and
         // with a balance of zero, neither of these stops the delete early, and it goes on to ask
         // the other tables.
         t.store->conn->exec("UPDATE ctm SET vipno = '' WHERE vipno = ?", {kCard.toStdString()});
         t.store->conn->exec("UPDATE vipcnast SET ctmno = '', pointqty = 0 WHERE vipno = ?",
                             {kCard.toStdString()});
         db::setPlanRecorder(&t.recorder);
         members::Vipcnast f(nullptr, QVariantList{});
         ASSERT_TRUE(showAndActivate(f));
         click(f.toolbar1->seabtn);
         EXPECT_EQ(f.vipno->text().trimmed(), kCard);
         // The number of messages is taken before the delete, so that the one compared below is
         // known to come from it. The assertion also keeps back() from being called on an empty
         // list.
         const std::size_t before = t.msgs->shown().size();
         click(f.toolbar1->delbtn);
         ASSERT_GT(t.msgs->shown().size(), before);
         EXPECT_EQ(t.msgs->shown().back().text, boxText(members::msg::cardHasNotes));
         // The refused delete leaves the card in the table, so it can be browsed here and used
         // again by the screens below.
         for (auto* b :
              {f.toolbar1->nextbtn, f.toolbar1->prevbtn, f.toolbar1->endbtn, f.toolbar1->topbtn})
             click(b);
         t.drivers.erase("vipcnastsfmt");
         t.drivers.erase("lookvipcnast");
     }},
    {"card query: by member and record dates, by one record date, cards without a date",
     [](PlanCheck& t) {
         t.drivers["lookvipcnast"] = [](framework::Stdforms& s) {
             pickerAct(static_cast<framework::Pickerform&>(s), PickAct::CancelImage, 0, 0);
         };
         // Three shapes of the same query: a member with a range of dates, a range of one day, and
         // no dates at all. Each leads to a different set of conditions and so may lead to a
         // different statement and plan.
         const struct {
             QString member;
             QString from;
             QString to;
         } queries[] = {
             {kMember, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")},
             {QString(), QStringLiteral("2024-01-08"), QStringLiteral("2024-01-08")},
             {QString(), QString(), QString()},
         };
         for (const auto& q : queries) {
             members::Vipcnastsfmt f(nullptr, {QString()});
             ASSERT_TRUE(showAndActivate(f));
             if (!q.member.isEmpty())
                 typeInto(f.ctmno->text1(), q.member);
             typeInto(f.fromDate->text1(), q.from);
             typeInto(f.toDate->text1(), q.to);
             QTest::mouseClick(f.okImage, Qt::LeftButton);
         }
         t.drivers.erase("lookvipcnast");
     }},
    {"goods form: goods found by code, browsed",
     [](PlanCheck& t) {
         t.drivers["goodsfmt"] = [](framework::Stdforms& s) {
             auto& q = static_cast<masters::Goodsfmt&>(s);
             // PG2 is stored by the front counter's screen, which runs earlier over the same
             // store. If this entry were moved before it, the search would find nothing.
             typeInto(q.goodno->text1(), QStringLiteral("PG2"));
             QTest::mouseClick(q.okImage, Qt::LeftButton);
         };
         masters::Goods f(nullptr, QVariantList{});
         ASSERT_TRUE(showAndActivate(f));
         click(f.toolbar1->seabtn);
         EXPECT_EQ(f.goodno->text().trimmed(), QStringLiteral("PG2"));
         for (auto* b :
              {f.toolbar1->nextbtn, f.toolbar1->prevbtn, f.toolbar1->endbtn, f.toolbar1->topbtn})
             click(b);
         t.drivers.erase("goodsfmt");
     }},
    {"every query window and the list it fills and opens: the notes of a card within a year, "
     "every other window with its criteria as it opens",
     [](PlanCheck& t) {
         // Two rows for each window to find, so that each opens its list.
         db::setPlanRecorder(nullptr);
         db::Connection& c = *t.store->conn;
         for (const char* note : {"N1", "N2"}) {
             // The date lies within 2024-01-01 to 2024-12-31, the range typed into the note
             // windows below, and the card is the one typed there. The sales staff get the numbers
             // SN1 and SN2.
             c.exec("INSERT INTO chgpoint (tradeno, vipno, datadate) VALUES (?, ?, '2024-02-01')",
                    {std::string(note), kCard.toStdString()});
             c.exec("INSERT INTO tcard (tradeno, vipno, datadate) VALUES (?, ?, '2024-02-01')",
                    {std::string(note), kCard.toStdString()});
             c.exec("INSERT INTO sales (salesno, salesname) VALUES (?, ?)",
                    {std::string("S") + note, std::string("staff")});
         }
         db::setPlanRecorder(&t.recorder);
         std::vector<QString> lists;
         for (const QString& name : framework::registeredForms())
             if (name.startsWith(u"look"))
                 lists.push_back(name);
         for (const QString& name : lists)
             t.drivers[name] = [](framework::Stdforms& s) {
                 auto* p = qobject_cast<framework::Pickerform*>(&s);
                 // Not every form whose name begins with "look" need be a picker. The cast gives
                 // null for any other, which is closed without being read.
                 if (!p) {
                     s.reject();
                     return;
                 }
                 // Ctrl+End moves to the last row, so the statements that read on beyond the first
                 // page are run and recorded too.
                 QTest::keyClick(p->showgrid1()->grid1(), Qt::Key_End, Qt::ControlModifier);
                 pickerAct(*p, PickAct::CancelImage, 0, 0);
             };
         for (const QString& name : framework::registeredForms()) {
             if (!name.endsWith(u"sfmt"))
                 continue;
             SCOPED_TRACE(name.toStdString());
             t.drivers[name] = [](framework::Stdforms& s) {
                 // Only the windows for notes get criteria; the cast is null for the others, which
                 // keep what they open with.
                 if (auto* notes = qobject_cast<members::parts::NoteQueryForm*>(&s)) {
                     typeInto(notes->vipno->text1(), kCard);
                     typeInto(notes->fromDate->text1(), QStringLiteral("2024-01-01"));
                     typeInto(notes->toDate->text1(), QStringLiteral("2024-12-31"));
                 }
                 if (auto* ok = s.findChild<QAbstractButton*>(QStringLiteral("Image2")))
                     QTest::mouseClick(ok, Qt::LeftButton);
                 // A window that the button did not close is rejected, so the loop can go on to
                 // the next one.
                 if (s.isVisible())
                     s.reject();
             };
             framework::openForm(name, {QString()});
             t.drivers.erase(name);
         }
         for (const QString& name : lists)
             t.drivers.erase(name);
     }},
    {"every seek picker, opened at a start key and read to its last row",
     [](PlanCheck& t) {
         for (const QString& name : framework::registeredForms()) {
             if (!name.startsWith(u"seek"))
                 continue;
             SCOPED_TRACE(name.toStdString());
             // The start key of the row 7 value of the picker's subject (seekctm: a member).
             const char letter = char(name.at(4).toUpper().toLatin1());
             t.drivers[name] = [](framework::Stdforms& s) {
                 auto* p = qobject_cast<framework::Pickerform*>(&s);
                 if (!p) {
                     s.reject();
                     return;
                 }
                 QTest::keyClick(p->showgrid1()->grid1(), Qt::Key_End, Qt::ControlModifier);
                 pickerAct(*p, PickAct::CancelImage, 0, 0);
             };
             framework::openForm(name, {valueOf(letter, 7), 0, 0});
             t.drivers.erase(name);
         }
     }},
    {"class schedules: a schedule found by a date range and a kind, browsed, its kind list "
     "and its print",
     [](PlanCheck& t) {
         t.drivers["schclassfmt"] = [](framework::Stdforms& s) {
             auto& q = static_cast<courses::Schclassfmt&>(s);
             // The range is two days, with a kind beside it, so the conditions on date and kind
             // come together in one statement.
             typeInto(q.fromDate, QStringLiteral("2024-05-19"));
             typeInto(q.toDate, QStringLiteral("2024-05-20"));
             typeInto(q.skind, QStringLiteral("S"));
             QTest::mouseClick(q.okImage, Qt::LeftButton);
         };
         t.drivers["lookschclass"] = [](framework::Stdforms& s) {
             pickerAct(static_cast<framework::Pickerform&>(s), PickAct::OkImage, 0, 0);
         };
         t.drivers["lookskind"] = [](framework::Stdforms& s) {
             pickerAct(static_cast<framework::Pickerform&>(s), PickAct::CancelImage, 0, 0);
         };
         courses::SchclassForm f(nullptr, QVariantList{});
         ASSERT_TRUE(showAndActivate(f));
         click(f.toolbar1->seabtn);
         for (auto* b :
              {f.toolbar1->nextbtn, f.toolbar1->prevbtn, f.toolbar1->endbtn, f.toolbar1->topbtn})
             click(b);
         // The kind list is opened while the schedule is being edited, and undo ends the editing
         // without a save.
         click(f.toolbar1->editbtn);
         click(f.kindbtn);
         click(f.toolbar1->undobtn);
         t.drivers["pschclass"] = [](framework::Stdforms& s) { s.reject(); };
         click(f.funbar->prnbtn);
         for (const char* n : {"schclassfmt", "lookschclass", "lookskind", "pschclass"})
             t.drivers.erase(QLatin1String(n));
     }},
    {"class check-in: the kiosk's card read, a tab's lessons, the kinds' pages, the balances; "
     "the counter's search of a day",
     [](PlanCheck& t) {
         // The clock is set to the morning of 2024-01-08, the date that the fill gives row 7, so
         // that the day's queries meet rows. It is given back at the end of the screen.
         sale::setCounterClock([] { return QDateTime(QDate(2024, 1, 8), QTime(10, 0)); });
         {
             courses::Csmonitor f(nullptr, {0, 0});
             ASSERT_TRUE(showAndActivate(f));
             enterText(f.cardBox, kCard);
             click(f.tabs[0]);
             click(f.nextKinds);
             click(f.previousKinds);
             t.drivers["lookgoodpoint"] = [](framework::Stdforms& s) { s.reject(); };
             click(f.balanceButton);
             t.drivers.erase("lookgoodpoint");
             click(f.deductButton);
         }
         courses::Csfront f(nullptr, {kCard});
         ASSERT_TRUE(showAndActivate(f));
         // The day is searched twice, once for all kinds and once for kind S, as the added
         // condition may change the plan.
         for (const QString& kind : {QString(), QStringLiteral("S")}) {
             f.kindBox->setText(kind);
             f.dateBox->setText(QStringLiteral("2024-01-08"));
             click(f.searchButton);
         }
         sale::setCounterClock({});
     }},
    {"door monitor: a typed card's timed entry and exit",
     [](PlanCheck&) {
         // Row 7's card is valid on the fill's date of row 7, and its kind is its number.
         booking::setGateClock([] { return QDateTime(QDate(2024, 1, 8), QTime(10, 0)); });
         core::setMark(marks::gate_receive_manual, QStringLiteral("1"));
         // The kind of this card begins with the same letter as its number and so holds the same
         // text after the fill. Naming that text as the class of timed cards makes this card a
         // timed one.
         core::setMark(marks::timed_card_class, kCard);
         core::setMark(marks::timed_base_points, QStringLiteral("0"));
         core::setMark(marks::timed_points_std, QStringLiteral("1"));
         booking::Inmonitor f(nullptr, {});
         ASSERT_TRUE(showAndActivate(f));
         enterText(f.card, kCard);
         EXPECT_TRUE(f.lastResult().accepted);
         // The same card is entered twice: the first time at 10:00 is the entry, the second the
         // exit. The clock is moved on by half an hour in between, so the exit time is known and
         // can be compared.
         booking::setGateClock([] { return QDateTime(QDate(2024, 1, 8), QTime(10, 30)); });
         enterText(f.card, kCard);
         EXPECT_EQ(f.exitTime->text(), "10:30");
         booking::setGateClock({});
     }},
    {"entry and exit report: the business date's visits",
     [](PlanCheck&) {
         // The opener is replaced by one that only says yes, so that the exported file starts no
         // program. The call returns the former opener, which is put back at the end.
         const auto opener = framework::setFileOpener([](const QString&) { return true; });
         booking::Pdaymin f(nullptr, {});
         ASSERT_TRUE(showAndActivate(f));
         click(f.toolbar->exportbtn);
         framework::setFileOpener(opener);
     }},
    {"card points movements: one card's period with its opening",
     [](PlanCheck&) {
         const auto opener = framework::setFileOpener([](const QString&) { return true; });
         booking::Pdaypoint f(nullptr, {});
         ASSERT_TRUE(showAndActivate(f));
         // The range begins and ends with the same card, so the report asks for one card and has
         // no reason to read the others.
         f.cards->xbeginno()->setText(kCard);
         f.cards->xendno()->setText(kCard);
         click(f.toolbar->exportbtn);
         framework::setFileOpener(opener);
     }},
    {"point totals by goods and by member: the business date",
     [](PlanCheck&) {
         reports::Ptotctmp f(nullptr, {});
         ASSERT_TRUE(showAndActivate(f));
         // The end of the range is copied to its beginning, which makes it a single day.
         f.dates->xbeginno()->setText(f.dates->xendno()->text());
         click(f.queryImage);
         // The other order is queried as well, since grouping by another field is another
         // statement with a plan of its own.
         click(f.sort->button(2));
         click(f.queryImage);
     }},
    {"point movements by card and item, and by card: one card's period with its openings",
     [](PlanCheck&) {
         reports::Ppointio2 f(nullptr, {});
         ASSERT_TRUE(showAndActivate(f));
         f.cards->xbeginno()->setText(kCard);
         f.cards->xendno()->setText(kCard);
         f.dates->xbeginno()->setText(f.dates->xendno()->text());
         click(f.queryImage);
         reports::Ppointio g(nullptr, {});
         ASSERT_TRUE(showAndActivate(g));
         // The second report gets the same card and day as the first. The two have statements of
         // their own, so each must be run.
         g.cards->xbeginno()->setText(kCard);
         g.cards->xendno()->setText(kCard);
         g.dates->xbeginno()->setText(g.dates->xendno()->text());
         click(g.queryImage);
     }},
    {"point balances by card and item, and by card: one member's cards",
     [](PlanCheck&) {
         reports::Pctmpoint2 f(nullptr, {});
         ASSERT_TRUE(showAndActivate(f));
         // One member's number at both ends of the range; the cards are then found through the
         // member.
         f.members->xbeginno()->setText(kMember);
         f.members->xendno()->setText(kMember);
         click(f.queryImage);
         reports::Pctmpoint g(nullptr, {});
         ASSERT_TRUE(showAndActivate(g));
         g.members->xbeginno()->setText(kMember);
         g.members->xendno()->setText(kMember);
         click(g.queryImage);
     }},
    {"course attendances and course-kind statistics: the business date",
     [](PlanCheck&) {
         const auto opener = framework::setFileOpener([](const QString&) { return true; });
         {
             courses::Pdschclass f(nullptr, {});
             ASSERT_TRUE(showAndActivate(f));
             f.dates->xbeginno()->setText(f.dates->xendno()->text());
             click(f.exportImage);
         }
         {
             // A shop's own export program, so that the statistics' rows are read.
             QDir().mkpath(QDir(core::workDir()).filePath(QStringLiteral("prg")));
             QFile program(QDir(core::workDir()).filePath(QStringLiteral("prg/ex_pdgclsstot.js")));
             if (program.open(QIODevice::WriteOnly))
                 program.write("nfieldn = 0;\n");
             program.close();
             courses::Pdgclsstot f(nullptr, {});
             ASSERT_TRUE(showAndActivate(f));
             click(f.toolbar->exportbtn);
         }
         framework::setFileOpener(opener);
     }},
    {"peak periods: a month shown with its lines, edited and saved, searched by its count, "
     "its print",
     [](PlanCheck& t) {
         booking::registerBookingForms();
         // A month of two lines among the lines of the fill.
         db::Connection& c = *t.store->conn;
         c.exec("INSERT INTO rhtime (monthno, day, imaxno) VALUES ('201711', 2, 2)");
         // The month values of the fill begin with a letter, so these two are the only lines of
         // 201711 among the thousands in the table.
         c.exec("INSERT INTO rhtimei (monthno, line_no, datadate, btime, etime, pkno) VALUES "
                "('201711', 1, '2024-05-20', '1800', '1900', 1), "
                "('201711', 2, '2024-05-21', '1800', '1900', 2)");
         t.drivers["rhtimesfmt"] = [](framework::Stdforms& s) {
             auto& q = static_cast<booking::Rhtimesfmt&>(s);
             typeInto(q.day->text1(), QStringLiteral("30"));
             QTest::mouseClick(q.okImage, Qt::LeftButton);
         };
         t.drivers["lookrhtime"] = [](framework::Stdforms& s) {
             pickerAct(static_cast<framework::Pickerform&>(s), PickAct::CancelImage, 0, 0);
         };
         t.drivers["prhtime"] = [](framework::Stdforms& s) {
             // The opener is replaced inside the driver, just around the export, and the form is
             // then closed so that the click that opened it can return.
             const auto opener = framework::setFileOpener([](const QString&) { return true; });
             QTest::mouseClick(static_cast<booking::Prhtime&>(s).exportImage, Qt::LeftButton);
             framework::setFileOpener(opener);
             s.reject();
         };
         booking::RhtimeForm f(nullptr, QVariantList{});
         ASSERT_TRUE(showAndActivate(f));
         EXPECT_TRUE(f.head->hasRow());
         click(f.toolbar1->editbtn);
         click(f.toolbar1->savebtn);
         // Back in browsing means that the save went through. If it did not, the last message is
         // printed with the failure.
         EXPECT_EQ(f.pcondflag(), framework::kBrowsing)
             << (t.msgs->empty() ? std::string() : t.msgs->last().text.toStdString());
         click(f.toolbar1->seabtn);
         click(f.funbar->prnbtn);
         for (const char* n : {"rhtimesfmt", "lookrhtime", "prhtime"})
             t.drivers.erase(QLatin1String(n));
     }},
    {"instalments: the plan form moved and saved, its picker, a member's plans, the period "
     "report of a month, a contract",
     [](PlanCheck& t) {
         // The forms are registered here, after the loops over the registered names above have
         // run, so the picker seekinst is opened by its name below.
         instalments::registerInstalmentForms();
         {
             instalments::InstpayForm f;
             ASSERT_TRUE(showAndActivate(f));
             click(f.toolbar1->endbtn);
             click(f.toolbar1->prevbtn);
             click(f.toolbar1->editbtn);
             click(f.toolbar1->savebtn);
             EXPECT_EQ(f.pcondflag(), framework::kBrowsing);
         }
         t.drivers["seekinst"] = [](framework::Stdforms& s) {
             pickerAct(static_cast<framework::Pickerform&>(s), PickAct::CancelImage, 0, 0);
         };
         framework::openForm(QStringLiteral("seekinst"), {valueOf('T', 7), 0, 0});
         t.drivers.erase("seekinst");
         db::Connection& c = *t.store->conn;
         instalments::findPlans(c, {{}, kMember.leftJustified(10), {}});
         instalments::PeriodFilters month;
         // March is 31 days of 55 rows each, 1,705 of the 20,000 rows of a table with one date.
         // The upper ends of goods and members are set to Z, above the fill's values, so that only
         // the dates narrow the period.
         month.from = QDate(2024, 3, 1);
         month.to = QDate(2024, 3, 31);
         month.goodsTo = QStringLiteral("ZZZZZZZZZZ");
         month.membersTo = QStringLiteral("ZZZZZZZZZZ");
         month.paid = 3;
         instalments::periodRows(c, month);
         instalments::contractValues(c, valueOf('T', 7));
         instalments::contractRows(c, valueOf('T', 7));
     }},
    {"promotion tile: a touch priced at the member's last price",
     [](PlanCheck& t) {
         // The goods get the number G000055433, the row 7 value that the filled tables hold for
         // the same field, so the member's last price for these goods can be looked up. The list
         // price of 100 is there beside it.
         t.store->conn->exec("INSERT INTO goods (goodno, goodname, listprice) VALUES (?, ?, 100)",
                             {valueOf('G', 7).toStdString(), std::string("last price")});
         tiles::resetTileSettings();
         tiles::setTilemark(tiles::marks::thobj_pricing, QStringLiteral("5"));
         tiles::setTilemark(tiles::marks::thobj_wholesale, QStringLiteral("1"));
         ASSERT_TRUE(tiles::saveTileSettings());
         tiles::Tilehost host;
         ASSERT_TRUE(showAndActivate(host));
         auto* classes = host.findChild<QComboBox*>(QStringLiteral("Opkey1"));
         // The box is moved down by one key press at a time, as a user would do it. The loop ends
         // only because the box has an entry at the index of Promo; without one the index would
         // stay at the last entry for ever.
         while (classes->currentIndex() < int(tiles::TileClass::Promo))
             QTest::keyClick(classes, Qt::Key_Down);
         enterText(host.findChild<QLineEdit*>(QStringLiteral("fgetkey2")), kMember);
         QTest::mouseClick(host.tile(1)->cover(), Qt::LeftButton);
         EXPECT_EQ(host.sale().lines().rowCount(), 1);
         // The settings are put back, so that the tile pricing does not reach into the run on the
         // other engine.
         tiles::resetTileSettings();
     }},
};

// What the pickers and record forms read through the views of the large tables: the first
// page, the next, the last and a seek; a picker from a start key, a view on a parameter
// with the row 7 value of its field.
void readEveryViewOfTheLargeTables(PlanCheck& t)
{
    const std::set<std::string> large = largeTables();
    for (const db::DatabaseDef& d : database::allDatabases()) {
        for (const db::ViewDef& def : d.views) {
            if (!large.count(def.baseTable) || def.filter == db::ViewFilter::EqualsParent ||
                def.filter == db::ViewFilter::NoRows)
                continue;
            SCOPED_TRACE(def.name);
            db::View v(*t.store->conn, def);
            // A view with a filter needs its parameter before requery. A text field gets the row 7
            // text by its name's first letter, cut to the field's width; a narrow or non-text
            // field gets an empty string, as the statement matters here and not the rows.
            if (def.filter != db::ViewFilter::None) {
                const db::FieldDef& f = v.field(v.fieldIndex(def.filterField));
                const char letter = char(std::toupper(static_cast<unsigned char>(f.name.front())));
                v.setParameter(f.type == db::FieldType::Char && f.width >= 4
                                   ? db::Value{valueOf(letter, 7).left(f.width).toStdString()}
                                   : db::Value{std::string()});
            }
            v.requery();
            // One row beyond the first page makes the view fetch the next one; last() then asks
            // for the end of the table, which should be read from the other end of an index.
            v.moveTo(db::View::kFirstRows + 1);
            v.last();
        }
    }
}

TEST_P(PlanCheck, NoScreenReadsAWholeLargeTable)
{
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        recorder.screen = s.name;
        s.drive(*this);
    }
    recorder.screen = "the views of the large tables, as pickers and forms read them";
    readEveryViewOfTheLargeTables(*this);
    // Detached before the plans are read, so that nothing is added to the list while the loop goes
    // through it.
    db::setPlanRecorder(nullptr);
    const std::set<std::string> large = largeTables();
    int checked = 0;
    for (const db::StatementPlan& p : recorder.plans) {
        ++checked;
        const std::string table = wholeScan(GetParam(), p, large);
        if (table.empty())
            continue;
        // One caller in the list is enough to excuse a statement, so a meant reader covers what it
        // runs through helper functions too.
        const bool meant =
            std::any_of(std::begin(kMeantScans), std::end(kMeantScans), [&](const MeantScan& m) {
                return std::any_of(p.callers.begin(), p.callers.end(),
                                   [&](const std::string& c) { return c.rfind(m.reader, 0) == 0; });
            });
        if (meant)
            continue;
        std::string who;
        for (const std::string& c : p.callers)
            who += "\n  in " + c;
        // The failure is not fatal, so a single run reports all statements that read a large
        // table, each with its screen, its callers and its plan.
        ADD_FAILURE() << "reads the whole of " << table << ": " << p.sql << who << "\n" << p.plan;
    }
    // Guards against passing for want of evidence: if the recorder received nothing, the loop
    // above would find no fault and the test would look fine.
    EXPECT_GT(checked, 10);
}

// The check itself: a plan that reads a table whole is caught, one that seeks is not.
TEST(PlanCheckRule, WholeScansAreTold)
{
    // These cases need no store. The set is given here, so the result does not depend on which
    // tables the databases declare as growing.
    const std::set<std::string> large{"ctm", "outp"};
    const struct {
        db::Engine engine;
        const char* sql;
        const char* plan;
        // The table that should be reported, or an empty text when the plan is acceptable. In the
        // second case the plan names only c, which the statement resolves to ctm.
        const char* table;
    } cases[] = {
        {db::Engine::Sqlite, "SELECT * FROM ctm WHERE mobtel = ?", "SCAN ctm\n", "ctm"},
        {db::Engine::Sqlite, "SELECT * FROM ctm c WHERE c.mobtel = ?", "SCAN c\n", "ctm"},
        {db::Engine::Sqlite, R"(SELECT "ctmno" FROM "st"."ctm" WHERE "mobtel" = ?)",
         "SCAN st.ctm\n", "ctm"},
        {db::Engine::Sqlite, R"(INSERT INTO "_t1" ("a") SELECT "a" FROM "ctm" ORDER BY a)",
         "SCAN ctm\nUSE TEMP B-TREE FOR ORDER BY\n", "ctm"},
        {db::Engine::Sqlite, R"(SELECT * FROM "st"."outp" ORDER BY tradeno LIMIT 100)",
         "SCAN st.outp USING INDEX outpn\n", ""},
        {db::Engine::Sqlite, "SELECT * FROM ctm WHERE mobtel = ?",
         "SEARCH ctm USING INDEX x (mobtel=?)\n", ""},
        {db::Engine::Sqlite, "SELECT * FROM outp ORDER BY tradeno LIMIT 100",
         "SCAN outp USING INDEX outpn\n", ""},
        {db::Engine::Sqlite, "SELECT * FROM outp ORDER BY tradeno", "SCAN outp USING INDEX outpn\n",
         "outp"},
        {db::Engine::Sqlite, "SELECT * FROM outp WHERE ctmno = ? ORDER BY tradedate LIMIT 100",
         "SCAN outp\nUSE TEMP B-TREE FOR ORDER BY\n", "outp"},
        {db::Engine::Sqlite, "SELECT * FROM goods g JOIN outp o ON o.tradeno = g.goodno",
         "SCAN g\nSEARCH o USING INDEX outpn (tradeno=?)\n", ""},
        {db::Engine::Postgres, "SELECT * FROM ctm WHERE mobtel = $1",
         "Seq Scan on ctm  (cost=0.00..1.00 rows=1 width=8)\n", "ctm"},
        {db::Engine::Postgres, "SELECT * FROM ctm WHERE mobtel = $1", "Index Scan using x on ctm\n",
         ""},
    };
    for (const auto& c : cases) {
        // The list of callers stays empty, since the rule looks only at the statement and its
        // plan; callers matter later, when meant scans are sorted out.
        db::StatementPlan p{c.sql, c.plan, {}};
        EXPECT_EQ(wholeScan(c.engine, p, large), c.table) << c.sql << "\n" << c.plan;
    }
}

} // namespace

// A TEST_P body runs only when its fixture is instantiated with parameters, which happens here;
// the plain test of the rule above does not depend on it.
MEMBERPOS_BOTH_ENGINES(PlanCheck);
