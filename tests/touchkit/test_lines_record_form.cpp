// The lines of a header-and-lines touch form, driven through the record toolbar's pictures,
// the line bar and the grid of a small form over the peak months on both engines: new lines
// take their keys from the header's last key and never one handed out before (also after a
// line is deleted and after an undo), and the save reads each line's number, date and key.
#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/cmdmenu.h"
#include "framework/detailgrid.h"
#include "framework/fieldbinder.h"
#include "framework/lookupfields.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/view.h"
#include "support/grid_cells.h"
#include "support/store.h"
#include "touchkit/lines_record_form.h"
#include "touchkit/touchform.h"

#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

using namespace memberpos;
using framework::kBrowsing;
using framework::kEditing;
using test::click;

namespace {

using Strings = std::vector<std::string>;

constexpr core::Message kTitle{"尖峰月份樣本", "Sample peak months"};
constexpr core::Message kOnlyWhileEditing{"S新增或修改時才可編輯明細",
                                          "SLines are edited only while adding or editing"};

// Grid columns of the sample, in order.
enum Column : int { kLineNo, kDate, kKey };

// A month with its lines the way the kit's users build one: the record toolbar driven by
// the picture toolbar, a line panel whose line bar adds, deletes and copies lines, the
// grid keying a line as its number cell is entered, and the save keeping, ordering and
// keying the lines as the kit arranges them.
class SampleLinesForm : public touchkit::LinesRecordForm {
public:
    SampleLinesForm() : LinesRecordForm(QStringLiteral("samplelines"), nullptr)
    {
        const QString caption = touchCaption(kTitle);
        framework::FormViews views;
        views.checkSave = [this] { return arrangeForSave(); };
        views.left = [this] { hideLinePanel(panel, {linesPictures}); };
        lines = openViews({"rhtime_v", "monthno", "rhtimei_v"}, std::move(views),
                          QStringLiteral("rhtime_v"));
        addRecordToolbar(new framework::Cmdmenu(this));
        const auto always = [] { return true; };
        linesPictures = addOwnPictures(
            "linespictures",
            {{"linesbtn", QStringLiteral("明細"), [this] { openLines(); }, always, &linesbtn}});
        addLineBar(
            {{"addlinebtn", QStringLiteral("新增"), [this] { addLine(); }, always, &addLineBtn},
             {"dellinebtn", QStringLiteral("刪除"), [this] { deleteLine(); }, always, &delLineBtn},
             {"copylinebtn", QStringLiteral("複製"), [this] { copyLine(); }, always,
              &copyLineBtn}});
        addFunbar();
        QVBoxLayout* top =
            layTop(caption, QStringLiteral("headerpicture"), {toolbar1, lineBar, linesPictures});
        monthno = addKeyField(QStringLiteral("月    份"), "rhtime", "monthno", "rhtimen",
                              "seekrhtime", 6);
        top->addWidget(monthno);
        addLinesGrid({{QStringLiteral("line_no"), QStringLiteral("項次"), 60},
                      {QStringLiteral("datadate"), QStringLiteral("日期"), 120},
                      {QStringLiteral("pkno"), QStringLiteral("序"), 60}},
                     QStringLiteral("110"), true);
        followEnteredCells([this](int row, int column) { enterLine(row, column == kLineNo); });
        panel = new QWidget(this);
        panel->hide();
        auto* body = new QHBoxLayout;
        body->addWidget(xbrowse1, 1);
        body->addWidget(panel);
        top->addLayout(body, 1);
        binder().bind(monthno, QStringLiteral("monthno"));
        binder().bind(xbrowse1);
        openOnFirst({}, {1, false, false});
    }

