// Cards opened through the card opening form as it stores them (no validity dates unless
// typed, a blank kind unless typed), then swiped at the door monitor on both engines: the
// answer the controller gets and what the monitor shows, in automatic and typed mode. A
// shop that charges the per-visit and the timed kinds and leaves the entry-is-exit kind
// blank.
#include "booking/inmonitor.h"
#include "booking/messages.h"
#include "booking/settings_positions.h"
#include "database/sys_tables.h"
#include "framework/lookupfields.h"
#include "framework/simplecontrols.h"
#include "gate_fixture.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "support/card_fixture.h"
#include "support/forms.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace memberpos;
using namespace memberpos::test;
using booking::Inmonitor;
namespace marks = core::marks;
namespace bmsg = booking::msg;

namespace {

QString refused(const char* card, const core::Message& why)
{
    return core::text(bmsg::doorRefused).arg(QString::fromLatin1(card), boxText(why));
}

struct OpenedCard {
    const char* vipno;
    const char* kind; // typed into 開卡類別; "" leaves it blank
    const char* from; // typed into 有效起日; "" leaves it blank
    const char* to;   // 有效止日
    int topUp;        // points given after the opening
};

const OpenedCard kCards[] = {
    {"OPEN1", "VISIT", "", "", 100},                     // as the opening leaves a card
    {"BLANK1", "", "", "", 0},                           // no kind either
    {"OLD1", "VISIT", "2023-01-01", "2023-12-31", 100},  // expired
    {"GOOD1", "VISIT", "2024-01-01", "2024-12-31", 100}, // valid through the year
    {"SOON1", "VISIT", "2024-06-01", "", 100},           // not valid yet
    {"ODD1", "GOLD", "", "", 100},                       // a kind the door does not know
    {"POOR1", "VISIT", "", "", 5},                       // below the per-visit charge
};

struct Swipe {
    const char* card;
    const char* answer;                 // the answer file the controller finds
    const char* name;                   // 會員名稱 shown
    const char* charge;                 // 本次扣點 shown
    const char* exitTime;               // 出場時間 shown
    const core::Message* why = nullptr; // refused: its reason
    // The status line: the card and its reason when refused, else empty.
    QString status() const { return why ? refused(card, *why) : QString(); }
};

class DoorCards : public CardFixture {
public:
    void SetUp() override
    {
        CardFixture::SetUp();
        if (IsSkipped())
            return;
        database::ensureSysTables(*store->conn);
        gateSettings();
        core::setMark(marks::visit_exit_class, QString()); // 入場即出場 left blank
        now = QDateTime(QDate(2024, 5, 20), QTime(10, 0));
        booking::setGateClock([this] { return now; });
        folder = QDir(store->work.path()).filePath(QStringLiteral("gate"));
        QDir().mkpath(folder);
        core::setMark(marks::gate_folder, QStringLiteral("gate"));
        core::setMark(marks::gate_receive_secs, QStringLiteral("0.05 "));
        core::setMark(marks::gate_back_to_counter, QStringLiteral("1"));
        addMember("M1", "開卡會員");
        openCards();
    }
    void TearDown() override
    {
        booking::setGateClock({});
        CardFixture::TearDown();
    }

    // Every card of the table opened through 開卡作業's widgets for member M1.
    void openCards()
    {
        members::Vipcnast f(nullptr, {});
        ASSERT_TRUE(showAndActivate(f));
        for (const OpenedCard& c : kCards) {
            click(f.toolbar1->newbtn);
            typeAndEnter(f.vipno->text1(), QString::fromLatin1(c.vipno));
            typeAndEnter(f.ctmno->text1(), QStringLiteral("M1"));
            if (*c.kind)
                typeInto(f.vipkind->text1(), QString::fromLatin1(c.kind));
            if (*c.from)
                typeInto(f.batvdate->text1(), QString::fromLatin1(c.from));
            if (*c.to)
                typeInto(f.eatvdate->text1(), QString::fromLatin1(c.to));
            click(f.toolbar1->savebtn);
            ASSERT_EQ(f.pcondflag(), framework::kBrowsing) << c.vipno;
            store->conn->exec("UPDATE vipcnast SET pointqty = ? WHERE vipno = ?",
                              {std::int64_t{c.topUp}, std::string(c.vipno)});
        }
        opening = msgs->shown().size();
    }

