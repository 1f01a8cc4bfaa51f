// The account form, its rights grid, the account picker and the search, driven through
// their widgets on both engines: adding through the staff picker, the refusals of a taken
// or blank number (also inside the save and between two workstations), the password rule,
// the function rows of the per-function mode, delete, a failed save, the query and the
// list.
#include "core/accounts.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/keyboard.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/sales_pickers.h"
#include "platform/db/tablehelpers.h"
#include "platform/db/view.h"
#include "support/failing_connection.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/store.h"
#include "support/workstations.h"
#include "users/chgfunauth.h"
#include "users/register.h"
#include "users/usermark_form.h"
#include "users/usermark_pickers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <map>

using namespace memberpos;
using namespace memberpos::test;
using users::Usermark;

namespace {

void tapCell(QTableView* grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// The picker's row `row` tapped in `column`; -1 taps the cancel image.
void pickInPicker(framework::Stdforms& s, int row, int column = 0)
{
    auto& p = static_cast<framework::Pickerform&>(s);
    if (row < 0)
        click(p.image("cancelimage"));
    else
        tapCell(p.showgrid1()->grid1(), row, column);
}

class UsermarkTest : public ::testing::TestWithParam<db::Engine>, protected FormDriver {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "um");
        store->start({database::stDatabase(), database::mpDatabase()});
        core::globals()._xtouchmode = QStringLiteral("!");
        core::setPasswordIterations(1000);
        users::registerUsersForms();
        masters::registerSalesPickers();
        driveForms();
    }
    void TearDown() override
    {
        stopDrivingForms();
        for (const char* n : {"usermark", "chgfunauth", "seekusermark", "usermarksfmt",
                              "scr_usermark", "seeksales", "looksales"})
            framework::unregisterForm(QString::fromLatin1(n));
        core::setPasswordIterations(core::kPasswordIterations);
        store.reset();
    }

    void addStaff(const std::string& no, const std::string& name, const std::string& tel = {})
    {
        store->conn->exec("INSERT INTO sales (salesno, salesname, tel) VALUES (?, ?, ?)",
                          {no, name, tel});
    }
    void addAccount(const std::string& no, const QString& password, int smark = 0)
    {
        store->conn->exec("INSERT INTO usermark (logno, logid, smark) VALUES (?, ?, ?)",
                          {no, core::protectPassword(password).toStdString(), std::int64_t{smark}});
    }
    std::vector<std::string> column(const std::string& sql) const { return store->column(sql); }
    std::string count(const std::string& table, const std::string& logno) const
    {
        return column("SELECT count(*) FROM " + table + " WHERE logno = '" + logno + "'").at(0);
    }
    bool accepts(const QString& no, const QString& password, bool perFunction = false,
                 core::RightsArray* rights = nullptr)
    {
        core::RightsArray r(60, 200);
        const bool ok = core::checkLogin(*store->conn, no, password, perFunction, r).status ==
                        core::LoginStatus::Accepted;
        if (rights)
            *rights = r;
        return ok;
    }
    void perFunctionMode()
    {
        core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
        core::setMark(core::marks::rights_by_function, QStringLiteral("1"));
    }
    std::unique_ptr<Usermark> openForm(const QVariantList& args = {})
    {
        auto f = std::make_unique<Usermark>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // 新增 with the staff picker answering row `row` of the staff (-1: cancelled).
    void newAccount(Usermark& f, int row)
    {
        drivers["seeksales"] = [row](framework::Stdforms& s) { pickInPicker(s, row); };
        click(f.toolbar1->newbtn);
    }
    void pickAgain(Usermark& f, int row)
    {
        drivers["seeksales"] = [row](framework::Stdforms& s) { pickInPicker(s, row); };
        click(f.staffSearch);
    }

    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
};

} // namespace

