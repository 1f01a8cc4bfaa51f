// The schedule form driven through its pictures, its header fields and its lesson grid on
// both engines: the schedule numbers, the save's order and keys, the number cell's rule,
// the rights row, the user mark columns, and the pictures that work only while editing.
#include "core/accounts.h"
#include "core/globals.h"
#include "courses/register.h"
#include "courses/schclass_form.h"
#include "courses/settings_positions.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/messages.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/register.h"
#include "platform/db/view.h"
#include "schedule_fixture.h"
#include "support/layout_placement.h"
#include "support/picker_driver.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include <cstdlib>

using namespace memberpos;
using namespace memberpos::framework;
using courses::SchclassForm;
using memberpos::test::click;
using memberpos::test::Strings;

namespace {

class SchclassTest : public test::ScheduleTest {
protected:
    // Lessons whose classroom is "FAIL" are refused by the store.
    void refuseRoomFail()
    {
        if (GetParam() == db::Engine::Postgres) {
            const std::string schema = store->config.schemaPrefix + "mp";
            store->conn->exec("CREATE FUNCTION " + schema +
                              ".refuse_room() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                              "NEW.croom = 'FAIL' THEN RAISE EXCEPTION 'refused'; END IF; RETURN "
                              "NEW; END $$");
            store->conn->exec("CREATE TRIGGER refuse_room BEFORE INSERT ON " + schema +
                              ".schclassi FOR EACH ROW EXECUTE FUNCTION " + schema +
                              ".refuse_room()");
        } else {
            store->conn->exec("CREATE TEMP TRIGGER refuse_room BEFORE INSERT ON mp.schclassi WHEN "
                              "NEW.croom = 'FAIL' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
    }

    static QString cell(SchclassForm& f, int row, int column)
    {
        return f.xbrowse1->model()
            ->data(f.xbrowse1->model()->index(row, column), Qt::DisplayRole)
            .toString();
    }
};

} // namespace

// With serial numbers 新增 shows the counter's next number without taking it and the save
// takes it; the head of the setting leads the five digits the counter holds.
TEST_P(SchclassTest, SerialNumbersPreviewedAtNewTakenAtSave)
{
    struct Case {
        const char* head;
        const char* counterBefore; // nullptr: an empty counter table
        const char* expected;
    } const cases[] = {{"S", nullptr, "S00001"}, {"T", "S00012", "T00013"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        core::setMark(core::marks::schedule_no_prefix, QLatin1String(c.head));
        if (c.counterBefore)
            store->conn->exec("UPDATE mpseqno SET schcseqno = ?", {std::string(c.counterBefore)});
        const Strings before = counter();
        SchclassForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        EXPECT_FALSE(f.tradeno->isEnabled());
        click(f.toolbar1->newbtn);
        ASSERT_EQ(f.pcondflag(), kAdding);
        EXPECT_EQ(f.tradeno->text().trimmed(), QLatin1String(c.expected));
        EXPECT_EQ(f.tradedate->text(), QStringLiteral("2024-05-01"));
        EXPECT_EQ(counter(), before) << "the preview takes no number";
        click(f.toolbar1->savebtn);
        EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
        EXPECT_EQ(f.pcondflag(), kBrowsing);
        EXPECT_EQ(counter(), Strings{c.expected});
        EXPECT_EQ(store->column("SELECT count(*) FROM schclass WHERE tradeno = '" +
                                std::string(c.expected) + "'"),
                  Strings{"1"});
        EXPECT_EQ(f.tradeno->text().trimmed(), QLatin1String(c.expected));
    }
}

// 新增 and 還原 take no number; a save that fails has used its number up, and the next save
// takes the one after it.
TEST_P(SchclassTest, UndoTakesNoNumberFailedSaveUsesOne)
{
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->newbtn);
    click(f.toolbar1->undobtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_TRUE(counter().empty() || counter() == Strings{""});

    refuseRoomFail();
    click(f.toolbar1->newbtn);
    f.xbrowse1->grid()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(f.lessons->rowCount(), 1);
    test::typeCell(f.xbrowse1, 0, courses::kColDate, QStringLiteral("2024-05-06"));
    test::typeCell(f.xbrowse1, 0, courses::kColCroom, QStringLiteral("FAIL"));
    click(f.toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功")))
        << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), kAdding);
    EXPECT_EQ(counter(), Strings{"S00001"});
    EXPECT_EQ(store->column("SELECT count(*) FROM schclass"), Strings{"0"});

    test::typeCell(f.xbrowse1, 0, courses::kColCroom, QStringLiteral("A1"));
    const std::size_t shown = msgs->shown().size();
    click(f.toolbar1->savebtn);
    EXPECT_EQ(msgs->shown().size(), shown) << msgs->last().text.toStdString();
    EXPECT_EQ(store->column("SELECT tradeno FROM schclass"), Strings{"S00002"});
    EXPECT_EQ(store->column("SELECT tradeno || '/' || croom FROM schclassi"), Strings{"S00002/A1"});
}

// A typed number must be given and new; it is checked again inside the save.
TEST_P(SchclassTest, TypedNumbersMustBeGivenAndNew)
{
    core::setMark(core::marks::schedule_no_mode, QStringLiteral("1"));
    addSchedule("A001", 0);
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    ASSERT_TRUE(f.tradeno->isEnabled());
    click(f.toolbar1->newbtn);
    EXPECT_TRUE(f.tradeno->text().trimmed().isEmpty());
    click(f.toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("排課單號不可為空白"));
    EXPECT_EQ(store->column("SELECT count(*) FROM schclass"), Strings{"1"});

    test::typeInto(f.tradeno->text1(), QStringLiteral("A001"));
    f.bsdate->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));

