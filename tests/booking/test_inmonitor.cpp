// The door monitor through its widgets on both engines, with a set clock: the controller's
// folder in the working folder (requests dropped as real files, the answers read back),
// the typed card field and its messages, the trace rows in the operation log, the mode
// setting, the close by 9/177 both ways and the screenshots of both modes.
#include "booking/settings_positions.h"
#include "gate_fixture.h"

#include "booking/inmonitor.h"
#include "booking/messages.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/screenshots.h"
#include "framework/sidepanels.h"
#include "input/touchwidgets.h"
#include "ledger/settings_positions.h"
#include "platform/device/doorcontroller.h"
#include "points/desk.h"
#include "points/desk_messages.h"
#include "points/register.h"
#include "sale/afterprint_receipt.h"
#include "support/balance_race.h"
#include "support/forms.h"
#include "support/workers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using booking::Inmonitor;
namespace marks = core::marks;
namespace bmsg = booking::msg;

namespace {

class Monitor : public GateFixture {
public:
    void SetUp() override
    {
        GateFixture::SetUp();
        if (IsSkipped())
            return;
        now = QDateTime(QDate(2024, 5, 20), QTime(10, 0));
        booking::setGateClock([this] { return now; });
        folder = QDir(store->work.path()).filePath(QStringLiteral("gate"));
        QDir().mkpath(folder);
        core::setMark(marks::gate_folder, QStringLiteral("gate"));
        core::setMark(marks::gate_receive_secs, QStringLiteral("0.05 "));
        core::setMark(marks::gate_receive_manual, QStringLiteral("0"));
        core::setMark(marks::gate_back_to_counter, QStringLiteral("1"));
        addMember("M9", "門禁會員", "jpg/m9.jpg");
        addCard("775", "M9", "TIME", 300);
        addCard("TX77", "M9", "VISIT", 100);
    }
    void TearDown() override
    {
        booking::setGateClock({});
        GateFixture::TearDown();
    }
    std::unique_ptr<Inmonitor> open(QWidget* parent = nullptr)
    {
        auto f = std::make_unique<Inmonitor>(parent, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    void drop(const QString& name)
    {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("swipe");
    }
    QStringList files() const
    {
        QStringList l = QDir(folder).entryList(QDir::Files, QDir::Name);
        return l;
    }
    // Waits for `n` more folder ticks of the monitor.
    static void ticks(Inmonitor& f, int n)
    {
        const int until = f.ticksDone() + n;
        QTRY_VERIFY_WITH_TIMEOUT(f.ticksDone() >= until, 30000);
    }
    QStringList shown()
    {
        QStringList out;
        for (const auto& m : msgs->shown())
            out << m.text;
        return out;
    }

    QDateTime now;
    QString folder;
    core::ScopedScriptedMessages msgs;
};

TEST_P(Monitor, FolderRequestsOneATickAnsweredByName)
{
    auto f = open();
    EXPECT_FALSE(f->card->isEnabled());
    EXPECT_FALSE(f->focusButton->isVisible());
    EXPECT_TRUE(f->poll->isActive());
    EXPECT_EQ(f->poll->interval(), 50);

    // Answers and a six-character request are never taken.
    drop(QStringLiteral("A1.TXT"));
    drop(QStringLiteral("B0.TXT"));
    drop(QStringLiteral("A5.TXT"));
    ticks(*f, 2);
    EXPECT_EQ(files(), (QStringList{"A1.TXT", "A5.TXT", "B0.TXT"}));
    EXPECT_EQ(visits(), "");
    for (const char* n : {"A1.TXT", "B0.TXT", "A5.TXT"})
        QFile::remove(QDir(folder).filePath(QLatin1String(n)));

    // An entry in lower case: card 775, the door opens forward.
    drop(QStringLiteral("a775.txt"));
    ticks(*f, 1);
    EXPECT_EQ(files(), QStringList{"A1.TXT"});
    EXPECT_EQ(f->card->text(), "775");
    EXPECT_EQ(f->ctmno->text(), "M9");
    EXPECT_EQ(f->ctmname->text(), "門禁會員");
    EXPECT_EQ(f->entryTime->text(), "10:00");
    EXPECT_EQ(f->requestName->text(), "A775.TXT");
    EXPECT_EQ(f->doorStatus->text(), core::text(bmsg::forward));
    EXPECT_EQ(f->cardSource->text(), "開卡資料");
    EXPECT_EQ(f->photo->path(), "jpg/m9.jpg");

    // An entry and an exit of one card waiting together: one per tick, in the order the
    // folder lists them. The exit (a letter other than A) is charged either way.
    QFile::remove(QDir(folder).filePath(QStringLiteral("A1.TXT")));
    now = now.addSecs(30 * 60);
    drop(QStringLiteral("A775.TXT"));
    drop(QStringLiteral("C775.TXT"));
    ticks(*f, 1);
    EXPECT_EQ(files().size(), 2) << files().join(u',').toStdString();
    ticks(*f, 1);
    const QStringList answers = files();
    ASSERT_EQ(answers.size(), 2) << answers.join(u',').toStdString();
    EXPECT_TRUE(answers.at(0).startsWith(u'A'));
    EXPECT_EQ(answers.at(1), "B1.TXT");
    EXPECT_EQ(notes(), "D00001|2024-05-20|775|M9|-25|||||0");
    EXPECT_EQ(rows("SELECT vipno, pointqty FROM vipcnast WHERE vipno = '775'"), "775|275");

    // A card number with the letters T and X; then a card nobody has: fields cleared.
    for (const QString& a : answers)
        QFile::remove(QDir(folder).filePath(a));
    drop(QStringLiteral("ATX77.TXT"));
    ticks(*f, 1);
    EXPECT_EQ(f->card->text(), "TX77");
    EXPECT_EQ(f->charge->text(), "10");
    drop(QStringLiteral("ANOBODY.TXT"));
    ticks(*f, 1);
    EXPECT_EQ(files(), (QStringList{"A0.TXT", "A1.TXT"}));
    EXPECT_EQ(f->card->text(), "");
    EXPECT_EQ(f->ctmno->text(), "");
    EXPECT_EQ(f->requestName->text(), "");
    EXPECT_EQ(f->photo->path(), "");
    EXPECT_TRUE(msgs->empty()) << "the automatic mode shows no box for a refusal";
    EXPECT_EQ(rows("SELECT count(*) FROM gatereq"), "0");
}

// A request whose event committed before the program stopped is answered from its record
// and removed, with no second event; a new swipe of the same card is a new event.
TEST_P(Monitor, ARequestRecordedBeforeIsAnsweredFromItsRecord)
{
    drop(QStringLiteral("ATX77.TXT"));
    const QString id = device::fileIdentity(QDir(folder).filePath(QStringLiteral("ATX77.TXT")));
    ASSERT_FALSE(id.isEmpty());
    store->conn->exec("INSERT INTO gatereq (reqname, fileid, answer) VALUES (?, ?, '1')",
                      {std::string("ATX77.TXT"), id.toStdString()});
    auto f = open();
    ticks(*f, 1);
    EXPECT_EQ(files(), QStringList{"A1.TXT"});
    EXPECT_EQ(visits(), "") << "no second event";
    EXPECT_EQ(rows("SELECT count(*) FROM gatereq"), "0");
    drop(QStringLiteral("ATX77.TXT"));
    ticks(*f, 1);
    EXPECT_EQ(rows("SELECT vipno, mtime FROM mindata"), "TX77|10:00");
}

// A folder that is not there and an answer that cannot be written: the status line and
// the operation log say so, no box; the request stays and is taken when it can be.
TEST_P(Monitor, FolderFailuresShowInTheStatusLineAndAreTriedAgain)
{
    core::setMark(marks::oplog_on, QStringLiteral("1"));
    core::setMark(marks::gate_folder, QStringLiteral("nofolder"));
    auto f = open();
    ticks(*f, 2);
    EXPECT_TRUE(f->statusLine->text().contains(QStringLiteral("nofolder")))
        << f->statusLine->text().toStdString();
    EXPECT_TRUE(msgs->empty());
    EXPECT_NE(rows("SELECT count(*) FROM syskvlog WHERE cmdname = 'gate'"), "0");

    // The answer's name taken by a folder: the request is handled and removed, its answer
    // waits and is written once it can be, before any other request is taken.
    core::setMark(marks::gate_folder, QStringLiteral("gate"));
    QDir(folder).mkdir(QStringLiteral("A1.TXT"));
    drop(QStringLiteral("ATX77.TXT"));
    ticks(*f, 1);
    drop(QStringLiteral("A775.TXT"));
    ticks(*f, 2);
    EXPECT_FALSE(f->statusLine->text().isEmpty());
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(files(), QStringList{"A775.TXT"}) << "the next request waits for the answer";
    QDir(folder).rmdir(QStringLiteral("A1.TXT"));
    ticks(*f, 2);
    EXPECT_EQ(files(), QStringList{"A1.TXT"});
    EXPECT_EQ(f->statusLine->text(), "");
    EXPECT_EQ(notes(), "D00001|2024-05-20|TX77|M9|-10|||||0") << "charged once";
    EXPECT_EQ(rows("SELECT count(*) FROM mindata"), "2");
}

TEST_P(Monitor, NoFolderSetIsSaidAtEveryTick)
{
    core::setMark(marks::gate_folder, QString());
    auto f = open();
    ticks(*f, 2);
    ASSERT_GE(shown().size(), 2);
    EXPECT_EQ(shown().last(), boxText(bmsg::noFolder));
}

TEST_P(Monitor, TypedModeNeverPollsAndSaysWhyACardIsRefused)
{
    core::setMark(marks::gate_receive_manual, QStringLiteral("1"));
    core::setMark(marks::oplog_on, QStringLiteral("1"));
    addCard("POOR", "M9", "TIME", 2);
    drop(QStringLiteral("A775.TXT"));
    auto f = open();
    EXPECT_FALSE(f->poll->isActive()) << "8/132 is set, yet typed mode never polls";
    EXPECT_TRUE(f->card->isEnabled());
    EXPECT_TRUE(f->focusButton->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(f->card->hasFocus(), 5000);

    // The first typing of a timed card is its entry, the second its exit with the charge.
    typeText(f->card, QStringLiteral("775"));
    QTest::keyClick(f->card, Qt::Key_Return);
    EXPECT_EQ(f->ctmname->text(), "門禁會員");
    EXPECT_EQ(f->entryTime->text(), "10:00");
    EXPECT_EQ(f->card->text(), "") << "ready for the next card";
    now = now.addSecs(40 * 60);
    typeInto(f->card, QStringLiteral("775"));
    QTest::keyClick(f->card, Qt::Key_Return);
    EXPECT_EQ(f->charge->text(), "35");
    EXPECT_EQ(f->balance->text(), "265");
    EXPECT_EQ(f->exitTime->text(), "10:40");
    EXPECT_EQ(rows("SELECT count(*) FROM syskvlog WHERE cmdname = 'Text1' AND tradeno = '775'"),
              "7");
    EXPECT_TRUE(msgs->empty());

    // A card nobody has: said, the member shown before stays, the field is empty.
    typeInto(f->card, QStringLiteral("NOBODY"));
    QTest::keyClick(f->card, Qt::Key_Return);
    EXPECT_EQ(shown().last(), boxText(bmsg::noSuchCard));
    EXPECT_EQ(f->ctmname->text(), "門禁會員");
    EXPECT_EQ(f->card->text(), "");

    // Refused after the card was found: cleared, with the reason.
    typeInto(f->card, QStringLiteral("POOR"));
    QTest::keyClick(f->card, Qt::Key_Return);
    EXPECT_EQ(shown().last(), boxText(bmsg::shortOfPoints));
    EXPECT_EQ(f->ctmname->text(), "");
    EXPECT_EQ(f->balance->text(), "0");
    typeInto(f->card, QStringLiteral("X1"));
    QTest::keyClick(f->card, Qt::Key_Return);
    EXPECT_EQ(shown().last(), boxText(bmsg::kindNotSetUp));

    // Leaving the field by Tab runs the card too; the focus comes back to it.
    typeInto(f->card, QStringLiteral("TX77"));
    QTest::keyClick(f->card, Qt::Key_Tab);
    EXPECT_EQ(f->ctmname->text(), "門禁會員");
    QTRY_VERIFY_WITH_TIMEOUT(f->card->hasFocus(), 5000);
    EXPECT_EQ(files(), QStringList{"A775.TXT"}) << "the folder is not read in typed mode";

    // The clear picture empties every field.
    click(f->clearImage);
    EXPECT_EQ(f->ctmname->text(), "");
    EXPECT_EQ(f->charge->text(), "0");
}

TEST_P(Monitor, ClosingReturnsToTheCallerOrEndsTheCounter)
{
    QWidget main;
    main.resize(1024, 700);
    main.show();
    {
        auto f = open(&main);
        EXPECT_EQ(main.size(), QSize(575, 430));
        core::globals().lcquitmk = QStringLiteral("0");
        click(f->closeImage);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), "0");
        EXPECT_EQ(core::globals().lcquitmk, "1");
        EXPECT_EQ(main.size(), QSize(1024, 700)) << "the size it had when the monitor opened";
    }
    core::setMark(marks::gate_back_to_counter, QStringLiteral("0"));
    {
        auto f = open(&main);
        core::globals().lcquitmk = QStringLiteral("0");
        QTest::keyClick(f.get(), Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible()) << "Escape does not close the door monitor";
        click(f->closeImage);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), "1") << "the day panel ends the counter too";
        EXPECT_EQ(core::globals().lcquitmk, "1");
    }
}

