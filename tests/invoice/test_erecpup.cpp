// The e-invoice export driven through its widgets on both stores: the list by date, shift
// and kind, the ticks, the files written for the kind chosen at export time, the sent marks
// set only for files written, the report that names what was not written; and the platform
// page handed to the desktop's browser.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/desktophelpers.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "invoice/erecpup.h"
#include "invoice/register.h"
#include "invoice/settings_positions.h"
#include "masters/possch_pickers.h"
#include "support/forms.h"
#include "support/store.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using invoice::Erecpup;
using invoice::Erecpupt;
using Strings = std::vector<std::string>;

// Fixture for the export window: each test gets a fresh store on the engine under test, three
// shifts, two export folders and six sales dated around today. The expectations below lean on
// those exact sales, so changing one of them shifts the expected lists in several tests.
class Erecpupt_ : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam());
        store->start({database::stDatabase(), database::gaDatabase()});
        conn = store->conn;
        core::globals()._xtemppath = store->work.file("temp") + "/";
        QDir().mkpath(store->work.file("temp"));
        // The forms and the shift pickers are registered before a window is built, because the
        // window's shift button has a picker opened for it.
        invoice::registerInvoiceForms();
        masters::registerShiftPickers();
        conn->exec("INSERT INTO company (titlename, idno) VALUES ('好店', '04595257')");
        // The first name is the beginning of the third, so picking 早班 and picking 早班Morning must
        // give different lists. The sales below hold the third name one letter shorter, as
        // 早班Mornin.
        conn->exec("INSERT INTO possch (schno, schname) VALUES ('000001', '早班'), "
                   "('000002', '晚班'), ('000003', '早班Morning')");
        // Both folder marks are relative, and the directories are made under the store's work
        // folder, where files() later looks for the results.
        core::setMark(core::marks::einvoice_issue_folder, "einv/issue/");
        core::setMark(core::marks::einvoice_void_folder, "einv/void/");
        QDir().mkpath(store->work.file("einv/issue"));
        QDir().mkpath(store->work.file("einv/void"));
        today = QDate::currentDate();
        struct Sale {
            const char* tradeno;
            int day; // from today
            const char* schno;
            const char* recpno;
            int outmark;
            const char* carryid;
        };
        // Each sale covers one case: A1 has a carrier and can be exported, A2 has no invoice
        // number, A3 has outmark 1 and counts as voided, A4 has neither carrier nor donation, A5
        // is dated tomorrow, and A6 is the oldest, in a shift that merely begins with 早班.
        for (const Sale& s : {Sale{"A1", -3, "早班Mornin", "AB00000001", 0, "/ABC1234"},
                              Sale{"A2", -2, "晚班", "", 0, "/ABC1234"},
                              Sale{"A3", -1, "早班Mornin", "AB00000003", 1, ""},
                              Sale{"A4", 0, "晚班", "AB00000004", 0, ""},
                              Sale{"A5", 1, "晚班", "AB00000005", 0, "/ABC1234"},
                              Sale{"A6", -5, "早班A", "AB00000006", 0, "/ABC1234"}}) {
            // Every sale carries void data, so a cancel can be written for any of them.
            conn->exec("INSERT INTO outp (tradeno, tradedate, tradetime, schno, recpno, "
                       "outmark, carryid, chkcode, taxamount, tamount, saleamo, brecpdate, "
                       "btime, badrem) VALUES (?, ?, '10:00', ?, ?, ?, ?, '1234', 100, 100, 100, "
                       "?, '11:00', '重開')",
                       {s.tradeno, iso(s.day), s.schno, s.recpno,
                        *text::Decimal::parse(std::to_string(s.outmark)), s.carryid, iso(s.day)});
            // One item at 1 x 100 agrees with the amounts of 100 in the header.
            conn->exec("INSERT INTO opitem (tradeno, pkno, line_no, goodname2, tradeqty, "
                       "tax2price) VALUES (?, 1, 1, '咖啡', 1, 100)",
                       {s.tradeno});
        }
    }
    // The open observer is shared by the whole process, so it is dropped here lest one test's
    // callback answer forms opened by the next.
    void TearDown() override { framework::setOpenObserver({}); }

    // Gives the day as an offset from today in ISO form: with today at 2030-05-10, iso(-3) is
    // 2030-05-07. The window's date fields are compared with and filled from the same form.
    std::string iso(int day) const
    {
        return today.addDays(day).toString(Qt::ISODate).toStdString();
    }

    // Reads column 2, which holds the sale number, in the order of the rows. The cast relies on
    // the grid being fed by a ViewRowsModel. Cells are trimmed so that padding does not matter.
    static Strings listed(Erecpupt& f)
    {
        Strings out;
        auto* m = static_cast<framework::ViewRowsModel*>(f.grid()->model());
        for (int r = 0; r < f.rows(); ++r)
            out.push_back(m->cellText(r, 2).trimmed().toStdString());
        return out;
    }
    // Asks for the check state and not for the text. A cell without a check state gives an invalid
    // value, which converts to 0 and so reads as not checked.
    static bool checked(Erecpupt& f, int row, int column)
    {
        return f.grid()->model()->index(row, column).data(Qt::CheckStateRole).toInt() ==
               Qt::Checked;
    }
    // Toggles the row's tick with a real click, so a second call on the same row takes it off. The
    // rectangle is in viewport coordinates, hence the click goes to the viewport and not to the
    // table itself.
    static void tick(Erecpupt& f, int row)
    {
        QTableView* g = f.grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row, Erecpupt::kTickColumn)).center());
    }
    // The shift picker answered with the row named `name` (empty: its cancel picture).
    void pickShift(Erecpupt& f, const QString& name)
    {
        // The observer must be in place before the button is clicked. It queues the answer with a
        // zero timer, so the picker is worked from the event loop once it is up, while the click
        // below is still waiting for it.
        framework::setOpenObserver([name](framework::Stdforms& form) {
            QTimer::singleShot(0, &form, [&form, name] {
                auto& p = static_cast<framework::Pickerform&>(form);
                if (name.isEmpty()) {
                    click(p.image("cancelimage"));
                    return;
                }
                QTableView* g = p.showgrid1()->grid1();
                // Any column may hold the name, but the click goes to the first cell of the row
                // found. Whole trimmed texts are compared, so 早班 does not stop at 早班Morning.
                for (int r = 0; r < g->model()->rowCount(); ++r)
                    for (int c = 0; c < g->model()->columnCount(); ++c)
                        if (g->model()->index(r, c).data().toString().trimmed() == name) {
                            QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                                              g->visualRect(g->model()->index(r, 0)).center());
                            return;
                        }
                // Without a match the picker is still closed, otherwise the click that opened it
                // would wait for ever.
                ADD_FAILURE() << "no shift " << name.toStdString();
                p.reject();
            });
        });
        click(f.button("schimage"));
        framework::setOpenObserver({});
    }
    // The argument is pasted into the statement, so an expression such as a sum of two columns
    // works as well as a column name. Rows come back as "A1:0" in order of sale number, which
    // makes index 0 the sale A1.
    Strings marks(const char* field)
    {
        return store->column(std::string("SELECT tradeno || ':' || ") + field +
                             " FROM outp ORDER BY tradeno");
    }
    // Gives bare file names, sorted, without subfolders. A folder that does not exist also gives
    // an empty list.
    QStringList files(const char* folder)
    {
        return QDir(store->work.file(folder)).entryList(QDir::Files, QDir::Name);
    }

    // The store owns the connection, and conn is a plain pointer into it that must not be used
    // once the store is gone.
    std::unique_ptr<TestStore> store;
    db::Connection* conn = nullptr;
    QDate today;
    // Collects the message boxes of the whole test, so entries pile up over several exports and a
    // test has to look at the last one or remember where it started.
    core::ScopedScriptedMessages messages;
};

