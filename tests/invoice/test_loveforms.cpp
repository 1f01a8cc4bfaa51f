// The carrier and donation-code windows driven through their widgets, on both stores: the
// checks of the carrier window and its cancel, a code picked through the search and pick
// list, the search by parts of code and name, and the import of the authority's list in
// its encodings, twice, with a missing file and a failed write.
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "invoice/lovecode.h"
#include "invoice/loveforms.h"
#include "invoice/register.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "support/failing_connection.h"
#include "support/forms.h"
#include "support/store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using invoice::Loveadd;
using invoice::Lovecodesfmt;
using invoice::Loveimport;
using Strings = std::vector<std::string>;

// Fixture for the carrier and donation-code windows: a fresh store for each test, with the forms
// registered by name. The code list starts empty, and tests that need codes add them themselves.
class LoveForms : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam());
        store->start({database::stDatabase(), database::gaDatabase(), database::mpDatabase()});
        conn = store->conn;
        core::globals()._xtemppath = store->work.file("temp") + "/";
        QDir().mkpath(store->work.file("temp"));
        invoice::registerInvoiceForms();
    }
    // Takes away an observer a test may have left, since it would otherwise act on forms opened by
    // later tests.
    void TearDown() override { framework::setOpenObserver({}); }

    // The four rows serve the search cases: 168 and 5566 share the digit 6 and the word 法人, 7799
    // has a real percent sign and underscore in its name, and 25885 has Latin letters in mixed
    // case. Nothing is cleared first, so a loop must empty the table before calling this again.
    void addCharities()
    {
        for (const auto& [id, name] :
             std::vector<std::pair<const char*, const char*>>{{"168", "財團法人愛心基金會"},
                                                              {"5566", "社團法人心路協會"},
                                                              {"7799", "50%_助學會"},
                                                              {"25885", "Hope Home"}})
            conn->exec("INSERT INTO lovecode (loveid, lovename) VALUES (?, ?)", {id, name});
    }

    // An open sale as the counter holds it: a buffered header row, not yet stored.
    db::View& openSale(framework::Stdforms& host)
    {
        // The view is opened in the host's session, so the host must outlive the reference
        // returned. Row buffering keeps the values in memory, where the tests read them back
        // without a save.
        db::View& sale = db::View::open(host.session(), "outp_v", db::Buffering::Row);
        sale.append();
        sale.setValue("tradeno", std::string("A00001"));
        return sale;
    }

    std::unique_ptr<TestStore> store;
    db::Connection* conn = nullptr;
    core::ScopedScriptedMessages messages;
};

