// Class check-ins at the kiosk (扣點) and at the counter (the check-in window), through
// their widgets, while the shared store's server crashes and starts again at a random
// moment of each save (the commit and the steps after it included). After every round each
// bill is stored once or not at all, the screen says what the store holds (a check-in
// told done is there; one told failed is not, unless it was told as not known yet, and
// then the next try looks it up), the card's points and the stock moved once per stored
// bill, and the bill numbers run without a gap.
#include "app/settings_positions.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "courses/csfront.h"
#include "courses/csmonitor.h"
#include "courses/messages.h"
#include "courses/register.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "invoice/settings_positions.h"
#include "ledger/messages.h"
#include "ledger/settings_positions.h"
#include "masters/register.h"
#include "sale/sale_save.h"
#include "sale/salerules.h"
#include "sale/settings_positions.h"
#include "support/box_text.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/goods_fixture.h"
#include "support/restart_rounds.h"
#include "users/register.h"

#include <QPushButton>
#include <QTableWidget>

#include <iostream>

namespace memberpos::test {
namespace {

namespace marks = core::marks;
namespace cmsg = courses::msg;

constexpr int kRounds = 40;

void set(core::MarkPos at, const char* v)
{
    core::setMark(at, QString::fromUtf8(v));
}

// What one check-in told: done (a bill stored), failed, or not known yet.
enum class Told { Done, Failed, Unknown };

struct Desk {
    const char* name;
    // One check-in of card V1 to the lesson of 10:00, as the member or the cashier makes it;
    // what it told, the boxes it showed in `said`.
    std::function<Told(QStringList& said)> checkIn;
};

class AttendRestarts : public ::testing::Test, protected FormDriver {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            masters::registerMastersForms();
            courses::registerCoursesForms();
            users::registerUsersForms();
            return true;
        }();
        (void)registered;
    }
    void TearDown() override
    {
        stopDrivingForms();
        sale::setSaveStepObserver({});
        sale::setCounterClock({});
    }

    // The store of a shop with a lesson of five points at 10:00 today and card V1.
    void prepare(db::Connection& c)
    {
        auto& g = core::globals();
        g._xtoday = QDate(2024, 5, 6);
        g._xtodayudf = QDate();
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
        set(marks::qty_decimals, "0");
        set(marks::no_save_continue_prompt, "1");
        sale::setCounterClock([] { return QDateTime(QDate(2024, 5, 6), QTime(10, 0)); });
        database::ensureSysTables(c);
        addGoods(c, {.goodno = "C01", .goodname = "瑜珈", .pointqty = "5", .ckindno = "A"});
        c.exec("UPDATE goods SET quantity = 1000, scost = 45, cost = 40");
        c.exec("INSERT INTO ctm (ctmno, ctmname, photo01) VALUES ('M1', '王小明', '')");
        c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, vipkind) VALUES "
               "('V1', 'M1', 1000, 'G')");
        c.exec("INSERT INTO sales (salesno, salesname) VALUES ('T01', '王老師')");
        c.exec("INSERT INTO schclass (tradeno, skind, imaxno) VALUES ('S1', 'A', 0)");
        c.exec("INSERT INTO schclassi (tradeno, line_no, pkno, datadate, btime, etime, goodno, "
               "salesno, croom) VALUES ('S1', 1, 1, '2024-05-06', '1000', '1100', 'C01', 'T01', "
               "'R1')");
    }
    QStringList said()
    {
        QStringList out;
        for (std::size_t i = seen_; i < msgs->shown().size(); ++i)
            out << msgs->shown()[i].text;
        seen_ = msgs->shown().size();
        return out;
    }
    // What the boxes of a check-in told.
    static Told toldBy(const QStringList& boxes, bool done)
    {
        if (boxes.contains(core::shownText(QString::fromUtf8(ledger::SaveUnconfirmed({}).what()))))
            return Told::Unknown;
        return done ? Told::Done : Told::Failed;
    }

    core::ScopedScriptedMessages msgs;
    std::size_t seen_ = 0;
};