    // Another workstation stores the number the user typed meanwhile: the save refuses it.
    test::typeInto(f.tradeno->text1(), QStringLiteral("A002"));
    f.bsdate->setFocus();
    QApplication::processEvents();
    addSchedule("A002", 0);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(store->column("SELECT count(*) FROM schclass WHERE tradeno = 'A002'"), Strings{"1"});
    EXPECT_EQ(f.pcondflag(), kAdding);
    EXPECT_EQ(counter(), Strings{}) << "typed numbers leave the counter alone";
}

// 1, 2, 2.5, 3 are saved as 1 to 4 in that order; the lesson typed in takes the next key.
TEST_P(SchclassTest, SaveNumbersLessonsInOrderAndKeysTheNewOne)
{
    addSchedule("S00001", 3);
    addLesson("S00001", "1", 1);
    addLesson("S00001", "2", 2);
    addLesson("S00001", "3", 3);
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    ASSERT_EQ(f.lessons->rowCount(), 3);
    click(f.toolbar1->editbtn);
    ASSERT_EQ(f.pcondflag(), kEditing);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f.tradedate));
    test::clickCell(f.xbrowse1, 2, courses::kColBtime);
    QTest::keyClick(f.xbrowse1->grid(), Qt::Key_Down); // past the last lesson: a new one
    ASSERT_EQ(f.lessons->rowCount(), 4);
    test::typeCell(f.xbrowse1, 3, courses::kColLineNo, QStringLiteral("2.5"));
    EXPECT_EQ(cell(f, 3, courses::kColPkno), QStringLiteral("4")) << "the number cell keys it";
    test::typeCell(f.xbrowse1, 3, courses::kColDate, QStringLiteral("2024-05-07"));
    click(f.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(lessons("S00001"), (Strings{"1:1", "2:2", "3:4", "4:3"}));
    EXPECT_EQ(imaxno("S00001"), "4");
    EXPECT_EQ(store->column("SELECT DISTINCT tradeno FROM schclassi"), Strings{"S00001"});
}

