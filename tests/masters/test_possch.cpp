// The shift master, its search and the shift pickers driven through their widgets on both
// engines; two processes saving new shifts at once.
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/possch_form.h"
#include "masters/possch_pickers.h"
#include "masters/register.h"
#include "platform/db/creation.h"
#include "platform/db/locks.h"
#include "platform/db/tablehelpers.h"
#include "platform/text/big5.h"
#include "support/forms.h"
#include "support/store.h"

#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::masters::PosschForm;
using memberpos::test::click;
using memberpos::test::typeInto;

namespace {

// Pads an expected text the way the pickers pad their answers, so that the comparisons also check
// the width. At width 10 the number 000003 gets four blanks, and comparing with the bare number
// would fail.
QString padded(const std::string& text, int width)
{
    return QString::fromStdString(text::big5Pad(text, std::size_t(width)));
}

// The cell is scrolled into view before its rectangle is read. visualRect gives viewport
// coordinates, so a row further down would otherwise lie outside the visible part and a click
// there would miss it.
QRect cellRect(QTableView* grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    return grid->visualRect(index);
}

// The click goes to the viewport, not to the view itself, because an item view takes its mouse
// events there and cellRect is measured in the same coordinates.
void tap(QTableView* grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(grid, row, column).center());
}

class ShiftTest : public ::testing::TestWithParam<db::Engine> {
protected:
    // The Postgres check stands before the store is made, so on that engine nothing is opened
    // ahead of it. The forms are registered last, when the store has already started.
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam(), "sh");
        store->start({database::stDatabase()});
        core::globals()._xtouchmode = QStringLiteral("!");
        masters::registerMastersForms();
    }
    // The observer and the hook are global and hold lambdas that refer to locals of the test, so
    // both are cleared here, before the store goes. GoogleTest also runs TearDown after an ASSERT
    // has left the test early, so nothing leaks into the next one.
    void TearDown() override
    {
        setOpenObserver({});
        masters::ShiftCmdmenu::numberTakenHook() = {};
        store.reset();
    }
    // Writes the row straight into the table, past the form and its numbering, so a test can set
    // any number, such as 999999. Times left out are stored as empty text, not as null.
    void addShift(const std::string& no, const std::string& name, const std::string& from = "",
                  const std::string& to = "")
    {
        store->conn->exec(
            "INSERT INTO possch (schno, schname, scbdate, scedate) VALUES (?, ?, ?, ?)",
            {no, name, from, to});
    }
    // Sorted in the query, so the expected lists do not depend on the order in which the engine
    // returns the rows.
    std::vector<std::string> numbers()
    {
        return store->column("SELECT schno FROM possch ORDER BY schno");
    }
    // Saves a new shift through the pictures.
    static void newShift(PosschForm& f, const QString& name)
    {
        click(f.toolbar1->newbtn);
        // The mode is checked before typing, since a refused 'new' would leave the form browsing.
        // A failed ASSERT leaves this helper alone; the calling test runs on and reports through
        // its own checks.
        ASSERT_EQ(f.pcondflag(), kAdding);
        typeInto(f.schname, name);
        click(f.toolbar1->savebtn);
        ASSERT_EQ(f.pcondflag(), kBrowsing);
    }

    std::unique_ptr<test::TestStore> store;
    // Records the message boxes and gives them the scripted answers, so no box waits for a user.
    // The record grows over the whole test, which is why later checks compare counts.
    core::ScopedScriptedMessages msgs;
};