    std::unique_ptr<Inmonitor> openMonitor()
    {
        auto f = std::make_unique<Inmonitor>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    QStringList answers() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    void clearAnswers() const
    {
        for (const QString& a : answers())
            QFile::remove(QDir(folder).filePath(a));
    }

    QDateTime now;
    QString folder;
    size_t opening = 0; // the boxes the opening showed
};

// The swipes of the table, each an entry at 10:00.
std::vector<Swipe> swipes()
{
    return {
        {"OPEN1", "A1.TXT", "開卡會員", "10", ""},
        {"BLANK1", "A1.TXT", "開卡會員", "0", "10:00"}, // the entry-is-exit kind: free
        {"OLD1", "A0.TXT", "", "0", "", &bmsg::noSuchCard},
        {"GOOD1", "A1.TXT", "開卡會員", "10", ""},
        {"SOON1", "A0.TXT", "", "0", "", &bmsg::noSuchCard},
        {"ODD1", "A0.TXT", "", "0", "", &bmsg::kindNotSetUp},
        {"POOR1", "A0.TXT", "", "0", "", &bmsg::shortOfPoints},
    };
}

TEST_P(DoorCards, TheOpeningStoresNoDatesAndNoKindUnlessTyped)
{
    EXPECT_EQ(rows("SELECT vipno, batvdate, eatvdate, vipkind FROM vipcnast WHERE vipno IN "
                   "('OPEN1', 'BLANK1') ORDER BY vipno"),
              "BLANK1|||;OPEN1|||VISIT");
}

TEST_P(DoorCards, ControllerRequestsAreAnsweredAndEveryRefusalIsSaid)
{
    core::setMark(marks::gate_receive_manual, QStringLiteral("0"));
    auto f = openMonitor();
    for (const Swipe& s : swipes()) {
        SCOPED_TRACE(s.card);
        clearAnswers();
        QFile request(QDir(folder).filePath(QStringLiteral("A%1.TXT").arg(s.card)));
        ASSERT_TRUE(request.open(QIODevice::WriteOnly));
        request.close();
        const int until = f->ticksDone() + 1;
        QTRY_VERIFY_WITH_TIMEOUT(f->ticksDone() >= until, 30000);
        EXPECT_EQ(answers(), QStringList{QString::fromLatin1(s.answer)});
        EXPECT_EQ(f->ctmname->text(), QString::fromUtf8(s.name));
        EXPECT_EQ(f->charge->text(), QString::fromLatin1(s.charge));
        EXPECT_EQ(f->exitTime->text(), QString::fromLatin1(s.exitTime));
        EXPECT_EQ(f->statusLine->text(), s.status());
    }
    EXPECT_EQ(msgs->shown().size(), opening) << "the automatic mode shows no box";
    EXPECT_EQ(rows("SELECT vipno, usepoint, outdate FROM mindata ORDER BY vipno"),
              "BLANK1|0|2024-05-20;GOOD1|10|;OPEN1|10|");
    EXPECT_EQ(rows("SELECT vipno, pointqty FROM vipcnast WHERE vipno IN ('OPEN1', 'BLANK1', "
                   "'GOOD1') ORDER BY vipno"),
              "BLANK1|0;GOOD1|90;OPEN1|90");
}

TEST_P(DoorCards, TypedCardsPassAndEveryRefusalIsSaid)
{
    core::setMark(marks::gate_receive_manual, QStringLiteral("1"));
    auto f = openMonitor();
    for (const Swipe& s : swipes()) {
        SCOPED_TRACE(s.card);
        const size_t boxes = msgs->shown().size();
        typeInto(f->card, QString::fromLatin1(s.card));
        QTest::keyClick(f->card, Qt::Key_Return);
        EXPECT_EQ(f->statusLine->text(), s.status());
        // Refused: the box of its reason as well.
        ASSERT_EQ(msgs->shown().size(), boxes + (s.why ? 1 : 0));
        if (s.why) {
            EXPECT_EQ(msgs->last().text, boxText(*s.why));
        } else {
            EXPECT_EQ(f->ctmname->text(), QString::fromUtf8(s.name));
            EXPECT_EQ(f->charge->text(), QString::fromLatin1(s.charge));
            EXPECT_EQ(f->exitTime->text(), QString::fromLatin1(s.exitTime));
        }
    }
}

} // namespace

MEMBERPOS_BOTH_ENGINES(DoorCards);
