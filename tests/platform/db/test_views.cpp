// Buffered views on both engines: picker start keys in MACHINE order, reading rows as
// needed, header and line views, editing and committing, scratch lists that never write,
// and a document save that fails in the middle.
#include "view_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace memberpos::db;
using memberpos::test::ViewStoreTest;
using memberpos::text::Decimal;

namespace {

using Keys = std::vector<std::string>;

Keys keysOf(View& v, const char* field)
{
    Keys out;
    const int f = v.fieldIndex(field);
    for (int i = 0; i < v.rowCount(); ++i)
        out.push_back(asText(v.valueAt(i, f)));
    return out;
}

Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

class Views : public ViewStoreTest {};

TEST_P(Views, PickerListsFromTheStartKeyInMachineOrder)
{
    // 大 sorts before 中 by its Big5 code (fewer strokes), after it by code point.
    for (const char* k : {"A01", "A03", "B10", "中", "大"})
        addItem(k);
    addItem("A02", "stopped", 1); // left out by the picker's fixed condition
    struct {
        const char* start;
        Keys expected;
    } cases[] = {
        {"", {"A01", "A03", "B10", "大", "中"}},
        {"A02", {"A03", "B10", "大", "中"}}, // between two keys: from the next one
        {"A03", {"A03", "B10", "大", "中"}}, // the start key itself is included
        {"A03   ", {"A03", "B10", "大", "中"}},
        {"大", {"大", "中"}},
        {"中", {"中"}},
        {"中中", {}}, // after the last key: no row
    };
    View picker(*conn, "item_sv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        picker.setParameter(std::string(c.start));
        picker.requery();
        EXPECT_EQ(keysOf(picker, "goodno"), c.expected);
        EXPECT_EQ(picker.hasRow(), !c.expected.empty());
    }
}

TEST_P(Views, ReadsRowsAsNeededWithoutLosingOrRepeatingAny)
{
    // A picker ordered by a name that many rows share: the reads continue exactly where
    // the previous one stopped even inside a run of equal names.
    const int total = 3 * View::kFirstRows + 17;
    {
        Transaction tx(*conn);
        for (int i = 0; i < total; ++i) {
            char no[16];
            std::snprintf(no, sizeof no, "G%05d", (i * 7919) % total);
            addItem(no, i % 3 == 0 ? "same" : "name" + std::to_string(i % 50));
        }
        tx.commit();
    }
    View picker(*conn, "item2_sv");
    picker.requery();
    EXPECT_LE(picker.fetchedRows(), View::kFirstRows);
    EXPECT_FALSE(picker.allFetched());
    ASSERT_TRUE(picker.moveTo(total - 1));
    EXPECT_FALSE(picker.moveTo(total));
    EXPECT_EQ(picker.position(), total - 1);
    EXPECT_EQ(picker.rowCount(), total);
    std::set<std::string> seen;
    std::string previous;
    for (int i = 0; i < total; ++i) {
        const std::string name = asText(picker.valueAt(i, 1));
        EXPECT_LE(previous, name);
        previous = name;
        seen.insert(asText(picker.valueAt(i, 0)));
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(total));
}

TEST_P(Views, CommitBeforeEveryRowIsReadNeitherRepeatsNorLosesRows)
{
    const int total = 2 * View::kFirstRows + 5;
    {
        Transaction tx(*conn);
        for (int i = 0; i < total; ++i) {
            char no[16];
            std::snprintf(no, sizeof no, "B%04d", i);
            addBill(no, "1");
        }
        tx.commit();
    }
    View v(*conn, "bill_v");
    v.requery();
    ASSERT_FALSE(v.allFetched());
    v.remove(); // B0000
    v.append();
    v.setValue("tradeno", std::string("Z999")); // sorts after every row not yet read
    ASSERT_TRUE(v.moveTo(3));
    v.setValue("tradeno", std::string("Y000")); // B0004 moves past the rows not yet read
    EXPECT_EQ(v.commit(), 3);
    Keys keys = keysOf(v, "tradeno");
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(total));
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    EXPECT_EQ(column("SELECT COUNT(*) FROM bill"), (Keys{std::to_string(total)}));
}

