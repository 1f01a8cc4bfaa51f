// The time-slot form driven through its grid, pictures and entry panel on both engines:
// a row written as the cursor leaves it and 還原 giving up only the row being typed, blank
// codes dropped at the save, copied rows and two slots of one code, keys taken above every
// stored key when a row is written, the panel's sequences; the two slot pickers from their
// start codes and their cancels (also as the booking form's slot search uses them), the
// no adjust window, and the screenshots of the form and both pickers.
#include "rsalc_fixture.h"

#include "booking/mttime_form.h"
#include "booking/rsalc_form.h"
#include "booking/rsalc_messages.h"
#include "booking/rsalc_pickers.h"
#include "core/tempfile.h"
#include "framework/detailgrid.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/dialect.h"
#include "platform/db/session.h"
#include "support/picker_driver.h"

#include <QLabel>

using namespace memberpos;
using namespace memberpos::test;
using booking::Mttime;
using framework::kBrowsing;
using framework::kEditing;

namespace {

class MttimeTest : public BookingTest {
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        if (IsSkipped())
            return;
        addSlot("A", "09:00", "10:00", 1);
        addSlot("B", "10:00", "11:00", 2);
        addSlot("C", "11:00", "12:00", 3);
    }
    std::unique_ptr<Mttime> open()
    {
        auto f = std::make_unique<Mttime>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    Strings stored() const
    {
        return column("SELECT rtno || '|' || rbtime || '|' || CAST(pkno AS TEXT) FROM mttime "
                      "ORDER BY pkno");
    }
    QString said() { return msgs->empty() ? QString() : msgs->last().text; }
};

TEST_P(MttimeTest, ARowIsWrittenWhenTheCursorLeavesItAndUndoDropsOnlyThePendingOne)
{
    auto f = open();
    click(f->editImage);
    ASSERT_EQ(f->pcondflag(), kEditing);
    typeCell(f->list, 0, 1, QStringLiteral("08:30"));
    EXPECT_EQ(stored(), (Strings{"A|09:00|1", "B|10:00|2", "C|11:00|3"})) << "not left yet";
    typeCell(f->list, 1, 1, QStringLiteral("10:30")); // leaves A for B
    EXPECT_EQ(stored(), (Strings{"A|08:30|1", "B|10:00|2", "C|11:00|3"}));
    click(f->abortImage);
    EXPECT_EQ(f->pcondflag(), kBrowsing);
    EXPECT_EQ(stored(), (Strings{"A|08:30|1", "B|10:00|2", "C|11:00|3"}))
        << "A's change stays, B's is gone";
    EXPECT_EQ(f->list->model()->data(f->list->model()->index(1, 1), Qt::DisplayRole).toString(),
              QStringLiteral("10:00"));
}

TEST_P(MttimeTest, TheSaveDropsBlankCodesAndWritesThePendingRow)
{
    auto f = open();
    click(f->editImage);
    typeCell(f->list, 1, 0, QString()); // B's code blanked
    typeCell(f->list, 2, 3, QStringLiteral("晚場"));
    EXPECT_EQ(stored(), (Strings{"A|09:00|1", "|10:00|2", "C|11:00|3"}))
        << "a blank row the cursor left is stored until the save";
    click(f->saveImage);
    EXPECT_EQ(said(), QStringLiteral("存檔完畢!"));
    EXPECT_EQ(f->pcondflag(), kBrowsing);
    EXPECT_EQ(stored(), (Strings{"A|09:00|1", "C|11:00|3"}));
    EXPECT_EQ(column("SELECT rem FROM mttime WHERE rtno = 'C'"), Strings{"晚場"});
    EXPECT_EQ(f->slotRows->rowCount(), 2);
}

// The 存檔 picture takes no focus: a cell still being typed in when it is pressed is saved
// with its row, as a cell left by Enter is.
TEST_P(MttimeTest, TheSaveKeepsTheCellStillBeingTyped)
{
    auto f = open();
    click(f->editImage);
    typeCellLeftOpen(f->list, 1, 3, QStringLiteral("午場"));
    ASSERT_FALSE(HasFatalFailure());
    click(f->saveImage);
    EXPECT_EQ(said(), QStringLiteral("存檔完畢!"));
    EXPECT_EQ(column("SELECT rem FROM mttime WHERE rtno = 'B'"), Strings{"午場"});
    EXPECT_EQ(f->pcondflag(), kBrowsing);
}

TEST_P(MttimeTest, ThePanelsSequencesAndCopiedRows)
{
    auto f = open();
    click(f->panelImage);
    EXPECT_EQ(said(), core::text(booking::msg::onlyWhileEditing).mid(1));
    EXPECT_FALSE(f->panelOpen());

    click(f->editImage);
    click(f->panelImage);
    ASSERT_TRUE(f->panelOpen());
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("0"));
    typeInto(f->panelStart, QStringLiteral("25:99")); // times are kept as typed
    click(f->panelOk);
    EXPECT_EQ(said(), core::text(booking::msg::slotCodeBlank).mid(1).trimmed());
    EXPECT_EQ(f->panelStart->text(), QStringLiteral("25:99")) << "the panel keeps its values";

