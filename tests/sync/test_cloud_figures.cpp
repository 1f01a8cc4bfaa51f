// The figures the central server receives, on both storage engines, against a server of
// its own: fractional points reach the central points ledger as the local bill or note
// stores them, on every path that sends points there, and a prepaid tender moves the
// member's central balance by exactly what was tendered, as its void gives back.
#include "booking/gateevent.h"
#include "booking/settings_positions.h"
#include "courses/attendance.h"
#include "invoice/backoutp_return.h"
#include "invoice/voidsale.h"
#include "points/balances.h"
#include "points/settings_positions.h"
#include "support/cloud_server.h"
#include "support/sale_fixture.h"
#include "sync/outbox.h"

#include <functional>

namespace memberpos::test {
namespace {

using text::Decimal;

class CloudFigures : public SaleTest {
protected:
    void SetUp() override
    {
        MEMBERPOS_REQUIRE_ODBC();
        SaleTest::SetUp();
        if (IsSkipped())
            return;
        qputenv("MEMBERPOS_KEY_FILE", store->work.file("key/install.key").toUtf8());
        server = std::make_unique<CloudServer>();
        server->createTables({"mp_ctmdata", "st_cprepay", sync::kAppliedKeyTable});
        database::ensureSysTables(*store->conn);
        set(marks::qty_decimals, "1");
        set(marks::amount_decimals, "2");
        set(marks::cloud_point_wizard, "1");
        set(marks::chgpoint_no_prefix, "N");
        // Goods of 1.25 and of 0.2 points a unit and a course of 2.5 points, all on the
        // points goods PG.
        addGoods({.goodno = "G1",
                  .goodname = "飲料",
                  .pointtype = 2,
                  .pointqty = "1.25",
                  .listprice = "200"});
        addGoods({.goodno = "S1", .goodname = "課程", .pointtype = 3, .pointqty = "2.5"});
        addGoods({.goodno = "G2",
                  .goodname = "糖果",
                  .pointtype = 2,
                  .pointqty = "0.2",
                  .listprice = "10"});
        store->conn->exec("UPDATE goods SET quantity = 50, pgoodno = 'PG'");
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', '王'), ('C2', '李')");
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, vipkind, batvdate, "
                          "eatvdate) VALUES ('V1', 'C1', 100, 'VISIT', '2024-01-01', "
                          "'2024-12-31'), ('V2', 'C2', 100, 'VISIT', '2024-01-01', '2024-12-31')");
    }
    void TearDown() override
    {
        server.reset();
        qunsetenv("MEMBERPOS_KEY_FILE");
        SaleTest::TearDown();
    }

    // Every waiting outbox row sent over one link to the server; false when one failed.
    bool send()
    {
        const int h = odbc::openLink(server->params());
        sync::OutboxSender sender(*store->conn, [h](const QString&) { return h; });
        const auto r = sender.sendPending();
        odbc::closeLink(h);
        return r.failed == 0 && r.waiting == 0;
    }
    // The server's point rows, "card/points goods=points" with the column's four decimals.
    std::string ledger() const
    {
        return server
            ->column(QStringLiteral("SELECT vipno || '/' || coalesce(goodno, '') || '=' || "
                                    "CAST(pointqty AS text) FROM mp_ctmdata ORDER BY 1"))
            .join(u';')
            .toStdString();
    }
    std::string prepaid() const
    {
        return server
            ->column(QStringLiteral("SELECT CAST(prepay AS text) FROM st_cprepay WHERE "
                                    "ctmno = 'C1        '"))
            .value(0)
            .toStdString();
    }

    // A counter sale of two units of `goodno` to card V1 with `prepay` tendered from the
    // prepaid balance; its number.
    QString counterSale(const char* prepay, const char* goodno = "G1")
    {
        sale::Sale& s = openSale();
        s.taxKind = sale::TaxKind::Included;
        s.memberNo = QStringLiteral("C1");
        s.pointsLinkUp = true;
        s.decimals = {1, 0, 2};
        appendGoods(goodno, "2");
        s.setHeader("vipno", std::string("V1"));
        s.setHeader("ctmno", std::string("C1"));
        s.setHeader("prepay", *Decimal::parse(prepay));
        s.applyTotals();
        const std::optional<QString> n = save();
        EXPECT_TRUE(n.has_value()) << why.toStdString();
        return n.value_or(QString());
    }