TEST_P(Views, LineViewFollowsItsHeader)
{
    addBill("A001", "10");
    addBill("A002", "20");
    addLine("A001", 1, "G1");
    addLine("A001", 2, "G2");
    addLine("A002", 1, "G3");
    addLine("", 1, "STRAY"); // a line under an empty key belongs to no document
    View header(*conn, "bill_v");
    View lines(*conn, "billline_v", &header);
    header.requery();
    EXPECT_EQ(keysOf(lines, "goodno"), (Keys{"G1", "G2"}));
    ASSERT_TRUE(header.next());
    EXPECT_EQ(keysOf(lines, "goodno"), (Keys{"G3"}));
    // A new document: its blank key has no lines, and a line added to it carries the
    // header's key.
    header.append();
    EXPECT_TRUE(lines.empty());
    header.setValue("tradeno", std::string("A003"));
    lines.append();
    EXPECT_EQ(lines.text("tradeno"), "A003");
    // Buffered lines of one document never reach another: moving the header drops them.
    ASSERT_TRUE(header.first());
    EXPECT_EQ(keysOf(lines, "goodno"), (Keys{"G1", "G2"}));
    lines.setValue("goodno", std::string("CHANGED"));
    lines.append();
    lines.setValue("pkno", std::int64_t{3});
    ASSERT_TRUE(header.next());
    EXPECT_FALSE(lines.modified());
    EXPECT_EQ(lines.commit(), 0);
    EXPECT_EQ(column("SELECT goodno FROM billline ORDER BY tradeno, pkno"),
              (Keys{"STRAY", "G1", "G2", "G3"}));
}

TEST_P(Views, LineViewOpensInTheSessionOfItsHeader)
{
    addBill("A001", "10");
    addLine("A001", 1, "G1");
    Session form(*conn);
    EXPECT_THROW(View::open(form, "billline_v"), DbError);
    View& header = View::open(form, "bill_v");
    View& lines = View::open(form, "billline_v");
    header.requery();
    EXPECT_EQ(keysOf(lines, "goodno"), (Keys{"G1"}));
    EXPECT_EQ(form.get<View>("BILLLINE_V"), &lines);
}

TEST_P(Views, EditAppendDeleteRevertAndCommit)
{
    addBill("A001", "10", "王小明");
    addBill("A002", "20");
    addBill("A003", "30");
    View v(*conn, "bill_v");
    v.requery();
    // An edit that does not fit is refused and leaves the row as it was.
    EXPECT_THROW(v.setValue("ctmname", std::string("王小明測試者")), DbError);
    EXPECT_EQ(v.state(), RowState::Clean);
    v.setValue("amount", dec("12.345")); // stored rounded to the field's decimals
    EXPECT_EQ(v.value("amount"), Value{dec("12.345")});
    v.setValue("remark", std::string("paid late"));
    EXPECT_EQ(v.state(), RowState::Changed);
    ASSERT_TRUE(v.next());
    v.remove(); // A002 goes; A003 becomes current
    EXPECT_EQ(v.text("tradeno"), "A003");
    v.setValue("amount", dec("99"));
    v.revertRow();
    EXPECT_EQ(v.value("amount"), Value{dec("30")});
    v.append();
    EXPECT_EQ(v.state(), RowState::Added);
    v.setValue("tradeno", std::string("A004"));
    v.setValue("tradedate", std::string("2024-05-02"));
    EXPECT_TRUE(v.modified());
    EXPECT_EQ(v.commit(), 3);
    EXPECT_FALSE(v.modified());
    EXPECT_EQ(column("SELECT tradeno FROM bill ORDER BY tradeno"), (Keys{"A001", "A003", "A004"}));
    EXPECT_EQ(column("SELECT amount FROM bill ORDER BY tradeno"), (Keys{"12.345", "30", "0"}));
    EXPECT_EQ(column("SELECT remark FROM bill ORDER BY tradeno"), (Keys{"paid late", "", ""}));
    // After the commit the buffers are the new originals: a second commit writes nothing,
    // and a further change is matched against the committed value.
    EXPECT_EQ(v.commit(), 0);
    ASSERT_TRUE(v.first());
    v.setValue("amount", dec("13"));
    EXPECT_EQ(v.commit(), 1);
    EXPECT_EQ(column("SELECT amount FROM bill WHERE tradeno = 'A001'"), (Keys{"13"}));

    // Revert of every row brings back deleted rows and drops appended ones.
    v.remove();
    v.append();
    v.setValue("tradeno", std::string("A009"));
    v.revertAll();
    EXPECT_EQ(keysOf(v, "tradeno"), (Keys{"A001", "A003", "A004"}));
    EXPECT_FALSE(v.modified());
}