TEST_P(Monitor, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    {
        drop(QStringLiteral("A775.TXT"));
        auto f = open();
        ticks(*f, 1);
        framework::takeShots(f.get(), QStringLiteral("inmonitor"));
        // A refusal, said on the status line.
        drop(QStringLiteral("ANOBODY.TXT"));
        ticks(*f, 1);
        framework::takeShots(f.get(), QStringLiteral("inmonitor-refused"));
    }
    core::setMark(marks::gate_receive_manual, QStringLiteral("1"));
    auto f = open();
    typeText(f->card, QStringLiteral("TX77"));
    QTest::keyClick(f->card, Qt::Key_Return);
    framework::takeShots(f.get(), QStringLiteral("inmonitor-typed"));
}

// The door and the points desk charging the same card at the same moment, its points
// enough for one of them: one charge is stored, the other is refused with its message,
// and the card ends at 0.
constexpr char kDoorRaceVariable[] = "MEMBERPOS_DOOR_RACE";

void doorRaceSettings()
{
    gateSettings();
    for (const auto& [at, v] :
         std::vector<std::pair<core::MarkPos, const char*>>{{marks::gate_folder, "gate"},
                                                            {marks::gate_receive_manual, "1"},
                                                            {marks::oplog_on, "0"},
                                                            {marks::point_item1_shown, "1"},
                                                            {marks::point_item1_goodno, "G1"},
                                                            {marks::member_clear_secs, "000"},
                                                            {marks::login_business_date, "1"}})
        core::setMark(at, QString::fromLatin1(v));
    core::globals()._xtodayudf = QDate(2024, 5, 20);
    core::globals()._xtoday = QDate(2024, 5, 20);
    booking::setGateClock([] { return QDateTime(QDate(2024, 5, 20), QTime(10, 0)); });
}

