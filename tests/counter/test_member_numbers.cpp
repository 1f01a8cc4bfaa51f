// A member number made by the member counter with no head set begins with a blank
// (" 00001"). Every table that carries it must carry it exactly as the member table
// stores it: the bill's header and lines, a return of the bill, the last top-up date
// written back by member number, and the central-server rows a void queues.
#include "core/docnumbers.h"
#include "database/sys_tables.h"
#include "invoice/backoutp_return.h"
#include "invoice/settings_positions.h"
#include "invoice/voidsale.h"
#include "ledger/settings_positions.h"
#include "member_fixture.h"
#include "members/settings_positions.h"
#include "sync/outbox.h"

namespace memberpos::test {
namespace {

using text::Decimal;

class MemberNumbers : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        database::ensureSysTables(*store->conn);
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
        set(marks::amount_decimals, "0");
        set(marks::qty_decimals, "0");
        set(marks::point_balance_by, "0");
        set(marks::cloud_point_wizard, "0");
        set(marks::chip_card_wizard, "0");
        set(marks::ctm_no_mode, "0");
        // A new shop sets no head for its member numbers.
        set(marks::ctm_no_prefix, " ");
        addGoods({.goodno = "G1",
                  .goodname = "可樂",
                  .pointtype = 2,
                  .pointqty = "3",
                  .listprice = "100"});
        addGoods({.goodno = "G2", .goodname = "咖啡", .listprice = "50"});
        addPage("P", "1", "頁", {"G1", "G2"});
        // The number the member form takes for a new member.
        member = core::getbotno(*store->conn, QStringLiteral("seqno"), QStringLiteral("ctmseqno"),
                                core::mark(marks::ctm_no_prefix), u'1')
                     .toStdString();
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (?, '王小明')", {member});
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, issueday, batvdate) "
                          "VALUES ('V1', ?, 100, '2023-01-01', '2023-01-02')",
                          {member});
    }

    // A sale of G1 and G2 to the member, found by the card, saved at the counter.
    std::string sell()
    {
        open();
        auto& h = form->saveHooks;
        h.receipt = [] {};
        h.drawer = [] {};
        h.invoice = [] {};
        h.dispret = [](const QString&, bool) {};
        h.dispret2 = [](const QString&, bool) {};
        touchTile(1);
        touchTile(2);
        press("sr1");
        typeInto(form->inputBox(), QStringLiteral("V1"));
        QTest::keyClick(form->inputBox(), Qt::Key_Return);
        EXPECT_EQ(head("ctmno"), member);
        form->header().setValue("stno", std::string("S1"));
        std::string bill = head("tradeno");
        EXPECT_TRUE(form->savebtn());
        return bill;
    }

    std::vector<std::string> rows(const std::string& sql, const std::string& bill)
    {
        std::vector<std::string> out;
        auto cur = store->conn->query(sql, {bill});
        while (cur->next())
            out.push_back(db::asText(cur->value(0)));
        return out;
    }
    std::string headerMember(const std::string& bill)
    {
        const auto r = rows("SELECT ctmno FROM outp WHERE tradeno = ?", bill);
        return r.empty() ? "(no bill)" : r.front();
    }
    std::vector<std::string> lineMembers(const std::string& bill)
    {
        return rows("SELECT ctmno FROM opitem WHERE tradeno = ? ORDER BY pkno", bill);
    }

    std::string member;
};

TEST_P(MemberNumbers, TheGeneratedNumberKeepsItsBlankHead)
{
    EXPECT_EQ(member, " 00001");
    EXPECT_EQ(core::storedNumber(QStringLiteral(" 00001    ")), QStringLiteral(" 00001"));
    EXPECT_EQ(core::storedNumber(QStringLiteral("   ")), QString());
    EXPECT_EQ(core::storedNumber(QStringLiteral("C00001")), QStringLiteral("C00001"));
}

// The counter reads the member by the number the screens show or by the stored one, and
// by a card numbered the same way; the sale then carries the stored numbers.
TEST_P(MemberNumbers, TheCounterReadsANumberTypedAsShown)
{
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, issueday, batvdate) "
                      "VALUES (' 00007', ?, 0, '2023-01-01', '2023-01-02')",
                      {member});
    struct Case {
        const char* modeKey;
        const char* typed;
        const char* card;
    };
    const Case cases[] = {
        {"sr1", "00007", " 00007"},
        {"sr1", " 00007", " 00007"},
        {"sr2", "00001", ""},
        {"sr2", " 00001", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.modeKey) + " '" + c.typed + "'");
        open();
        ASSERT_TRUE(showAndActivate(*form));
        form->newbtn();
        store->conn->exec("DELETE FROM vipcnast WHERE vipno = 'V1'");
        press(c.modeKey);
        typeInto(form->inputBox(), QString::fromLatin1(c.typed));
        QTest::keyClick(form->inputBox(), Qt::Key_Return);
        EXPECT_TRUE(messages->empty()) << messages->last().text.toStdString();
        EXPECT_EQ(head("ctmno"), member);
        EXPECT_EQ(head("vipno"), " 00007");
    }
}