TEST_P(Erecpupt_, ListsInvoicesByDateShiftAndKind)
{
    Erecpupt f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    EXPECT_EQ(f.fromDate()->text(), "");
    EXPECT_EQ(f.toDate()->text().toStdString(), iso(0)) << "the to-date starts at today";
    EXPECT_TRUE(f.issuedOption()->isChecked());
    click(f.button("readimage"));
    // The order follows the dates, -5, -3 and 0. A2 lacks a number, A3 is voided and A5 lies after
    // the to-date.
    EXPECT_EQ(listed(f), (Strings{"A6", "A1", "A4"}))
        << "no lower bound, today included, no sale without an invoice number";
    EXPECT_EQ(static_cast<framework::ViewRowsModel*>(f.grid()->model())->cellText(0, 3).trimmed(),
              "銷貨");

    // The lower bound is inclusive: A1 falls exactly on it and stays, while A6, two days earlier,
    // goes.
    typeInto(f.fromDate()->text1(), QString::fromStdString(iso(-3)));
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Strings{"A1", "A4"}));

    typeInto(f.fromDate()->text1(), QString());
    pickShift(f, QStringLiteral("早班"));
    EXPECT_EQ(f.shiftName()->text(), "早班");
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Strings{"A6", "A1"})) << "a short name: every shift beginning with it";
    // The full name is longer than what the sales hold, so it finds A1 only if it is cut to
    // 早班Mornin first. A6 with 早班A no longer fits.
    pickShift(f, QStringLiteral("早班Morning"));
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Strings{"A1"})) << "a long name as the bills keep it";

    // The long shift name is still set here, and A3 carries it too, so kind and shift are applied
    // together.
    click(f.voidedOption());
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Strings{"A3"}));
    // Cancelling the picker empties the shift, which lifts that filter. With the to-date moved to
    // tomorrow, A5 joins the list.
    pickShift(f, {});
    EXPECT_EQ(f.shiftName()->text(), "");
    typeInto(f.toDate()->text1(), QString::fromStdString(iso(1)));
    click(f.issuedOption());
    click(f.button("readimage"));
    EXPECT_EQ(listed(f), (Strings{"A6", "A1", "A4", "A5"}));
    click(f.button("clearimage"));
    EXPECT_EQ(f.rows(), 0);
    EXPECT_TRUE(messages->empty());
}