// Without staff the form does not open; with staff an account is added through the staff
// picker, whose name and phone then show; a staff member with an account is refused at the
// pick and the number stays; a blank number is refused at the save naming the field; an
// empty password is a password.
TEST_P(UsermarkTest, AddsThroughTheStaffPickerAndRefusesTakenOrBlankNumbers)
{
    EXPECT_FALSE(framework::openForm(QStringLiteral("usermark")).has_value());
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("無建立任何員工資料故無法建立密碼"));

    addStaff("S001", "甲", "02-1");
    addStaff("S002", "乙", "02-2");
    addAccount("S001", QStringLiteral("x"));
    auto f = openForm();
    EXPECT_EQ(f->logno->text(), QStringLiteral("S001"));
    EXPECT_EQ(f->salesname->text(), QStringLiteral("甲"));

    newAccount(*f, 0);
    ASSERT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_TRUE(opened.contains(QStringLiteral("seeksales")));
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text,
              QStringLiteral("此帳號已建立過,請選則其它員工編號,或採修改方式操作"));
    EXPECT_TRUE(f->logno->text().isEmpty()) << "the number stays as it was";
    EXPECT_EQ(f->focusWidget(), f->password);

    // Cancelled: still blank; saving a blank number is refused and stores nothing.
    pickAgain(*f, -1);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("員工帳號無法為空白,故不可存檔"));
    EXPECT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(column("SELECT count(*) FROM usermark"), std::vector<std::string>{"1"});

    pickAgain(*f, 1);
    EXPECT_EQ(f->logno->text(), QStringLiteral("S002"));
    EXPECT_EQ(f->salesname->text(), QStringLiteral("乙"));
    EXPECT_EQ(f->tel->text(), QStringLiteral("02-2"));
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    EXPECT_EQ(column("SELECT logno FROM usermark ORDER BY logno"),
              (std::vector<std::string>{"S001", "S002"}));
    EXPECT_TRUE(accepts(QStringLiteral("S002"), QString())) << "the empty password is one";
    EXPECT_FALSE(accepts(QStringLiteral("S002"), QStringLiteral("x")));
    EXPECT_EQ(f->logno->text(), QStringLiteral("S002"));
    EXPECT_EQ(f->list->currentIndex().row(), 1) << "the list stands on the saved account";

    // Outside the add state the search picture only shows the staff member again.
    opened.clear();
    click(f->staffSearch);
    EXPECT_FALSE(opened.contains(QStringLiteral("seeksales")));
}

// The password is never shown: the box starts empty and masked in every state, and so does
// the keyboard on it; an edit with an empty box keeps the password, a typed one replaces it.
TEST_P(UsermarkTest, PasswordKeptByAnEmptyEditAndReplacedByATypedOne)
{
    addStaff("S001", "甲");
    auto f = openForm();
    newAccount(*f, 0);
    typeInto(f->password, QStringLiteral("old1"));
    click(f->toolbar1->savebtn);
    ASSERT_TRUE(accepts(QStringLiteral("S001"), QStringLiteral("old1")));
    EXPECT_TRUE(f->password->text().isEmpty());
    EXPECT_NE(QString::fromStdString(column("SELECT logid FROM usermark").at(0)),
              QStringLiteral("old1"));

    click(f->toolbar1->editbtn);
    ASSERT_EQ(f->pcondflag(), framework::kEditing);
    EXPECT_TRUE(f->password->text().isEmpty());
    EXPECT_EQ(f->password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->focusWidget(), f->password);
    bool sawKeyboard = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* k = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget())) {
            sawKeyboard = true;
            EXPECT_TRUE(k->editBox()->text().isEmpty());
            EXPECT_NE(k->editBox()->echoMode(), QLineEdit::Normal);
            k->reject();
        }
    });
    poll.start();
    click(f->funbar->keybtn);
    poll.stop();
    EXPECT_TRUE(sawKeyboard);
    click(f->toolbar1->savebtn);
    EXPECT_TRUE(accepts(QStringLiteral("S001"), QStringLiteral("old1")));

    click(f->toolbar1->editbtn);
    typeInto(f->password, QStringLiteral("new2"));
    click(f->toolbar1->savebtn);
    EXPECT_TRUE(accepts(QStringLiteral("S001"), QStringLiteral("new2")));
    EXPECT_FALSE(accepts(QStringLiteral("S001"), QStringLiteral("old1")));
    EXPECT_TRUE(f->password->text().isEmpty());

    // Typed and undone: nothing of it stays.
    click(f->toolbar1->editbtn);
    typeInto(f->password, QStringLiteral("gone"));
    click(f->toolbar1->undobtn);
    EXPECT_TRUE(f->password->text().isEmpty());
    EXPECT_TRUE(accepts(QStringLiteral("S001"), QStringLiteral("new2")));
}