TEST_P(Views, ViewThatSendsNoUpdatesNeverWrites)
{
    addItem("G1", "one");
    addItem("G2", "two");
    for (const char* name : {"item_tv", "item_sv"}) {
        SCOPED_TRACE(name);
        View v(*conn, name);
        v.requery();
        v.setValue("goodname", std::string("scratch"));
        ASSERT_TRUE(v.next());
        v.remove();
        v.append();
        v.setValue("goodno", std::string("G9"));
        EXPECT_EQ(v.commit(), 0);
        // The list keeps what the form put in it until it is read again.
        EXPECT_EQ(keysOf(v, "goodno"), (Keys{"G1", "G9"}));
        EXPECT_EQ(column("SELECT goodno FROM item ORDER BY goodno"), (Keys{"G1", "G2"}));
        EXPECT_EQ(column("SELECT goodname FROM item ORDER BY goodno"), (Keys{"one", "two"}));
        v.requery();
        EXPECT_EQ(keysOf(v, "goodname"), (Keys{"one", "two"}));
    }
    View none(*conn, "item_nv");
    none.requery();
    EXPECT_TRUE(none.empty());
    none.append();
    none.setValue("goodno", std::string("X"));
    EXPECT_EQ(none.rowCount(), 1);
}

TEST_P(Views, ForcedCommitOnlyOverwritesForRowsTheFormAdded)
{
    addBill("A001", "10");
    View v(*conn, "bill_v");
    v.requery();
    v.append();
    v.setValue("tradeno", std::string("A001"));
    v.setValue("amount", dec("55"));
    try {
        v.commit();
        ADD_FAILURE() << "a second bill A001 was stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Unique) << e.what();
    }
    EXPECT_TRUE(v.modified());
    EXPECT_EQ(v.commit(CommitMode::ForceAdded), 1);
    EXPECT_EQ(column("SELECT amount FROM bill"), (Keys{"55"}));
}

TEST_P(Views, RowBufferingCommitsTheRowWhenMovingOn)
{
    addBill("A001", "10");
    addBill("A002", "20");
    View v(*conn, ViewDef(*conn->view("bill_v")), nullptr, Buffering::Row);
    v.requery();
    v.setValue("amount", dec("11"));
    EXPECT_EQ(column("SELECT amount FROM bill ORDER BY tradeno"), (Keys{"10", "20"}));
    ASSERT_TRUE(v.next());
    EXPECT_EQ(column("SELECT amount FROM bill ORDER BY tradeno"), (Keys{"11", "20"}));
}

