// The lending board `lendboard` driven through its widgets on both storage engines: its
// `mgobj` tiles as the store's items give them, loans and returns through the forms
// `borrowadd` and `retboradd`, the forms closed without acting, bad input, a loan or a
// return that another workstation got to first, display-only mode and `prgb`.
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/rangepicks.h"
#include "framework/screenshots.h"
#include "framework/stdforms.h"
#include "input/tiles.h"
#include "input/touchwidgets.h"
#include "members/ctm_pickers.h"
#include "members/form_common.h"
#include "platform/db/connection.h"
#include "support/forms.h"
#include "support/store.h"
#include "tiles/borrowadd.h"
#include "tiles/lendboard.h"
#include "tiles/mgobj.h"
#include "tiles/retboradd.h"
#include "tiles/tl_database.h"
#include "touchkit/form_parts.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace memberpos::test {
namespace {

using tiles::Lendboard;
using tiles::Mgobj;

// Fixture that runs every case against a fresh store. A test puts rows in the store, puts a driver
// per form name into `drivers`, then calls withBoard; touching a tile there opens a loan or return
// form, whose driver runs inside the nested event loop. touch() therefore comes back only once
// that form is closed, and the tile and the store can be checked right after it.
class Lend : public ::testing::TestWithParam<db::Engine> {
protected:
    // The engine check stands first, ahead of any store being built. The tiles' tables are added
    // on the started store's connection, and the forms are registered because withBoard and the
    // tiles open them by name.
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "ld");
        store->start({database::stDatabase(), database::mpDatabase()});
        tiles::ensureTilesDatabase(*store->conn);
        tiles::registerLendForms();
        members::registerMemberPickers();
    }
    // The observer holds references to withBoard's locals and to this fixture, so it is taken off
    // before the store goes. Where SetUp ended early the store pointer is still null and reset()
    // does nothing.
    void TearDown() override
    {
        framework::setOpenObserver({});
        store.reset();
    }

    // A goods item; on the board when `lend`, lent when `ctmno` is given.
    void addItem(const std::string& goodno, const std::string& name, bool lend = true,
                 const std::string& ctmno = "", const std::string& btradeno = "",
                 const std::string& bedate = "") const
    {
        // An item takes two rows: `goods` holds its name, `goodsext` the lending mark and the
        // loan. A free item is one whose three loan fields are empty strings, which is what the
        // defaults write.
        store->conn->exec("INSERT INTO goods (goodno, goodname) VALUES (?, ?)", {goodno, name});
        store->conn->exec(
            "INSERT INTO goodsext (goodno, lendmk, ctmno, btradeno, bedate) VALUES (?, ?, ?, ?, ?)",
            {goodno, std::int64_t{lend ? 1 : 0}, ctmno, btradeno, bedate});
    }
    void addMember(const std::string& ctmno, const std::string& name) const
    {
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (?, ?)", {ctmno, name});
    }
    // The loan fields of an item as the store holds them: "ctmno|btradeno|bedate".
    std::string loanOf(const std::string& goodno) const
    {
        // A free item reads "||", a lent one such as "M1|B00007|2030-01-05". "?" stands for no
        // `goodsext` row at all, so a lost row can't be taken for a free item.
        const auto v = store->column(
            "SELECT ctmno || '|' || btradeno || '|' || bedate FROM goodsext WHERE goodno = '" +
            goodno + "'");
        return v.empty() ? "?" : v.front();
    }

    // Opens `lendboard` by name; `body` drives it while it is open. A loan or return form
    // it opens is driven by drivers[name] (none: closed by its cancel picture).
    void withBoard(const std::function<void(Lendboard&)>& body)
    {
        // Set by the posted body and checked at the end. Without it a board that failed to open
        // would skip all the expectations in `body` and the test would still pass.
        bool ran = false;
        framework::setOpenObserver([&](framework::Stdforms& f) {
            // A guard against hanging: a form still open after 20 seconds is rejected, so the
            // blocking openForm can return. With the form as context object the timer goes away
            // when the form is destroyed.
            QTimer::singleShot(20000, &f, [&f] { f.reject(); });
            opened.push_back(f.formName());
            if (f.formName() == u"lendboard") {
                // Posted instead of called, so that the body runs from the form's own event loop
                // once it is up. Capturing by reference holds because openForm does not return,
                // and `ran` and `body` stay alive, until the board is closed.
                QTimer::singleShot(0, &f, [&] {
                    ran = true;
                    EXPECT_TRUE(showAndActivate(f));
                    body(static_cast<Lendboard&>(f));
                    f.reject();
                });
                return;
            }
            // The driver is looked up when the form opens, so a test can swap drivers between two
            // touches. It is copied into the posted lambda, which runs after this observer call
            // and its locals are gone.
            const auto it = drivers.find(f.formName());
            auto drive = it != drivers.end() ? it->second : nullptr;
            QTimer::singleShot(0, &f, [drive, &f] {
                EXPECT_TRUE(showAndActivate(f));
                if (drive)
                    drive(f);
                // Ends the form when its driver left it open or when there is no driver. Otherwise
                // the touch that opened it would block until the 20 second guard.
                if (f.isVisible())
                    f.reject();
            });
        });
        framework::openForm(QStringLiteral("lendboard"));
        framework::setOpenObserver({});
        EXPECT_TRUE(ran);
    }

    // A real mouse click on the tile's `shape3`, with tiles counted from 1. The tile's state picks
    // the form: a free item leads to `borrowadd`, a lent one to `retboradd`.
    static void touch(Lendboard& board, int n)
    {
        QTest::mouseClick(board.tile(n)->shape3(), Qt::LeftButton);
    }
    // Looks for QAbstractButton so that the forms' pictures and the board's push buttons are both
    // found by object name. In the two forms `Image2` confirms and `Image3` cancels. A failed
    // ASSERT here leaves only this helper, and the calling driver goes on.
    static void press(QWidget& form, const char* name)
    {
        auto* b = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Types into a line box of the form (replacing what it holds) and leaves it with Tab.
    static void type(QWidget& form, const char* container, const QString& text)
    {
        auto* w = form.findChild<QWidget*>(QString::fromLatin1(container));
        ASSERT_NE(w, nullptr) << container;
        auto* box = w->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr) << container;
        // The box needs the focus first, as the closing Tab has to be a real leaving of the field:
        // tests read the member's name right after typing the code.
        box->setFocus();
        box->selectAll();
        // Deleting is a step of its own because keyClicks with an empty text sends no keys. With
        // `until` empty, as in the "no date" case, the box would otherwise keep what it held.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // A missing box is recorded as a failure and gives an empty string. ASSERT can't be used here,
    // since it returns without a value.
    static QString shown(QWidget& form, const char* container)
    {
        auto* w = form.findChild<QWidget*>(QString::fromLatin1(container));
        auto* box = w ? w->findChild<QLineEdit*>() : nullptr;
        EXPECT_NE(box, nullptr) << container;
        return box ? box->text() : QString();
    }
    // The loan form filled and confirmed.
    void lendTo(const QString& member, const QString& until)
    {
        // Member and date are captured by value, as the driver runs at a later touch, after lendTo
        // has returned. It stays in `drivers` and answers later loan forms too until it is
        // replaced.
        drivers[QStringLiteral("borrowadd")] = [member, until](framework::Stdforms& f) {
            type(f, "fgetkey2", member);
            type(f, "bedate", until);
            press(f, "Image2");
        };
    }
    // Which of a tile's boxes show, "1234" for all.
    static std::string shownBoxes(Mgobj& t)
    {
        // isVisible() also depends on the parents being shown, so this has a meaning only while
        // the board is open and the tile is on the page. Box and label of a pair must agree; a
        // free item gives "12", a lent one "1234".
        std::string out;
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(t.stextbox(i)->isVisible(), t.slabel(i)->isVisible()) << i;
            if (t.stextbox(i)->isVisible())
                out += char('0' + i);
        }
        return out;
    }
    // The texts of the messages since the fixture was built. They are not cleared between boards,
    // so a test that loops over cases has to compare with the count it had before.
    std::vector<QString> said()
    {
        std::vector<QString> out;
        for (const auto& s : messages->shown())
            out.push_back(s.text);
        return out;
    }

    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages messages;
    // Keyed by form name and kept across withBoard calls. A driver that captures locals of a
    // board's body by reference must be replaced before another board opens the same form.
    std::map<QString, std::function<void(framework::Stdforms&)>> drivers;
    // Names of the forms in the order they opened, the board itself included. A count that stays
    // the same across a touch shows that no form came up.
    std::vector<QString> opened;
};