// The rights list in the per-function mode: the 54 rows of the table of functions, every
// grant on, made in the add state (before the number was picked, then saved under it) and
// in the edit state of an account made in the standard mode; none in the browse state,
// where the grid only shows; undo drops them; an unticked box reaches the login.
TEST_P(UsermarkTest, RightsListRowsAndTheGrid)
{
    perFunctionMode();
    addStaff("S001", "甲");
    addStaff("S002", "乙");
    addStaff("S003", "丙");
    addAccount("S001", QStringLiteral("p1"));
    auto f = openForm();
    ASSERT_FALSE(f->rightsBar->isHidden());
    ASSERT_TRUE(f->rightsGroup->isHidden());

    struct Seen {
        int rows = -1;
        QStringList funno, names;
        bool allTicked = true;
        bool checkable = false;
    };
    Seen seen;
    std::function<void(users::Chgfunauth&)> act = [](users::Chgfunauth& w) { click(w.okImage); };
    drivers["chgfunauth"] = [&](framework::Stdforms& s) {
        auto& w = static_cast<users::Chgfunauth&>(s);
        seen = {};
        seen.rows = w.model->rowCount();
        for (int r = 0; r < seen.rows; ++r) {
            seen.funno << w.model->index(r, 0).data().toString();
            seen.names << w.model->index(r, 1).data().toString();
            for (int c = 2; c < 9; ++c)
                seen.allTicked =
                    seen.allTicked &&
                    w.model->index(r, c).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        seen.checkable =
            seen.rows > 0 && (w.model->flags(w.model->index(0, 2)) & Qt::ItemIsUserCheckable);
        act(w);
    };
    const auto expectTable = [&](const Seen& s) {
        ASSERT_EQ(s.rows, core::kFunctionCount);
        EXPECT_EQ(s.funno.first(), QStringLiteral("0001"));
        EXPECT_EQ(s.funno.last(), QStringLiteral("0054"));
        for (int r = 0; r < s.rows; ++r)
            EXPECT_EQ(s.names[r], QString::fromUtf8(core::kFunctionTable[std::size_t(r)].name));
        EXPECT_TRUE(s.allTicked);
        EXPECT_TRUE(s.checkable);
    };

    // Add: rows made before the staff member is picked take the number at the save.
    newAccount(*f, -1);
    click(f->rightsListImage);
    expectTable(seen);
    pickAgain(*f, 1);
    ASSERT_EQ(f->logno->text(), QStringLiteral("S002"));
    typeInto(f->password, QStringLiteral("p2"));
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    EXPECT_EQ(count("useritem", "S002"), "54");
    EXPECT_EQ(column("SELECT DISTINCT usright FROM useritem"),
              std::vector<std::string>{"1111111111"});
    EXPECT_EQ(column("SELECT count(*) FROM useritem i JOIN usermark m ON m.logno = i.logno "
                     "WHERE i.logid = m.logid"),
              std::vector<std::string>{"54"});

    // Browse on an account without rows: an empty grid, nothing made.
    tapCell(f->list, 0, 0);
    ASSERT_EQ(f->logno->text(), QStringLiteral("S001"));
    click(f->rightsListImage);
    EXPECT_EQ(seen.rows, 0);
    EXPECT_EQ(f->items->rowCount(), 0);

    // Edit of an account made in the standard mode: made now; undo drops them.
    click(f->toolbar1->editbtn);
    click(f->rightsListImage);
    expectTable(seen);
    click(f->toolbar1->undobtn);
    EXPECT_EQ(f->items->rowCount(), 0);
    EXPECT_EQ(count("useritem", "S001"), "0");

    // Edit again, 刪除 of row 2 unticked through the grid.
    click(f->toolbar1->editbtn);
    act = [](users::Chgfunauth& w) {
        tapCell(w.grid, 1, 2 + 4);
        w.reject(); // any close rebuilds the strings
    };
    click(f->rightsListImage);
    act = [](users::Chgfunauth& w) { click(w.okImage); };
    click(f->toolbar1->savebtn);
    EXPECT_EQ(column("SELECT usright FROM useritem WHERE logno = 'S001' AND funno = '0002'"),
              std::vector<std::string>{"1111011111"});
    EXPECT_EQ(column("SELECT count(*) FROM useritem WHERE logno = 'S001' AND usright = "
                     "'1111111111'"),
              std::vector<std::string>{"53"});
    core::RightsArray rights(60, 200);
    ASSERT_TRUE(accepts(QStringLiteral("S001"), QStringLiteral("p1"), true, &rights));
    EXPECT_EQ(rights.at(2, 1).value_or(QString()), QStringLiteral("1111011111"));
    EXPECT_EQ(rights.at(1, 1).value_or(QString()), QStringLiteral("1111111111"));

    // Browse on an account with rows: the grid shows them and changes nothing.
    act = [](users::Chgfunauth& w) {
        tapCell(w.grid, 0, 2);
        click(w.okImage);
    };
    click(f->rightsListImage);
    EXPECT_EQ(seen.rows, 54);
    QStringList inOrder;
    for (const core::FunctionEntry& fn : core::kFunctionTable)
        inOrder << core::functionCode(fn.number);
    EXPECT_EQ(seen.funno, inOrder) << "an edited row keeps its place";
    EXPECT_FALSE(seen.checkable);
    EXPECT_FALSE(f->items->modified());
    EXPECT_EQ(column("SELECT count(*) FROM useritem WHERE logno = 'S001' AND ok0 = 1"),
              std::vector<std::string>{"54"});
}

// Which rights boxes the settings show; hidden boxes keep their stored values; the rights
// of the opening rule hide the pictures.
TEST_P(UsermarkTest, SettingsChooseTheRightsBoxesAndTheRightsHidePictures)
{
    addStaff("S001", "甲");
    store->conn->exec("INSERT INTO usermark (logno, ok2, dateopmk) VALUES ('S001', 1, 1)");
    struct Case {
        const char* wizard;
        const char* byFunction;
        bool group, rightsList;
    };
    for (const Case& c : {Case{"1", "0", true, false}, Case{"1", "1", false, true},
                          Case{"0", "0", false, false}, Case{"0", "1", false, false}}) {
        SCOPED_TRACE(std::string(c.wizard) + c.byFunction);
        core::setMark(core::marks::rights_wizard, QString::fromLatin1(c.wizard));
        core::setMark(core::marks::rights_by_function, QString::fromLatin1(c.byFunction));
        auto f = openForm();
        EXPECT_EQ(!f->rightsGroup->isHidden(), c.group);
        EXPECT_EQ(!f->rightsBar->isHidden(), c.rightsList);
        click(f->toolbar1->editbtn);
        click(f->smark);
        click(f->toolbar1->savebtn);
        EXPECT_EQ(column("SELECT smark FROM usermark"), std::vector<std::string>{"1"});
        EXPECT_EQ(column("SELECT ok2 FROM usermark"), std::vector<std::string>{"1"});
        EXPECT_EQ(column("SELECT dateopmk FROM usermark"), std::vector<std::string>{"1"});
        store->conn->exec("UPDATE usermark SET smark = 0");
    }
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    core::setMark(core::marks::rights_by_function, QStringLiteral("0"));
    core::globals()._xur.set(1, 1, QStringLiteral("1011110111"));
    auto f = openForm();
    EXPECT_TRUE(f->toolbar1->newbtn->isHidden());
    EXPECT_FALSE(f->toolbar1->editbtn->isHidden());
    EXPECT_TRUE(f->funbar->adjbtn->isHidden());
    EXPECT_TRUE(f->funbar->prnbtn->isHidden()) << "no printout";
}

// Delete asks with No preselected, then removes the account and its function rows in one
// transaction: a failed write removes neither.
TEST_P(UsermarkTest, DeleteRemovesTheAccountWithItsRows)
{
    addStaff("S001", "甲");
    addStaff("S002", "乙");
    addAccount("S001", QStringLiteral("a"));
    addAccount("S002", QStringLiteral("b"));
    for (const core::FunctionEntry& fn : core::kFunctionTable)
        store->conn->exec("INSERT INTO useritem (logno, funno, funname) VALUES ('S001', ?, ?)",
                          {core::functionCode(fn.number).toStdString(), std::string(fn.name)});
    auto owned = std::make_unique<FailingConnection>(store->open());
    FailingConnection* failing = owned.get();
    db::setDefaultConnection(std::move(owned));
    store->conn = failing;
    auto f = openForm();
    ASSERT_EQ(f->items->rowCount(), 54);

    msgs->answer(core::kAnswerNo);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("是否確定刪除?"));
    EXPECT_EQ(msgs->last().defaultAnswer, core::kAnswerNo);
    EXPECT_EQ(count("usermark", "S001"), "1");

    failing->failAt = failing->writes + 3;
    msgs->answer(core::kAnswerYes);
    click(f->toolbar1->delbtn);
    failing->failAt = 0;
    EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功!請重存!")))
        << msgs->last().text.toStdString();
    EXPECT_EQ(count("usermark", "S001"), "1");
    EXPECT_EQ(count("useritem", "S001"), "54");

    click(f->toolbar1->topbtn);
    ASSERT_EQ(f->logno->text(), QStringLiteral("S001"));
    msgs->answer(core::kAnswerYes);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(count("usermark", "S001"), "0");
    EXPECT_EQ(count("useritem", "S001"), "0");
    EXPECT_EQ(f->logno->text(), QStringLiteral("S002"));
    EXPECT_EQ(f->list->model()->rowCount(), 1);
}