// A document save spans the bill, its lines and a card in another database file. When
// the card's write meets a conflict, nothing of the document is stored and every buffer
// still holds what the user entered, so the save can be repeated once the card is read
// again.
TEST_P(Views, FailedDocumentSaveLeavesEveryTableUnchanged)
{
    addBill("A001", "10");
    addLine("A001", 1, "G1");
    conn->exec("INSERT INTO card (vipno, pointqty, memo) VALUES ('V1', 100, '')");
    View bill(*conn, "bill_v");
    View lines(*conn, "billline_v", &bill);
    View card(*conn, "card_uv");
    bill.requery();
    card.requery();
    bill.setValue("amount", dec("15"));
    lines.setValue("qty", dec("2"));
    lines.append();
    lines.setValue("pkno", std::int64_t{2});
    lines.setValue("goodno", std::string("G2"));
    card.setValue("pointqty", dec("115"));

    auto other = open();
    other->exec("UPDATE card SET pointqty = 90 WHERE vipno = 'V1'");

    try {
        SaveTransaction save(*conn);
        bill.commit(save);
        lines.commit(save);
        card.commit(save);
        save.commit();
        ADD_FAILURE() << "the save went through";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Conflict);
        EXPECT_NE(std::string(e.what()).find("card"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("V1"), std::string::npos) << e.what();
    }
    EXPECT_EQ(conn->transactionDepth(), 0);
    EXPECT_EQ(column("SELECT amount FROM bill"), (Keys{"10"}));
    EXPECT_EQ(column("SELECT qty FROM billline ORDER BY pkno"), (Keys{"1"}));
    EXPECT_EQ(column("SELECT pointqty FROM card"), (Keys{"90"}));
    EXPECT_TRUE(bill.modified());
    EXPECT_TRUE(lines.modified());
    EXPECT_EQ(bill.value("amount"), Value{dec("15")});
    EXPECT_EQ(lines.rowCount(), 2);

    // Reading the card again and saving once more stores the whole document.
    card.requery();
    card.setValue("pointqty", dec("105"));
    {
        SaveTransaction save(*conn);
        EXPECT_EQ(bill.commit(save), 1);
        EXPECT_EQ(lines.commit(save), 2);
        EXPECT_EQ(card.commit(save), 1);
        save.commit();
    }
    EXPECT_FALSE(bill.modified());
    EXPECT_FALSE(lines.modified());
    EXPECT_EQ(column("SELECT amount FROM bill"), (Keys{"15"}));
    EXPECT_EQ(column("SELECT qty FROM billline ORDER BY pkno"), (Keys{"2", "0"}));
    EXPECT_EQ(column("SELECT pointqty FROM card"), (Keys{"105"}));
}

TEST_P(Views, CommitInsideAPlainTransactionIsRefused)
{
    addBill("A001", "10");
    View v(*conn, "bill_v");
    v.requery();
    v.setValue("amount", dec("11"));
    Transaction tx(*conn);
    EXPECT_THROW(v.commit(), DbError);
    EXPECT_TRUE(v.modified());
}

TEST_P(Views, APickerReadsOnlyTheFieldsItShows)
{
    addItem("A01", "first", 2);
    addItem("A02", "second", 3);
    View picker(*conn, "item_sv");
    ASSERT_TRUE(picker.readOnly({"goodname"}));
    for (const auto& read : picker.plannedReads())
        EXPECT_EQ(read.sql.substr(0, read.sql.find(" FROM ")).find("stopmark"), std::string::npos)
            << read.sql;
    picker.requery();
    // The order field is read with the shown one; the field left out reads as empty.
    EXPECT_EQ(keysOf(picker, "goodno"), (Keys{"A01", "A02"}));
    ASSERT_TRUE(picker.seek({std::string("A02")}));
    EXPECT_EQ(picker.text("goodname"), "second");
    EXPECT_EQ(asInt(picker.value("stopmark")), 0);
    EXPECT_EQ(asInt(picker.valueAt(0, picker.fieldIndex("stopmark"))), 0);
    picker.setValue("stopmark", std::int64_t{5}); // a buffer still takes any field
    EXPECT_EQ(asInt(picker.value("stopmark")), 5);
    // Every field again.
    ASSERT_TRUE(picker.readOnly({}));
    picker.requery();
    ASSERT_TRUE(picker.seek({std::string("A02")}));
    EXPECT_EQ(asInt(picker.value("stopmark")), 3);

    // A view that writes its rows back reads them whole.
    addBill("B1", "100");
    View bills(*conn, "bill_v");
    EXPECT_FALSE(bills.readOnly({"tradeno"}));
    bills.requery();
    EXPECT_EQ(asDecimal(bills.value("amount")), Decimal(100));
}