// Each case types a carrier and a code into a fresh window and presses OK: either the
// window closes with the sale changed, or it names the fault, stays open and the sale
// keeps what it had.
TEST_P(LoveForms, CarrierWindowChecksWhatIsTypedAndWritesTheSaleOnOkOnly)
{
    // One row of the table below: what is typed, whether the code list is filled, and what the
    // sale must hold afterwards. The message is a fragment to be found in the text shown, not the
    // whole of it.
    struct Case {
        const char* carrier;
        const char* code;
        bool withList;
        const char* message; // nullptr: accepted
        const char* storedCarrier;
        const char* storedCode;
    };
    // A carrier is a slash and seven more characters, trimmed and put in capitals: /ABC123 is one
    // short, /ABC12345 one too long, AABC1234 lacks the slash and the underscore is not allowed. A
    // code has 3 to 7 digits and must be in the list if there is one, so 999 passes only with an
    // empty list. Carrier and code together are refused, both blank is accepted.
    const Case cases[] = {
        {"/abc+1.-", "", true, nullptr, "/ABC+1.-", ""},
        {"  /ZZ99999 ", "", true, nullptr, "/ZZ99999", ""},
        {"/ABC123", "", true, "手機條碼須為", "", ""},
        {"/ABC12345", "", true, "手機條碼須為", "", ""},
        {"AABC1234", "", true, "手機條碼須為", "", ""},
        {"/AB_1234", "", true, "手機條碼須為", "", ""},
        {"", "12", true, "愛心碼須為 3 至 7 位數字", "", ""},
        {"", "12345678", true, "愛心碼須為 3 至 7 位數字", "", ""},
        {"", "12a", true, "愛心碼須為 3 至 7 位數字", "", ""},
        {"", "999", true, "愛心碼不在愛心碼資料中", "", ""},
        {"", "5566", true, nullptr, "", "5566"},
        {"", "999", false, nullptr, "", "999"}, // no list yet: the form alone
        {"/ABC1234", "168", true, "只能擇一", "", ""},
        {"", "", true, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.carrier) + "|" + c.code);
        // Cases differ in whether there is a list, so each starts from an empty table. This also
        // keeps the charities from being added twice.
        conn->exec("DELETE FROM lovecode");
        if (c.withList)
            addCharities();
        framework::Stdforms host(QStringLiteral("output4"));
        db::View& sale = openSale(host);
        // The window works on the sale through a pointer. Declared after the sale and the host, it
        // is destroyed before them.
        Loveadd f(&sale, &host, {0, 0});
        ASSERT_TRUE(showAndActivate(f));
        typeInto(f.carrierField(), QString::fromUtf8(c.carrier));
        typeInto(f.codeField(), QString::fromUtf8(c.code));
        // Messages add up over the cases, so an accepted case is recognised by a count that has
        // not moved.
        const size_t before = messages->shown().size();
        click(f.button("okbtn"));
        if (c.message) {
            // Asserted, not merely expected, because the next line reads the last message and
            // would otherwise judge one from an earlier case.
            ASSERT_EQ(messages->shown().size(), before + 1);
            EXPECT_TRUE(messages->last().text.contains(QString::fromUtf8(c.message)))
                << messages->last().text.toStdString();
            EXPECT_TRUE(f.isVisible());
        } else {
            EXPECT_EQ(messages->shown().size(), before);
            EXPECT_FALSE(f.isVisible());
        }
        // These checks hold for both outcomes: the sale began blank, so a refused case must still
        // show blanks.
        EXPECT_EQ(sale.text("carryid"), c.storedCarrier);
        EXPECT_EQ(sale.text("loveid"), c.storedCode);
        EXPECT_EQ(db::asInt(sale.value("donamark")), 0) << "a typed code leaves donamark";
        EXPECT_EQ(f.result(), "");
    }
}