// A lesson numbered 0, or without a date, goes at the save; a schedule may be saved empty.
TEST_P(SchclassTest, UnnumberedAndUndatedLessonsGoAtTheSave)
{
    addSchedule("S00001", 3);
    addLesson("S00001", "1", 1);
    addLesson("S00001", "2", 2, "");
    addLesson("S00001", "3", 3);
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    test::typeCell(f.xbrowse1, 2, courses::kColLineNo, QStringLiteral("0"));
    // Leaving the cell for another column keeps the 0 (only entering the number cell numbers it).
    test::clickCell(f.xbrowse1, 2, courses::kColBtime);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(lessons("S00001"), Strings{"1:1"});
    EXPECT_EQ(imaxno("S00001"), "3");

    click(f.toolbar1->editbtn);
    test::typeCell(f.xbrowse1, 0, courses::kColLineNo, QStringLiteral("0"));
    test::clickCell(f.xbrowse1, 0, courses::kColBtime);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(lessons("S00001"), Strings{});
    EXPECT_EQ(store->column("SELECT count(*) FROM schclass"), Strings{"1"});
}

// A course or teacher code not on file is refused in the grid; the names stand beside
// the codes.
TEST_P(SchclassTest, GridCodesMustBeOnFileAndShowTheirNames)
{
    addSchedule("S00001", 1);
    addLesson("S00001", "1", 1, "2024-05-06", "C01");
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    EXPECT_EQ(cell(f, 0, courses::kColGoodno), QStringLiteral("C01"));
    click(f.toolbar1->editbtn);
    test::typeIntoCell(f.xbrowse1, 0, courses::kColGoodno, QStringLiteral("X99"));
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
    EXPECT_EQ(QString::fromStdString(f.lessons->text("goodno")), QStringLiteral("C01"));
    test::typeIntoCell(f.xbrowse1, 0, courses::kColGoodno, QStringLiteral("C02"));
    test::typeIntoCell(f.xbrowse1, 0, courses::kColSalesno, QStringLiteral("T01"));
    EXPECT_EQ(f.goodsName(QStringLiteral("C02")), QStringLiteral("有氧"));
    EXPECT_EQ(f.staffName(QStringLiteral("T01")), QStringLiteral("王老師"));
    click(f.toolbar1->savebtn);
    EXPECT_EQ(store->column("SELECT goodno || '/' || salesno FROM schclassi"), Strings{"C02/T01"});
}

// Course and teacher codes whose masters keep a blank head (" 00001") are found typed as
// the screens show them or with the head; the lesson keeps them as the masters store them.
TEST_P(SchclassTest, GridCodesTypedAsShownKeepTheMastersNumbers)
{
    test::addGoods(*store->conn, {.goodno = " 00001", .goodname = "拳擊"});
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES (' 00002', '李老師')");
    addSchedule("S00001", 1);
    addLesson("S00001", "1", 1, "2024-05-06", "C01");
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    struct Case {
        const char* goods;
        const char* staff;
    };
    for (const Case& c : {Case{"00001", " 00002"}, Case{" 00001", "00002"}}) {
        SCOPED_TRACE(std::string(c.goods) + "/" + c.staff);
        test::typeIntoCell(f.xbrowse1, 0, courses::kColGoodno, QString::fromLatin1(c.goods));
        test::typeIntoCell(f.xbrowse1, 0, courses::kColSalesno, QString::fromLatin1(c.staff));
        EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
        EXPECT_EQ(f.lessons->text("goodno"), " 00001");
        EXPECT_EQ(f.lessons->text("salesno"), " 00002");
    }
    test::typeIntoCell(f.xbrowse1, 0, courses::kColSalesno, QStringLiteral("0002"));
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
    click(f.toolbar1->savebtn);
    EXPECT_EQ(store->column("SELECT goodno || '/' || salesno FROM schclassi"),
              Strings{" 00001/ 00002"});
}