    // A kiosk attendance of three lessons of 5, 5 and 2.5 points for card V1.
    void attend()
    {
        courses::AttendanceBill bill;
        bill.source = courses::kKioskSource;
        bill.vipno = QStringLiteral("V1");
        bill.ctmno = QStringLiteral("C1");
        bill.dating = {QDate(2024, 5, 20), QStringLiteral("12:00")};
        bill.pointsLinkUp = true;
        int n = 0;
        for (const char* points : {"5", "5", "2.5"}) {
            courses::AttendanceLine l;
            l.lineNo = Decimal(++n);
            l.pkno = n;
            l.goodno = QStringLiteral("S1");
            l.points = *Decimal::parse(points);
            l.pointsGoods = QStringLiteral("PG");
            l.scno = QStringLiteral("S00001");
            l.scpkno = n;
            bill.lines.push_back(l);
        }
        bill.imaxno = n;
        const courses::SavedAttendance saved = courses::saveAttendance(*store->conn, bill);
        ASSERT_TRUE(saved.stored()) << saved.cause.toStdString();
    }

    std::unique_ptr<CloudServer> server;
};

// A fractional figure on each path that sends points to the central ledger: what the
// local record stores (the bill's points, or the note's) is what the server's row moves by.
TEST_P(CloudFigures, FractionalPointsReachTheLedgerAsTheLocalRecordStoresThem)
{
    struct Case {
        const char* name;
        const char* perGoods; // point_balance_by
        std::function<void()> run;
        const char* local; // the local record's points, from the query below
        std::string localSql;
        const char* ledger;
    };
    const Case cases[] = {
        {"counter sale, 2 x 1.25 points", "0", [this] { counterSale("0"); }, "2.5",
         "SELECT addpoint FROM outp", "V1/=2.5000"},
        {"counter sale, per points goods", "1", [this] { counterSale("0"); }, "2.5",
         "SELECT addpoint FROM outp", "V1/PG=2.5000"},
        {"attendance of 5, 5 and 2.5 points", "0", [this] { attend(); }, "-12.5",
         "SELECT addpoint FROM outp", "V1/=-12.5000"},
        {"attendance, per points goods", "1", [this] { attend(); }, "-12.5",
         "SELECT addpoint FROM outp", "V1/PG=-12.5000"},
        {"door charge of 2.5 points a visit", "0",
         [this] {
             set(marks::visit_card_class, "VISIT");
             set(marks::visit_points, "2.5  ");
             set(marks::visit_free_minutes, "30   ");
             booking::GateEvent e;
             e.card = QStringLiteral("V1");
             e.date = QDate(2024, 5, 20);
             e.minute = 9 * 60;
             const booking::GateResult r = booking::gateevent(*store->conn, e);
             ASSERT_TRUE(r.accepted) << r.error.toStdString();
         },
         "-2.5", "SELECT pointqty FROM chgpoint", "V1/=-2.5000"},
        {"transfer of 2.5 points", "0",
         [this] {
             points::Transfer x;
             x.oldCard = "V1";
             x.oldOwner = "C1";
             x.newCard = "V2";
             x.newOwner = "C2";
             x.quantity = *Decimal::parse("2.5");
             x.date = "2024-05-20";
             x.oldNote = "N00001";
             x.newNote = "N00002";
             ASSERT_EQ(points::transferPoints(*store->conn, x), points::TransferOutcome::Done);
         },
         "-2.5", "SELECT pointqty FROM chgpoint WHERE vipno = 'V1'", "V1/=-2.5000;V2/=2.5000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* sql :
             {"DELETE FROM outp", "DELETE FROM opitem", "DELETE FROM chgpoint",
              "DELETE FROM mindata", "DELETE FROM goodpoint", "DELETE FROM ctmpoint",
              "DELETE FROM cloudoutbox", "UPDATE vipcnast SET pointqty = 100"})
            store->conn->exec(sql);
        server->exec(QStringLiteral("DELETE FROM mp_ctmdata"));
        set(marks::point_balance_by, k.perGoods);
        k.run();
        if (HasFatalFailure())
            return;
        const auto local = store->conn->scalar(k.localSql);
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(db::asDecimal(*local).toString(), k.local);
        EXPECT_TRUE(send());
        EXPECT_EQ(ledger(), k.ledger);
    }
}

// The tender takes from the central balance exactly what was tendered, at the amount
// decimals, and the sale's void gives the same figure back; the void also gives back the
// sale's fractional points.
TEST_P(CloudFigures, APrepaidTenderMovesTheBalanceByWhatWasTenderedAndItsVoidGivesItBack)
{
    set(marks::cloud_prepaid_wizard, "1");
    set(marks::base_currency, "NTD");
    server->exec(QStringLiteral(
        "INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES ('C1        ', 'NTD', 500)"));
    const QString first = counterSale("100.50");
    ASSERT_TRUE(send());
    EXPECT_EQ(prepaid(), "399.5000");
    EXPECT_EQ(ledger(), "V1/=2.5000");

    const invoice::VoidResult v = invoice::voidSale(
        *store->conn, first, {QDate(2024, 5, 20), QStringLiteral("12:30"), {}}, QDate(2024, 5, 20));
    ASSERT_EQ(v.outcome, invoice::VoidOutcome::Voided);
    ASSERT_TRUE(send());
    EXPECT_EQ(prepaid(), "500.0000") << "the void gives back what the tender took";
    EXPECT_EQ(ledger(), "V1/=0.0000");

    counterSale("0.40");
    ASSERT_TRUE(send());
    EXPECT_EQ(prepaid(), "499.6000") << "a tender below one unit still moves the balance";
}

// Points below one unit that a sale sent come back off the ledger with its void or its
// return.
TEST_P(CloudFigures, AVoidOrAReturnGivesBackPointsBelowOneUnit)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> undo;
    };
    const Case cases[] = {
        {"void",
         [this](const QString& bill) {
             const invoice::VoidResult v = invoice::voidSale(
                 *store->conn, bill, {QDate(2024, 5, 20), QStringLiteral("12:30"), {}},
                 QDate(2024, 5, 20));
             ASSERT_EQ(v.outcome, invoice::VoidOutcome::Voided);
         }},
        {"return of the whole bill",
         [this](const QString& bill) {
             invoice::ReturnRequest r;
             r.wholeBill = true;
             r.soldBill = bill;
             r.tradedate = QDate(2024, 5, 20);
             invoice::ReturnLine l;
             l.tradeno = bill;
             l.pkno = 1;
             l.goodno = QStringLiteral("G2");
             l.goodno2 = QStringLiteral("PG");
             l.ctmno = QStringLiteral("C1");
             l.saleprice = Decimal(10);
             l.qty = Decimal(2);
             l.pointqty = *Decimal::parse("0.2");
             r.lines.push_back(l);
             ASSERT_TRUE(invoice::returnSales(*store->conn, r).committed);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* sql :
             {"DELETE FROM outp", "DELETE FROM opitem", "DELETE FROM cloudoutbox"})
            store->conn->exec(sql);
        server->exec(QStringLiteral("DELETE FROM mp_ctmdata"));
        const QString bill = counterSale("0", "G2");
        ASSERT_TRUE(send());
        EXPECT_EQ(ledger(), "V1/=0.4000");
        k.undo(bill);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(send());
        EXPECT_EQ(ledger(), "V1/=0.0000");
    }
}

MEMBERPOS_BOTH_ENGINES(CloudFigures);

} // namespace
} // namespace memberpos::test