// Of the four items G3 is not marked for lending, so G4 moves up to tile 3 and tile 4 stays
// hidden. G4's borrower has no `ctm` row, and the tile shows the code with nothing after the
// slash.
TEST_P(Lend, TheBoardShowsEachItemMarkedForLendingFreeOrLent)
{
    addMember("M1", "王小明");
    addItem("G1", "投影機");
    addItem("G2", "帳篷", true, "M1", "B00007", "2030-01-05");
    addItem("G3", "不外借", false);
    addItem("G4", "睡袋", true, "M9", "B00008", "2030-02-01"); // M9 is not a member (any more)
    withBoard([&](Lendboard& board) {
        EXPECT_EQ(board.findChild<QLabel*>(QStringLiteral("pagelabel"))->text(),
                  QStringLiteral("第 1 / 1 頁"));
        EXPECT_TRUE(board.tile(3)->isVisible());
        EXPECT_FALSE(board.tile(4)->isVisible());

        Mgobj& free = *board.tile(1);
        EXPECT_TRUE(free.pgstatus);
        EXPECT_EQ(shownBoxes(free), "12");
        EXPECT_TRUE(free.opaque());
        EXPECT_EQ(free.stextbox(1)->text(), QStringLiteral("G1"));
        EXPECT_EQ(free.stextbox(2)->text(), QStringLiteral("投影機"));

        Mgobj& lent = *board.tile(2);
        EXPECT_FALSE(lent.pgstatus);
        EXPECT_EQ(shownBoxes(lent), "1234");
        EXPECT_FALSE(lent.opaque());
        EXPECT_EQ(lent.stextbox(3)->text(), QStringLiteral("M1/王小明"));
        EXPECT_EQ(lent.stextbox(4)->text(), framework::shownDate(QDate(2030, 1, 5)));
        EXPECT_EQ(lent.ptradeno, QStringLiteral("B00007"));
        EXPECT_EQ(board.tile(3)->stextbox(3)->text(), QStringLiteral("M9/"));

        // Display only: goods code and name, never the loan, never a background.
        press(board, "showbtn");
        for (int n : {1, 2, 3}) {
            EXPECT_EQ(shownBoxes(*board.tile(n)), "12") << n;
            EXPECT_FALSE(board.tile(n)->opaque()) << n;
        }
    });
}