TEST_P(Erecpupt_, ExportWritesTheTickedAndNamesWhatItCouldNot)
{
    Erecpupt f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    click(f.button("exportimage"));
    EXPECT_EQ(messages->last().text, "轉檔完成!共寫出 0 張發票") << "nothing listed";

    click(f.button("readimage"));
    ASSERT_EQ(listed(f), (Strings{"A6", "A1", "A4"}));
    tick(f, 1);
    tick(f, 2);
    tick(f, 0);
    tick(f, 0); // ticked and unticked again
    EXPECT_TRUE(checked(f, 1, Erecpupt::kTickColumn));
    EXPECT_FALSE(checked(f, 0, Erecpupt::kTickColumn));
    // The first export has already left a message, so the new ones are counted from here.
    const size_t before = messages->shown().size();
    click(f.button("exportimage"));
    std::vector<QString> shown;
    for (size_t i = before; i < messages->shown().size(); ++i)
        shown.push_back(messages->shown()[i].text);
    // One message for each ticked invoice in list order, then the closing report. A6 was unticked
    // again and gets none, and the refused A4 is still announced before the report names it.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "交易發票(AB00000001)轉檔F0401中....");
    EXPECT_EQ(shown[1], "交易發票(AB00000004)轉檔F0401中....");
    EXPECT_EQ(shown[2],
              "轉檔完成!共寫出 1 張發票\n未寫出:\nAB00000004 消費者發票未列印,亦無載具或捐贈");
    EXPECT_EQ(files("einv/issue"), QStringList{"F0401_v41_AB00000001.xml"});
    // transmk belongs to issued files and btransmk to cancel files. A4 was ticked but not written,
    // so its mark stays 0.
    EXPECT_EQ(marks("transmk"), (Strings{"A1:1", "A2:0", "A3:0", "A4:0", "A5:0", "A6:0"}));
    EXPECT_EQ(marks("btransmk"), (Strings{"A1:0", "A2:0", "A3:0", "A4:0", "A5:0", "A6:0"}));
    EXPECT_EQ(f.rows(), 0) << "the list is emptied";

    // Sent invoices are listed again, shown as sent, and may be written again.
    click(f.button("readimage"));
    EXPECT_TRUE(checked(f, 1, Erecpupt::kSentColumn));
    EXPECT_FALSE(checked(f, 0, Erecpupt::kSentColumn));
    // The file is removed first, so finding it again below proves that the second export wrote it
    // and did not merely leave the old one.
    QFile::remove(store->work.file("einv/issue/F0401_v41_AB00000001.xml"));
    tick(f, 1);
    click(f.button("exportimage"));
    EXPECT_EQ(messages->last().text, "轉檔完成!共寫出 1 張發票");
    EXPECT_EQ(files("einv/issue"), QStringList{"F0401_v41_AB00000001.xml"});
    EXPECT_EQ(marks("transmk")[0], "A1:1");
}

