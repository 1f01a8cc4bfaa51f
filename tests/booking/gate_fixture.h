/*
 * Builds the database and settings that door tests run against, makes the events they feed in, and
 * turns the resulting tables into text they can compare. SetUp opens a store for the engine under
 * test, adds the system tables, writes the settings and then seeds four members with one card
 * each. The add functions write rows straight through the store's connection, so a test can
 * arrange a state without going through any form. The read functions all end in rowsOf, which
 * gives one string per query. Settings are kept outside the fixture object, so a test that needs
 * another value overwrites it after SetUp.
 */
#pragma once
// A store with the member, card and door tables and the door's settings of a shop: the
// per-visit kind VISIT (10 points, 30 free minutes), the timed kind TIME (5 points for
// the first 10 minutes, then 1 a minute and 2 inside the peak window), the entry-is-exit
// kind FREE; note numbers headed 'D'. Cards P1 (VISIT), T1 (TIME), F1 (FREE) and X1
// (another kind) of members M1 to M4, valid through 2024.
#include "booking/gateevent.h"
#include "booking/settings_positions.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "points/settings_positions.h"
#include "support/store.h"

#include <memory>
#include <string>

namespace memberpos::test {

// The door settings of the shop above.
inline void gateSettings()
{
    namespace marks = core::marks;
    core::setMark(marks::visit_card_class, QStringLiteral("VISIT"));
    // The numeric settings are stored as text padded with blanks to five characters, so whatever
    // reads them has to accept the trailing blanks.
    core::setMark(marks::visit_points, QStringLiteral("10   "));
    core::setMark(marks::visit_free_minutes, QStringLiteral("30   "));
    core::setMark(marks::timed_card_class, QStringLiteral("TIME"));
    core::setMark(marks::timed_points_std, QStringLiteral("1    "));
    core::setMark(marks::timed_points_peak, QStringLiteral("2    "));
    core::setMark(marks::timed_base_minutes, QStringLiteral("10   "));
    core::setMark(marks::timed_base_points, QStringLiteral("5    "));
    core::setMark(marks::visit_exit_class, QStringLiteral("FREE"));
    // Note numbers start with this letter, followed by a running number, as in D00001; tests that
    // compare note numbers depend on it.
    core::setMark(marks::chgpoint_no_prefix, QStringLiteral("D"));
}

// The parameter is the database engine, so each TEST_P body runs once for each engine it is
// instantiated with and must use SQL that both accept.
class GateFixture : public ::testing::TestWithParam<db::Engine> {
public:
    void SetUp() override
    {
        // A skip raised here leaves only this function. A derived SetUp must therefore test
        // IsSkipped() after calling this one, or it would go on with a null store.
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "gate");
        store->start({database::stDatabase(), database::mpDatabase()});
        // Needs the open connection, so it comes after start.
        database::ensureSysTables(*store->conn);
        gateSettings();
        // Numbers the members in list order: P1 belongs to M1, T1 to M2, F1 to M3 and X1 to M4.
        // The four tuples must keep the same element types, because the braced list deduces a
        // single type for them all.
        int n = 1;
        for (const auto& [card, kind, points] :
             {std::tuple{"P1", "VISIT", 100}, std::tuple{"T1", "TIME", 300},
              std::tuple{"F1", "FREE", 0}, std::tuple{"X1", "OTHER", 100}}) {
            const std::string member = "M" + std::to_string(n++);
            addMember(member, "會員" + member, "jpg/" + member + ".jpg");
            addCard(card, member, kind, points);
        }
    }
    void TearDown() override { store.reset(); }