MEMBERPOS_VIEWS_ON_BOTH_ENGINES(Views);

} // namespace

TEST_P(Views, MovesThroughManyRowsHoldingABoundedWindow)
{
    // Far more rows than a view keeps: first, last, a seek and steps both ways all land
    // on the right row in order, while the rows held stay within the window.
    const int total = 3 * View::kWindow + 50;
    {
        Transaction tx(*conn);
        auto insert = conn->prepare("INSERT INTO bill (tradeno, tradedate, amount, ctmname, "
                                    "remark) VALUES (?, '2024-05-01', 1, '', '')");
        for (int i = 0; i < total; ++i) {
            char no[16];
            std::snprintf(no, sizeof no, "B%05d", i);
            insert->exec({std::string(no)});
        }
        tx.commit();
    }
    auto key = [](int i) {
        char no[16];
        std::snprintf(no, sizeof no, "B%05d", i);
        return std::string(no);
    };
    const std::size_t bound = View::kWindow + 2;
    View v(*conn, "bill_v");
    for (int round = 0; round < 4; ++round) {
        v.requery(); // each requery reads its first page afresh, however often it runs
        EXPECT_LE(v.fetchedRows(), View::kFirstRows);
    }
    ASSERT_TRUE(v.last());
    EXPECT_EQ(v.text("tradeno"), key(total - 1));
    EXPECT_LE(v.heldRows(), static_cast<std::size_t>(View::kSeekRows) + 1);
    EXPECT_FALSE(v.next());
    // Back from the last row to the first: positions count from the first row again.
    int steps = 0;
    while (v.previous()) {
        ++steps;
        ASSERT_EQ(v.text("tradeno"), key(total - 1 - steps));
        ASSERT_LE(v.heldRows(), bound);
    }
    EXPECT_EQ(steps, total - 1);
    EXPECT_EQ(v.position(), 0);
    for (int i = 1; i < total; ++i) {
        ASSERT_TRUE(v.next());
        ASSERT_EQ(v.text("tradeno"), key(i));
        ASSERT_EQ(v.position(), i);
        ASSERT_LE(v.heldRows(), bound);
    }
    EXPECT_FALSE(v.next());
    // A grid reading every row by position, as it scrolls.
    v.requery();
    const int f = v.fieldIndex("tradeno");
    for (int i = 0; i < total; i += 7)
        ASSERT_EQ(asText(v.valueAt(i, f)), key(i));
    EXPECT_EQ(asText(v.valueAt(5, f)), key(5));
    EXPECT_LE(v.heldRows(), bound);
    EXPECT_EQ(v.rowCount(), total);
    // A seek lands on the first row at or after the key; a step back finds the row before.
    ASSERT_TRUE(v.seek({std::string("B01500X")}));
    EXPECT_EQ(v.text("tradeno"), key(1501));
    EXPECT_LE(v.heldRows(), static_cast<std::size_t>(View::kSeekRows) + 1);
    ASSERT_TRUE(v.previous());
    EXPECT_EQ(v.text("tradeno"), key(1500));
    ASSERT_TRUE(v.next());
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.text("tradeno"), key(1502));
    EXPECT_FALSE(v.seek({std::string("C")}));
    EXPECT_FALSE(v.hasRow());
    // A change far behind the window is kept and written by the commit.
    ASSERT_TRUE(v.first());
    v.setValue("ctmname", std::string("kept"));
    ASSERT_TRUE(v.last());
    ASSERT_TRUE(v.first());
    EXPECT_EQ(v.text("ctmname"), "kept");
    EXPECT_EQ(v.commit(), 1);
    EXPECT_EQ(column("SELECT ctmname FROM bill WHERE tradeno = 'B00000'"), (Keys{"kept"}));
}