// Worker 0 is the door monitor, worker 1 the points desk.
TEST(DoorRaceWorker, ChargesWhenReleased)
{
    const QStringList args = balanceRaceArguments(kDoorRaceVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of the door race";
    resetSettings(args[1]);
    doorRaceSettings();
    core::ScopedScriptedMessages msgs;
    openKillWorkerStore(args);
    points::registerPointsForms();
    sale::setReceiptSink([](const report::Document&, const QString&) { return true; });
    const bool door = args[3] == QStringLiteral("0");
    std::unique_ptr<Inmonitor> monitor;
    std::unique_ptr<points::Counter> desk;
    if (door) {
        monitor = std::make_unique<Inmonitor>(nullptr, QVariantList{});
        ASSERT_TRUE(showAndActivate(*monitor));
    } else {
        desk = std::make_unique<points::Counter>(nullptr, QVariantList{});
        ASSERT_TRUE(showAndActivate(*desk));
    }
    std::size_t seen = 0;
    raceAsWorkstation(
        args,
        [&] {
            seen = msgs->shown().size();
            if (desk) {
                typeInto(desk->entry, QStringLiteral("RACE"));
                QTest::keyClick(desk->entry, Qt::Key_Return);
                ASSERT_EQ(desk->cardField->text(), QStringLiteral("RACE"));
            } else {
                typeInto(monitor->card, QStringLiteral("RACE"));
            }
        },
        [&] {
            QStringList out;
            if (door) {
                QTest::keyClick(monitor->card, Qt::Key_Return);
                out << QStringLiteral("door");
            } else {
                click(desk->services[0]);
                out << QStringLiteral("desk");
            }
            for (std::size_t i = seen; i < msgs->shown().size(); ++i)
                out << msgs->shown()[i].text;
            return out.join(u'|');
        });
    sale::setReceiptSink({});
    booking::setGateClock({});
}

TEST_P(Monitor, TheDoorAndTheDeskSpendingACardsLastPointsChargeOnce)
{
    addCard("RACE", "M9", "VISIT", 10);
    store->conn->exec("INSERT INTO goods (goodno, goodname, pointqty, pointtype, quantity) "
                      "VALUES ('G1', '課程', 10, 3, 100000)");
    doorRaceSettings();
    const QString doorShort = boxText(bmsg::shortOfPoints);
    const QString deskShort = boxText(points::msg::deskNoPoints);
    raceRounds(
        *store, kDoorRaceVariable, "DoorRaceWorker.ChargesWhenReleased", 50,
        [&](int) {
            store->conn->exec("DELETE FROM mindata");
            store->conn->exec("UPDATE vipcnast SET pointqty = 10 WHERE vipno = 'RACE'");
        },
        [&](int round, const QStringList& outcomes) {
            const std::string said = outcomes.join(u'/').toStdString();
            EXPECT_EQ(rows("SELECT (SELECT count(*) FROM chgpoint) + (SELECT count(*) FROM outp)"),
                      std::to_string(round + 1))
                << said;
            EXPECT_EQ(rows("SELECT CAST(pointqty AS INTEGER) FROM vipcnast WHERE vipno = 'RACE'"),
                      "0")
                << said;
            ASSERT_EQ(outcomes.size(), 2);
            const bool doorCharged = outcomes[0] == QStringLiteral("door");
            EXPECT_EQ(outcomes[0].toStdString(),
                      doorCharged ? "door" : ("door|" + doorShort).toStdString());
            EXPECT_EQ(outcomes[1].toStdString(),
                      doorCharged ? ("desk|" + deskShort).toStdString() : "desk");
        });
}

MEMBERPOS_BOTH_ENGINES(Monitor);

} // namespace