    input::PictureBar* linesPictures = nullptr;
    input::PictureButton* linesbtn = nullptr;
    input::PictureButton* addLineBtn = nullptr;
    input::PictureButton* delLineBtn = nullptr;
    input::PictureButton* copyLineBtn = nullptr;
    framework::Fgetkey* monthno = nullptr;
    QWidget* panel = nullptr;
    db::View* lines = nullptr;

private:
    void openLines()
    {
        if (whileEditing(kOnlyWhileEditing) && writeFields())
            showLinePanel(panel, {linesPictures});
    }
    // A dated line after the last, numbered after it.
    void addLine()
    {
        if (!whileEditing(kOnlyWhileEditing))
            return;
        const int n = lines->rowCount();
        lines->append();
        lines->setValue("pkno", db::Value{takeLineKey()});
        lines->setValue("line_no", db::Value{text::Decimal(n + 1)});
        lines->setValue("datadate", std::string("2017-11-20"), db::Fit::Cut);
        xbrowse1->refresh();
    }
    void deleteLine()
    {
        if (!whileEditing(kOnlyWhileEditing))
            return;
        // Coming from the line bar is no entry into the grid.
        xbrowse1->grid()->setFocus(Qt::PopupFocusReason);
        xbrowse1->deleteRow();
        xbrowse1->refresh();
    }
    void copyLine()
    {
        if (!whileEditing(kOnlyWhileEditing) || !lines->hasRow())
            return;
        const int n = lines->rowCount();
        copyCurrentLine();
        lines->setValue("line_no", db::Value{text::Decimal(n + 1)});
        xbrowse1->refresh();
    }
    // The lines kept renumbered and keyed in place, the dropped ones removed.
    bool arrangeForSave()
    {
        const framework::Arrangement a = arrangeLines();
        for (int i = lines->rowCount() - 1; i >= 0; --i) {
            if (!lines->moveTo(i))
                continue;
            const framework::LessonPlace& p = a.places[std::size_t(i)];
            if (!p.kept) {
                lines->remove();
                continue;
            }
            lines->setValue("line_no", db::Value{text::Decimal(p.lineNo)});
            lines->setValue("pkno", db::Value{p.pkno});
        }
        keepLastKey(a);
        return true;
    }
};

class LinesRecordFormTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam(), "tk");
        store->start({database::stDatabase(), database::mpDatabase()});
        core::globals()._xtouchmode = QStringLiteral("!");
    }
    void TearDown() override { store.reset(); }

    void addMonth(int imaxno)
    {
        store->conn->exec("INSERT INTO rhtime (monthno, day, imaxno) VALUES ('201711', 0, ?)",
                          {std::int64_t{imaxno}});
    }
    void addLine(int lineNo, int pkno, const std::string& date)
    {
        store->conn->exec("INSERT INTO rhtimei (monthno, line_no, pkno, datadate, btime, etime, "
                          "rem) VALUES ('201711', ?, ?, ?, '', '', '')",
                          {std::int64_t{lineNo}, std::int64_t{pkno}, date});
    }
    // The stored lines as "number:key:date", in number order.
    Strings storedLines() const
    {
        return store->column("SELECT CAST(CAST(line_no AS integer) AS text) || ':' || "
                             "CAST(pkno AS text) || ':' || datadate FROM rhtimei "
                             "WHERE monthno = '201711' ORDER BY line_no");
    }
    std::string storedLastKey() const
    {
        const Strings v = store->column("SELECT imaxno FROM rhtime WHERE monthno = '201711'");
        return v.empty() ? std::string() : v.front();
    }
    // The keys of the lines in the form's buffer, in their order.
    static std::vector<std::int64_t> keys(SampleLinesForm& f)
    {
        std::vector<std::int64_t> out;
        for (int r = 0; r < f.lines->rowCount(); ++r)
            out.push_back(db::asInt(f.lines->valueAt(r, f.lines->fieldIndex("pkno"))));
        return out;
    }
    static std::int64_t lastKey(SampleLinesForm& f) { return db::asInt(f.head->value("imaxno")); }

    std::unique_ptr<test::TestStore> store;
    core::ScopedScriptedMessages msgs;
};

using Keys = std::vector<std::int64_t>;

} // namespace