TEST_P(ShiftTest, NumbersAreTakenAtTheSaveAndTheHighestIsGivenAgain)
{
    PosschForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    // An empty table: the list is empty and 修改 is refused.
    EXPECT_EQ(f.list->model()->rowCount(), 0);
    click(f.toolbar1->editbtn);
    // An ASSERT, because the next line reads the last message and needs one to be there.
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("無資料可修改，請點選新增功能"));
    EXPECT_EQ(f.pcondflag(), kBrowsing);

    click(f.toolbar1->newbtn);
    EXPECT_FALSE(f.pageUp->isEnabled());
    EXPECT_EQ(f.schno->text(), QString()) << "the number stays empty until the save";
    typeInto(f.schname, QStringLiteral("早班"));
    // Deliberately not written as hh:mm. The query further down expects 9:5 back, so the save must
    // store the time as typed and not turn it into 09:05.
    typeInto(f.scbdate, QStringLiteral("9:5"));
    click(f.toolbar1->savebtn);
    EXPECT_EQ(f.schno->text(), QStringLiteral("000001"));
    EXPECT_TRUE(f.pageUp->isEnabled());
    newShift(f, QStringLiteral("晚班"));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"000001", "000002"}));
    EXPECT_EQ(store->column("SELECT scbdate FROM possch WHERE schno = '000001'"),
              (std::vector<std::string>{"9:5"}));
    EXPECT_EQ(f.list->model()->rowCount(), 2);
    EXPECT_EQ(f.list->currentIndex().row(), 1) << "the list stands on the saved shift";

    // Deleting the highest number gives it again.
    msgs->answer(core::kAnswerYes);
    // The form still stands on 000002, the shift just saved, so that is the row deleted. A new
    // number is one above the highest stored: with 000001 left, the next save takes 000002 again.
    click(f.toolbar1->delbtn);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"000001"}));
    newShift(f, QStringLiteral("大夜班"));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"000001", "000002"}));

    // A tap on the list shows that shift; edit puts the cursor behind the name.
    tap(f.list, 0, 1);
    EXPECT_EQ(f.schname->text(), QStringLiteral("早班"));
    click(f.toolbar1->editbtn);
    EXPECT_EQ(QApplication::focusWidget(), f.schname);
    // The cursor position counts characters, so 2 is the end of 早班.
    EXPECT_EQ(f.schname->cursorPosition(), 2);
    // Leaves editing, so that 'new' can be clicked again below.
    click(f.toolbar1->undobtn);

    // After 999999 no number is left.
    addShift("999999", "最後");
    // Earlier messages stay in the record, so the count before the save is kept. Exactly one more
    // afterwards shows that the refusal is reported once.
    const size_t before = msgs->shown().size();
    click(f.toolbar1->newbtn);
    typeInto(f.schname, QStringLiteral("多一班"));
    click(f.toolbar1->savebtn);
    ASSERT_EQ(msgs->shown().size(), before + 1);
    EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("班別代號已用完")));
    // A refused save keeps the form adding with the typed shift. The table holds 000001, 000002
    // and the 999999 put in directly, hence the count of 3 below.
    EXPECT_EQ(f.pcondflag(), kAdding);
    EXPECT_EQ(store->column("SELECT count(*) FROM possch"), (std::vector<std::string>{"3"}));
    click(f.toolbar1->undobtn);
}

