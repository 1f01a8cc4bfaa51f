// The lesson editor opened from the schedule form's picture on both engines: it works on
// the form's buffers (the current lesson, the schedule's key counter), and its new, copy,
// insert and delete pictures hand out keys never given before in the schedule.
#include "courses/editdetail.h"
#include "courses/register.h"
#include "courses/schclass_form.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/keyboard.h"
#include "input/register.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/register.h"
#include "platform/db/view.h"
#include "schedule_fixture.h"
#include "support/captionfit.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::framework;
using courses::Editdetail;
using courses::SchclassForm;
using memberpos::test::click;
using memberpos::test::Strings;

namespace {

class EditdetailTest : public test::ScheduleTest {
protected:
    // The lessons in the form's buffers as "number:key", in the order they stand.
    static Strings buffered(SchclassForm& f)
    {
        Strings out;
        db::View& v = *f.lessons;
        for (int i = 0; i < v.rowCount(); ++i)
            out.push_back(db::asDecimal(v.valueAt(i, v.fieldIndex("line_no"))).toString() + ":" +
                          std::to_string(db::asInt(v.valueAt(i, v.fieldIndex("pkno")))));
        return out;
    }

    // Opens the editor on lesson `row` (or on the empty schedule) and runs `drive` in it.
    void openEditor(SchclassForm& f, int row, const std::function<void(Editdetail&)>& drive)
    {
        bool ran = false;
        drivers["editdetail"] = [&ran, drive](Stdforms& s) {
            ran = true;
            drive(static_cast<Editdetail&>(s));
        };
        if (row >= 0)
            test::clickCell(f.xbrowse1, row, courses::kColBtime);
        click(f.detailbtn);
        EXPECT_TRUE(ran) << "the editor did not open";
    }
};

} // namespace