    typeInto(f->panelCode, QStringLiteral("D"));
    click(f->panelOk);
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("0")) << "cleared for the next entry";
    EXPECT_TRUE(f->panelCode->text().isEmpty());
    typeInto(f->panelCode, QStringLiteral("E"));
    click(f->panelOk);
    EXPECT_EQ(f->slotRows->rowCount(), 5);

    // A row's code loads it; the copy keeps the code under a key of its own.
    clickCell(f->list, 0, 0);
    EXPECT_EQ(f->panelCode->text(), QStringLiteral("A"));
    click(f->copyImage);
    EXPECT_EQ(f->panelCode->text(), QStringLiteral("A"));
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("6"));
    click(f->closePanelImage);
    click(f->saveImage);
    EXPECT_EQ(stored(),
              (Strings{"A|09:00|1", "B|10:00|2", "C|11:00|3", "D|25:99|4", "E||5", "A|09:00|6"}))
        << "two slots of one code are both kept";

    // The booking form shows the times of the first of them.
    addBooking("R00001", "2024-05-20", "A1", "G1", "A", "A");
    booking::Rsalc r(nullptr, {});
    ASSERT_TRUE(showAndActivate(r));
    EXPECT_EQ(r.rbtime->text(), QStringLiteral("09:00"));
}

// A new row takes its key when it is written, under the table's lock, above every key
// stored: one another workstation wrote meanwhile is not given twice.
TEST_P(MttimeTest, NewRowsAreKeyedAboveEveryStoredKeyWhenWritten)
{
    auto f = open();
    click(f->editImage);
    click(f->panelImage);
    typeInto(f->panelCode, QStringLiteral("D"));
    click(f->panelOk);
    // Another workstation stores slot X with key 4 meanwhile.
    addSlot("X", "", "", 4);
    click(f->closePanelImage);
    clickCell(f->list, 0, 0); // leaves D
    click(f->saveImage);
    EXPECT_EQ(stored(), (Strings{"A|09:00|1", "B|10:00|2", "C|11:00|3", "X||4", "D||5"}));
}