// `prgb` is read as three numbers from 0 to 255 with blanks allowed around them: "0, 128 ,255"
// gives that colour. A word like "red" or a part out of range like 300 falls back to white.
TEST_P(Lend, TheBackgroundFollowsPrgbWhileTheItemIsFree)
{
    addItem("G1", "投影機");
    addItem("G2", "帳篷", true, "M1", "B00007", "2030-01-05");
    struct Case {
        const char* prgb;
        QColor colour;
    };
    const Case cases[] = {
        {"255,0,0", QColor(255, 0, 0)},       {"255,255,255", QColor(255, 255, 255)},
        {"0, 128 ,255", QColor(0, 128, 255)}, {"red", QColor(255, 255, 255)},
        {"300,0,0", QColor(255, 255, 255)},
    };
    withBoard([&](Lendboard& board) {
        // A point near a tile's corner as the screen shows it.
        const auto seen = [&](int n) {
            // Reads the pixel from a grab of the whole board, not of the tile, so that a tile
            // which paints no background shows the board's colour beneath it.
            return board.grab().toImage().pixelColor(board.tile(n)->mapTo(&board, QPoint(1, 1)));
        };
        // Taken once before the loop, from a point near the board's corner; `prgb` is set on the
        // tiles alone, so the value holds for all cases.
        const QColor boardColour = board.grab().toImage().pixelColor(2, 2);
        for (const Case& k : cases) {
            SCOPED_TRACE(k.prgb);
            for (int n : {1, 2}) {
                board.tile(n)->prgb = QString::fromLatin1(k.prgb);
                board.tile(n)->refresh();
            }
            EXPECT_EQ(board.tile(1)->background(), k.colour);
            // What the screen shows: the colour under a free item, the board under a lent one.
            EXPECT_EQ(seen(1), k.colour);
            EXPECT_EQ(seen(2), boardColour);
        }
    });
}

