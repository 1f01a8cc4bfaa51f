// The creation programs of MP and OI on both engines, and what their views deliver.
#include "database/creation_programs.h"
#include "database/definitions.h"
#include "platform/db/creation.h"
#include "platform/db/rowwriter.h"
#include "platform/db/view.h"
#include "support/store.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace memberpos;
using db::Value;

namespace {

// Runs the creation programs of MP and OI before each test, then checks the log they leave and the
// rows their views return. The fixture registers both definitions and keeps one status log per
// program; a second fixture builds on it and adds four cards. Tests put rows in with plain SQL or
// a RowWriter and read them back through a db::View, which has to be queried before its rows are
// looked at. A line view follows the current row of its parent view, so the parent is queried, and
// moved if needed, before the lines are.
std::string upper(std::string s)
{
    for (char& ch : s)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

class MpOiCreation : public test::StoreTest {
protected:
    void SetUp() override
    {
        // A fatal failure or a skip in the base SetUp returns from that function alone, so the
        // state is asked for here before conn is touched.
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn->registerDatabase(database::mpDatabase());
        conn->registerDatabase(database::oiDatabase());
        database::_indexmp(*conn, mpLog);
        database::_indexoi(*conn, oiLog);
    }

    std::int64_t count(const std::string& table)
    {
        // The name is pasted into the SQL text, so it has to be a table name from a definition or
        // a literal, never data.
        return db::asInt(*conn->scalar("SELECT count(*) FROM " + table));
    }

    // The values of one field over the rows of a freshly queried view.
    std::vector<std::string> column(const std::string& view, const std::string& field,
                                    Value parameter = std::string())
    {
        // The parameter goes in before requery, which runs the query. The default empty string
        // sorts before every key, so a view that lists from a start key then shows its whole list.
        db::View v(*conn, view);
        v.setParameter(parameter);
        v.requery();
        std::vector<std::string> out;
        for (int i = 0; i < v.rowCount(); ++i)
            out.push_back(db::asText(v.valueAt(i, v.fieldIndex(field))));
        return out;
    }

    // Filled in SetUp and kept, so that a later run of the same program can be compared with the
    // first.
    db::StatusLog mpLog, oiLog;
};

using Strings = std::vector<std::string>;

TEST_P(MpOiCreation, ShowsItsStepsAndBuildsEveryTableAndViewEmpty)
{
    // The expected log comes from the definition itself: tables first, then views, each in
    // definition order with the name in capitals, so vipcnast gives "Creating table VIPCNAST...".
    for (const auto* def : {&database::mpDatabase(), &database::oiDatabase()}) {
        SCOPED_TRACE(def->name);
        Strings expected{"Creating database..."};
        for (const auto& t : def->tables)
            expected.push_back("Creating table " + upper(t.name) + "...");
        for (const auto& v : def->views)
            expected.push_back("Creating view " + upper(v.name) + "...");
        expected.push_back("Finished.");
        EXPECT_EQ(def->name == "mp" ? mpLog.texts : oiLog.texts, expected);

        for (const auto& t : def->tables) {
            EXPECT_TRUE(conn->tableExists(t.name)) << t.name;
            EXPECT_EQ(count(t.name), 0) << t.name;
        }
        for (const auto& vd : def->views) {
            db::View v(*conn, vd.name);
            v.requery();
            EXPECT_TRUE(v.empty()) << vd.name;
            // Even a view without rows knows its fields, and it delivers every field of its base
            // table, pickers included.
            EXPECT_EQ(size_t(v.fieldCount()), conn->table(vd.baseTable)->fields.size()) << vd.name;
        }
    }
}

TEST_P(MpOiCreation, RunningAgainEmptiesOnlyItsOwnDatabase)
{
    conn->exec("INSERT INTO vipcnast (vipno, vipname) VALUES (?, ?)",
               {std::string("V0001"), std::string("王小明")});
    conn->exec("INSERT INTO gseqno (seqno) VALUES (?)", {std::string("2024052000001")});
    conn->exec("INSERT INTO cash (tradeno, tpricea) VALUES (?, ?)",
               {std::string("A00001"), Value(db::Decimal(120))});
    // One log serves both programs below; its texts are compared before the second program writes
    // to it.
    db::StatusLog again;
    database::_indexmp(*conn, again);
    EXPECT_EQ(count("vipcnast"), 0);
    EXPECT_EQ(count("gseqno"), 0);
    EXPECT_EQ(count("cash"), 1) << "the cash accounts are not the membership database's";
    EXPECT_EQ(again.texts, mpLog.texts);
    database::_indexoi(*conn, again);
    EXPECT_EQ(count("cash"), 0);
}

// Four cards, one for each case the pickers tell apart: A100 and B100 are neither issued nor lost,
// A200 has an issue date and A300 is marked lost.
class MpCards : public MpOiCreation {
protected:
    void SetUp() override
    {
        MpOiCreation::SetUp();
        // Needed again here: a return inside the parent's SetUp does not end this one, and the
        // inserts need the tables.
        if (IsSkipped() || HasFatalFailure())
            return;
        struct Card {
            const char* vipno;
            const char* issueday;
            int losemark;
        };
        for (const Card& c : {Card{"A100", "", 0}, Card{"A200", "2024-05-01", 0},
                              Card{"A300", "", 1}, Card{"B100", "", 0}}) {
            conn->exec("INSERT INTO vipcnast (vipno, issueday, losemark) VALUES (?, ?, ?)",
                       {std::string(c.vipno), std::string(c.issueday), std::int64_t(c.losemark)});
        }
    }
};

TEST_P(MpCards, PickerListsFromTheStartKeyAndTheWorkListOpensEmpty)
{
    EXPECT_EQ(column("vipcnast_sv", "vipno"), (Strings{"A100", "A200", "A300", "B100"}));
    // The parameter is a start key and not a pattern: A200 itself is kept, and so is B100, which
    // sorts after it. "C" sorts after all four cards and leaves nothing.
    EXPECT_EQ(column("vipcnast_sv", "vipno", std::string("A200")),
              (Strings{"A200", "A300", "B100"}));
    EXPECT_EQ(column("vipcnast_sv", "vipno", std::string("C")), Strings{});
    // the counter's card search opens its work list empty, whatever the cards are
    EXPECT_EQ(column("vipcnast_tv", "vipno"), Strings{});
}

TEST_P(MpCards, UnissuedCardPickerLeavesOutIssuedAndLostCards)
{
    EXPECT_EQ(column("vipcnast2_sv", "vipno"), (Strings{"A100", "B100"}));
    // Start key and fixed conditions apply together. A200 and A300 sort after "A2" but fail on
    // issue date and lost mark, which leaves B100.
    EXPECT_EQ(column("vipcnast2_sv", "vipno", std::string("A2")), (Strings{"B100"}));
}

TEST_P(MpOiCreation, ListsLeaveOutClosedEventsAndEmptyGridRows)
{
    conn->exec("INSERT INTO svevent (tradeno, tradedate, tradetime, clsmark) VALUES "
               "('E3', '2024-05-02', '09:00', 0), ('E1', '2024-05-01', '15:00', 0), "
               "('E2', '2024-05-01', '10:00', 1), ('E4', '2024-05-01', '08:00', 0)");
    // E2 is closed and drops out. The rest sort by date and then time, against the order they were
    // inserted in: E4 at 08:00 and E1 at 15:00 on the first, then E3 on the second.
    EXPECT_EQ(column("svevent_tv", "tradeno"), (Strings{"E4", "E1", "E3"}));
    conn->exec("INSERT INTO wordset8 (wdname1, line_no) VALUES ('甲', 1), ('乙', 0), ('丙', 2)");
    EXPECT_EQ(column("wordset8_tv", "wdname1"), (Strings{"甲", "丙"}));
    conn->exec("INSERT INTO schclassi (tradeno, pkno) VALUES ('S00001', 1), ('!', 2)");
    EXPECT_EQ(column("schclassi_tv", "tradeno"), Strings{});
}

TEST_P(MpOiCreation, AccountsInStoredOrderWithTheirRightsRows)
{
    conn->exec("INSERT INTO usermark (logno) VALUES ('S003'), ('S001'), ('S002')");
    // Rights rows carry the account number in a 20-character field; written through the
    // storage layer, as every form writes, its trailing blanks do not make it another key.
    const db::TableDef& useritem = *conn->table("useritem");
    // 0 and 2 are the positions of logno and funno in useritem, the same two that are set in each
    // row below.
    db::RowWriter writer(*conn, useritem, {0, 2});
    for (const auto& [logno, funno] :
         std::vector<std::pair<std::string, std::string>>{{"S001                ", "0002"},
                                                          {"S001", "0001"},
                                                          {"S0011", "0001"},
                                                          {"S002", "0001"}}) {
        std::vector<Value> row;
        // A row needs a value for each field in definition order, so it is filled with the empty
        // value of each type before the two keys are set.
        for (const auto& f : useritem.fields)
            row.push_back(db::emptyValue(f.type));
        row[0] = logno;
        row[2] = funno;
        writer.insert(row);
    }
    // The rights view is given the address of accounts, so accounts is declared first and outlives
    // it.
    db::View accounts(*conn, "usermark_v", nullptr, db::Buffering::Row);
    db::View rights(*conn, "useritem_v", &accounts);
    accounts.requery();
    std::vector<std::string> order;
    for (int i = 0; i < accounts.rowCount(); ++i)
        order.push_back(db::asText(accounts.valueAt(i, 0)));
    EXPECT_EQ(order, (Strings{"S003", "S001", "S002"}));
    // Row 1, counted from 0, is S001. The move has to come before rights.requery(), which reads
    // the parent's current account.
    ASSERT_TRUE(accounts.moveTo(1));
    rights.requery();
    Strings funnos;
    for (int i = 0; i < rights.rowCount(); ++i)
        funnos.push_back(db::asText(rights.valueAt(i, rights.fieldIndex("funno"))));
    // The blank-padded S001 row counts as S001, while S0011 does not. Both rows share one logno,
    // the view's sort field, and come in the order written.
    EXPECT_EQ(funnos, (Strings{"0002", "0001"}));
}

TEST_P(MpOiCreation, VoucherLinesBelongToTheirVoucherAndPickersNeverWrite)
{
    // A00011 begins with A0001, so a comparison by prefix would bring I9 into the first voucher's
    // lines.
    conn->exec("INSERT INTO cash (tradeno) VALUES ('A0001'), ('A00011')");
    conn->exec("INSERT INTO cashi (tradeno, line_no, pkno, itemno) VALUES "
               "('A0001', 2, 1, 'I2'), ('A00011', 1, 1, 'I9'), ('A0001', 1, 2, 'I1')");
    db::View vouchers(*conn, "cash_v", nullptr, db::Buffering::Row);
    db::View lines(*conn, "cashi_v", &vouchers);
    vouchers.requery();
    lines.requery();
    Strings items;
    for (int i = 0; i < lines.rowCount(); ++i)
        items.push_back(db::asText(lines.valueAt(i, lines.fieldIndex("itemno"))));
    EXPECT_EQ(items, (Strings{"I1", "I2"}));

    conn->exec("INSERT INTO costi (itemno, itemname, pkno) VALUES ('I1', '房租', 1)");
    db::View picker(*conn, "costi_sv");
    picker.setParameter(std::string());
    picker.requery();
    // Without a row the edit below would prove nothing, so the test stops here if the picker is
    // empty.
    ASSERT_TRUE(picker.hasRow());
    picker.setValue("itemname", std::string("水電"));
    picker.commit();
    // Read by SQL and not through the picker, whose own buffer could show the edited name.
    EXPECT_EQ(db::asText(*conn->scalar("SELECT itemname FROM costi")), "房租");
}

MEMBERPOS_BOTH_ENGINES(MpOiCreation);
// Instantiation goes by suite name, so the derived fixture needs its own line for its tests to
// run.
MEMBERPOS_BOTH_ENGINES(MpCards);

} // namespace