TEST_F(AttendRestarts, EveryCheckInIsStoredOnceOrNotAtAllAndTheScreenSaysWhich)
{
    std::unique_ptr<courses::Csmonitor> kiosk;
    std::unique_ptr<courses::Csfront> window;
    bool popup = false;
    bool again = false; // the last answer was not known yet: the same bill is tried again
    const Desk desks[] = {
        {"the kiosk",
         [&](QStringList& boxes) {
             if (!kiosk) {
                 kiosk = std::make_unique<courses::Csmonitor>(nullptr, QVariantList{0, 0});
                 EXPECT_TRUE(showAndActivate(*kiosk));
             }
             popup = false;
             if (!again) {
                 QTest::mouseClick(kiosk->cardBox, Qt::LeftButton);
                 kiosk->cardBox->clear();
                 typeInto(kiosk->cardBox, QStringLiteral("V1"));
                 QTest::keyClick(kiosk->cardBox, Qt::Key_Return);
                 QApplication::processEvents();
                 if (auto* b = qobject_cast<QPushButton*>(kiosk->lessonList->cellWidget(0, 0)))
                     click(b);
             }
             click(kiosk->deductButton);
             boxes = said();
             // The points popup opens for a stored bill alone, or the kiosk says that the
             // bill is stored and what after it failed.
             const QString storedText = boxText(cmsg::courseStoredStepFailed);
             const bool storedTold = std::any_of(boxes.begin(), boxes.end(), [&](const QString& b) {
                 return b.startsWith(storedText.section(u'%', 0, 0)) &&
                        b.contains(storedText.section(u'%', 1, 1).mid(1));
             });
             return toldBy(boxes, popup || storedTold);
         }},
        {"the counter's check-in",
         [&](QStringList& boxes) {
             if (!again || !window || !window->isVisible()) {
                 window = std::make_unique<courses::Csfront>(nullptr,
                                                             QVariantList{QStringLiteral("V1")});
                 EXPECT_TRUE(showAndActivate(*window));
                 window->dateBox->setFocus();
                 window->dateBox->selectAll();
                 typeInto(window->dateBox, QStringLiteral("2024-05-06"));
                 click(window->searchButton);
             }
             click(window->okButton);
             boxes = said();
             return toldBy(boxes, boxes.contains(boxText(cmsg::courseDone)));
         }},
    };
    for (const Desk& desk : desks) {
        SCOPED_TRACE(desk.name);
        RestartRounds rounds("atr", {database::stDatabase(), database::mpDatabase()});
        MEMBERPOS_REQUIRE_RESTART_ROUNDS(rounds);
        TestStore& store = rounds.store();
        prepare(store.conn[0]);
        drivers.clear();
        drivers["dispretp"] = [&](framework::Stdforms& s) {
            popup = true;
            s.reject();
        };
        driveOpenedForms(drivers, DriveOptions{.rejectLeftOpen = true, .opened = &opened});
        std::mt19937 random(rounds.seed());
        sale::SaveStep armAt = sale::SaveStep::BillNumber;
        sale::setSaveStepObserver([&](sale::SaveStep step) {
            if (step == armAt)
                rounds.arm(int(step));
        });
        int told = 0;
        bool pending = false;
        const auto judge = [&](int round, Told answer, const QStringList& boxes) {
            const char* names[] = {"done", "failed", "unknown"};
            rounds.note(names[int(answer)]);
            if (answer == Told::Done) {
                ++told;
                pending = false;
            } else if (answer == Told::Unknown) {
                pending = true;
            }
            SCOPED_TRACE("round " + std::to_string(round) + ": " + boxes.join(u'/').toStdString());
            const auto bills = store.column("SELECT tradeno FROM outp ORDER BY tradeno");
            const std::size_t n = bills.size();
            ASSERT_EQ(bills, numbersInARow("A", n)) << "each bill once, the numbers without a gap";
            if (pending) {
                ASSERT_TRUE(n == std::size_t(told) || n == std::size_t(told) + 1) << n;
            } else {
                ASSERT_EQ(n, std::size_t(told)) << "the store holds what the screen told";
            }
            ASSERT_EQ(store.column("SELECT count(*) FROM opitem"),
                      std::vector<std::string>{std::to_string(n)});
            ASSERT_EQ(store.column("SELECT CAST(CAST(pointqty AS INTEGER) AS TEXT) FROM vipcnast"),
                      std::vector<std::string>{std::to_string(1000 - 5 * int(n))})
                << "points moved once per stored bill";
            ASSERT_EQ(store.column("SELECT CAST(CAST(quantity AS INTEGER) AS TEXT) FROM goods"),
                      std::vector<std::string>{std::to_string(1000 - int(n))})
                << "stock moved once per stored bill";
        };
        for (int round = 0; round < kRounds; ++round) {
            armAt = std::bernoulli_distribution(0.5)(random) ? sale::SaveStep::BillNumber
                                                             : sale::SaveStep::PrepaidChange;
            Told answer = Told::Failed;
            QStringList boxes;
            rounds.round([&] { answer = desk.checkIn(boxes); });
            again = answer == Told::Unknown;
            ASSERT_NO_FATAL_FAILURE(judge(round, answer, boxes)) << rounds.outcomes();
        }
        ASSERT_FALSE(rounds.failedRestart()) << rounds.log();
        // With the server up, a check-in not known yet is looked up by the next one.
        sale::setSaveStepObserver({});
        ledger::setCommitLookupWait(std::chrono::seconds(30));
        QStringList boxes;
        const Told last = desk.checkIn(boxes);
        again = false;
        ASSERT_NO_FATAL_FAILURE(judge(kRounds, last, boxes)) << rounds.outcomes();
        EXPECT_EQ(last, Told::Done);
        EXPECT_FALSE(pending) << "a save not known yet was looked up";
        kiosk.reset();
        window.reset();
        stopDrivingForms();
        std::cout << desk.name << " outcomes: " << rounds.outcomes() << "\n";
    }
}

} // namespace
} // namespace memberpos::test