// The search: a name that begins others lists them all in lookpossch; a name only one
// shift begins with goes straight to it; OK with the field blank does nothing.
TEST_P(ShiftTest, SearchByTheBeginningOfTheName)
{
    addShift("000001", "早班", "08:00", "16:00");
    addShift("000002", "晚班");
    addShift("000003", "早班二", "09:00", "17:00");
    PosschForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    // The steps run one after another on the same form, so what is shown can come from the step
    // before. The blank field expects 晚班 because the third step went there.
    struct Step {
        const char* name;
        int seekRow;        // the row tapped in seekpossch (-1: OK with the field blank)
        int lookRow;        // the row tapped in lookpossch (-1: no lookpossch expected)
        QStringList listed; // what lookpossch listed
        QString shown;      // the shift the form shows afterwards
    };
    // seekpossch lists by name: 早班, 早班二, 晚班 (MACHINE order).
    const Step steps[] = {
        {"早班 begins two names", 0, 1, {"早班", "早班二"}, QStringLiteral("早班二")},
        {"早班二 is one shift", 1, -1, {}, QStringLiteral("早班二")},
        {"晚班 goes straight", 2, -1, {}, QStringLiteral("晚班")},
        {"a blank field does nothing", -1, -1, {}, QStringLiteral("晚班")},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QStringList listed;
        bool looked = false;
        // The observer is called for each form that opens, the nested pickers too. It queues its
        // work on timers, so the taps happen once the opened form runs its event loop, while the
        // click that opened it is still waiting for an answer.
        setOpenObserver([&](Stdforms& opened) {
            // A way out when nothing closes the form: after three seconds it is rejected and the
            // checks fail, where the test would otherwise hang. The form is the timer's context,
            // so the timer dies with it.
            QTimer::singleShot(3000, &opened, [&opened] { opened.done(QDialog::Rejected); });
            // The pointer is copied into the lambda because the observer has returned by the time
            // the timer fires. The other captures belong to the loop body, which is still held by
            // the click on seabtn.
            QTimer::singleShot(0, &opened, [&, form = &opened] {
                // Clicking seekbtn opens seekpossch, which comes through this observer again and
                // is answered there before the click returns. Then OK either answers or, when
                // several names fit, opens lookpossch in the same way.
                if (auto* search = qobject_cast<masters::Posschsfmt*>(form)) {
                    if (s.seekRow >= 0)
                        click(search->seekbtn);
                    click(search->okbtn);
                    // With the field blank OK leaves the window open, so it is closed by its
                    // cancel picture. Without this the step would end on the three-second timer.
                    if (search->isVisible())
                        click(search->cancelbtn);
                    return;
                }
                auto* p = qobject_cast<Pickerform*>(form);
                if (!p)
                    return;
                QTableView* grid = p->showgrid1()->grid1();
                if (p->formName() == QLatin1String("lookpossch")) {
                    looked = true;
                    for (int r = 0; r < grid->model()->rowCount(); ++r)
                        listed << p->showgrid1()->model()->cellText(r, 0);
                    tap(grid, s.lookRow, 0);
                } else {
                    tap(grid, s.seekRow, 0);
                }
            });
        });
        click(f.toolbar1->seabtn);
        // Both results keep their starting values when lookpossch does not open, so a list that
        // appears unexpectedly fails here as well as one that is missing.
        EXPECT_EQ(looked, s.lookRow >= 0);
        EXPECT_EQ(listed, s.listed);
        EXPECT_EQ(f.schname->text(), s.shown);
        EXPECT_EQ(f.pcondflag(), kBrowsing);
    }
}