// Every way a line comes about takes the next key after the header's last: the line bar's
// add and copy, and the number cell of a line added past the end of the grid. A deleted
// line, stored or new, never gives its key back; the save stores the keys and the last one.
TEST_P(LinesRecordFormTest, NewLinesTakeKeysNeverHandedOutBefore)
{
    addMonth(7);
    addLine(1, 6, "2017-11-01");
    addLine(2, 7, "2017-11-02");
    SampleLinesForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    ASSERT_EQ(keys(f), (Keys{6, 7}));
    click(f.toolbar1->editbtn);
    ASSERT_EQ(f.pcondflag(), kEditing);
    click(f.linesbtn);
    ASSERT_TRUE(f.lineBar->isVisible());
    EXPECT_FALSE(f.toolbar1->isVisible()) << "the line bar stands in the toolbar's place";

    click(f.addLineBtn);
    click(f.addLineBtn);
    EXPECT_EQ(keys(f), (Keys{6, 7, 8, 9}));
    test::clickCell(f.xbrowse1, 3, kDate);
    click(f.delLineBtn);
    click(f.addLineBtn);
    EXPECT_EQ(keys(f), (Keys{6, 7, 8, 10})) << "a new line deleted keeps its key";
    test::clickCell(f.xbrowse1, 0, kDate);
    click(f.delLineBtn);
    test::clickCell(f.xbrowse1, 2, kDate);
    click(f.copyLineBtn);
    EXPECT_EQ(keys(f), (Keys{7, 8, 10, 11})) << "a stored line deleted keeps its key";

    // A line added past the end of the grid has no key until its number cell is entered.
    test::clickCell(f.xbrowse1, 3, kDate);
    QTest::keyClick(f.xbrowse1->grid(), Qt::Key_Down);
    ASSERT_EQ(f.lines->rowCount(), 5);
    EXPECT_EQ(keys(f).back(), 0);
    test::typeCell(f.xbrowse1, 4, kDate, QStringLiteral("2017-11-21"));
    test::clickCell(f.xbrowse1, 4, kLineNo);
    EXPECT_EQ(keys(f), (Keys{7, 8, 10, 11, 12}));
    test::clickCell(f.xbrowse1, 4, kLineNo);
    EXPECT_EQ(lastKey(f), 12) << "a keyed line entered again takes no key";

    click(f.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(storedLines(), (Strings{"1:7:2017-11-02", "2:8:2017-11-20", "3:10:2017-11-20",
                                      "4:11:2017-11-20", "5:12:2017-11-21"}));
    EXPECT_EQ(storedLastKey(), "12");
}

// Undo gives the header back the last key it has stored: the keys taken since are no
// line's, and the next line keys on from the stored last one, never below it.
TEST_P(LinesRecordFormTest, UndoKeysOnFromTheStoredLastKey)
{
    addMonth(4);
    addLine(1, 3, "2017-11-01");
    addLine(2, 4, "2017-11-02");
    SampleLinesForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    click(f.linesbtn);
    test::clickCell(f.xbrowse1, 1, kDate);
    click(f.delLineBtn);
    click(f.addLineBtn);
    click(f.addLineBtn);
    ASSERT_EQ(keys(f), (Keys{3, 5, 6}));
    click(f.toolbar1->undobtn);
    ASSERT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_TRUE(f.toolbar1->isVisible());
    EXPECT_EQ(keys(f), (Keys{3, 4}));
    EXPECT_EQ(lastKey(f), 4);

    click(f.toolbar1->editbtn);
    click(f.linesbtn);
    click(f.addLineBtn);
    EXPECT_EQ(keys(f), (Keys{3, 4, 5}));
    click(f.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(storedLines(), (Strings{"1:3:2017-11-01", "2:4:2017-11-02", "3:5:2017-11-20"}));
    EXPECT_EQ(storedLastKey(), "5");
}

// The save reads each line's number, date and key as they stand in the buffer: lines
// numbered 0 or undated are dropped, the rest numbered 1 … n in the order of their numbers,
// a line without a key keyed after the header's last, which the header keeps.
TEST_P(LinesRecordFormTest, SaveKeepsOrdersAndKeysTheLinesAsTheyStand)
{
    addMonth(5);
    addLine(1, 1, "2017-11-01");
    addLine(2, 2, "2017-11-02");
    addLine(3, 5, "2017-11-03");
    SampleLinesForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    test::typeCell(f.xbrowse1, 0, kLineNo, QStringLiteral("4"));
    test::typeCell(f.xbrowse1, 1, kLineNo, QStringLiteral("0"));
    // Two lines added past the end, numbered after the largest and never keyed: one dated,
    // one not.
    test::clickCell(f.xbrowse1, 2, kDate);
    QTest::keyClick(f.xbrowse1->grid(), Qt::Key_Down);
    test::typeCell(f.xbrowse1, 3, kDate, QStringLiteral("2017-11-09"));
    QTest::keyClick(f.xbrowse1->grid(), Qt::Key_Down);
    ASSERT_EQ(f.lines->rowCount(), 5);
    ASSERT_EQ(keys(f), (Keys{1, 2, 5, 0, 0}));
    ASSERT_EQ(lastKey(f), 5);

    click(f.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(storedLines(), (Strings{"1:5:2017-11-03", "2:1:2017-11-01", "3:6:2017-11-09"}));
    EXPECT_EQ(storedLastKey(), "6");
}

MEMBERPOS_BOTH_ENGINES(LinesRecordFormTest);
