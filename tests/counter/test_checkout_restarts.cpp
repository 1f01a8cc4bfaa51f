// Checkouts at the counter, through its checkout key and the payment dialog, while the
// shared store's server crashes and starts again at a random moment of each save (the
// commit and the steps after it included). After every round each bill is stored once or
// not at all, the screen says what the store holds (a sale told stored is there and has
// left the screen; a sale left on the screen is not stored, or its save was told as not
// known yet and is looked up by the next checkout), stock and points moved once per stored
// bill, and the bill and invoice numbers run without a gap.
#include "counter/messages.h"
#include "counter/register.h"
#include "counter_fixture.h"
#include "database/sys_tables.h"
#include "invoice/settings_positions.h"
#include "ledger/messages.h"
#include "ledger/settings_positions.h"
#include "sale/sale_save.h"
#include "sale/settings_positions.h"
#include "support/payform_driver.h"
#include "support/restart_rounds.h"

#include <iostream>

namespace memberpos::test {
namespace {

constexpr int kRounds = 60;
constexpr int kLines = 9; // two pages of the standard-format invoice: two numbers a sale

void setMark(core::MarkPos at, const char* v)
{
    core::setMark(at, QString::fromUtf8(v));
}

std::string at(const std::vector<std::string>& column)
{
    return column.empty() ? std::string() : column.front();
}

TEST(CheckoutRestarts, EveryBillIsStoredOnceOrNotAtAllAndTheScreenSaysWhich)
{
    RestartRounds rounds("ckr", {database::stDatabase(), database::mpDatabase()});
    MEMBERPOS_REQUIRE_RESTART_ROUNDS(rounds);
    TestStore& store = rounds.store();
    db::Connection& c = rounds.connection();
    setMark(marks::sale_no_mode, "0");
    setMark(marks::sale_no_prefix, "A");
    setMark(marks::amount_decimals, "0");
    setMark(marks::qty_decimals, "0");
    setMark(marks::invoice_wizard, "1");
    setMark(marks::inv3_printer_on, "1");
    setMark(marks::inv2_printer_on, "0");
    setMark(marks::inv_lines_per_page, "8");
    setMark(marks::invoice_serial, "R1");
    setMark(marks::tax_type, "0");
    auto& g = core::globals();
    g._xnowuser = QStringLiteral("U01");
    g._xschno = QStringLiteral("A");
    g._xtoday = kNoon.date();
    g._xtodayudf = QDate();
    g._checkmode = 1;
    sale::setCounterClock([] { return kNoon; });
    core::ScopedScriptedMessages messages;
    addGoods(
        c,
        {.goodno = "G1", .goodname = "可樂", .pointtype = 2, .pointqty = "2", .listprice = "30"});
    c.exec("UPDATE goods SET quantity = 1000");
    c.exec("INSERT INTO posgset (thno, tindex, thname, goodno1) VALUES ('P', '1', '頁', 'G1')");
    c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 0)");
    c.exec("INSERT INTO recpseq (tradeno, brecpmoth, erecpmoth, rphead3, rphead2, init3, init2, "
           "final3, final2, nowcount3, nowcount2, rfixmark, clsmark) VALUES ('R1', '11305', "
           "'11305', 'AB', 'CD', '00000001', '00000001', '99999999', '99999999', '00000000', "
           "'00000000', 0, 0)");
    database::ensureSysTables(c);
    counter::registerCounterForms();
    std::unique_ptr<counter::Output4> form(counter::Output4::create());
    form->saveHooks = {};
    // The restart is armed as the save takes its bill number, or (to land on the commit
    // and the steps after it more often) as it begins its last write.
    std::mt19937 random(rounds.seed());
    sale::SaveStep armAt = sale::SaveStep::BillNumber;
    sale::setSaveStepObserver([&](sale::SaveStep step) {
        if (step == armAt)
            rounds.arm(int(step));
    });
    ModalDriver driver;
    driver.pays.assign(1000, Pay::ExactCash);

    const QString storedText = core::shownText(core::text(counter::msg::storedStepFailed));
    const QString storedPrefix = storedText.section(u'%', 0, 0);
    const QString storedMiddle = storedText.section(u'%', 1, 1).mid(1);
    const QString notAgainTail =
        core::shownText(core::text(counter::msg::storedNotAgain)).section(u' ', -1);
    const QString unconfirmed = QString::fromUtf8(ledger::SaveUnconfirmed({}).what());
    int told = 0;         // the bills the screen told stored
    bool pending = false; // a save told as not known yet, not looked up since
    std::size_t seen = 0;