// Follows two items through loan, second loan and return. The names set by hand on tile 2 are
// markers: they reach its box only if the tile is refreshed, which tells a refresh of the whole
// board from one of the touched tile.
TEST_P(Lend, ALoanAndAReturnThroughTheForms)
{
    addMember("M1", "王小明");
    addItem("G1", "投影機");
    addItem("G2", "帳篷");
    QString memberName;
    withBoard([&](Lendboard& board) {
        drivers[QStringLiteral("borrowadd")] = [&](framework::Stdforms& f) {
            EXPECT_EQ(shown(f, "goodno"), QStringLiteral("G1"));
            EXPECT_EQ(shown(f, "goodname"), QStringLiteral("投影機"));
            type(f, "fgetkey2", QStringLiteral("M1"));
            memberName = shown(f, "ctmname");
            type(f, "bedate", QStringLiteral("2030-01-10"));
            press(f, "Image2");
            EXPECT_FALSE(f.isVisible());
        };
        // A loan form refreshes every tile: tile 2 shows the name set since.
        board.tile(2)->pgoodname = QStringLiteral("帳篷(大)");
        touch(board, 1);
        // The name was filled in when Tab left the member field, before anything was confirmed.
        EXPECT_EQ(memberName, QStringLiteral("王小明"));
        EXPECT_EQ(loanOf("G1"), "M1|B00001|2030-01-10");
        Mgobj& t = *board.tile(1);
        EXPECT_FALSE(t.pgstatus);
        EXPECT_EQ(t.ptradeno, QStringLiteral("B00001"));
        EXPECT_EQ(t.pbedate, QDate(2030, 1, 10));
        EXPECT_EQ(t.stextbox(3)->text(), QStringLiteral("M1/王小明"));
        EXPECT_EQ(shownBoxes(t), "1234");
        EXPECT_EQ(board.tile(2)->stextbox(2)->text(), QStringLiteral("帳篷(大)"));

        // The next loan takes the next number.
        lendTo(QStringLiteral("M1"), QStringLiteral("2030-01-11"));
        touch(board, 2);
        EXPECT_EQ(loanOf("G2"), "M1|B00002|2030-01-11");

        drivers[QStringLiteral("retboradd")] = [&](framework::Stdforms& f) {
            EXPECT_EQ(shown(f, "goodno"), QStringLiteral("G1"));
            EXPECT_EQ(shown(f, "ctmno"), QStringLiteral("M1"));
            EXPECT_EQ(shown(f, "ctmname"), QStringLiteral("王小明"));
            EXPECT_EQ(shown(f, "btradeno"), QStringLiteral("B00001"));
            EXPECT_EQ(shown(f, "bedate"), framework::shownDate(QDate(2030, 1, 10)));
            press(f, "Image2");
            EXPECT_FALSE(f.isVisible());
        };
        // A return form refreshes only its own tile.
        EXPECT_EQ(board.tile(2)->stextbox(2)->text(), QStringLiteral("帳篷"));
        board.tile(2)->pgoodname = QStringLiteral("帳篷(小)");
        touch(board, 1);
        EXPECT_EQ(loanOf("G1"), "||");
        // The return clears the loan's four values and turns the tile free, while goods code and
        // name stay, so the same tile can be lent again without reloading the board.
        EXPECT_TRUE(t.pgstatus);
        EXPECT_TRUE(t.pctmno.isEmpty() && t.pctmname.isEmpty() && t.ptradeno.isEmpty());
        EXPECT_FALSE(t.pbedate.isValid());
        EXPECT_EQ(t.pgoodno, QStringLiteral("G1"));
        EXPECT_EQ(t.pgoodname, QStringLiteral("投影機"));
        EXPECT_EQ(shownBoxes(t), "12");
        EXPECT_TRUE(t.opaque());
        EXPECT_EQ(board.tile(2)->stextbox(2)->text(), QStringLiteral("帳篷"));
    });
    // Neither a loan nor a return that succeeds puts up a message.
    EXPECT_TRUE(said().empty());
}