// A double-click on a course or teacher cell, or F2 in it, opens its picker; a cancelled
// picker leaves the code.
TEST_P(SchclassTest, GridPickersForCodes)
{
    addSchedule("S00001", 1);
    addLesson("S00001", "1", 1, "2024-05-06", "C01");
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    QStringList listed;
    drivers["seekgood"] = [&listed](Stdforms& s) {
        auto& p = static_cast<Pickerform&>(s);
        for (int i = 0; i < p.showgrid1()->model()->rowCount(); ++i)
            listed << p.showgrid1()->model()->cellText(i, 0).trimmed();
        test::pickerAct(p, test::PickAct::TapCell, 1, 0);
    };
    const QModelIndex goods = f.xbrowse1->model()->index(0, courses::kColGoodno);
    const QPoint at = f.xbrowse1->grid()->visualRect(goods).center();
    QTest::mouseClick(f.xbrowse1->grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.xbrowse1->grid()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(listed, (QStringList{"C01", "C02"}));
    EXPECT_EQ(cell(f, 0, courses::kColGoodno), QStringLiteral("C02"));

    drivers["seeksales"] = [](Stdforms& s) {
        test::pickerAct(static_cast<Pickerform&>(s), test::PickAct::CancelImage, 0, 0);
    };
    test::clickCell(f.xbrowse1, 0, courses::kColSalesno);
    QTest::keyClick(f.xbrowse1->grid(), Qt::Key_F2);
    EXPECT_TRUE(opened.contains(QStringLiteral("seeksales")));
    EXPECT_TRUE(cell(f, 0, courses::kColSalesno).isEmpty());
    click(f.toolbar1->savebtn);
    EXPECT_EQ(store->column("SELECT goodno FROM schclassi"), Strings{"C02"});
}

// 刪除 removes the schedule with all its lessons in one go; attendance lines that name its
// lessons and the number counter stay as they are.
TEST_P(SchclassTest, DeleteRemovesTheScheduleAndItsLessonsOnly)
{
    addSchedule("S00001", 2);
    addLesson("S00001", "1", 1);
    addLesson("S00001", "2", 2);
    addSchedule("S00002", 1);
    addLesson("S00002", "1", 1);
    store->conn->exec("INSERT INTO mpseqno (schcseqno) VALUES ('S00002')");
    store->conn->exec(
        "INSERT INTO opitem (tradeno, pkno, scno, scpkno) VALUES ('B1', 1, 'S00001', 2)");
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    msgs->answer(core::kAnswerYes);
    click(f.toolbar1->delbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(store->column("SELECT tradeno FROM schclass"), Strings{"S00002"});
    EXPECT_EQ(store->column("SELECT tradeno || '/' || pkno FROM schclassi"), Strings{"S00002/1"});
    EXPECT_EQ(store->column("SELECT scno || '/' || scpkno FROM opitem"), Strings{"S00001/2"});
    EXPECT_EQ(counter(), Strings{"S00002"});
    EXPECT_EQ(f.tradeno->text().trimmed(), QStringLiteral("S00002"));
}

// The rights come from row 53 of the login rights (排課建立), never from row 50 (科目檔).
TEST_P(SchclassTest, RightsFromRow53)
{
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    core::setMark(core::marks::rights_by_function, QStringLiteral("1"));
    const std::pair<const char*, const char*> cases[] = {
        {"1111111111", "1000000000"}, {"1000000000", "1111111111"}, {"1000000000", "1101011111"}};
    for (const auto& [row50, row53] : cases) {
        SCOPED_TRACE(row53);
        core::globals()._xur.set(50, 1, QLatin1String(row50));
        core::globals()._xur.set(53, 1, QLatin1String(row53));
        for (const QVariantList& args : {QVariantList{}, QVariantList{53, 1}}) {
            SchclassForm f(nullptr, args);
            ASSERT_TRUE(test::showAndActivate(f));
            EXPECT_EQ(f.pUserright, QLatin1String(row53));
            const std::pair<QWidget*, int> pictures[] = {{f.toolbar1->newbtn, 2},
                                                         {f.toolbar1->seabtn, 3},
                                                         {f.toolbar1->editbtn, 4},
                                                         {f.toolbar1->delbtn, 5},
                                                         {f.funbar->prnbtn, 6}};
            for (const auto& [picture, pos] : pictures)
                EXPECT_EQ(picture->isVisibleTo(&f), row53[pos - 1] == '1')
                    << picture->objectName().toStdString();
        }
    }
}

// The user mark columns show only under a setting that holds text not beginning with "00".
TEST_P(SchclassTest, UserMarkColumnsFollowTheirSettings)
{
    struct Case {
        const char* setting;
        bool shown;
    } const cases[] = {{"                    ", false},
                       {"00自訂              ", false},
                       {"0自訂               ", true},
                       {"  加班              ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        core::setMark(core::marks::sched_udf1_caption, QString::fromUtf8(c.setting));
        SchclassForm f;
        EXPECT_EQ(!f.xbrowse1->grid()->isColumnHidden(courses::kColUdf1), c.shown);
        EXPECT_TRUE(f.xbrowse1->grid()->isColumnHidden(courses::kColUdf2)); // its setting is zeros
        if (c.shown) {
            EXPECT_EQ(f.xbrowse1->model()
                          ->headerData(courses::kColUdf1, Qt::Horizontal, Qt::DisplayRole)
                          .toString(),
                      QString::fromUtf8(c.setting).trimmed());
        }
    }
}

// Outside adding and editing the line editor and the import say so and do nothing; the
// kind list, the calendars and 修改 on an empty file behave as in browsing.
TEST_P(SchclassTest, EditingOnlyPictures)
{
    QStringList opened;
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("無資料可修改，請點選新增功能"));
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    click(f.detailbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("本功能須於修改功能下才能執行!"));
    EXPECT_EQ(msgs->last().kind, core::MessageKind::Stop);
    click(f.importbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此功能必須在新增或修改狀態下才可執行!"));
    const std::size_t shown = msgs->shown().size();
    click(f.kindbtn);
    click(f.bsdateCalendar);
    EXPECT_EQ(msgs->shown().size(), shown);
    EXPECT_TRUE(this->opened.isEmpty());
}

// The kind list: every non-blank kind once; none at all stored says so and opens nothing.
TEST_P(SchclassTest, KindListPutsTheKindIntoTheField)
{
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->newbtn);
    click(f.kindbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
    EXPECT_FALSE(opened.contains(QStringLiteral("lookskind")));
    click(f.toolbar1->undobtn);

    addSchedule("S00001", 0, "瑜珈");
    addSchedule("S00002", 0, "");
    addSchedule("S00003", 0, "有氧");
    addSchedule("S00004", 0, "瑜珈");
    QStringList listed;
    drivers["lookskind"] = [&listed](Stdforms& s) {
        auto& p = static_cast<Pickerform&>(s);
        for (int i = 0; i < p.showgrid1()->model()->rowCount(); ++i)
            listed << p.showgrid1()->model()->cellText(i, 0).trimmed();
        p.showgrid1()->pick(1);
    };
    click(f.toolbar1->newbtn);
    click(f.kindbtn);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("有氧"), QStringLiteral("瑜珈")}));
    EXPECT_EQ(f.skind->text().trimmed(), QStringLiteral("瑜珈"));
    EXPECT_EQ(f.focusWidget(), static_cast<QWidget*>(f.skind));
}