TEST_P(MttimeTest, TheSlotPickersFromTheirStartCodesAndTheirCancels)
{
    addSlot("", "", "", 9); // a blank row left behind is listed with a blank code
    struct Case {
        const char* name;
        const char* start;
        PickAct act;
        int row;
        int column;
        Strings listed;
        const char* answer;
    };
    const Case cases[] = {
        {"from B", "B", PickAct::TapCell, 0, 0, {"B", "C"}, "B"},
        {"blanks: every slot", "          ", PickAct::TapCell, 2, 1, {"", "A", "B", "C"}, "B"},
        {"OK", "", PickAct::OkImage, 3, 0, {"", "A", "B", "C"}, "C"},
        {"the cancel image", "", PickAct::CancelImage, 0, 0, {"", "A", "B", "C"}, ""},
        {"the list's cancel", "", PickAct::CancelButton, 0, 0, {"", "A", "B", "C"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        framework::Pickerform p(booking::seekmttimeSpec(), {QString::fromLatin1(c.start), 1, 1});
        ASSERT_TRUE(showAndActivate(p));
        Strings rows;
        framework::ViewRowsModel* m = p.showgrid1()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            rows.push_back(m->rowAt(r).text("rtno").toStdString());
        EXPECT_EQ(rows, c.listed);
        pickerAct(p, c.act, c.row, c.column);
        EXPECT_FALSE(p.isVisible());
        EXPECT_EQ(p.result().trimmed(), QString::fromLatin1(c.answer));
    }
}

// The booking form's slot search lists every slot; either cancel keeps the slot it had.
TEST_P(MttimeTest, TheBookingFormsSlotListAndItsCancels)
{
    addBooking("R00001", "2024-05-20", "A1", "G1", "A", "B");
    struct Case {
        PickAct act;
        const char* field;
        QString answer; // what the list answers
    };
    const Case cases[] = {
        {PickAct::TapCell, "C", QStringLiteral("C         ")},
        {PickAct::CancelImage, "A", QString()},
        {PickAct::CancelButton, "A", QString(20, QLatin1Char(' '))},
    };
    booking::Rsalc r(nullptr, {});
    ASSERT_TRUE(showAndActivate(r));
    click(r.toolbar1->editbtn);
    for (const Case& c : cases) {
        Strings listed;
        QString answered;
        drivers[QStringLiteral("lookmttime")] = [&](framework::Stdforms& s) {
            auto& p = static_cast<framework::Pickerform&>(s);
            framework::ViewRowsModel* m = p.showgrid1()->model();
            for (int i = 0; i < m->rowCount(); ++i)
                listed.push_back(m->rowAt(i).text("rtno").toStdString());
            pickerAct(p, c.act, 2, 0);
            answered = p.result();
        };
        click(r.brtnoSearch);
        EXPECT_EQ(listed, (Strings{"A", "B", "C"}));
        EXPECT_EQ(answered, c.answer);
        EXPECT_EQ(r.brtno->text().trimmed(), QString::fromLatin1(c.field));
        typeInto(r.brtno->text1(), QStringLiteral("A"));
    }
    store->conn->exec("DELETE FROM mttime");
    const std::size_t before = msgs->shown().size();
    click(r.ertnoSearch);
    ASSERT_GT(msgs->shown().size(), before);
    EXPECT_EQ(said(), QStringLiteral("查無資料"));
    EXPECT_EQ(r.ertno->text().trimmed(), QStringLiteral("B"));
}

// The list has no adjust window: no key of the form offers one, browsing or editing, and its
// access key opens nothing.
TEST_P(MttimeTest, NoKeyOpensAnAdjustWindow)
{
    auto f = open();
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "browsing");
        if (editing)
            click(f->editImage);
        for (const QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->text().contains(QStringLiteral("調整"))) {
                EXPECT_FALSE(b->isVisibleTo(f.get()) || b->isEnabled())
                    << b->objectName().toStdString();
            }
        const std::size_t said = msgs->shown().size();
        ASSERT_TRUE(pressAccessKey(*f, Qt::Key_O));
        EXPECT_EQ(msgs->shown().size(), said);
        EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_P(MttimeTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("mttime"));
    click(f->editImage);
    click(f->panelImage);
    framework::takeShots(f.get(), QStringLiteral("mttime-panel"));
    framework::Pickerform seek(booking::seekmttimeSpec(), {QString(), 1, 1});
    framework::takeShots(&seek, QStringLiteral("seekmttime"));
    // The slot list over a copy of the slots, as the booking form hands it over.
    db::Session session(*store->conn);
    const db::ScopedTempCursor copy(session, core::tempfile(QStringLiteral("C")).toStdString(),
                                    {{"rtno", db::FieldType::Char, 10, 0},
                                     {"rbtime", db::FieldType::Char, 5, 0},
                                     {"retime", db::FieldType::Char, 5, 0},
                                     {"rem", db::FieldType::Char, 100, 0}});
    store->conn->exec("INSERT INTO " + store->conn->dialect().quoteIdent(copy.name()) +
                      " (rtno, rbtime, retime, rem) SELECT rtno, rbtime, retime, rem FROM mttime "
                      "ORDER BY rtno");
    framework::Pickerform look(booking::lookmttimeSpec(), {QString::fromStdString(copy.name())});
    framework::takeShots(&look, QStringLiteral("lookmttime"));
}

} // namespace

MEMBERPOS_BOTH_ENGINES(MttimeTest);