// A member and a goods whose numbers have a blank head: the loan stores both as their
// masters hold them, the forms name them, and the return finds the loan again.
TEST_P(Lend, ALoanKeepsTheNumbersAsTheirMastersHoldThem)
{
    addMember(" 00001", "陳大同");
    addItem(" 00003", "投影機");
    QString lentShows, returnShows;
    withBoard([&](Lendboard& board) {
        drivers[QStringLiteral("borrowadd")] = [&](framework::Stdforms& f) {
            // The blank is typed as part of the code. If it were trimmed on the way, the stored
            // number would match no member.
            type(f, "fgetkey2", QStringLiteral(" 00001"));
            lentShows =
                shown(f, "goodno") + u'/' + shown(f, "goodname") + u'/' + shown(f, "ctmname");
            type(f, "bedate", QStringLiteral("2030-01-10"));
            press(f, "Image2");
        };
        touch(board, 1);
        // The joins compare the stored numbers exactly, so one row comes back only if the loan
        // kept the leading blank of both " 00001" and " 00003". The row also carries the first
        // loan number, B00001.
        EXPECT_EQ(store->column("SELECT m.ctmname || '|' || g.goodname || '|' || e.btradeno FROM "
                                "goodsext e JOIN ctm m ON m.ctmno = e.ctmno JOIN goods g ON "
                                "g.goodno = e.goodno"),
                  (std::vector<std::string>{"陳大同|投影機|B00001"}));
        drivers[QStringLiteral("retboradd")] = [&](framework::Stdforms& f) {
            returnShows = shown(f, "ctmno") + u'/' + shown(f, "ctmname");
            press(f, "Image2");
        };
        // The same tile again, now lent, so this touch opens the return form. The return has to
        // find the loan by the goods code with its blank.
        touch(board, 1);
        EXPECT_EQ(loanOf(" 00003"), "||");
    });
    EXPECT_EQ(lentShows, QStringLiteral(" 00003/投影機/陳大同"));
    EXPECT_EQ(returnShows, QStringLiteral(" 00001/陳大同"));
    EXPECT_TRUE(said().empty());
}

// Both ways of closing run on the same store, so the second starts correctly only if the first
// changed nothing. The member is typed before the loan form is closed, so there is input to be
// dropped.
TEST_P(Lend, FormsClosedWithoutActingLeaveTheStateAsItWas)
{
    addMember("M1", "王小明");
    addItem("G1", "投影機");
    addItem("G2", "帳篷", true, "M1", "B00007", "2030-01-05");
    const std::pair<const char*, std::function<void(framework::Stdforms&)>> closes[] = {
        {"cancel picture", [](framework::Stdforms& f) { press(f, "Image3"); }},
        // The window's close button.
        {"window closed", [](framework::Stdforms& f) { f.close(); }},
    };
    for (const auto& way : closes) {
        SCOPED_TRACE(way.first);
        const std::function<void(framework::Stdforms&)>& close = way.second;
        withBoard([&](Lendboard& board) {
            drivers[QStringLiteral("borrowadd")] = [&](framework::Stdforms& f) {
                type(f, "fgetkey2", QStringLiteral("M1"));
                close(f);
                EXPECT_FALSE(f.isVisible());
            };
            drivers[QStringLiteral("retboradd")] = [&](framework::Stdforms& f) {
                close(f);
                EXPECT_FALSE(f.isVisible());
            };
            // Set without a refresh, so the box takes the new name only when closing the loan form
            // redraws tile 2. The cancelled form redraws from the tile's own values; the stored
            // name would have shown otherwise.
            board.tile(2)->pgoodname = QStringLiteral("改過");
            touch(board, 1);
            EXPECT_TRUE(board.tile(1)->pgstatus);
            EXPECT_EQ(shownBoxes(*board.tile(1)), "12");
            // Still every tile refreshed.
            EXPECT_EQ(board.tile(2)->stextbox(2)->text(), QStringLiteral("改過"));

            board.tile(1)->pgoodname = QStringLiteral("又改");
            touch(board, 2);
            EXPECT_FALSE(board.tile(2)->pgstatus);
            EXPECT_EQ(shownBoxes(*board.tile(2)), "1234");
            EXPECT_EQ(board.tile(2)->stextbox(3)->text(), QStringLiteral("M1/王小明"));
            // Only the touched tile refreshed.
            EXPECT_EQ(board.tile(1)->stextbox(2)->text(), QStringLiteral("投影機"));
        });
        EXPECT_EQ(loanOf("G1"), "||");
        EXPECT_EQ(loanOf("G2"), "M1|B00007|2030-01-05");
        EXPECT_TRUE(store->column("SELECT botno FROM tlseqno").empty()); // no number used
    }
}