// A kind list the store cannot read says so in the system's own words, never the store's
// error text, and opens nothing.
TEST_P(SchclassTest, AKindListTheStoreCannotReadSaysSoInItsOwnWords)
{
    addSchedule("S00001", 0, "瑜珈");
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->newbtn);
    const std::string schema =
        GetParam() == db::Engine::Postgres ? store->config.schemaPrefix + "mp." : "mp.";
    store->conn->exec("ALTER TABLE " + schema + "schclass RENAME TO schclass_gone");
    click(f.kindbtn);
    store->conn->exec("ALTER TABLE " + schema + "schclass_gone RENAME TO schclass");
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, core::text(framework::msg::storeFailed).mid(1));
    EXPECT_EQ(msgs->last().kind, core::MessageKind::Stop);
    EXPECT_FALSE(opened.contains(QStringLiteral("lookskind")));
}

// Two workstations edit one schedule and both add a lesson: the later save is refused
// instead of storing a key twice.
TEST_P(SchclassTest, TwoWorkstationsAddingLessonsCannotDoubleAKey)
{
    addSchedule("S00001", 1);
    addLesson("S00001", "1", 1);
    SchclassForm first;
    ASSERT_TRUE(test::showAndActivate(first));
    click(first.toolbar1->editbtn);
    // The other workstation adds a lesson and saves first.
    store->conn->exec("INSERT INTO schclassi (tradeno, line_no, pkno, datadate) VALUES "
                      "('S00001', 2, 2, '2024-05-08')");
    store->conn->exec("UPDATE schclass SET imaxno = 2 WHERE tradeno = 'S00001'");
    test::clickCell(first.xbrowse1, 0, courses::kColBtime);
    QTest::keyClick(first.xbrowse1->grid(), Qt::Key_Down);
    test::typeCell(first.xbrowse1, 1, courses::kColLineNo, QStringLiteral("2"));
    test::typeCell(first.xbrowse1, 1, courses::kColDate, QStringLiteral("2024-05-09"));
    click(first.toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("存檔不成功")))
        << msgs->last().text.toStdString();
    EXPECT_EQ(store->column("SELECT count(*) FROM schclassi WHERE pkno = 2"), Strings{"1"});
    EXPECT_EQ(store->column("SELECT datadate FROM schclassi WHERE pkno = 2"),
              Strings{"2024-05-08"});
}

