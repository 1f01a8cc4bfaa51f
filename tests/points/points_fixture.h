/*
 * Prepares a store for tests of the points forms and gives them short ways to set it up and read
 * it back. SetUp builds on CardFixture and registers the forms, and TearDown takes the points
 * forms off again before the base is torn down. The helpers write rows straight into the tables,
 * and the readers return them in a fixed order for comparing as text. A test that needs a write to
 * fail calls refuseWrites() and then sets failing on the connection it gets.
 */
#pragma once
// The card fixture with the points forms registered, two cards of two members (A of M1,
// B of M2) and two points goods (G1, G2), and readers of the balances as rows.
#include "input/adjustwindow.h"
#include "points/balances.h"
#include "points/register.h"
#include "support/card_fixture.h"
#include "support/failing_connection.h"

#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace memberpos::test {

// TearDown unregisters exactly these names; a form left out of the list is not taken off by it.
inline const char* const kPointsForms[] = {"chgpoint",     "seekchgpoint", "lookchgpoint",
                                           "chgpointsfmt", "chkctmpoint",  "tranpoint"};

// A store that refuses the writes whose statement holds `failing`, direct or prepared (as
// a view writes its rows). The statement is compared as written plainly: without quotes
// and without the database before a table's name.
class RefusingWrites : public FailingConnection {
public:
    using FailingConnection::FailingConnection;
    // Part of a statement, matched with case, to be given without double quotes or a database
    // name. While it is empty nothing is refused.
    std::string failing;
    std::int64_t exec(std::string_view sql, const std::vector<db::Value>& params) override
    {
        refuse(sql);
        return FailingConnection::exec(sql, params);
    }
    std::unique_ptr<db::Statement> prepare(std::string_view sql) override
    {
        // The statement gets its own copy of the text, as the view may be gone by the time it is
        // executed.
        return std::make_unique<Stmt>(*this, std::string(sql), FailingConnection::prepare(sql));
    }

private:
    // Wraps a real statement and checks its text at each exec. It reads failing through the owner,
    // so a text set after prepare still counts, and the connection must outlive the statement.
    class Stmt : public db::Statement {
    public:
        Stmt(RefusingWrites& owner, std::string sql, std::unique_ptr<db::Statement> real)
            : owner_(owner), sql_(std::move(sql)), real_(std::move(real))
        {
        }
        std::int64_t exec(const std::vector<db::Value>& params) override
        {
            // Checked before the real statement runs, so a refused write leaves the store
            // unchanged.
            owner_.refuse(sql_);
            return real_->exec(params);
        }
        std::unique_ptr<db::Cursor> query(const std::vector<db::Value>& params) override
        {
            // Reads pass unchecked, even where their text contains failing.
            return real_->query(params);
        }

    private:
        RefusingWrites& owner_;
        std::string sql_;
        std::unique_ptr<db::Statement> real_;
    };
    void refuse(std::string_view sql) const
    {
        if (failing.empty())
            return;
        std::string plain;
        plain.reserve(sql.size());
        for (const char ch : sql)
            if (ch != '"')
                plain += ch;
        // Drops each name that is followed by a dot: INSERT INTO "main"."goodpoint" has lost its
        // quotes above and now becomes INSERT INTO goodpoint. An alias before a column goes the
        // same way.
        plain = std::regex_replace(plain, std::regex(R"(\b[A-Za-z_][A-Za-z0-9_]*\.)"), "");
        if (plain.find(failing) != std::string::npos)
            throw db::DbError(db::DbError::Kind::Other, "write refused (test)");
    }
};

class PointsFixture : public CardFixture {
public:
    void SetUp() override
    {
        CardFixture::SetUp();
        // A skip in the base SetUp ends only that function, so without this check the inserts
        // below would run on a store that may not be there.
        if (IsSkipped())
            return;
        points::registerPointsForms();
        input::registerAdjustWindows();
        addMember("M1", "王小明");
        addMember("M2", "李大華");
        addCard("A", "M1");
        addCard("B", "M2");
        for (const char* g : {"G1", "G2"})
            store->conn->exec("INSERT INTO goods (goodno, goodname) VALUES (?, ?)",
                              {std::string(g), std::string("點數品") + g});
    }
    void TearDown() override
    {
        for (const char* n : kPointsForms)
            framework::unregisterForm(QString::fromLatin1(n));
        CardFixture::TearDown();
    }
    // The test's store, from here on through a connection that refuses what it is told to.
    RefusingWrites* refuseWrites()
    {
        // Opens a further connection to the same store. The default connection takes ownership, so
        // store->conn and the returned pointer only borrow it; the raw pointer is taken before the
        // move empties conn.
        auto conn = std::make_unique<RefusingWrites>(store->open());
        RefusingWrites* c = conn.get();
        store->conn = c;
        db::setDefaultConnection(std::move(conn));
        return c;
    }
    // Inserts the note alone; the balances in vipcnast and goodpoint are not adjusted, so a test
    // that needs them to agree sets them itself.
    void addNote(const std::string& tradeno, const std::string& vipno, int points,
                 const std::string& item = {}, const std::string& date = "2024-05-01",
                 const std::string& ctmno = {})
    {
        store->conn->exec("INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, pointqty, "
                          "pgoodno, source) VALUES (?, ?, ?, ?, ?, ?, '異動')",
                          {tradeno, date, vipno, ctmno, std::int64_t{points}, item});
    }
    // Updates an existing card; an unknown vipno changes no row and raises no error.
    void setBalance(const std::string& vipno, int points)
    {
        store->conn->exec("UPDATE vipcnast SET pointqty = ? WHERE vipno = ?",
                          {std::int64_t{points}, vipno});
    }
    void setItem(const std::string& vipno, const std::string& item, int points)
    {
        store->conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES (?, ?, ?)",
                          {vipno, item, std::int64_t{points}});
    }
    // Null leaves the table without a row, whereas an empty text stores a row with an empty
    // counter.
    void setCounter(const char* value)
    {
        store->conn->exec("DELETE FROM mpseqno");
        if (value)
            store->conn->exec("INSERT INTO mpseqno (chgpseqno) VALUES (?)", {std::string(value)});
    }
    std::string counter()
    {
        const auto v = store->column("SELECT chgpseqno FROM mpseqno");
        // "(none)" keeps a missing row apart from a row whose counter is empty.
        return v.empty() ? "(none)" : v.front();
    }
    std::string balances() { return rows("SELECT vipno, pointqty FROM vipcnast ORDER BY vipno"); }
    std::string items()
    {
        return rows("SELECT vipno, goodno, pointqty FROM goodpoint ORDER BY vipno, goodno");
    }
    std::string notes()
    {
        return rows("SELECT tradeno, vipno, ctmno, ovipno, octmno, pointqty, pgoodno, source FROM "
                    "chgpoint ORDER BY tradeno");
    }
};

} // namespace memberpos::test