TEST_P(ShiftTest, ShiftPickers)
{
    // The numbers run against the name order on purpose: by name the rows are 早班, 早班, 晚班, so row 2
    // is number 000001. The two shifts named 早班 differ in number and times.
    addShift("000001", "晚班", "16:00", "24:00");
    addShift("000002", "早班", "08:00", "16:00");
    addShift("000003", "早班", "09:00", "17:00");
    // seekpossch: every shift by name whatever start value, the name 20 positions; a tap
    // on a time forwards, Enter does nothing, both cancels the empty text.
    {
        // The form is not shown here; the rows are already in the model once it is constructed.
        Pickerform p(masters::seekposschSpec(), {QString()});
        EXPECT_EQ(p.showgrid1()->model()->rowCount(), 3);
    }
    struct Case {
        const char* name;
        int row, column;
        bool closes;
        QString answer;
    };
    const Case seekCases[] = {
        {"a tap on a name", 1, 0, true, padded("早班", 20)},
        {"the other shift of the same name answers the same", 0, 0, true, padded("早班", 20)},
        {"a tap on a time forwards", 2, 2, true, padded("晚班", 20)},
    };
    for (const Case& c : seekCases) {
        SCOPED_TRACE(c.name);
        QString answer;
        setOpenObserver([&](Stdforms& opened) {
            QTimer::singleShot(3000, &opened, [&opened] { opened.done(QDialog::Rejected); });
            QTimer::singleShot(0, &opened, [&, form = &opened] {
                auto* p = qobject_cast<Pickerform*>(form);
                EXPECT_EQ(p->showgrid1()->model()->rowCount(), 3) << "the start value is ignored";
                tap(p->showgrid1()->grid1(), c.row, c.column);
            });
        });
        // Opened by name through the registry, as a caller would do it. The call comes back when
        // the tap has closed the picker; the result is optional and is checked before it is read.
        const auto got = openForm(QStringLiteral("seekpossch"), {QStringLiteral("000003"), 5, 20});
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.answer);
    }
    // The observer refers to variables of the loop that are gone now. The pickers below are shown
    // directly and driven without it.
    setOpenObserver({});
    {
        Pickerform p(masters::seekposschSpec(), {QString()});
        ASSERT_TRUE(test::showAndActivate(p));
        // A current cell is set first, so Enter is pressed with a row to choose and the picker
        // still has to stay open.
        p.showgrid1()->grid1()->setCurrentIndex(p.showgrid1()->model()->index(0, 0));
        QTest::keyClick(p.showgrid1()->grid1(), Qt::Key_Return);
        EXPECT_TRUE(p.isVisible()) << "Enter does nothing";
        QTest::mouseClick(p.image("cancelimage"), Qt::LeftButton);
        EXPECT_EQ(p.result(), QString());
    }

    // lookpossch over the caller's list: a tap on the name answers the number; a time
    // only moves; OK without a tap answers the first row; cancels answer 10 blanks.
    db::Session scratch;
    int found = 0;
    // Builds the list of the shifts whose name begins with 早班 and returns what the pickers take as
    // their argument, with the count in found. The list is made through scratch, which therefore
    // stays alive until the last of these pickers is gone.
    const std::string list = masters::shiftsNamed(scratch, QStringLiteral("早班"), found);
    ASSERT_EQ(found, 2);
    const QVariantList args{QString::fromStdString(list)};
    {
        Pickerform p(masters::lookposschSpec(), args);
        ASSERT_TRUE(test::showAndActivate(p));
        tap(p.showgrid1()->grid1(), 1, 2);
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(p.showgrid1()->grid1()->currentIndex().row(), 1);
        tap(p.showgrid1()->grid1(), 1, 0);
        // Row 1 of the list is 000003, the 早班 from 09:00, and row 0 is 000002, as the OK case
        // below confirms.
        EXPECT_EQ(p.result(), padded("000003", 10));
    }
    {
        Pickerform p(masters::lookposschSpec(), args);
        ASSERT_TRUE(test::showAndActivate(p));
        QTest::mouseClick(p.image("okimage"), Qt::LeftButton);
        EXPECT_EQ(p.result(), padded("000002", 10));
    }
    // Two ways to cancel: the picture on the form and the grid's own command2 button. Both answer
    // ten blanks, unlike seekpossch, whose cancel answers the empty text.
    for (bool image : {true, false}) {
        Pickerform p(masters::lookposschSpec(), args);
        ASSERT_TRUE(test::showAndActivate(p));
        QTest::mouseClick(image ? p.image("cancelimage") : p.showgrid1()->command2(),
                          Qt::LeftButton);
        EXPECT_EQ(p.result(), QString(10, ' '));
    }
    // seekpossch2 is there, answering the number.
    EXPECT_TRUE(formExists(QStringLiteral("seekpossch2")));
    {
        Pickerform p(masters::seekpossch2Spec(), {QString()});
        ASSERT_TRUE(test::showAndActivate(p));
        tap(p.showgrid1()->grid1(), 0, 0);
        // The first row is 000002 and not 000001, so this picker lists by name too. Here the
        // blanks around the number are not checked.
        EXPECT_EQ(p.result().trimmed(), QStringLiteral("000002"));
    }
    // No shifts: OK answers a blank name.
    store->conn->exec("DELETE FROM possch");
    {
        Pickerform p(masters::seekposschSpec(), {QString()});
        ASSERT_TRUE(test::showAndActivate(p));
        QTest::mouseClick(p.image("okimage"), Qt::LeftButton);
        EXPECT_EQ(p.result().trimmed(), QString());
    }
}

