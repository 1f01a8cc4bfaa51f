// Instalment settlements confirmed through the window's widgets while the shared store's
// server crashes and starts again at a random moment of each confirm (its commit
// included). After every round each plan's period is settled once or not at all, the
// window says what the store holds (a settlement told done is there, one told failed is
// not; one told as not known yet is looked up by the next confirm, which never calls its
// own periods settled elsewhere), and no period of another plan moved.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "input/touchwidgets.h"
#include "instalments/lookoutinstpay.h"
#include "instalments/messages.h"
#include "instalments/settings_positions.h"
#include "ledger/savecheck.h"
#include "support/box_text.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/restart_rounds.h"

#include <QPushButton>
#include <QTableWidget>

#include <iostream>
#include <set>

namespace memberpos::test {
namespace {

namespace imsg = instalments::msg;

constexpr int kRounds = 40;

std::string plan(int n)
{
    return QStringLiteral("8%1").arg(n, 5, 10, QChar(u'0')).toStdString();
}

class SettlementRestarts : public ::testing::Test, protected FormDriver {
protected:
    QStringList said()
    {
        QStringList out;
        for (std::size_t i = seen_; i < msgs->shown().size(); ++i)
            out << msgs->shown()[i].text;
        seen_ = msgs->shown().size();
        return out;
    }
    core::ScopedScriptedMessages msgs;
    std::size_t seen_ = 0;
};

TEST_F(SettlementRestarts, EverySettlementIsStoredOnceOrNotAtAllAndTheWindowSaysWhich)
{
    RestartRounds rounds("isr", {database::stDatabase(), database::mpDatabase()});
    MEMBERPOS_REQUIRE_RESTART_ROUNDS(rounds);
    TestStore& store = rounds.store();
    db::Connection& c = rounds.connection();
    database::ensureSysTables(c);
    core::globals()._xtoday = QDate(2024, 5, 20);
    core::setMark(core::marks::amount_decimals, QStringLiteral("0"));
    c.exec("INSERT INTO goods (goodno, goodname) VALUES ('G1', '跑步機')");
    // One unpaid period of a plan of its own for each round, and a period of another plan
    // that no round marks.
    for (int n = 0; n <= kRounds; ++n)
        c.exec("INSERT INTO instpitem (tradeno, tradedate, month, goodno, ctmno, pkno, amount, "
               "paymark, paydate) VALUES (?, '2024-05-20', '01', 'G1', 'C1', 1, 300, 0, '')",
               {plan(n)});
    // The window's list, as the day panel fills it.
    c.exec("CREATE TABLE instwork (tradeno VARCHAR(10), tradedate VARCHAR(10), month "
           "VARCHAR(3), goodno VARCHAR(20), amount NUMERIC(14, 4), rem VARCHAR(100), pkno "
           "INTEGER)");

    const QString done = boxText(imsg::settleDone);
    const QString unknown = core::shownText(QString::fromUtf8(ledger::SaveUnconfirmed({}).what()));
    const QString failedText = boxText(imsg::settleFailed).section(u'%', 0, 0);
    enum class Told { Done, Failed, Unknown };
    std::set<std::string> settled;      // told done
    std::optional<std::string> pending; // told as not known yet
    std::unique_ptr<instalments::Lookoutinstpay> window;
    int next = 0; // the plan of the next new window

    const auto confirm = [&](QStringList& boxes) {
        click(window->okImage);
        boxes = said();
        if (boxes == QStringList{done})
            return Told::Done;
        if (boxes == QStringList{unknown})
            return Told::Unknown;
        EXPECT_EQ(boxes.size(), 1) << boxes.join(u'/').toStdString();
        EXPECT_TRUE(!boxes.isEmpty() && boxes.front().startsWith(failedText))
            << "neither done, failed nor unknown: " << boxes.join(u'/').toStdString();
        return Told::Failed;
    };
    const auto judge = [&](int round, const std::string& p, Told answer, const QStringList& boxes) {
        const char* names[] = {"done", "failed", "unknown"};
        rounds.note(names[int(answer)]);
        SCOPED_TRACE("round " + std::to_string(round) + " " + p + ": " +
                     boxes.join(u'/').toStdString());
        if (answer == Told::Done) {
            settled.insert(p);
            pending.reset();
        } else if (answer == Told::Unknown) {
            pending = p;
        } else {
            pending.reset();
        }
        ASSERT_EQ(window->isVisible(), answer != Told::Done)
            << "the window closes once its settlement is told done";
        const auto paid = store.column("SELECT tradeno || ':' || paydate FROM instpitem WHERE "
                                       "paymark = 1 ORDER BY tradeno");
        std::vector<std::string> told;
        for (const std::string& s : settled)
            told.push_back(s + ":2024-05-20");
        if (pending && paid.size() == told.size() + 1) {
            told.push_back(*pending + ":2024-05-20");
            std::sort(told.begin(), told.end());
        }
        ASSERT_EQ(paid, told) << "the store holds what the window told";
    };

    for (int round = 0; round < kRounds; ++round) {
        if (!pending) {
            // A new window over the next plan, its period marked.
            window.reset();
            c.exec("DELETE FROM instwork");
            c.exec("INSERT INTO instwork (tradeno, tradedate, month, goodno, amount, rem, "
                   "pkno) SELECT tradeno, tradedate, month, goodno, amount, rem, pkno FROM "
                   "instpitem WHERE tradeno = ?",
                   {plan(next)});
            ++next;
            window = std::make_unique<instalments::Lookoutinstpay>(
                nullptr, QVariantList{QStringLiteral("instwork")});
            ASSERT_TRUE(showAndActivate(*window));
            ASSERT_EQ(window->grid->rowCount(), 1);
            click(window->selectButton(0));
        }
        const std::string p = pending ? *pending : plan(next - 1);
        Told answer = Told::Failed;
        QStringList boxes;
        // Restarts armed as the confirm begins, and launched just before it.
        if (round % 2) {
            rounds.roundLaunchedFirst([&] {
                answer = confirm(boxes);
                return answer == Told::Done;
            });
        } else {
            rounds.round([&] {
                rounds.arm();
                answer = confirm(boxes);
            });
        }
        ASSERT_NO_FATAL_FAILURE(judge(round, p, answer, boxes)) << rounds.outcomes();
    }
    ASSERT_FALSE(rounds.failedRestart()) << rounds.log();
    // With the server up, a settlement not known yet is looked up by the next confirm.
    if (pending) {
        ledger::setCommitLookupWait(std::chrono::seconds(30));
        QStringList boxes;
        const std::string p = *pending;
        const Told last = confirm(boxes);
        ASSERT_NO_FATAL_FAILURE(judge(kRounds, p, last, boxes)) << rounds.outcomes();
        EXPECT_EQ(last, Told::Done);
    }
    EXPECT_EQ(store.column("SELECT paymark FROM instpitem WHERE tradeno = '" + plan(kRounds) + "'"),
              std::vector<std::string>{"0"})
        << "a period no round marked";
    window.reset();
    std::cout << "outcomes: " << rounds.outcomes() << "\n";
}

} // namespace
} // namespace memberpos::test