TEST_P(MemberNumbers, ASaleCarriesTheMembersNumberOnItsHeaderAndLines)
{
    const std::string bill = sell();
    EXPECT_EQ(headerMember(bill), member);
    EXPECT_EQ(lineMembers(bill), (std::vector<std::string>{member, member}));
    // The member's last top-up date is written by member number.
    EXPECT_EQ(rows("SELECT lastadd FROM ctm WHERE ctmno = ?", member),
              std::vector<std::string>{"2024-05-20"});
    // A per-member query over the lines finds the sale.
    EXPECT_EQ(rows("SELECT tradeno FROM opitem WHERE ctmno = ? AND goodno = 'G1'", member),
              std::vector<std::string>{bill});
}

TEST_P(MemberNumbers, AReturnCarriesTheSoldBillsMember)
{
    const std::string bill = sell();
    ASSERT_EQ(headerMember(bill), member);
    // The counter's return work table: a sold line with the ticket's figures beside it.
    std::vector<db::FieldDef> fields = form->lines().table().fields;
    for (const db::FieldDef& f :
         std::vector<db::FieldDef>{{"goodname", db::FieldType::Char, 98, 0},
                                   {"tradeqty2", db::FieldType::Numeric, 13, 3},
                                   {"chomark", db::FieldType::Numeric, 1, 0},
                                   {"deptno", db::FieldType::Char, 10, 0},
                                   {"salesno", db::FieldType::Char, 10, 0},
                                   {"schno", db::FieldType::Char, 10, 0},
                                   {"discount", db::FieldType::Numeric, 14, 4},
                                   {"tamount", db::FieldType::Numeric, 14, 4},
                                   {"bdiscount", db::FieldType::Numeric, 14, 4},
                                   {"taxmark", db::FieldType::Numeric, 1, 0},
                                   {"recpno2", db::FieldType::Char, 10, 0}}) {
        bool present = false;
        for (const db::FieldDef& have : fields)
            present = present || have.name == f.name;
        if (!present)
            fields.push_back(f);
    }
    db::Session session(*store->conn);
    const std::string work = session.createTempCursor("bmn", fields);

    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole bill" : "single line");
        ASSERT_GT(invoice::listReturnable(*store->conn, work, invoice::ReturnList::Bill,
                                          QString::fromStdString(bill)),
                  0);
        invoice::ReturnRequest r;
        r.wholeBill = whole;
        r.soldBill = QString::fromStdString(bill);
        r.lines = invoice::tickedLines(*store->conn, work);
        ASSERT_FALSE(r.lines.empty());
        if (!whole)
            r.lines.resize(1);
        r.split.cashpay = whole ? Decimal(158) : Decimal();
        r.salesno = QStringLiteral("U01");
        r.stno = QStringLiteral("S1");
        r.tradedate = QDate(2024, 5, 20);
        const invoice::ReturnResult done = invoice::returnSales(*store->conn, r);
        ASSERT_TRUE(done.committed) << done.flags.toStdString();
        ASSERT_FALSE(done.bills.isEmpty());
        for (const QString& back : done.bills) {
            EXPECT_EQ(headerMember(back.toStdString()), member);
            for (const std::string& m : lineMembers(back.toStdString()))
                EXPECT_EQ(m, member);
        }
        // Undo the whole-bill return so the line can be returned on its own next.
        if (whole)
            for (const QString& back : done.bills)
                store->conn->exec("UPDATE outp SET outmark = 1 WHERE tradeno = ?",
                                  {back.toStdString()});
    }
}

TEST_P(MemberNumbers, AVoidGivesThePrepaidTenderBackToTheBillsMember)
{
    const std::string bill = sell();
    ASSERT_EQ(headerMember(bill), member);
    // A bill paid in part from the member's prepaid balance on the central server: its void
    // gives the tender back to that member's balance there.
    store->conn->exec("UPDATE outp SET prepay = 50 WHERE tradeno = ?", {bill});
    set(marks::cloud_prepaid_wizard, "1");
    const invoice::VoidResult v =
        invoice::voidSale(*store->conn, QString::fromStdString(bill),
                          {QDate(2024, 5, 20), "12:00", "錯帳"}, QDate(2024, 5, 20));
    ASSERT_EQ(v.outcome, invoice::VoidOutcome::Voided);
    EXPECT_EQ(headerMember(bill), member);
    EXPECT_EQ(lineMembers(bill), (std::vector<std::string>{member, member}));
    int prepaid = 0;
    for (const sync::OutboxRow& row : sync::allRows(*store->conn)) {
        if (row.kind != QLatin1String(sync::kOutboxPrepaid))
            continue;
        ++prepaid;
        // The server's member column is blank-padded to its width.
        EXPECT_EQ(
            core::storedNumber(row.values.value(QStringLiteral("ctmno")).toString()).toStdString(),
            member);
    }
    EXPECT_EQ(prepaid, 1);
}

MEMBERPOS_BOTH_ENGINES(MemberNumbers);

} // namespace
} // namespace memberpos::test