// --- two processes saving new shifts at once ------------------------------------------------

constexpr char kChildStore[] = "MEMBERPOS_SHIFT_CHILD_STORE";

// The other workstation: this test program again, saving one new shift in a store of its
// own connection. It says WAITING when the file lock keeps it waiting.
TEST(ShiftChild, SavesOneNewShift)
{
    const QString spec = qEnvironmentVariable(kChildStore);
    // In an ordinary run of the whole program the variable is not set and this test skips itself.
    if (spec.isEmpty())
        GTEST_SKIP() << "run by ShiftTest.TwoProcessesSavingNewShiftsGetDifferentNumbers";
    // The five lines are read by position and must match the order in which the parent joins them.
    // split keeps empty parts, so an empty Postgres connection text still gives five.
    const QStringList parts = spec.split(QLatin1Char('\n'));
    ASSERT_EQ(parts.size(), 5);
    db::StoreConfig config;
    config.workDir = parts[0].toStdString();
    config.dataDir = parts[1].toStdString();
    config.engine = parts[2] == QLatin1String("pg") ? db::Engine::Postgres : db::Engine::Sqlite;
    config.pgConninfo = parts[3].toStdString();
    config.schemaPrefix = parts[4].toStdString();
    test::resetSettings(parts[0]);
    auto c = db::openStore(config);
    c->registerDatabase(database::stDatabase());
    db::setDefaultConnection(std::move(c));
    // Starts from the options in force and changes just the two waiting settings.
    db::HelperOptions options = db::helperOptions();
    // A short attempt, so the wait is reported soon after the lock is found taken.
    options.wait.attempt = std::chrono::milliseconds(20);
    options.wait.askRetry = [](const std::string&) {
        std::fputs("WAITING\n", stdout);
        // Standard output is a pipe here and would be buffered. Without the flush the parent would
        // not see WAITING while it holds the lock, and both processes would sit until its 30
        // seconds ran out.
        std::fflush(stdout);
        // True means try again, so the save goes on once the parent has let go of the lock.
        return true;
    };
    db::setHelperOptions(options);
    core::ScopedScriptedMessages msgs;
    {
        // The form has a block of its own, so it is destroyed before the default connection is
        // taken away below.
        PosschForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        click(f.toolbar1->newbtn);
        typeInto(f.schname, QStringLiteral("子班"));
        click(f.toolbar1->savebtn);
        EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
        // The parent searches the output for this line with the number. It needs no flush, since
        // the parent reads the rest after this process has ended.
        std::printf("SAVED %s\n", qPrintable(f.schno->text()));
    }
    db::setDefaultConnection(nullptr);
}