// More lessons than a lesson number holds (999.9) are refused before anything is written.
TEST_P(SchclassTest, MoreThan999LessonsRefusedNamingTheCount)
{
    addSchedule("S00001", 1000);
    {
        db::Transaction t(*store->conn);
        for (int i = 1; i <= 1000; ++i)
            store->conn->exec("INSERT INTO schclassi (tradeno, line_no, pkno, datadate) VALUES "
                              "('S00001', ?, ?, '2024-05-06')",
                              {text::Decimal(std::min(i, 999)), std::int64_t{i}});
        t.commit();
    }
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    click(f.toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("本排課單共 1000 堂課,超過 999 堂,無法存檔"));
    EXPECT_EQ(f.pcondflag(), kEditing);
    EXPECT_EQ(store->column("SELECT count(*) FROM schclassi WHERE line_no = 999"), Strings{"2"});
}

// Opened from the menu at each touch layout, the form has the layout's size without a window
// frame, as the other touch forms do, and lies on the screen: at the menu's remembered
// position on the widest layout and centred on the others, but never with a part off the
// screen that the screen has room for (on a screen of the layout's size it covers it).
TEST_P(SchclassTest, OpensAtTheLayoutsSizeOnTheScreenAtEveryLayout)
{
    addSchedule("S00001", 1, "瑜珈");
    test::expectOpensOnTheScreenAtEveryLayout(
        [] {
            return std::make_unique<SchclassForm>(nullptr, QVariantList{53, 1});
        },
        test::Placement::CentredBelowTheWidest);
}

TEST_P(SchclassTest, Screenshots)
{
    core::setMark(core::marks::sched_udf1_caption, QStringLiteral("自訂一"));
    addSchedule("S00001", 3, "瑜珈");
    addLesson("S00001", "1", 1, "2024-05-06", "C01");
    addLesson("S00001", "2", 2, "2024-05-07", "C02");
    addLesson("S00001", "3", 3, "2024-05-08", "C01");
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    framework::takeShots(&f, QStringLiteral("schclass"));
    EXPECT_EQ(f.lessons->rowCount(), 3);
}

MEMBERPOS_BOTH_ENGINES(SchclassTest);