// A write failing anywhere in a save leaves both tables as they were and the form with what
// was entered; the next save stores it, with the password typed before the failure.
TEST_P(UsermarkTest, FailedSaveLeavesBothTablesAndKeepsTheBuffers)
{
    perFunctionMode();
    addStaff("S001", "甲");
    auto owned = std::make_unique<FailingConnection>(store->open());
    FailingConnection* failing = owned.get();
    db::setDefaultConnection(std::move(owned));
    store->conn = failing;
    auto f = openForm();
    newAccount(*f, 0);
    drivers["chgfunauth"] = [](framework::Stdforms& s) { s.accept(); };
    click(f->rightsListImage);
    typeInto(f->password, QStringLiteral("secret"));
    for (const int nth : {1, 2, 3, 10, 40}) {
        SCOPED_TRACE(nth);
        failing->failAt = failing->writes + nth;
        click(f->toolbar1->savebtn);
        failing->failAt = 0;
        EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功!請檢查及重新輸入!")))
            << msgs->last().text.toStdString();
        EXPECT_EQ(f->pcondflag(), framework::kAdding);
        EXPECT_EQ(column("SELECT count(*) FROM usermark"), std::vector<std::string>{"0"});
        EXPECT_EQ(column("SELECT count(*) FROM useritem"), std::vector<std::string>{"0"});
        EXPECT_EQ(f->logno->text(), QStringLiteral("S001"));
        EXPECT_EQ(f->items->rowCount(), 54);
    }
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    EXPECT_EQ(count("useritem", "S001"), "54");
    EXPECT_TRUE(accepts(QStringLiteral("S001"), QStringLiteral("secret")));
}