TEST_P(Lend, TheLoanFormRefusesBadInputAndStaysOpen)
{
    addMember("M1", "王小明");
    addItem("G1", "投影機");
    // Worked out from the current day, so that this case is one day too early whenever the test
    // runs. The other cases use fixed dates.
    const QString yesterday = members::parts::today().addDays(-1).toString(Qt::ISODate);
    struct Case {
        const char* name;
        QString member, until;
        QString message; // empty: the member field's own refusal
    };
    // One thing is wrong per case, the other field being good, so the message names the check that
    // refused. "2030-13-40" has the shape of a date but no such month or day, and gets the same
    // message as an empty date.
    const Case cases[] = {
        {"no member", QString(), QStringLiteral("2030-01-01"), QStringLiteral("請輸入會員代號")},
        {"member not on file", QStringLiteral("M7"), QStringLiteral("2030-01-01"), QString()},
        {"no date", QStringLiteral("M1"), QString(), QStringLiteral("預計歸還日期錯誤,請重新輸入")},
        {"not a date", QStringLiteral("M1"), QStringLiteral("2030-13-40"),
         QStringLiteral("預計歸還日期錯誤,請重新輸入")},
        {"before today", QStringLiteral("M1"), yesterday,
         QStringLiteral("預計歸還日期不可早於今天")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Messages pile up over the cases. The count from before the board opened shows that this
        // case brought a new one, which is all that is asked where `message` is empty.
        const std::size_t before = messages->shown().size();
        withBoard([&](Lendboard& board) {
            drivers[QStringLiteral("borrowadd")] = [&](framework::Stdforms& f) {
                type(f, "fgetkey2", k.member);
                type(f, "bedate", k.until);
                press(f, "Image2");
                // The refusal leaves the form open for correction. The driver then cancels, and
                // both the tile and the store must still show the item as free.
                EXPECT_TRUE(f.isVisible());
                press(f, "Image3");
            };
            touch(board, 1);
            EXPECT_TRUE(board.tile(1)->pgstatus);
        });
        ASSERT_GT(said().size(), before);
        if (!k.message.isEmpty()) {
            EXPECT_EQ(said().back(), k.message);
        }
        EXPECT_EQ(loanOf("G1"), "||");
    }
}

// The store is changed behind an open board, so the tiles act on old knowledge: tile 1 still
// counts as free and tile 2 still holds B00007 while the store has B00051. Both confirmations must
// be refused on what the store says.
TEST_P(Lend, ALoanOrReturnMadeElsewhereMeanwhileIsNeverOverwritten)
{
    addMember("M1", "王小明");
    addMember("M2", "李大同");
    addItem("G1", "投影機");
    addItem("G2", "帳篷", true, "M1", "B00007", "2030-01-05");
    withBoard([&](Lendboard& board) {
        // Another workstation lends G1 and takes G2 back and lends it again.
        store->conn->exec(
            "UPDATE goodsext SET ctmno = 'M2', btradeno = 'B00050', bedate = '2030-03-01' "
            "WHERE goodno = 'G1'");
        store->conn->exec(
            "UPDATE goodsext SET ctmno = 'M2', btradeno = 'B00051', bedate = '2030-03-02' "
            "WHERE goodno = 'G2'");
        lendTo(QStringLiteral("M1"), QStringLiteral("2030-01-10"));
        touch(board, 1);
        EXPECT_EQ(said().back(), QStringLiteral("此物品已借出,請重新整理看板"));
        // The refused loan does not correct the tile: it stays as it was loaded until the board is
        // refreshed, which is what the message asks the user to do.
        EXPECT_TRUE(board.tile(1)->pgstatus);
        drivers[QStringLiteral("retboradd")] = [](framework::Stdforms& f) { press(f, "Image2"); };
        touch(board, 2);
        EXPECT_EQ(said().back(), QStringLiteral("此借出單已歸還或已變更,請重新整理看板"));
        EXPECT_FALSE(board.tile(2)->pgstatus);

        // Reloading brings in the other workstation's loans, after which tile 2 holds the number
        // B00051 that a return would need.
        press(board, "refreshbtn");
        EXPECT_EQ(board.tile(1)->stextbox(3)->text(), QStringLiteral("M2/李大同"));
        EXPECT_EQ(board.tile(2)->ptradeno, QStringLiteral("B00051"));
    });
    EXPECT_EQ(loanOf("G1"), "M2|B00050|2030-03-01");
    EXPECT_EQ(loanOf("G2"), "M2|B00051|2030-03-02");
    // A refused loan uses up no number: no row has been made in `tlseqno`.
    EXPECT_TRUE(store->column("SELECT botno FROM tlseqno").empty());
}

// The member exists when the field is left and is gone when the loan is confirmed. The loan still
// goes through, and the tile, finding no name, shows "M1/" just as it does for a loan loaded with
// an unknown member.
TEST_P(Lend, AMemberGoneFromTheMembersShowsTheCodeAndASlash)
{
    addMember("M1", "王小明");
    addItem("G1", "投影機");
    withBoard([&](Lendboard& board) {
        drivers[QStringLiteral("borrowadd")] = [&](framework::Stdforms& f) {
            type(f, "fgetkey2", QStringLiteral("M1"));
            type(f, "bedate", QStringLiteral("2030-01-10"));
            // Another workstation removes the member before 確定.
            store->conn->exec("DELETE FROM ctm WHERE ctmno = 'M1'");
            press(f, "Image2");
        };
        touch(board, 1);
        EXPECT_FALSE(board.tile(1)->pgstatus);
        EXPECT_EQ(board.tile(1)->stextbox(3)->text(), QStringLiteral("M1/"));
    });
}

TEST_P(Lend, ATileWithoutAGoodsCodeDoesNothingAlsoInDisplayOnlyMode)
{
    addItem("G1", "投影機");
    withBoard([&](Lendboard& board) {
        Mgobj& t = *board.tile(1);
        for (bool showOnly : {false, true}) {
            SCOPED_TRACE(showOnly);
            // Only the tile's code is emptied; the item stays in the store. This stands for a tile
            // with nothing behind it, once in normal and once in display-only mode.
            t.pgoodno.clear();
            t.pshow = showOnly;
            t.refresh();
            const auto before = opened.size();
            touch(board, 1);
            // The click and the direct call are both tried: touch() reports false and no further
            // form has opened. The boxes differ by mode, as the empty tile still shows "12"
            // normally and none in display-only mode.
            EXPECT_FALSE(t.touch());
            EXPECT_EQ(opened.size(), before);
            EXPECT_EQ(shownBoxes(t), showOnly ? "" : "12");
        }
    });
    EXPECT_EQ(loanOf("G1"), "||");
}

// 23 items at 20 tiles a page make two pages. The codes run from G101 to G123 with equal length,
// so their text order is their number order, and the second page starts with the 21st, G121, and
// fills three tiles.
TEST_P(Lend, ItemsBeyondTwentyGoOnTheNextPage)
{
    for (int i = 1; i <= 23; ++i)
        addItem("G" + std::to_string(100 + i), "物品" + std::to_string(i));
    withBoard([&](Lendboard& board) {
        auto* label = board.findChild<QLabel*>(QStringLiteral("pagelabel"));
        EXPECT_EQ(label->text(), QStringLiteral("第 1 / 2 頁"));
        EXPECT_TRUE(board.tile(20)->isVisible());
        EXPECT_FALSE(board.findChild<QPushButton*>(QStringLiteral("prevbtn"))->isEnabled());
        press(board, "nextbtn");
        EXPECT_EQ(label->text(), QStringLiteral("第 2 / 2 頁"));
        EXPECT_EQ(board.tile(1)->pgoodno, QStringLiteral("G121"));
        EXPECT_TRUE(board.tile(3)->isVisible());
        EXPECT_FALSE(board.tile(4)->isVisible());
        press(board, "prevbtn");
        EXPECT_EQ(board.tile(1)->pgoodno, QStringLiteral("G101"));
    });
}

// The one item is not marked for lending, so the board has no page to count and the label carries
// the notice instead, with all tiles hidden.
TEST_P(Lend, ABoardWithoutItemsSaysSo)
{
    addItem("G1", "投影機", false);
    withBoard([&](Lendboard& board) {
        EXPECT_EQ(board.findChild<QLabel*>(QStringLiteral("pagelabel"))->text(),
                  QStringLiteral("沒有可借用的物品"));
        for (int n = 1; n <= Lendboard::kTiles; ++n)
            EXPECT_FALSE(board.tile(n)->isVisible()) << n;
    });
}

TEST_P(Lend, Screenshots)
{
    if (GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough for the pictures";
    addMember("M1", "王小明");
    addMember("M2", "陳美麗");
    const char* names[] = {"投影機", "帳篷",   "睡袋",     "登山杖", "露營燈", "摺疊椅",
                           "烤肉架", "保冷箱", "單眼相機", "腳架",   "麥克風", "音箱"};
    // Items 1, 4, 7 and 10 counted from 0 are lent, the rest free. Tile 1 (i = 0) is thus free and
    // tile 2 (i = 1) lent, which the two touches below need in order to reach the loan form and
    // the return form.
    for (int i = 0; i < 12; ++i) {
        const std::string code = "G" + std::to_string(101 + i);
        if (i % 3 == 1)
            addItem(code, names[i], true, i % 2 ? "M1" : "M2", "B0000" + std::to_string(i),
                    "2030-01-1" + std::to_string(i % 10));
        else
            addItem(code, names[i]);
    }
    // A look at the screens on a real display: MEMBERPOS_LEND_LOOK_MS holds each on screen
    // that long.
    const int look = qEnvironmentVariableIntValue("MEMBERPOS_LEND_LOOK_MS");
    // An unset variable reads as 0 and skips the waits. The waits run inside withBoard, whose
    // guard rejects the board 20 seconds after it opened, so the three looks together have to stay
    // below that.
    withBoard([&](Lendboard& board) {
        framework::takeShots(&board, QStringLiteral("lendboard"));
        if (look)
            QTest::qWait(look);
        // Presses no button: withBoard rejects the form after the pictures are taken, so nothing
        // is lent and tile 2 is still as it was set up.
        drivers[QStringLiteral("borrowadd")] = [look](framework::Stdforms& f) {
            type(f, "fgetkey2", QStringLiteral("M1"));
            framework::takeShots(&f, QStringLiteral("borrowadd"));
            if (look)
                QTest::qWait(look);
        };
        touch(board, 1);
        drivers[QStringLiteral("retboradd")] = [look](framework::Stdforms& f) {
            framework::takeShots(&f, QStringLiteral("retboradd"));
            if (look)
                QTest::qWait(look);
        };
        touch(board, 2);
    });
}

// TEST_P only describes the cases; they run for the engines given to the suite here, and
// GetParam() hands each run its engine.
MEMBERPOS_BOTH_ENGINES(Lend);

} // namespace
} // namespace memberpos::test