// The order is forced: this process takes 000001 and stops in the hook, the child starts and meets
// the lock, the hook returns and 000001 is written, then the child goes on and gets 000002. If the
// number were taken outside the lock, both would hold 000001.
TEST_P(ShiftTest, TwoProcessesSavingNewShiftsGetDifferentNumbers)
{
    const db::StoreConfig& cf = store->config;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildStore),
               QStringList{QString::fromStdString(cf.workDir), QString::fromStdString(cf.dataDir),
                           cf.engine == db::Engine::Postgres ? QStringLiteral("pg")
                                                             : QStringLiteral("lite"),
                           QString::fromStdString(cf.pgConninfo),
                           QString::fromStdString(cf.schemaPrefix)}
                   .join(QLatin1Char('\n')));
    child.setProcessEnvironment(env);
    QByteArray said;
    // This workstation has its number and has not written it yet when the other one saves.
    masters::ShiftCmdmenu::numberTakenHook() = [&](const QString&) {
        // Starts this same program again, limited by the filter to the child's test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ShiftChild.SavesOneNewShift")});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Until the other one waits for the lock, or (without one) has saved and gone.
        const bool ready = QTest::qWaitFor(
            [&] {
                // Each read empties the pipe, so the pieces are collected in said; the word may
                // arrive in parts, and the output is needed again after the hook.
                said += child.readAllStandardOutput();
                return said.contains("WAITING") || child.state() == QProcess::NotRunning;
            },
            30000);
        EXPECT_TRUE(ready) << said.toStdString();
    };
    PosschForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    newShift(f, QStringLiteral("本班"));
    // The hook refers to the local child and output, and a later save must not start the process a
    // second time.
    masters::ShiftCmdmenu::numberTakenHook() = {};
    ASSERT_TRUE(child.waitForFinished(30000));
    said += child.readAllStandardOutput();
    // A skipped test also exits with 0, so the exit code alone does not prove a save. The SAVED
    // line checked next does.
    EXPECT_EQ(child.exitCode(), 0)
        << said.toStdString() << child.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains("SAVED 000002")) << said.toStdString();
    EXPECT_EQ(f.schno->text(), QStringLiteral("000001"));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"000001", "000002"}));
}

TEST_P(ShiftTest, AdjustWindowAndScreenshots)
{
    addShift("000001", "早班", "08:00", "16:00");
    addShift("000002", "晚班", "16:00", "24:00");
    addShift("000003", "早班二", "09:00", "17:00");
    EXPECT_TRUE(formExists(QStringLiteral("scr_possch")));
    QString opened;
    // Notes the name and closes the window as soon as its loop runs, so the click on adjbtn comes
    // back.
    setOpenObserver([&](Stdforms& form) {
        opened = form.formName();
        QTimer::singleShot(0, &form, [&form] { form.done(QDialog::Rejected); });
    });
    PosschForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.funbar->adjbtn);
    EXPECT_EQ(opened.toLower(), QStringLiteral("scr_possch"));
    EXPECT_TRUE(f.funbar->prnbtn->isHidden()) << "the shifts print nothing";
    setOpenObserver({});
    // The checks above run on both engines; the pictures are taken on one, and just when a folder
    // for them is set.
    if (GetParam() != db::Engine::Sqlite || framework::shotsFolder().isEmpty())
        return;
    takeShots(&f, QStringLiteral("possch"));
    {
        masters::Posschsfmt search;
        search.schname->setText(QStringLiteral("早班"));
        ASSERT_TRUE(test::showAndActivate(search));
        takeShots(&search, QStringLiteral("posschsfmt"));
    }
    {
        input::AdjustWindow adjust({QStringLiteral("scr_possch"), false, {}}, nullptr, {});
        ASSERT_TRUE(test::showAndActivate(adjust));
        takeShots(&adjust, QStringLiteral("scr_possch"));
    }
    Pickerform seek(masters::seekposschSpec(), {QString()});
    ASSERT_TRUE(test::showAndActivate(seek));
    takeShots(&seek, QStringLiteral("seekpossch"));
    db::Session scratch;
    int found = 0;
    const std::string list = masters::shiftsNamed(scratch, QStringLiteral("早班"), found);
    Pickerform look(masters::lookposschSpec(), {QString::fromStdString(list)});
    ASSERT_TRUE(test::showAndActivate(look));
    takeShots(&look, QStringLiteral("lookpossch"));
    Pickerform seek2(masters::seekpossch2Spec(), {QString()});
    ASSERT_TRUE(test::showAndActivate(seek2));
    takeShots(&seek2, QStringLiteral("seekpossch2"));
}

// Creates the runs of the TEST_P cases above, with GetParam giving the engine of each run.
MEMBERPOS_BOTH_ENGINES(ShiftTest);

} // namespace