TEST_P(Erecpupt_, KindIsTakenWhenExporting)
{
    Erecpupt f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    click(f.button("readimage")); // issued invoices
    tick(f, 1);
    // The option is switched without reading again, so the list still shows issued invoices. The
    // export follows the option: A1 goes out as F0501 into the void folder and gets btransmk, not
    // transmk.
    click(f.voidedOption());
    click(f.button("exportimage"));
    EXPECT_EQ(messages->shown()[0].text, "作廢發票(AB00000001)轉檔F0501中....");
    EXPECT_EQ(files("einv/void"), QStringList{"F0501_v41_AB00000001.xml"});
    EXPECT_TRUE(files("einv/issue").isEmpty());
    EXPECT_EQ(marks("btransmk")[0], "A1:1");
    EXPECT_EQ(marks("transmk")[0], "A1:0");

    click(f.button("readimage")); // voided invoices, shown with their cancel mark
    // Writing a cancel file for A1 did not make it a voided sale, since its outmark is still 0, so
    // A3 stands alone here.
    ASSERT_EQ(listed(f), (Strings{"A3"}));
    EXPECT_FALSE(checked(f, 0, Erecpupt::kSentColumn));
    // Pictures are taken only when a folder for them is set. The tick is there to be seen in them.
    if (!framework::shotsFolder().isEmpty()) {
        tick(f, 0);
        EXPECT_EQ(framework::takeShots(&f, "erecpupt"), 3);
    }
}

TEST_P(Erecpupt_, WithoutAStoreNumberNothingIsWrittenOrMarked)
{
    conn->exec("UPDATE company SET idno = ''");
    Erecpupt f(nullptr, {});
    ASSERT_TRUE(showAndActivate(f));
    // Row 0 is A6 for the issued kind and A3 for the voided one. The number is missing for the
    // shop as a whole, so both kinds must refuse.
    for (QRadioButton* kind : {f.issuedOption(), f.voidedOption()}) {
        click(kind);
        click(f.button("readimage"));
        ASSERT_EQ(f.rows() > 0, true);
        tick(f, 0);
        click(f.button("exportimage"));
        // Only the start and the end of the report are compared, which leaves the invoice named
        // between them open.
        EXPECT_TRUE(messages->last().text.startsWith("轉檔完成!共寫出 0 張發票\n未寫出:\n"));
        EXPECT_TRUE(messages->last().text.endsWith("未設定本店統一編號"));
    }
    EXPECT_TRUE(files("einv/issue").isEmpty());
    EXPECT_TRUE(files("einv/void").isEmpty());
    // The sum of the two marks ends in 0 when neither has been set, so one pass covers both kinds.
    for (const std::string& m : marks("(transmk + btransmk)"))
        EXPECT_EQ(m.back(), '0') << m;
}

TEST_P(Erecpupt_, PlatformPageOpensInTheDesktopsBrowser)
{
    std::vector<QUrl> opened;
    bool accept = true;
    // The opener is replaced for the whole process by one that records the address and answers as
    // accept says. It refers to local variables, so the previous one has to be put back before
    // this test returns.
    const auto previous = framework::setDesktopOpener([&](const QUrl& url) {
        opened.push_back(url);
        return accept;
    });
    // The stored address ends in a slash and two blanks. The page name must follow the slash
    // directly, with the blanks gone.
    core::setMark(core::marks::einvoice_upload_url, "https://einv.example/app/  ");
    {
        Erecpup p(nullptr, {38, 1});
        ASSERT_TRUE(showAndActivate(p));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].toString(), "https://einv.example/app/webrecpmp.aspx");
        EXPECT_TRUE(p.addressLabel()->text().contains("https://einv.example/app/webrecpmp.aspx"));
        EXPECT_TRUE(messages->empty());
        if (!framework::shotsFolder().isEmpty())
            framework::takeShots(&p, "erecpup");
        EXPECT_EQ(opened.size(), 1u) << "opened once, not at every show";
        click(p.closeButton());
        EXPECT_FALSE(p.isVisible());
    }
    // The opener now refuses. The call is still recorded, making two, and the window reports the
    // address it could not open.
    accept = false;
    {
        Erecpup p(nullptr, {});
        ASSERT_TRUE(showAndActivate(p));
        EXPECT_EQ(messages->last().text,
                  "無法以瀏覽器開啟 https://einv.example/app/webrecpmp.aspx");
    }
    // With no address the opener is not called at all, so the count stays at the two earlier
    // calls.
    core::setMark(core::marks::einvoice_upload_url, "");
    {
        Erecpup p(nullptr, {});
        ASSERT_TRUE(showAndActivate(p));
        EXPECT_EQ(messages->last().text, "電子發票平台網址未設定,請檢查");
        EXPECT_EQ(opened.size(), 2u);
    }
    framework::setDesktopOpener(previous);
}

MEMBERPOS_BOTH_ENGINES(Erecpupt_);

} // namespace
} // namespace memberpos::test