// The staff member's account made elsewhere after the pick is refused inside the save, the
// buffers kept for another staff member.
TEST_P(UsermarkTest, AccountMadeElsewhereAfterThePickIsRefusedAtTheSave)
{
    addStaff("S001", "甲");
    addStaff("S002", "乙");
    auto f = openForm();
    newAccount(*f, 0);
    typeInto(f->password, QStringLiteral("mine"));
    store->open()->exec("INSERT INTO usermark (logno) VALUES ('S001')");
    click(f->toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text,
              QStringLiteral("此帳號已建立過,請選則其它員工編號,或採修改方式操作"));
    EXPECT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(count("usermark", "S001"), "1");
    pickAgain(*f, 1);
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_TRUE(accepts(QStringLiteral("S002"), QStringLiteral("mine")));
}

// The list and the query choose the current account while browsing only; the search with an
// empty field leaves the form where it was.
TEST_P(UsermarkTest, ListAndQueryChooseTheAccount)
{
    perFunctionMode();
    addStaff("S001", "甲", "01");
    addStaff("S002", "乙", "02");
    addStaff("S003", "丙", "03");
    for (const char* n : {"S001", "S002", "S003"})
        addAccount(n, QStringLiteral("p"), std::string(n) == "S002" ? 1 : 0);
    store->conn->exec("INSERT INTO useritem (logno, funno, funname) VALUES ('S002', '0001', 'x')");
    auto f = openForm();
    EXPECT_FALSE(f->toolbar1->prevbtn->isEnabled()) << "on the first account";
    EXPECT_EQ(f->list->model()->index(1, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(f->list->model()->index(1, 1).data().toString(), QStringLiteral("乙"));

    tapCell(f->list, 1, 2);
    EXPECT_EQ(f->logno->text(), QStringLiteral("S002"));
    EXPECT_EQ(f->items->rowCount(), 1);
    EXPECT_TRUE(f->toolbar1->prevbtn->isEnabled() && f->toolbar1->nextbtn->isEnabled());
    click(f->toolbar1->editbtn);
    tapCell(f->list, 2, 0);
    EXPECT_EQ(f->logno->text(), QStringLiteral("S002")) << "editing, the list chooses nothing";
    click(f->toolbar1->undobtn);

    drivers["usermarksfmt"] = [](framework::Stdforms& s) {
        click(static_cast<users::Usermarksfmt&>(s).okImage);
    };
    click(f->toolbar1->seabtn);
    EXPECT_EQ(f->logno->text(), QStringLiteral("S002"));
    drivers["usermarksfmt"] = [this](framework::Stdforms& s) {
        auto& q = static_cast<users::Usermarksfmt&>(s);
        drivers["seekusermark"] = [](framework::Stdforms& p) { pickInPicker(p, -1); };
        click(q.searchImage);
        EXPECT_TRUE(q.logno->text().isEmpty());
        drivers["seekusermark"] = [](framework::Stdforms& p) { pickInPicker(p, 2, 1); };
        click(q.searchImage);
        EXPECT_EQ(q.logno->text(), QStringLiteral("S003"));
        EXPECT_TRUE(q.logno->isReadOnly());
        click(q.okImage);
    };
    click(f->toolbar1->seabtn);
    EXPECT_EQ(f->logno->text(), QStringLiteral("S003"));
    EXPECT_EQ(f->list->currentIndex().row(), 2);
    EXPECT_EQ(f->items->rowCount(), 0);
    EXPECT_FALSE(f->toolbar1->nextbtn->isEnabled()) << "on the last account";
}

// The account picker: every account whatever it is opened with; a tap on any cell chooses
// its number, as OK does the current row; cancel answers ''; a staff member gone shows
// blank.
TEST_P(UsermarkTest, AccountPickerCases)
{
    addStaff("S001", "甲", "01");
    addStaff("S003", "丙", "03");
    for (const char* n : {"S001", "S002", "S003"})
        addAccount(n, QStringLiteral("p"));
    enum class Act { Tap, OkImage, CancelImage };
    struct Case {
        const char* name;
        Act act;
        int row, column;
        QString answer;
    };
    const QString s1 = QStringLiteral("S001      "), s2 = QStringLiteral("S002      "),
                  s3 = QStringLiteral("S003      ");
    const Case cases[] = {
        {"a tap on the number", Act::Tap, 0, 0, s1},
        {"a tap on the name", Act::Tap, 2, 1, s3},
        {"a tap on the phone", Act::Tap, 1, 2, s2},
        {"OK on the current row", Act::OkImage, 1, 0, s2},
        {"cancel", Act::CancelImage, 0, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString answer = QStringLiteral("unset");
        bool sawGone = false;
        drivers["seekusermark"] = [&](framework::Stdforms& s) {
            auto& p = static_cast<framework::Pickerform&>(s);
            QTableView* grid = p.showgrid1()->grid1();
            EXPECT_EQ(grid->model()->rowCount(), 3);
            sawGone = grid->model()->index(1, 1).data().toString().isEmpty() &&
                      grid->model()->index(1, 2).data().toString().isEmpty();
            switch (c.act) {
            case Act::Tap:
                tapCell(grid, c.row, c.column);
                break;
            case Act::OkImage:
                grid->setCurrentIndex(grid->model()->index(c.row, 0));
                click(p.image("okimage"));
                break;
            case Act::CancelImage:
                click(p.image("cancelimage"));
                break;
            }
        };
        answer =
            framework::openForm(QStringLiteral("seekusermark"), {QStringLiteral("S003"), 5, 20})
                .value_or(QStringLiteral("not opened"));
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(sawGone);
    }
}

// The adjust window without the start-up program names its path and creates nothing.
TEST_P(UsermarkTest, AdjustWindowWithoutItsProgram)
{
    addStaff("S001", "甲");
    QString caption;
    drivers["scr_usermark"] = [&caption](framework::Stdforms& w) {
        caption = w.windowTitle();
        static_cast<input::AdjustWindow&>(w).runChosen();
        w.reject();
    };
    auto f = openForm();
    click(f->funbar->adjbtn);
    EXPECT_EQ(caption, QStringLiteral("密碼資料建立系統調整劃面"));
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("scr_usermark"), Qt::CaseInsensitive))
        << msgs->last().text.toStdString();
    EXPECT_FALSE(QFile::exists(store->work.file(QStringLiteral("prg/scr_usermark.js"))));
}

TEST_P(UsermarkTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    addStaff("S0001", "王大同", "02-23456789");
    addStaff("S0002", "李小美", "02-87654321");
    addStaff("S0003", "陳志明", "0912-345678");
    addAccount("S0001", QStringLiteral("a"), 1);
    addAccount("S0002", QStringLiteral("b"));
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    {
        auto f = openForm();
        framework::takeShots(f.get(), QStringLiteral("usermark"),
                             [&f](int w, int h) { f->placeControls(w, h); });
    }
    perFunctionMode();
    auto f = openForm();
    framework::takeShots(f.get(), QStringLiteral("usermark-perfunction"),
                         [&f](int w, int h) { f->placeControls(w, h); });
    click(f->toolbar1->editbtn);
    drivers["chgfunauth"] = [](framework::Stdforms& w) {
        framework::takeShots(&w, QStringLiteral("chgfunauth"));
        w.reject();
    };
    click(f->rightsListImage);
    click(f->toolbar1->undobtn);
    drivers["seekusermark"] = [](framework::Stdforms& w) {
        framework::takeShots(&w, QStringLiteral("seekusermark"));
        w.reject();
    };
    drivers["usermarksfmt"] = [](framework::Stdforms& w) {
        framework::takeShots(&w, QStringLiteral("usermarksfmt"));
        click(static_cast<users::Usermarksfmt&>(w).searchImage);
        w.reject();
    };
    click(f->toolbar1->seabtn);
    drivers["scr_usermark"] = [](framework::Stdforms& w) {
        framework::takeShots(&w, QStringLiteral("scr_usermark"));
        w.reject();
    };
    click(f->funbar->adjbtn);
}

MEMBERPOS_BOTH_ENGINES(UsermarkTest);

// ------------------------------------------------------------------ two workstations

namespace {

const char* const kWorkerVariable = "MEMBERPOS_USERMARK_WORKER";

} // namespace

// Started by the test below as a workstation of its own: picks staff member TWIN, types its
// password, waits for the go file and saves; writes "saved" or "refused" and its messages.
TEST(UsermarkWorker, AddsTheAccountWhenStartedAsAWorkstation)
{
    const QStringList args = workstationArguments(kWorkerVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of UsermarkWorkstations";
    addAsWorkstation<Usermark>(
        args,
        [&args](Usermark& f) {
            ASSERT_EQ(f.logno->text(), QStringLiteral("TWIN"));
            typeInto(f.password, args[5]);
        },
        {database::stDatabase(), database::mpDatabase()},
        [] {
            core::setPasswordIterations(1000);
            users::registerUsersForms();
            masters::registerSalesPickers();
            framework::setOpenObserver([](framework::Stdforms& s) {
                if (s.formName() == QLatin1String("seeksales"))
                    QTimer::singleShot(0, &s, [&s] { pickInPicker(s, 0); });
            });
        });
    framework::setOpenObserver({});
}

class UsermarkWorkstations : public StoreTest {};

// Two workstations add an account for one staff member at the same moment: both pass the
// pick, one stores it, the other is refused at its save; one account, one password.
TEST_P(UsermarkWorkstations, TwoAddingOneStaffMemberStoreOneAccount)
{
    TestStore store(GetParam(), "uw");
    store.start({database::stDatabase(), database::mpDatabase()});
    store.conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('TWIN', '雙')");
    QStringList outcomes;
    ASSERT_NO_FATAL_FAILURE(raceTwoWorkstations(store, kWorkerVariable, "UsermarkWorker.*",
                                                QStringLiteral("pw"), outcomes));
    EXPECT_EQ(
        outcomes,
        (QStringList{QStringLiteral("refused|此帳號已建立過,請選則其它員工編號,或採修改方式操作"),
                     QStringLiteral("saved")}));
    EXPECT_EQ(store.column("SELECT count(*) FROM usermark WHERE logno = 'TWIN'"),
              std::vector<std::string>{"1"});
}

MEMBERPOS_BOTH_ENGINES(UsermarkWorkstations);