    const auto checkout = [&] {
        QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("Shape6")),
                          Qt::LeftButton);
    };
    // What the screen told of the last checkout, and the store held against it.
    const auto judge = [&](int round) {
        QStringList said;
        for (std::size_t i = seen; i < messages->shown().size(); ++i)
            said << messages->shown()[i].text;
        seen = messages->shown().size();
        const bool notAgain = std::any_of(
            said.begin(), said.end(), [&](const QString& s) { return s.contains(notAgainTail); });
        const bool storedTold = std::any_of(said.begin(), said.end(), [&](const QString& s) {
            return s.startsWith(storedPrefix) && s.contains(storedMiddle);
        });
        const bool unknown = said.contains(core::shownText(unconfirmed));
        const bool onScreen = form->sale().lineCount() > 0;
        std::string outcome;
        if (notAgain) {
            outcome = "again";
        } else if (storedTold || !onScreen) {
            ++told;
            pending = false;
            outcome = storedTold ? "stored-told" : "stored";
        } else if (unknown) {
            pending = true;
            outcome = "unknown";
        } else {
            outcome = "failed";
        }
        rounds.note(outcome);
        const auto bills = store.column("SELECT tradeno FROM outp ORDER BY tradeno");
        const std::size_t n = bills.size();
        SCOPED_TRACE("round " + std::to_string(round) + " (" + outcome +
                     "): " + said.join(u'/').toStdString());
        ASSERT_EQ(bills, numbersInARow("A", n)) << "each bill once, the numbers without a gap";
        if (pending) {
            ASSERT_TRUE(n == std::size_t(told) || n == std::size_t(told) + 1) << n << "/" << told;
        } else {
            ASSERT_EQ(n, std::size_t(told)) << "the store holds what the screen told";
        }
        // A sale told stored has left the screen, but for its own message's set-up failure.
        if (outcome == "stored") {
            ASSERT_EQ(form->sale().lineCount(), 0);
        }
        const auto count = std::to_string(n);
        ASSERT_EQ(store.column("SELECT count(*) FROM opitem"),
                  std::vector<std::string>{std::to_string(n * kLines)});
        ASSERT_EQ(store.column("SELECT CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods"),
                  std::vector<std::string>{std::to_string(1000 - int(n) * kLines)})
            << "stock moved once per stored bill";
        ASSERT_EQ(store.column("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast"),
                  std::vector<std::string>{std::to_string(2 * kLines * int(n))})
            << "points moved once per stored bill";
        ASSERT_EQ(at(store.column("SELECT outseqno FROM seqno")), n ? bills.back() : "");
        // Two invoice numbers on every stored bill, handed out in a row from the first.
        std::vector<QString> numbers;
        for (const std::string& rem : store.column("SELECT rem FROM outp")) {
            const QStringList parts = QString::fromStdString(rem).split(u'/', Qt::SkipEmptyParts);
            ASSERT_EQ(parts.size(), 2) << rem;
            numbers.insert(numbers.end(), parts.begin(), parts.end());
        }
        std::sort(numbers.begin(), numbers.end());
        for (std::size_t i = 0; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], QStringLiteral("AB%1").arg(i + 1, 8, 10, QChar(u'0')));
        ASSERT_EQ(at(store.column("SELECT nowcount3 FROM recpseq")),
                  numbers.empty() ? "00000000" : numbers.back().mid(2).toStdString());
    };

    for (int round = 0; round < kRounds; ++round) {
        // A sale left on the screen is checked out again, as the cashier would.
        if (form->sale().lineCount() == 0) {
            for (int i = 0; i < kLines; ++i)
                QTest::mouseClick(form->tile(1)->touchArea(), Qt::LeftButton);
            form->header().setValue("vipno", std::string("V1"));
        }
        armAt = std::bernoulli_distribution(0.5)(random) ? sale::SaveStep::BillNumber
                                                         : sale::SaveStep::PrepaidChange;
        rounds.round(checkout);
        ASSERT_NO_FATAL_FAILURE(judge(round)) << rounds.outcomes();
    }
    ASSERT_FALSE(rounds.failedRestart()) << rounds.log();
    // With the server up, what is left on the screen is looked up or stored, once.
    ledger::setCommitLookupWait(std::chrono::seconds(30));
    for (int tries = 0; form->sale().lineCount() > 0 && tries < 3; ++tries) {
        checkout();
        ASSERT_NO_FATAL_FAILURE(judge(kRounds + tries)) << rounds.outcomes();
    }
    EXPECT_EQ(form->sale().lineCount(), 0);
    EXPECT_FALSE(pending);
    sale::setSaveStepObserver({});
    form.reset();
    sale::setCounterClock({});
    RecordProperty("outcomes", rounds.outcomes());
    std::cout << "outcomes: " << rounds.outcomes() << "\n";
}

} // namespace
} // namespace memberpos::test