TEST_P(LoveForms, CancelKeepsTheSaleAsItWas)
{
    framework::Stdforms host(QStringLiteral("output4"));
    db::View& sale = openSale(host);
    // A carrier already in the sale lets the test tell a value left alone from one that was
    // cleared.
    sale.setValue("carryid", std::string("/OLD0001"));
    Loveadd f(&sale, &host, {0, 0});
    ASSERT_TRUE(showAndActivate(f));
    EXPECT_EQ(f.carrierField()->text(), "/OLD0001") << "the window starts from the sale";
    typeInto(f.carrierField(), QStringLiteral("/NEW0001"));
    // OK would refuse this, as carrier and code are both filled in. Cancel has to leave without
    // running that check, which the empty message list at the end confirms.
    typeInto(f.codeField(), QStringLiteral("168"));
    click(f.button("cancelbtn"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(sale.text("carryid"), "/OLD0001");
    EXPECT_EQ(sale.text("loveid"), "");
    EXPECT_TRUE(messages->empty());
}

// The payment dialog's road: loveadd opened by name over the open sale, its search, the
// pick list, and OK: the picked code reaches the sale with donamark 1.
TEST_P(LoveForms, CodePickedThroughTheSearchSetsDonamark)
{
    addCharities();
    framework::Stdforms host(QStringLiteral("output4"));
    db::View& sale = openSale(host);
    std::vector<std::string> listed;
    // One observer serves three windows that open from within each other: the search button of
    // loveadd brings up lovecodesfmt, whose OK leads to looklovecode. Each gets its own queued
    // step, and the outer click returns only after the inner windows have closed, so the code
    // field can be checked right after it.
    framework::setOpenObserver([&](framework::Stdforms& form) {
        QTimer::singleShot(0, &form, [&form, &listed] {
            if (form.formName() == u"loveadd") {
                auto& f = static_cast<Loveadd&>(form);
                // The carrier is emptied because a sale takes either a carrier or a code, and OK
                // would refuse the two together.
                typeInto(f.carrierField(), QString());
                click(f.button("searchbtn"));
                EXPECT_EQ(f.codeField()->text(), "5566");
                click(f.button("okbtn"));
            } else if (form.formName() == u"lovecodesfmt") {
                auto& f = static_cast<Lovecodesfmt&>(form);
                typeInto(f.nameField(), QStringLiteral("心路")); // from the name's middle
                click(f.button("okbtn"));
            } else if (form.formName() == u"looklovecode") {
                auto& p = static_cast<framework::Pickerform&>(form);
                QTableView* g = p.showgrid1()->grid1();
                // The codes offered are noted before one is chosen, so the test can show that the
                // search text narrowed four charities to one.
                for (int r = 0; r < g->model()->rowCount(); ++r)
                    listed.push_back(
                        g->model()->index(r, 0).data().toString().trimmed().toStdString());
                // The click on the row makes the choice, and the command button below then
                // confirms it.
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                                  g->visualRect(g->model()->index(0, 1)).center());
                click(p.showgrid1()->command1());
            }
            // A step that went wrong may leave its window open. Closing it here lets the waiting
            // openForm call return, so the test fails instead of hanging.
            if (form.isVisible())
                form.reject();
        });
    });
    // Only the host is handed over, not the sale. The checks below show that the window found the
    // open sale through it.
    const auto answer = framework::openForm(QStringLiteral("loveadd"), {10, 10}, &host);
    framework::setOpenObserver({});
    // The answer may be empty, so this must stop the test before the value is read.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->toStdString(), "5566");
    EXPECT_EQ(listed, (Strings{"5566"}));
    EXPECT_EQ(sale.text("loveid"), "5566");
    // A code typed by hand leaves donamark at 0, as the carrier test checks. The 1 here comes from
    // picking the code in the list.
    EXPECT_EQ(db::asInt(sale.value("donamark")), 1);
    EXPECT_TRUE(messages->empty());
    if (!framework::shotsFolder().isEmpty()) {
        Loveadd a(&sale, &host, {0, 0});
        EXPECT_EQ(framework::takeShots(&a, "loveadd"), 3);
        Lovecodesfmt s(nullptr, {});
        EXPECT_EQ(framework::takeShots(&s, "lovecodesfmt"), 3);
        // Without search text the result holds all four charities, which gives the picture of the
        // pick list some rows to show.
        const std::string hits = invoice::searchLoveCodes(host.session(), {}, {});
        framework::Pickerform p(invoice::looklovecodeSpec(), {QString::fromStdString(hits)});
        EXPECT_EQ(framework::takeShots(&p, "looklovecode"), 3);
    }
}

TEST_P(LoveForms, SearchFindsPartsOfCodeAndNameAsTyped)
{
    addCharities();
    struct Case {
        const char* code;
        const char* name;
        Strings found;
    };
    // Code and name must both match: 6 alone finds two and 6 with 基金 finds one, while 9 with 心
    // finds none although each part alone would find something. Codes are text, so 25885 comes
    // before 5566.
    const Case cases[] = {
        {"", "", {"168", "25885", "5566", "7799"}},
        {"6", "", {"168", "5566"}},
        {"", "法人", {"168", "5566"}},
        {"6", "基金", {"168"}},
        {"", "%", {"7799"}}, // a percent sign is looked for, not a wildcard
        {"", "_", {"7799"}},
        {"", "hope", {}}, // letters as typed
        {"", "Hope", {"25885"}},
        {"9", "心", {}},
    };
    framework::Stdforms host(QStringLiteral("host"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "|" + c.name);
        // The search answers with the name of a table holding its hits, which is quoted in the way
        // of the engine before it goes into a statement.
        const std::string table = invoice::searchLoveCodes(
            host.session(), QString::fromUtf8(c.code), QString::fromUtf8(c.name));
        EXPECT_EQ(store->column("SELECT loveid FROM " + conn->dialect().quoteIdent(table)),
                  c.found);
        // Each search leaves its table open in the host's session, so the case closes its own
        // before the next one runs.
        host.session().close(table);
    }
}

// A pick list without hits: OK and cancel both answer blanks, so the sale keeps its code.
TEST_P(LoveForms, EmptyPickListAnswersBlanks)
{
    framework::Stdforms host(QStringLiteral("host"));
    for (const char* control : {"okbutton", "cancel"}) {
        // No charities were added in this test, so the search for 1 has nothing to find.
        const std::string hits = invoice::searchLoveCodes(host.session(), "1", "");
        framework::Pickerform p(invoice::looklovecodeSpec(), {QString::fromStdString(hits)});
        ASSERT_TRUE(showAndActivate(p));
        if (std::string(control) == "cancel")
            click(p.showgrid1()->command2());
        else
            click(p.showgrid1()->command1());
        EXPECT_FALSE(p.isVisible()) << control;
        // The answer is exactly ten blanks and not an empty string, so a caller has to trim it
        // before taking it for a code.
        EXPECT_EQ(p.result(), QString(10, u' ')) << control;
        host.session().close(hits);
    }
}

// Adds the file handling of the import tests to the same store and forms.
class LoveImport : public LoveForms {
protected:
    // Puts the bytes into the store's work folder unchanged, which lets a test choose the
    // encoding. The file is closed when the function returns, so the import reads it complete. A
    // failed open is only expected against, because an assertion cannot leave a function that
    // returns a value.
    QString writeFile(const char* name, const QByteArray& bytes)
    {
        const QString path = store->work.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Joins the columns into one text per row. A null in any of them would make the whole text
    // null, so blanks in the expected rows mean empty strings. The name is the second sort key, as
    // rows may share an empty code.
    Strings listed()
    {
        return store->column("SELECT loveid || '|' || lovename || '|' || shortname || '|' || vat "
                             "|| '|' || cityname FROM lovecode ORDER BY loveid, lovename");
    }
    void importPath(Loveimport& f, const QString& path)
    {
        typeInto(f.pathField(), QString());
        // Set directly and not typed, because typing is held to a length that a path in a
        // temporary folder can exceed.
        f.pathField()->setText(path); // as the browse button would
        click(f.button("importbtn"));
    }
};

TEST_P(LoveImport, ReadsEachEncodingAndReplacesTheWholeList)
{
    // The rows try a comma inside quotes, a row without a code that ends early, an empty line,
    // doubled quotes and blanks around a code. The running number and the remark have no place in
    // the stored list.
    const QString csv = QStringLiteral("序號,社福團體名稱,愛心碼,簡稱,統編,縣市,備註\r\n"
                                       "1,\"財團法人,愛心基金會\",168,愛心,12345678,臺北市,x\r\n"
                                       "2,心路協會,,心路,,新北市\r\n"
                                       "\r\n"
                                       "3,\"說\"\"好\"\"的協會\",  5566 ,好,87654321,高雄市\r\n");
    const QByteArray utf8 = csv.toUtf8();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The window is given nothing but a path, so it has to find out the encoding from the bytes.
    // The same text must come out of all three files.
    const Case cases[] = {
        {"utf8-bom.csv", QByteArray("\xEF\xBB\xBF") + utf8},
        {"utf8.csv", utf8},
        {"big5.csv", QByteArray::fromStdString(text::toBig5(utf8.toStdString()))},
    };
    // The row without a code is kept and sorts first, the header and the empty line leave no rows,
    // and the code with blanks around it is stored as 5566.
    const Strings expected{"|心路協會|心路||新北市", "168|財團法人,愛心基金會|愛心|12345678|臺北市",
                           "5566|說\"好\"的協會|好|87654321|高雄市"};
    Loveimport f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        importPath(f, writeFile(c.what, c.bytes));
        EXPECT_EQ(messages->last().text, "匯入完成");
        EXPECT_EQ(listed(), expected);
        // The file is still in place from the line above, so this reads it again over a list it
        // has already filled. Rows added without clearing would show up twice.
        importPath(f, store->work.file(c.what));
        EXPECT_EQ(listed(), expected) << "a second import leaves one copy";
    }
    if (!framework::shotsFolder().isEmpty()) {
        EXPECT_EQ(framework::takeShots(&f, "loveimport"), 3);
    }
}

TEST_P(LoveImport, MissingFileOrFailedWriteKeepsTheOldList)
{
    // This one row is the old list, and it has to survive each failed import below.
    conn->exec("INSERT INTO lovecode (loveid, lovename) VALUES ('168', '舊')");
    const QString good = writeFile("list.csv", QByteArray("h\n1,A,111\n2,B,222\n"));
    {
        Loveimport f(nullptr, {});
        ASSERT_TRUE(showAndActivate(f));
        EXPECT_TRUE(QFileInfo(f.pathField()->text()).isDir()) << "the field starts at a folder";
        // A folder counts as missing just like an empty field or a name that does not exist. The
        // four paths are gathered before the loop starts, so the first is still the starting
        // folder although the field is overwritten on each round.
        for (const QString& path :
             {f.pathField()->text(), QString(), store->work.file("none.csv"), store->work.path()}) {
            importPath(f, path);
            EXPECT_EQ(messages->last().text, "愛心碼匯入檔案不存在,請檢查") << path.toStdString();
        }
        EXPECT_EQ(listed(), (Strings{"168|舊|||"}));
    }
    FailingConnection failing(*conn);
    failing.failAt = 3; // the delete and the first row go through, the second row fails
    Loveimport f(nullptr, {});
    // The failing connection wraps the real one and must be in place before the import is run,
    // while listed() goes on reading through the store.
    f.useConnection(failing);
    ASSERT_TRUE(showAndActivate(f));
    importPath(f, good);
    EXPECT_EQ(messages->last().text, "存檔不成功,請重存!");
    // The delete and the first row have to be undone together with the failed one. Without that
    // the list would hold 111 alone, and 168 would be lost.
    EXPECT_EQ(listed(), (Strings{"168|舊|||"}));
}

// The browse button puts the chosen file into the field (a cancelled dialog empties it),
// and typing is held to twenty characters.
TEST_P(LoveImport, BrowsePutsTheChosenPathAndTypingIsShort)
{
    // The name alone is longer than twenty characters, so finding the full path in the field later
    // shows that the typing limit does not cut a chosen file.
    const QString file = writeFile("a-rather-long-file-name-of-the-list.csv", "h\n");
    Loveimport f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    // Taken before anything is typed, as the limit depends on it: a starting folder of 12
    // characters leaves a limit of 20, so 26 are typed and 20 stay, while one of 35 leaves 35 out
    // of 41.
    const qsizetype start = f.pathField()->text().size();
    // Longer than twenty and than the starting folder, wherever the temporary folder is.
    typeInto(f.pathField(), QString(std::max<qsizetype>(20, start) + 6, u'a'));
    EXPECT_EQ(f.pathField()->text().size(), std::max<qsizetype>(20, start))
        << "twenty, or as long as the starting folder";
    auto chooseInDialog = [](const QString& path) {
        // Queued before the button is clicked, because the click does not return until the dialog
        // is closed. The timer fires inside the dialog's own event loop, where the dialog is the
        // active modal widget.
        QTimer::singleShot(0, [path] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (path.isEmpty()) {
                d->reject();
                return;
            }
            d->selectFile(path);
            // QFileDialog declares accept as protected, while QDialog has it public. The call
            // through the base is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(d)->accept();
        });
    };
    chooseInDialog(file);
    click(f.button("browsebtn"));
    EXPECT_EQ(f.pathField()->text(), file);
    // The field holds the file chosen before, so an empty text afterwards can only come from the
    // cancelled dialog.
    chooseInDialog({});
    click(f.button("browsebtn"));
    EXPECT_EQ(f.pathField()->text(), "");
}

MEMBERPOS_BOTH_ENGINES(LoveForms);
MEMBERPOS_BOTH_ENGINES(LoveImport);

} // namespace
} // namespace memberpos::test
