// The address maintenance form and its level picker driven through their widgets on both
// engines: which level a load and a save work on, what a save writes and what it leaves,
// the keys new rows get, and a save that fails.
#include "addr_fixture.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "masters/addredit.h"
#include "platform/text/big5.h"
#include "support/failing_connection.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace memberpos;
using masters::Addredit;
using masters::AddrWorkModel;
using test::AddrTest;

namespace {

// Reads what the grid would display, through the model's display role, so it shows edits that were
// never saved as well as loaded values.
QStringList listed(const Addredit& f, int column = AddrWorkModel::Serno)
{
    QStringList out;
    for (int r = 0; r < f.model()->rowCount(); ++r)
        out << f.model()->index(r, column).data().toString();
    return out;
}

// The form made active again (a closed picker does not hand activation back offscreen).
void activate(Addredit& f)
{
    f.activateWindow();
    QApplication::setActiveWindow(&f);
}

// Edits as a user would: F2 opens the cell editor, the text is typed and Return commits it. The
// row must exist already. The editor is found as the focused widget, which is why the form is
// activated first.
void editCell(Addredit& f, int row, int column, const QString& text)
{
    activate(f);
    QTableView* grid = f.grid();
    grid->setFocus();
    grid->setCurrentIndex(f.model()->index(row, column));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A fatal assertion leaves only this helper. The calling test records the failure and carries
    // on with its next line.
    ASSERT_TRUE(editor) << "the cell opens for typing";
    test::typeInto(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Toggles the mark with a real click on its cell, so a second call on the same row takes the tick
// off again.
void tick(Addredit& f, int row)
{
    QTableView* grid = f.grid();
    const QModelIndex i = f.model()->index(row, AddrWorkModel::Tranmk);
    grid->scrollTo(i);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
}

// A new row below the last: the key Down on the last row.
void newRow(Addredit& f)
{
    activate(f);
    QTableView* grid = f.grid();
    grid->setFocus();
    // The current cell has to be on the last row, because it is Down from there that adds a row.
    // With an empty list the index is invalid, so callers need at least one row.
    grid->setCurrentIndex(f.model()->index(f.model()->rowCount() - 1, AddrWorkModel::Name));
    QTest::keyClick(grid, Qt::Key_Down);
}

} // namespace

// Follows the county and district keys through picks, loads, cancels and typing. The keys are held
// apart from the text in the boxes, and the load goes by the keys.
TEST_P(AddrTest, LevelsChosenFromTheTwoKeys)
{
    fillTree();
    Addredit f(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(f));
    EXPECT_FALSE(f.saveButton()->isEnabled());
    EXPECT_EQ(f.model()->rowCount(), 1) << "one blank row at opening";

    // Both keys blank: the counties, in key order.
    test::click(f.loadButton());
    EXPECT_EQ(listed(f), QStringList({"100001", "100002"}));
    EXPECT_TRUE(f.saveButton()->isEnabled());

    // A county, then a district, then another county: the district chosen first stays.
    answerPickers({tap(1), tap(0), tap(0)});
    // The queued taps give 新北市 (row 1 of the counties), then 板橋區 (its only district), then 臺北市
    // (row 0). Each double-click returns once its picker has been answered, so the checks can
    // follow directly.
    QTest::mouseDClick(f.countyBox(), Qt::LeftButton);
    EXPECT_EQ(f.countyBox()->text(), "新北市");
    EXPECT_EQ(f.countyKey(), "100002");
    EXPECT_EQ(f.focusWidget(), f.districtBox());
    QTest::mouseDClick(f.districtBox(), Qt::LeftButton);
    EXPECT_EQ(f.districtBox()->text(), "板橋區");
    EXPECT_EQ(f.districtKey(), "200003");
    QTest::mouseDClick(f.countyBox(), Qt::LeftButton);
    EXPECT_EQ(f.countyBox()->text(), "臺北市");
    EXPECT_EQ(f.districtBox()->text(), "板橋區") << "a county does not clear the district";
    ASSERT_EQ(pickerRows.size(), 3u);
    EXPECT_EQ(pickerRows[0], QStringList({"臺北市", "新北市"}));
    EXPECT_EQ(pickerRows[1], QStringList({"板橋區"}));
    // The county key is now 100001 and the district key still 200003. The district key decides
    // what is loaded, so the result is 300003 and not the districts of 臺北市.
    test::click(f.loadButton());
    EXPECT_EQ(listed(f), QStringList({"300003"})) << "the roads of the district chosen first";
    EXPECT_EQ(listed(f, AddrWorkModel::Name), QStringList({"文化路一段"}));

    // Either cancel changes nothing but the focus.
    answerPickers({cancelImage(), cancelButton()});
    QTest::mouseDClick(f.countyBox(), Qt::LeftButton);
    QTest::mouseDClick(f.districtBox(), Qt::LeftButton);
    EXPECT_EQ(f.countyKey(), "100001");
    EXPECT_EQ(f.districtKey(), "200003");
    EXPECT_EQ(f.districtBox()->text(), "板橋區");
    EXPECT_EQ(f.focusWidget(), f.districtBox());
    // The cursor stands after the third and last character of 板橋區.
    EXPECT_EQ(f.districtBox()->cursorPosition(), 3);

    // Typing in the boxes changes no key.
    activate(f);
    // Only a pick changes a key: the text now reads otherwise, yet 100001 stays in force.
    test::typeInto(f.countyBox(), "ABC");
    EXPECT_EQ(f.countyKey(), "100001");
}

// With no county chosen, the district picker searches under a blank parent and so lists the
// counties. The key it stores is then a county key, and a load on it shows that county's
// districts.
TEST_P(AddrTest, DistrictPickedWithoutCountyListsTheTop)
{
    fillTree();
    Addredit f(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(f));
    answerPickers({tap(0)});
    QTest::mouseDClick(f.districtBox(), Qt::LeftButton);
    ASSERT_EQ(pickerRows.size(), 1u);
    EXPECT_EQ(pickerRows[0], QStringList({"臺北市", "新北市"}));
    EXPECT_EQ(f.districtKey(), "100001");
    test::click(f.loadButton());
    EXPECT_EQ(listed(f), QStringList({"200001", "200002"})) << "that county's districts";

    // A level with no rows: the message, an empty list, the focus on the county box.
    answerPickers({tap(0), tap(0)});
    QTest::mouseDClick(f.countyBox(), Qt::LeftButton);   // 臺北市
    QTest::mouseDClick(f.districtBox(), Qt::LeftButton); // 中正區
    // The roads are removed behind the form's back after the picks, so the keys stay valid but the
    // level they point to has no rows.
    store->conn->exec("DELETE FROM addr WHERE fatherno = '200001'");
    test::click(f.loadButton());
    EXPECT_EQ(messages->last().text, "無此期間資料");
    EXPECT_EQ(f.model()->rowCount(), 0);
    EXPECT_EQ(f.focusWidget(), f.countyBox());
    // The grid taking the focus over an empty list offers a blank row.
    activate(f);
    f.grid()->setFocus();
    EXPECT_EQ(f.model()->rowCount(), 1);
}

// Mixes ticked, unticked, new and blank rows in one save to show that the tick alone decides what
// is written, then checks the whole table and both answers to the closing question.
TEST_P(AddrTest, SaveWritesTickedRowsOnly)
{
    fillTree();
    Addredit f(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(f));
    answerPickers({tap(0), tap(0)});
    QTest::mouseDClick(f.countyBox(), Qt::LeftButton);   // 臺北市
    QTest::mouseDClick(f.districtBox(), Qt::LeftButton); // 中正區
    test::click(f.loadButton());
    // Confirms the starting rows, since the edits below address them by position.
    ASSERT_EQ(listed(f), QStringList({"300001", "300002"}));

    editCell(f, 0, AddrWorkModel::Name, "重慶南路一段甲");
    editCell(f, 0, AddrWorkModel::Areano, "10042");
    editCell(f, 0, AddrWorkModel::Scoop, "雙號");
    tick(f, 0);
    editCell(f, 1, AddrWorkModel::Name, "not ticked"); // edited, never ticked
    newRow(f);
    editCell(f, 2, AddrWorkModel::Name, "南海路");
    editCell(f, 2, AddrWorkModel::Areano, "10066");
    tick(f, 2);
    newRow(f);
    // Nine characters: kept to the eight that fit the field.
    editCell(f, 3, AddrWorkModel::Name, "一二三四五六七八九");
    tick(f, 3);
    newRow(f); // a blank row, not ticked
    // Two toggles leave row 1 unticked. Its edited name must therefore not reach the table, and
    // 300002 is expected unchanged below.
    tick(f, 1);
    tick(f, 1); // ticked and unticked again
    // Two loaded rows and three added ones. The blank fifth row is in the list but must not be
    // saved.
    ASSERT_EQ(f.model()->rowCount(), 5);

    // The reply is queued before the click because the question is asked, and answered, while the
    // save is still running.
    messages->answer(core::kAnswerYes);
    test::click(f.saveButton());
    const auto& shown = messages->shown();
    ASSERT_GE(shown.size(), 2u);
    // The wait notice comes just before the closing question, so it is the last message but one.
    EXPECT_EQ(shown[shown.size() - 2].text, "存檔中,請稍候!!!!");
    EXPECT_EQ(shown[shown.size() - 2].kind, core::MessageKind::WaitNoWait);
    EXPECT_EQ(messages->last().text, "存檔完成,是否繼續");
    EXPECT_EQ(f.model()->rowCount(), 0) << "Yes empties the list";
    EXPECT_FALSE(f.saveButton()->isEnabled());
    EXPECT_TRUE(f.isVisible());

    std::vector<std::string> expected;
    for (const test::AddrFixtureRow& r : test::kAddrTree) {
        std::string row = std::string(r.serno) + "|" + r.fatherno + "|" + r.name + "|" + r.areano +
                          "|" + r.type + "|" + r.scoop;
        // Only name, areano and scoop were edited. The other tree rows are expected exactly as
        // inserted.
        if (std::string(r.serno) == "300001")
            row = "300001|200001|重慶南路一段甲|10042|1|雙號"; // key, parent and type kept
        expected.push_back(row);
    }
    // Two new rows: the next two keys of the road range, in list order, with the type of
    // the district's highest-keyed road.
    expected.push_back("300005|200001|南海路|10066|1|");
    // The keys follow 300004, a road of another district, so numbering runs over the whole road
    // range and not per district. The ninth character 九 is cut because the name field holds 16
    // Big5 bytes, eight characters of two bytes each.
    expected.push_back("300006|200001|一二三四五六七八||1|");
    EXPECT_EQ(table(), expected);

    // No after the next save closes the form.
    test::click(f.loadButton());
    tick(f, 0);
    messages->answer(core::kAnswerNo);
    test::click(f.saveButton());
    EXPECT_FALSE(f.isVisible());
}

// Covers both ends of the county key range: the first keys given in an empty table, and the
// refusal when no key is left.
TEST_P(AddrTest, SaveInAnEmptyTableAndAFullRange)
{
    Addredit f(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(f));
    // No load is needed here: the blank row present at opening is filled in and saved with both
    // level keys blank.
    editCell(f, 0, AddrWorkModel::Name, "基隆市");
    tick(f, 0);
    newRow(f);
    editCell(f, 1, AddrWorkModel::Name, "宜蘭縣");
    tick(f, 1);
    messages->answer(core::kAnswerYes);
    // The save button is disabled until a load, as the first test checks, so this save goes
    // through the image.
    test::click(f.image("saveimage"));
    // Numbering starts at 100001 when the level has no rows. There is also no row to take a type
    // from, so type stays blank.
    EXPECT_EQ(table(), (std::vector<std::string>{"100001||基隆市|||", "100002||宜蘭縣|||"}))
        << "level-1 rows with a blank parent and a blank type";

    // Every key of the county range taken: refused, nothing written.
    store->conn->exec("DELETE FROM addr");
    // Fills 100001 to 199999, which is 99999 rows, each with a blank parent so that they load as
    // counties.
    store->conn->exec("WITH RECURSIVE n(x) AS (SELECT 100001 UNION ALL SELECT x + 1 FROM n "
                      "WHERE x < 199999) INSERT INTO addr (serno, fatherno, name, areano, type, "
                      "scoop) SELECT CAST(x AS TEXT), '', 'c', '', '', '' FROM n");
    test::click(f.loadButton());
    ASSERT_EQ(f.model()->rowCount(), 99999);
    newRow(f);
    // Rows count from 0, so index 99999 is the row just added after the 99999 loaded ones.
    editCell(f, 99999, AddrWorkModel::Name, "新縣");
    tick(f, 99999);
    tick(f, 0);
    // A ticked change to an existing row is saved along with the new one. It could be written on
    // its own, but the table must still read "c" afterwards: the refusal covers the whole save.
    editCell(f, 0, AddrWorkModel::Name, "c2");
    test::click(f.image("saveimage"));
    EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
    EXPECT_TRUE(messages->last().text.contains("100001")) << messages->last().text.toStdString();
    EXPECT_TRUE(messages->last().text.contains("199999"));
    EXPECT_EQ(store->column("SELECT count(*) FROM addr"), std::vector<std::string>{"99999"});
    EXPECT_EQ(store->column("SELECT name FROM addr WHERE serno = '100001'"),
              std::vector<std::string>{"c"});
    EXPECT_EQ(f.model()->rowCount(), 100000) << "the list keeps its rows";
}

// Breaks a save between its writes and checks that the table, the ticks and the typed values are
// as before, so that the user can simply save again.
TEST_P(AddrTest, FailedSaveLeavesTableAndList)
{
    fillTree();
    // Declared before the form so that it outlives it, as the form works through it after
    // useConnection.
    test::FailingConnection failing(*store->conn);
    Addredit f(nullptr, {});
    f.useConnection(failing);
    ASSERT_TRUE(test::showAndActivate(f));
    test::click(f.loadButton());
    editCell(f, 0, AddrWorkModel::Name, "台北市");
    tick(f, 0);
    newRow(f);
    editCell(f, 2, AddrWorkModel::Name, "桃園市");
    tick(f, 2);
    // Puts the current cell on the last row, so that the later check for row 0 shows the failed
    // save moved it there.
    f.grid()->setCurrentIndex(f.model()->index(2, 0));
    const std::vector<std::string> before = table();
    // Counted from the writes made so far. The save has two rows to write, 100001 and the new
    // county, so the first write succeeds and has to be undone.
    failing.failAt = failing.writes + 2; // the second write of the save
    test::click(f.saveButton());
    EXPECT_EQ(messages->last().text, "存檔不成功,請重存!");
    EXPECT_EQ(table(), before) << "nothing of the save stays";
    ASSERT_EQ(f.model()->rowCount(), 3);
    EXPECT_EQ(listed(f, AddrWorkModel::Name), QStringList({"台北市", "新北市", "桃園市"}));
    EXPECT_TRUE(f.model()->rows()[0].tranmk);
    EXPECT_FALSE(f.model()->rows()[1].tranmk);
    EXPECT_TRUE(f.model()->rows()[2].tranmk);
    // A key left in the list after the undone save would make the new row look like one already
    // stored.
    EXPECT_EQ(f.model()->rows()[2].row.serno, "") << "no key was handed out";
    EXPECT_EQ(f.grid()->currentIndex().row(), 0);
    EXPECT_FALSE(f.saveButton()->isEnabled());

    // The save image repeats it.
    failing.failAt = 0;
    // With the failure switched off, the unchanged list is saved as it stands, with no retyping or
    // ticking.
    messages->answer(core::kAnswerYes);
    test::click(f.image("saveimage"));
    EXPECT_EQ(messages->last().text, "存檔完成,是否繼續");
    EXPECT_EQ(store->column("SELECT name FROM addr WHERE fatherno = '' ORDER BY serno"),
              (std::vector<std::string>{"台北市", "新北市", "桃園市"}));
}

// Opens the picker once for each way of answering it, and compares both the raw text it returns
// and the choice that pickAddrLevel makes of that text.
TEST_P(AddrTest, LevelPickerAnswers)
{
    fillTree();
    db::Session session;
    struct Case {
        const char* name;
        std::function<void(framework::Pickerform&)> act;
        std::optional<QString> chosen; // the key, or nullopt for a cancel
        // A null string means the raw answer is not checked, while an empty one is compared, as
        // for the cancel image.
        QString answer;                // what the picker answered
    };
    // The answer has fixed widths: 臺北市 is 6 bytes in Big5 and gets 10 blanks to make 16, then come
    // 6 for the key and 5 for the postal code, with "100" padded by two blanks.
    const QString taipei = QString::fromStdString(text::big5Pad("臺北市", 16)) + "100001100  ";
    const Case cases[] = {
        {"a tap on the name", tap(0), "100001", taipei},
        {"a tap on the remark only moves, then OK",
         [](framework::Pickerform& p) {
             // Column 1 is the remark. A tap there must leave the picker open with row 1 current,
             // so that OK then returns 100002.
             tapRow(p, 1, 1);
             EXPECT_TRUE(p.isVisible());
             test::click(p.image("okimage"));
         },
         "100002",
         {}},
        {"Enter on the name",
         [](framework::Pickerform& p) {
             p.showgrid1()->grid1()->setCurrentIndex(p.showgrid1()->model()->index(0, 0));
             QTest::keyClick(p.showgrid1()->grid1(), Qt::Key_Return);
         },
         "100001", taipei},
        {"a double-click on the remark",
         [](framework::Pickerform& p) {
             QTableView* g = p.showgrid1()->grid1();
             const QPoint at = g->visualRect(p.showgrid1()->model()->index(1, 1)).center();
             // A real double-click starts with a single click, so that one is sent first to select
             // the row.
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
         },
         "100002",
         {}},
        {"the cancel image", cancelImage(), std::nullopt, ""},
        {"the grid's cancel", cancelButton(), std::nullopt, "NOSHOW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QString> answer;
        // The observer captures this round's locals by reference, so each round installs its own
        // before opening a picker.
        framework::setOpenObserver([&](framework::Stdforms& f) {
            auto* p = qobject_cast<framework::Pickerform*>(&f);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->spec()->caption, "縣市資料瀏覽");
            QTimer::singleShot(0, p, [&, p] {
                c.act(*p);
                // Read right after the action, while the picker still exists. Once pickAddrLevel
                // has returned, p must not be used.
                answer = p->result();
            });
        });
        // Blocks until the timer above has answered the picker. The blank parent lists the
        // counties.
        const auto choice = masters::pickAddrLevel(session, QString());
        EXPECT_EQ(choice.has_value(), c.chosen.has_value());
        if (choice && c.chosen) {
            EXPECT_EQ(choice->serno, *c.chosen);
        }
        if (!c.answer.isNull()) {
            EXPECT_EQ(answer, c.answer);
        }
    }
    // The roads of a district: the postal code with the name and key.
    answerPickers({tap(1)});
    const auto road = masters::pickAddrLevel(session, QStringLiteral("200001"));
    ASSERT_TRUE(road);
    EXPECT_EQ(*road, (masters::AddrChoice{"羅斯福路一段", "300002", "10045"}));
    // The name takes 12 of its 16 Big5 bytes, so only 4 blanks follow. In QString characters that
    // gives 6 + 4 + 6 + 5 = 21, fewer than the 27 bytes of the layout.
    EXPECT_EQ(road->text().size(), 6 + 4 + 6 + 5) << "six characters of 2 bytes, 4 blanks";

    // OK over an empty list: 27 blanks, taken as a cancel.
    std::optional<QString> empty;
    framework::setOpenObserver([&](framework::Stdforms& f) {
        auto* p = qobject_cast<framework::Pickerform*>(&f);
        QTimer::singleShot(0, p, [&, p] {
            test::click(p->showgrid1()->command1());
            empty = p->result();
        });
    });
    // 300001 is a road with nothing below it, so the list is empty. The 27 blanks are the widths
    // 16 + 6 + 5 with no row behind them, and they must not turn into a choice with a blank key.
    EXPECT_FALSE(masters::pickAddrLevel(session, QStringLiteral("300001")));
    EXPECT_EQ(empty, QString(27, ' '));
}

TEST_P(AddrTest, Screenshots)
{
    // Runs on one engine only, as the pictures do not depend on the database and a second run
    // would repeat them.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    fillTree();
    Addredit f(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(f));
    test::click(f.loadButton());
    EXPECT_EQ(framework::takeShots(&f, "addredit"), 3);
    db::Session session;
    const std::string list =
        session.createTempCursor("shotlist", {{"serno", db::FieldType::Char, 6, 0},
                                              {"fatherno", db::FieldType::Char, 6, 0},
                                              {"name", db::FieldType::Char, 16, 0},
                                              {"areano", db::FieldType::Char, 5, 0},
                                              {"type", db::FieldType::Char, 4, 0},
                                              {"scoop", db::FieldType::Char, 100, 0}});
    // SELECT * fills the temporary table by position, so the columns declared above must stand in
    // the same order as those of addr.
    store->conn->exec("INSERT INTO " + list + " SELECT * FROM addr WHERE fatherno = '200001'");
    // The picker is built directly on the temporary table, without pickAddrLevel, so that it can
    // be shown without waiting for an answer.
    framework::Pickerform p(masters::seekcity1Spec(), {QString::fromStdString(list)});
    ASSERT_TRUE(test::showAndActivate(p));
    EXPECT_EQ(framework::takeShots(&p, "seekcity1"), 3);
}

MEMBERPOS_BOTH_ENGINES(AddrTest);