    void addMember(const std::string& ctmno, const std::string& name, const std::string& photo = {})
    {
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname, photo01) VALUES (?, ?, ?)",
                          {ctmno, name, photo});
    }
    // The default dates cover the whole of 2024, so an event dated in another year needs a card
    // with its own dates. The points are widened to 64 bits because that is the integer type a
    // database value holds.
    void addCard(const std::string& vipno, const std::string& ctmno, const std::string& kind,
                 int points, const std::string& from = "2024-01-01",
                 const std::string& to = "2024-12-31")
    {
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, vipkind, pointqty, batvdate, "
                          "eatvdate) VALUES (?, ?, ?, ?, ?, ?)",
                          {vipno, ctmno, kind, std::int64_t{points}, from, to});
    }
    // Links a second card number to an existing card; the row carries its own validity dates,
    // apart from those of the card it points to.
    void addTemporary(const std::string& tvipno, const std::string& vipno,
                      const std::string& from = "2024-01-01", const std::string& to = "2024-12-31")
    {
        store->conn->exec(
            "INSERT INTO tcard (tvipno, vipno, batvdate, eatvdate) VALUES (?, ?, ?, ?)",
            {tvipno, vipno, from, to});
    }
    // The line argument fills both line_no and pkno, so a second period in the same month should
    // pass its own number.
    void addPeak(const std::string& date, const std::string& from, const std::string& to,
                 int line = 1, const std::string& month = "011305")
    {
        store->conn->exec("INSERT INTO rhtimei (monthno, line_no, datadate, btime, etime, pkno) "
                          "VALUES (?, ?, ?, ?, ?, ?)",
                          {month, std::int64_t{line}, date, from, to, std::int64_t{line}});
    }
    // Writes just the entry side of a visit: the exit date, exit time, note number and points are
    // not named and take the table's defaults.
    void addOpenVisit(const std::string& vipno, const std::string& date, const std::string& time,
                      const std::string& kind)
    {
        store->conn->exec("INSERT INTO mindata (vipno, indate, mtime, vipkind) VALUES (?, ?, ?, ?)",
                          {vipno, date, time, kind});
    }
    // The fields of the rows a query gives, '|' between fields, ';' between rows.
    std::string rows(const std::string& sql) const { return rowsOf(*store->conn, sql); }
    // Static and given its connection, so a test can also read through a connection other than the
    // store's own.
    static std::string rowsOf(db::Connection& c, const std::string& sql)
    {
        auto r = c.query(sql);
        std::string out;
        while (r->next()) {
            if (!out.empty())
                out += ";";
            for (int i = 0; i < r->columnCount(); ++i) {
                // Decimals and integers are formatted from their typed value, replacing the
                // general text form, so expected strings can be written as plain numbers. Rows
                // (P1, 100) and (T1, 300) come out as "P1|100;T1|300".
                const db::Value v = r->value(i);
                std::string t = db::asText(v);
                if (const auto* d = std::get_if<text::Decimal>(&v))
                    t = d->toString();
                else if (const auto* n = std::get_if<std::int64_t>(&v))
                    t = std::to_string(*n);
                out += (i ? "|" : "") + t;
            }
        }
        return out;
    }
    // Sorted by entry date, time and card so that the text does not depend on the order of
    // insertion. Expected strings follow the column order of this query, so a column added in the
    // middle changes each of them.
    std::string visits() const
    {
        return rows("SELECT vipno, ctmno, indate, mtime, outdate, mltime, tradeno, useqty, "
                    "useqty2, vipkind, tvipno, usepoint, fstatus FROM mindata ORDER BY indate, "
                    "mtime, vipno");
    }
    std::string notes() const
    {
        return rows("SELECT tradeno, datadate, vipno, ctmno, pointqty, pgoodno, ovipno, octmno, "
                    "source, sfailmk FROM chgpoint ORDER BY tradeno");
    }
    std::string balances() const
    {
        return rows("SELECT vipno, pointqty FROM vipcnast ORDER BY vipno");
    }
    std::string goodsBalances() const
    {
        return rows("SELECT vipno, goodno, pointqty FROM goodpoint ORDER BY vipno, goodno");
    }
    std::string counter() const { return rows("SELECT chgpseqno FROM mpseqno"); }

    // Owned by the fixture and null until SetUp creates it; the add and read helpers dereference
    // it without a check.
    std::unique_ptr<TestStore> store;
};

// "HH:MM" as a minute of the day.
inline int at(const char* hhmm)
{
    // Reads fixed positions and skips the colon at index 2, so hours and minutes both need two
    // digits. "10:30" gives 600 + 0 + 30 + 0 = 630.
    return (hhmm[0] - '0') * 600 + (hhmm[1] - '0') * 60 + (hhmm[3] - '0') * 10 + (hhmm[4] - '0');
}

// The date must be in ISO form such as 2024-05-20; other text gives an invalid QDate rather than
// an error.
inline booking::GateEvent typed(const char* card, const char* date, const char* time)
{
    booking::GateEvent e;
    e.card = QString::fromUtf8(card);
    e.mode = booking::GateMode::Typed;
    e.date = QDate::fromString(QString::fromLatin1(date), Qt::ISODate);
    e.minute = at(time);
    return e;
}

// Starts from a typed event and then replaces the mode and adds the letter, so card, date and
// minute are parsed the same way for both modes.
inline booking::GateEvent request(char letter, const char* card, const char* date, const char* time)
{
    booking::GateEvent e = typed(card, date, time);
    e.mode = booking::GateMode::Automatic;
    e.letter = QChar::fromLatin1(letter);
    return e;
}

} // namespace memberpos::test