// On an empty schedule the form adds a keyed lesson first; OK adds another; a lesson left
// without a date goes when the editor closes, and its key stays spent.
TEST_P(EditdetailTest, NewLessonsAndTheDatelessOneRemovedAtClose)
{
    addSchedule("S00001", 0);
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    openEditor(f, -1, [](Editdetail& e) {
        EXPECT_EQ(e.pcondflag(), kEditing);
        EXPECT_TRUE(e.datadate->text().isEmpty());
        e.datadate->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(e.datadate->text(), QStringLiteral("2024-05-01")) << "entering fills today";
        test::typeInto(e.btime->text1(), QStringLiteral("0930"));
        test::typeInto(e.goodno->text1(), QStringLiteral("C01"));
        e.croom->text1()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(e.goodname->text(), QStringLiteral("瑜珈"));
        click(e.sub);
        framework::takeShots(&e, QStringLiteral("editdetail"));
        click(e.okbtn);
        EXPECT_EQ(e.lessons()->rowCount(), 2);
        EXPECT_EQ(db::asInt(e.lessons()->value("pkno")), 2);
        EXPECT_TRUE(e.datadate->text().isEmpty()) << "the new lesson is shown empty";
        EXPECT_TRUE(e.btime->text().isEmpty());
        click(e.closebtn);
    });
    EXPECT_EQ(buffered(f), Strings{"1:1"});
    click(f.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(lessons("S00001"), Strings{"1:1"});
    EXPECT_EQ(store->column("SELECT btime || '/' || goodno || '/' || sub || '/' || datadate FROM "
                            "schclassi"),
              Strings{"0930/C01/1/2024-05-01"});
    EXPECT_EQ(imaxno("S00001"), "2");
}

// 離　開 is one framed, captioned key beside the pictures, its caption whole at every
// layout, and it closes the editor.
TEST_P(EditdetailTest, LeaveIsOneFramedKey)
{
    addSchedule("S00001", 1);
    addLesson("S00001", "1", 1, "2024-05-06", "C01");
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    bool closed = false;
    openEditor(f, 0, [&closed](Editdetail& e) {
        auto* leave =
            qobject_cast<QPushButton*>(e.findChild<QAbstractButton*>(QStringLiteral("exitbtn")));
        ASSERT_NE(leave, nullptr) << "離　開 is a captioned key, not a picture";
        EXPECT_FALSE(leave->isFlat());
        EXPECT_EQ(leave->text(), QStringLiteral("離　開"));
        for (const framework::TouchLayout& layout : framework::kTouchLayouts) {
            e.resize(layout.size());
            QApplication::processEvents();
            const test::captions::Room room = test::captions::roomOfButton(*leave);
            EXPECT_LE(room.need, room.have) << layout.width;
        }
        QObject::connect(&e, &QDialog::finished, &e, [&closed] { closed = true; });
        click(leave);
    });
    EXPECT_TRUE(closed);
}

// The editor edits the lesson under the grid cursor; a code not on file is refused there.
TEST_P(EditdetailTest, EditsTheLessonUnderTheCursor)
{
    addSchedule("S00001", 3);
    addLesson("S00001", "1", 1, "2024-05-06", "C01");
    addLesson("S00001", "2", 2, "2024-05-07", "C01");
    addLesson("S00001", "3", 3, "2024-05-08", "C01");
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    openEditor(f, 1, [this](Editdetail& e) {
        EXPECT_EQ(e.datadate->text(), QStringLiteral("2024-05-07"));
        EXPECT_EQ(e.goodname->text(), QStringLiteral("瑜珈"));
        e.datadate->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(e.datadate->text(), QStringLiteral("2024-05-07"))
            << "a dated lesson keeps its date";
        test::typeInto(e.goodno->text1(), QStringLiteral("X9"));
        e.salesno->text1()->setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
        test::typeInto(e.goodno->text1(), QStringLiteral("C02"));
        test::typeInto(e.salesno->text1(), QStringLiteral("T01"));
        e.croom->text1()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(e.goodname->text(), QStringLiteral("有氧"));
        EXPECT_EQ(e.salesname->text(), QStringLiteral("王老師"));
        click(e.exitbtn);
    });
    click(f.toolbar1->savebtn);
    EXPECT_EQ(store->column(
                  "SELECT pkno || '/' || goodno || '/' || salesno FROM schclassi ORDER BY pkno"),
              (Strings{"1/C01/", "2/C02/T01", "3/C01/"}));
}

// Deleting the second of four lessons closes the editor; with renumber_lines '0' the others
// are numbered again, otherwise their numbers wait for the save.
TEST_P(EditdetailTest, DeleteRenumbersByTheSetting)
{
    struct Case {
        const char* renumber;
        Strings after;
    } const cases[] = {{"0", {"1:1", "2:3", "3:4"}}, {"1", {"1:1", "3:3", "4:4"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renumber);
        store->conn->exec("DELETE FROM schclassi");
        store->conn->exec("DELETE FROM schclass");
        addSchedule("S00001", 4);
        for (int i = 1; i <= 4; ++i)
            addLesson("S00001", std::to_string(i).c_str(), i);
        core::setMark(core::marks::renumber_lines, QLatin1String(c.renumber));
        SchclassForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        click(f.toolbar1->editbtn);
        bool open = true;
        openEditor(f, 1, [&open](Editdetail& e) {
            click(e.delLineBtn);
            open = e.isVisible();
        });
        EXPECT_FALSE(open) << "delete closes the editor";
        EXPECT_EQ(buffered(f), c.after);
        click(f.toolbar1->savebtn);
        EXPECT_EQ(lessons("S00001"), (Strings{"1:1", "2:3", "3:4"}));
    }
}

// A copy of the lesson numbered 3, when the last is numbered 7, is numbered 8 with a new
// key and carries the lesson's values.
TEST_P(EditdetailTest, CopyGoesLastWithTheNextKey)
{
    addSchedule("S00001", 5);
    addLesson("S00001", "1", 1);
    addLesson("S00001", "3", 2, "2024-05-09", "C02");
    addLesson("S00001", "7", 5);
    store->conn->exec("UPDATE schclassi SET btime = '0930', croom = 'A1', overt = 2, spp = 1 "
                      "WHERE pkno = 2");
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    openEditor(f, 1, [](Editdetail& e) {
        click(e.copyLineBtn);
        EXPECT_EQ(db::asInt(e.lessons()->value("pkno")), 6);
        EXPECT_EQ(e.datadate->text(), QStringLiteral("2024-05-09"));
        EXPECT_EQ(e.croom->text(), QStringLiteral("A1"));
        EXPECT_TRUE(e.spp->isChecked());
        click(e.closebtn);
    });
    EXPECT_EQ(buffered(f), (Strings{"1:1", "3:2", "7:5", "8:6"}));
    click(f.toolbar1->savebtn);
    EXPECT_EQ(
        store->column("SELECT pkno || '/' || btime || '/' || goodno || '/' || croom || '/' || "
                      "overt || '/' || spp FROM schclassi WHERE pkno IN (2, 6) ORDER BY pkno"),
        (Strings{"2/0930/C02/A1/2/1", "6/0930/C02/A1/2/1"}));
    EXPECT_EQ(imaxno("S00001"), "6");
}

// Inserting after the first of three lessons: four lessons numbered 1 to 4, the blank one
// second with the next key.
TEST_P(EditdetailTest, InsertAfterTheCurrentLesson)
{
    addSchedule("S00001", 3);
    for (int i = 1; i <= 3; ++i)
        addLesson("S00001", std::to_string(i).c_str(), i);
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    openEditor(f, 0, [](Editdetail& e) {
        click(e.insLineBtn);
        EXPECT_EQ(buffered(*static_cast<SchclassForm*>(e.parentWidget())),
                  (Strings{"1:1", "2:4", "3:2", "4:3"}));
        EXPECT_TRUE(e.datadate->text().isEmpty());
        e.datadate->setFocus();
        QApplication::processEvents();
        click(e.closebtn);
    });
    click(f.toolbar1->savebtn);
    EXPECT_EQ(lessons("S00001"), (Strings{"1:1", "2:4", "3:2", "4:3"}));
}

// The keyboard writes into the field that last had the focus; ticking a mark does not move
// its target.
TEST_P(EditdetailTest, KeyboardWritesIntoTheLastField)
{
    input::registerInputForms();
    addSchedule("S00001", 1);
    addLesson("S00001", "1", 1);
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    openEditor(f, 0, [](Editdetail& e) {
        test::showAndActivate(e);
        e.etime->text1()->setFocus();
        QApplication::processEvents();
        click(e.hdkind);
        bool typed = false;
        // The keyboard runs modally on its own: answered once it is the modal window.
        QTimer::singleShot(0, [&typed] {
            auto* k = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget());
            if (!k)
                return;
            QTimer::singleShot(3000, k, [k] { k->reject(); });
            test::showAndActivate(*k);
            QTest::keyClicks(k->editBox(), QStringLiteral("1015"));
            QTest::mouseClick(k->key(42), Qt::LeftButton); // its Enter
            typed = true;
        });
        click(e.keybtn);
        EXPECT_TRUE(typed);
        EXPECT_EQ(e.etime->text(), QStringLiteral("1015"));
        EXPECT_TRUE(e.btime->text().isEmpty());
        click(e.closebtn);
    });
    click(f.toolbar1->savebtn);
    EXPECT_EQ(store->column("SELECT etime || '/' || hdkind FROM schclassi"), Strings{"1015/1"});
}

MEMBERPOS_BOTH_ENGINES(EditdetailTest);
