// The invoice-roll window and its dialogs, driven through their widgets: rolls entered by
// the keys and fetched from a local platform, their period rows and serial, the refusals,
// the switch of the roll in use and the adjustment of its current number.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "invoice/register.h"
#include "invoice/rollforms.h"
#include "invoice/rolls.h"
#include "invoice/settings_positions.h"
#include "masters/small_pickers.h"
#include "support/forms.h"
#include "support/store.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using invoice::Recpadd;
using invoice::Recpall;
using invoice::Recpseqset;

// Each test gets its own store, fixed date and recorded messages. The helpers nest: buyByKeys
// calls buy, which uses whenOpened to answer the entry dialog while the click that opened it is
// still running.
class RollForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is started first because the insert and the marks set further down rely on it.
        // The S01 row is the store code that ends up in each stored roll.
        store.start({database::stDatabase(), database::gaDatabase()});
        conn = store.conn;
        conn->exec("INSERT INTO company (titleno) VALUES ('S01')");
        // The expected periods derive from this date: 2024 - 1911 = 113, and February belongs to
        // the pair January-February, hence 11301 to 11302 and the end date 2024-02-29.
        core::globals()._xtoday = QDate(2024, 2, 28);
        core::setMark(core::marks::invoice_serial_prefix, "R");
        invoice::registerInvoiceForms();
        masters::registerSmallPickers();
    }
    // The observer outlives the fixture, so one left in place would act on forms opened by the
    // next test.
    void TearDown() override { framework::setOpenObserver({}); }

    // When `form` opens, `act` drives it (the form is closed afterwards if `act` left it
    // open, so no test can hang on it).
    void whenOpened(const QString& form, std::function<void(framework::Stdforms&)> act)
    {
        // The form name and the action are captured by value because the observer runs after this
        // call has returned. Whatever the action itself holds by reference must still exist when
        // the form opens.
        framework::setOpenObserver([form, act](framework::Stdforms& f) {
            if (f.formName() != form)
                return;
            // The zero timer puts the action off until the form's event loop is running, so it can
            // click on a form that is blocking its caller. With the form as context, the call is
            // dropped if the form is destroyed first.
            QTimer::singleShot(0, &f, [&f, act] {
                EXPECT_TRUE(showAndActivate(f));
                act(f);
                if (f.isVisible())
                    f.reject();
            });
        });
    }
    // Types on the entry dialog's keys: each text into its field, in turn.
    static void typeOnKeys(Recpadd& d, const QString& track, const QString& first,
                           const QString& last)
    {
        const std::pair<QLineEdit*, QString> fields[] = {
            {d.trackField(), track}, {d.firstField(), first}, {d.lastField(), last}};
        for (const auto& [field, text] : fields) {
            // The keypad writes into the field chosen last, so the click must come before the
            // keys. An empty text still selects its field but types nothing, which is how the case
            // without a last number is made.
            QTest::mouseClick(field, Qt::LeftButton);
            for (const QChar ch : text)
                click(d.key(QString(ch)));
        }
    }
    // "購買設定" on a new window, the dialog answered by `fill`; true when the window closed
    // with a roll entered.
    bool buy(const std::function<void(Recpadd&)>& fill)
    {
        // The cast relies on the name recpadd being registered for Recpadd; the observer compares
        // names and does not check the type.
        whenOpened("recpadd", [fill](framework::Stdforms& f) { fill(static_cast<Recpadd&>(f)); });
        Recpall w(nullptr, {QStringLiteral("1")});
        EXPECT_TRUE(showAndActivate(w));
        click(w.buyButton());
        // The dialog has been answered by the time the click returns, so the result can be read at
        // once. Both conditions count: a refused or cancelled roll leaves the window visible and
        // gives false.
        const bool closed = !w.isVisible() && w.QDialog::result() == QDialog::Accepted;
        // The action may refer to locals of the caller, so it is removed before they go out of
        // scope.
        framework::setOpenObserver({});
        return closed;
    }
    bool buyByKeys(const QString& track, const QString& first, const QString& last)
    {
        return buy([&](Recpadd& d) {
            typeOnKeys(d, track, first, last);
            click(d.okButton());
        });
    }
    std::vector<std::string> column(const std::string& sql) { return store.column(sql); }
    // With nothing shown yet this gives an empty string, so a comparison fails normally instead of
    // reading the last element of an empty list.
    QString lastMessage() { return messages->empty() ? QString() : messages->last().text; }

    TestStore store;
    // Points into the store, which owns the connection; it is set in SetUp and must not be deleted
    // here.
    db::Connection* conn = nullptr;
    core::ScopedScriptedMessages messages;
};

TEST_F(RollForms, RollsEnteredByTheKeysWithTheirPeriodRowsAndSerial)
{
    // CAPS gives small letters until pressed again; Backspace takes the last character.
    ASSERT_TRUE(buy([](Recpadd& d) {
        EXPECT_TRUE(d.capitals());
        click(d.capsKey());
        click(d.key("A"));
        EXPECT_EQ(d.trackField()->text(), "a");
        click(d.backspaceKey());
        // Capitals have to be back on before the track is typed, or the stored track would be "ab"
        // and not "AB".
        click(d.capsKey());
        typeOnKeys(d, "AB", "00000000", "00000049");
        click(d.key("Q")); // a letter never enters a number field
        EXPECT_EQ(d.lastField()->text(), "00000049");
        click(d.okButton());
    }));
    EXPECT_EQ(lastMessage(), "新增購買發票序號:R00001");
    // The columns are joined into one string, so a NULL in any of them would make the whole result
    // NULL and fail the test. It reads R00001, 2024-02-28, S01, 11301, 11302, AB twice, first
    // number twice, last number twice, current number twice, then two zero marks.
    EXPECT_EQ(column("SELECT tradeno || datadate || titleno || brecpmoth || erecpmoth || "
                     "rphead3 || rphead2 || init3 || init2 || final3 || final2 || nowcount3 || "
                     "nowcount2 || rfixmark || clsmark FROM recpseq"),
              std::vector<std::string>{"R000012024-02-28S011130111302ABAB0000000000000000"
                                       "00000049000000490000000000000000"
                                       "00"});
    EXPECT_EQ(invoice::invoiceSerial(), "R00001");
    // The mark is held padded with blanks to ten characters, while invoiceSerial gives it without
    // them.
    EXPECT_EQ(core::mark(core::marks::invoice_serial), "R00001    ");
    // the setting is in the saved file
    core::setMark(core::marks::invoice_serial, "");
    // The mark was just emptied in memory, so the serial found after loading can only have come
    // from the file.
    ASSERT_EQ(core::loadSettingsFile().status, core::SettingsLoadStatus::Loaded);
    EXPECT_EQ(invoice::invoiceSerial(), "R00001");

    // the same track again in the period, then a new track
    ASSERT_TRUE(buyByKeys("AB", "00000050", "00000099"));
    ASSERT_TRUE(buyByKeys("CD", "00000100", "00000149"));
    EXPECT_EQ(invoice::invoiceSerial(), "R00003");
    // Three rolls in the same period share one heading row.
    EXPECT_EQ(column("SELECT monthno || rpbdate || rpedate FROM rphead"),
              std::vector<std::string>{"113022024-01-012024-02-29"});
    // A new track adds two rows, tax types 2 and 3, and the second AB roll adds none. line_no
    // reads back as 1.0, so "113021.02AB" is 11302, 1.0, 2, AB.
    EXPECT_EQ(column("SELECT monthno || line_no || taxtype || recphead || rpbdate || rpedate "
                     "FROM rphitem ORDER BY line_no"),
              (std::vector<std::string>{
                  "113021.02AB2024-01-012024-02-29", "113022.03AB2024-01-012024-02-29",
                  "113023.02CD2024-01-012024-02-29", "113024.03CD2024-01-012024-02-29"}));
    // The current number is the last one used, so a new roll starts one below its first: 00000100
    // gives 00000099. The roll from 00000000 has nothing below it and starts at 00000000.
    EXPECT_EQ(column("SELECT nowcount2 FROM recpseq WHERE tradeno = 'R00003'"),
              std::vector<std::string>{"00000099"});

    // a new period gets its own rows
    core::globals()._xtoday = QDate(2024, 3, 1);
    // The range 00000000 to 00000049 of AB was already bought in 11302, yet it is accepted here
    // because the overlap check looks at the current period. The line numbers start again at 1.
    ASSERT_TRUE(buyByKeys("AB", "00000000", "00000049"));
    EXPECT_EQ(column("SELECT monthno || rpbdate || rpedate FROM rphead ORDER BY monthno"),
              (std::vector<std::string>{"113022024-01-012024-02-29", "113042024-03-012024-04-30"}));
    EXPECT_EQ(column("SELECT line_no || taxtype || recphead FROM rphitem WHERE monthno = "
                     "'11304' ORDER BY line_no"),
              (std::vector<std::string>{"1.02AB", "2.03AB"}));
}

TEST_F(RollForms, ABadRollIsRefusedBeforeASerialIsTaken)
{
    // This roll is what the overlap cases run into, and its serial R00001 is the one that must
    // stay the latest through all refusals.
    ASSERT_TRUE(buyByKeys("AB", "00000000", "00000049"));
    struct Case {
        const char* what;
        const char* track;
        const char* first;
        const char* last;
        bool cancel;
        const char* message;
    };
    // Both ends of a roll count as part of it: 40 to 60 shares 40 to 49 with the stored roll, and
    // 49 to 49 shares just the one number.
    const Case cases[] = {
        {"cancelled", "AB", "00000100", "00000149", true, "輸入資料不完整,請檢查"},
        {"no last number", "AB", "00000100", "", false, "輸入資料不完整,請檢查"},
        {"seven digits", "AB", "0000010", "00000149", false, "發票起訖號碼須為8位數字,請檢查"},
        {"first above last", "AB", "00000149", "00000100", false,
         "發票起始號碼大於結束號碼,請檢查"},
        {"overlaps the stored roll", "AB", "00000040", "00000060", false,
         "發票號碼與本期購買序號 R00001 (AB 00000000~00000049) 重疊,請檢查"},
        {"overlaps at its last number", "AB", "00000049", "00000049", false,
         "發票號碼與本期購買序號 R00001 (AB 00000000~00000049) 重疊,請檢查"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(buy([&c](Recpadd& d) {
            typeOnKeys(d, c.track, c.first, c.last);
            click(c.cancel ? d.cancelButton() : d.okButton());
        }));
        EXPECT_EQ(lastMessage().toStdString(), c.message);
        EXPECT_EQ(column("SELECT count(*) FROM recpseq"), std::vector<std::string>{"1"});
        // A refused roll must not use up a serial; the next accepted one therefore gets R00002,
        // without a gap.
        EXPECT_EQ(column("SELECT recpseqno FROM seqno"), std::vector<std::string>{"R00001"});
    }
    // the same range on another track, or in another period, is a roll of its own
    ASSERT_TRUE(buyByKeys("CD", "00000040", "00000060"));
    // no store code: nothing stored, no serial taken
    conn->exec("UPDATE company SET titleno = ''");
    // Track and range are valid and new, so the empty store code is the one reason left for a
    // refusal.
    EXPECT_FALSE(buyByKeys("EF", "00000000", "00000049"));
    EXPECT_EQ(lastMessage(), "未設定餐廳編號,請檢查");
    EXPECT_EQ(column("SELECT recpseqno FROM seqno"), std::vector<std::string>{"R00002"});
}

// A platform on 127.0.0.1 that answers each request with `body` (or never, when empty),
// keeping the request line it got.
class Platform : public QObject {
public:
    explicit Platform(QByteArray body) : body_(std::move(body))
    {
        // No port is given, so the system picks a free one; url() must be read after this call.
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // A request may arrive in several pieces, so they are collected until the blank
                // line that ends the headers. The buffer is never emptied, so one object serves
                // one request.
                request_ += s->readAll();
                if (!request_.contains("\r\n\r\n") || body_.isEmpty())
                    return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                         "Content-Length: " +
                         QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" +
                         body_);
                // Pending bytes are still sent before the socket closes, so the answer is not cut
                // off.
                s->disconnectFromHost();
            });
        });
    }
    QString url() const { return QString("http://127.0.0.1:%1/rp/").arg(server_.serverPort()); }
    QByteArray requestLine() const { return request_.left(request_.indexOf("\r\n")); }

private:
    QTcpServer server_;
    QByteArray body_;
    QByteArray request_;
};

TEST_F(RollForms, RollFetchedFromThePlatform)
{
    {
        // Built in a block of its own before the two marks are set, so that it shows the state
        // without them.
        Recpadd d(nullptr, {});
        EXPECT_TRUE(d.fetchButton()->isHidden()) << "no platform without its two switches";
    }
    core::setMark(core::marks::einvoice_wizard, "1");
    core::setMark(core::marks::einvoice_upload_via, "1");
    // The silent case can end only through this time-out, which has to run out before the 5000 ms
    // wait in the loop.
    Recpadd::setFetchTimeout(500);
    const QByteArray page = "<html><body><span id=\"Label1\">";
    struct Case {
        const char* what;
        QByteArray body;
        const char* track; // what the fields hold afterwards; nullptr: the failure message
        const char* first;
        const char* last;
    };
    // The blanks around the good answer are accepted. Each bad answer departs from it in one
    // point, so a failure shows which check let it through.
    const Case cases[] = {
        {"good answer", page + "  NO:XY-12345650~12345699 </span>", "XY", "12345650", "12345699"},
        {"no marker", "<span id=\"Label2\">NO:XY-12345650~12345699</span>", nullptr, nullptr,
         nullptr},
        {"no NO:", page + "XY-12345650~12345699</span>", nullptr, nullptr, nullptr},
        {"letters in a number", page + "NO:XY-1234A650~12345699</span>", nullptr, nullptr, nullptr},
        {"small letters", page + "NO:xy-12345650~12345699</span>", nullptr, nullptr, nullptr},
        {"range turned round", page + "NO:XY-12345699~12345650</span>", nullptr, nullptr, nullptr},
        {"no answer within the time-out", QByteArray(), nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform platform(c.body);
        // Each platform listens on its own port, so the address is set anew for each case.
        core::setMark(core::marks::einvoice_upload_url, platform.url());
        Recpadd d(nullptr, {});
        ASSERT_TRUE(showAndActivate(d));
        // Known values are typed first: a good answer must replace them, and a failed fetch must
        // leave all three as they were.
        typeOnKeys(d, "AB", "00000001", "00000002");
        const size_t before = messages->shown().size();
        ASSERT_TRUE(d.fetchButton()->isVisible());
        click(d.fetchButton());
        EXPECT_TRUE(d.fetching());
        // The platform runs in this same thread, so it can answer only while the wait keeps the
        // event loop turning.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.fetching(); }, 5000));
        // The query carries the period of 28 February 2024: year 113, months 01 to 02. The path
        // starts with the /rp/ of the mark.
        EXPECT_EQ(platform.requestLine(), "GET /rp/getrecpseq.aspx?y=113&bm=01&em=02 HTTP/1.1");
        if (c.track) {
            EXPECT_EQ(messages->shown().size(), before);
            EXPECT_EQ(d.trackField()->text().toStdString(), c.track);
            EXPECT_EQ(d.firstField()->text().toStdString(), c.first);
            EXPECT_EQ(d.lastField()->text().toStdString(), c.last);
        } else {
            EXPECT_EQ(lastMessage(), "讀取號碼有誤請檢查設計或網路是否正常!");
            EXPECT_EQ(d.trackField()->text(), "AB");
            EXPECT_EQ(d.firstField()->text(), "00000001");
            EXPECT_EQ(d.lastField()->text(), "00000002");
        }
    }
    EXPECT_EQ(column("SELECT count(*) FROM recpseq"), std::vector<std::string>{"0"})
        << "a fetch stores nothing";
}

TEST_F(RollForms, SwitchOfTheRollInUse)
{
    ASSERT_TRUE(buyByKeys("AB", "00000001", "00000050"));
    ASSERT_TRUE(buyByKeys("CD", "00000001", "00000050"));
    // Buying a roll makes it the one in use, so the roll closed here is the current one, R00002.
    conn->exec("UPDATE recpseq SET clsmark = 1 WHERE tradeno = 'R00002'");
    EXPECT_EQ(invoice::invoiceSerial(), "R00002");

    // Opened with "1" the window changes the serial and locks the number; with "2", as in the next
    // test, it is the other way round.
    Recpseqset w(nullptr, {QStringLiteral("1")});
    ASSERT_TRUE(showAndActivate(w));
    EXPECT_EQ(w.currentSerialField()->text(), "R00002");
    EXPECT_EQ(w.currentNumberField()->text(), "") << "a closed roll shows no current number";
    EXPECT_FALSE(w.numberField()->isEnabled());
    // a typed serial must name a roll
    typeInto(w.serialField(), "R09999");
    click(w.okButton());
    EXPECT_EQ(lastMessage(), "此資料不在檔內");
    EXPECT_TRUE(w.isVisible());
    // a click lists the open rolls only; OK picks one
    int listed = -1;
    whenOpened("lookrecpseq", [&listed](framework::Stdforms& f) {
        auto& p = static_cast<framework::Pickerform&>(f);
        listed = p.showgrid1()->model()->rowCount();
        click(p.image("okimage"));
    });
    QTest::mouseClick(w.serialField(), Qt::LeftButton);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(w.serialField()->text(), "R00001");
    // F2: the browser from the field's text; its grid's cancel keeps the text, its cancel
    // picture empties the field
    int browsed = -1;
    whenOpened("seekrecpseq", [&browsed](framework::Stdforms& f) {
        auto& p = static_cast<framework::Pickerform&>(f);
        browsed = p.showgrid1()->model()->rowCount();
        click(p.showgrid1()->command2());
    });
    w.serialField()->setText("R00002");
    w.serialField()->setFocus();
    QTest::keyClick(w.serialField(), Qt::Key_F2);
    // The browser starts at R00002, so R00001 falls below it. Unlike the list opened by a click,
    // it includes the closed roll.
    EXPECT_EQ(browsed, 1) << "only that serial and the ones above";
    EXPECT_EQ(w.serialField()->text(), "R00002");
    whenOpened("seekrecpseq",
               [](framework::Stdforms& f) { static_cast<framework::Pickerform&>(f).reject(); });
    QTest::keyClick(w.serialField(), Qt::Key_F2);
    EXPECT_EQ(w.serialField()->text(), "");
    framework::setOpenObserver({});
    // Five characters are typed and the sixth comes from the keypad, which checks that the
    // window's keys add to the serial field too.
    typeInto(w.serialField(), "R0000");
    click(w.key("1"));
    click(w.okButton());
    EXPECT_EQ(lastMessage(), "系統參數更新完成,請關閉本系統,重新進入");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(invoice::invoiceSerial(), "R00001");
    core::setMark(core::marks::invoice_serial, "");
    ASSERT_EQ(core::loadSettingsFile().status, core::SettingsLoadStatus::Loaded);
    EXPECT_EQ(invoice::invoiceSerial(), "R00001");
}

TEST_F(RollForms, AdjustOfTheTwoPartNumberAndItsRefusals)
{
    ASSERT_TRUE(buyByKeys("AB", "00000005", "00000050"));
    // Moves the current number away from its starting value 00000004, so there is room to adjust
    // it both down and up.
    conn->exec("UPDATE recpseq SET nowcount3 = '00000020', nowcount2 = '00000020'");
    // Only AB00000012 can block an adjustment. AB00000051 lies just past the end of the roll and
    // CD00000030 has the same kind of number on another track.
    conn->exec("INSERT INTO outp (tradeno, recpno) VALUES ('A1', 'AB00000012'), ('A2', "
               "'AB00000051'), ('A3', 'CD00000030')");
    struct Case {
        const char* what;
        const char* typed;   // on the keypad
        const char* message; // nullptr: accepted, the window closes
        const char* now;     // nowcount3/nowcount2 afterwards
    };
    // The order matters, as an accepted case changes the number the next one starts from. N is the
    // last number used, so the sales looked at are those after it: 00000009 and 00000004 would
    // both reach 12 again, while 00000012 goes on from 13. At 00000050 nothing in the roll is left
    // to check.
    const Case cases[] = {
        {"not eight characters", "123", "新的購買序號未輸入或輸入長度不為8碼,請檢查",
         "00000020/00000020"},
        {"above the last number", "00000051", "調整使用發票須介於 00000004 與 00000050 之間,請檢查",
         "00000020/00000020"},
        {"below the first number - 1", "00000003",
         "調整使用發票須介於 00000004 與 00000050 之間,請檢查", "00000020/00000020"},
        {"N + 3 is on a sale", "00000009", "發票號碼:AB00000012已開過,請檢查", "00000020/00000020"},
        {"N + 1 is on a sale", "00000011", "發票號碼:AB00000012已開過,請檢查", "00000020/00000020"},
        {"only N is on a sale", "00000012", nullptr, "00000012/00000012"},
        {"the first number - 1", "00000004", "發票號碼:AB00000012已開過,請檢查",
         "00000012/00000012"},
        {"forward to the last number", "00000050", nullptr, "00000050/00000050"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recpseqset w(nullptr, {QStringLiteral("2")});
        ASSERT_TRUE(showAndActivate(w));
        EXPECT_FALSE(w.serialField()->isEnabled());
        for (const QChar ch : QString(c.typed))
            click(w.key(QString(ch)));
        EXPECT_EQ(w.numberField()->text(), c.typed);
        const size_t before = messages->shown().size();
        click(w.okButton());
        if (c.message) {
            EXPECT_EQ(lastMessage().toStdString(), c.message);
            EXPECT_TRUE(w.isVisible());
        } else {
            EXPECT_EQ(messages->shown().size(), before);
            EXPECT_FALSE(w.isVisible());
        }
        // Both counters must move together, and a refusal must leave both untouched.
        EXPECT_EQ(column("SELECT nowcount3 || '/' || nowcount2 FROM recpseq"),
                  std::vector<std::string>{c.now});
    }
    Recpseqset w(nullptr, {QStringLiteral("2")});
    // The window shows the track in front of the number, which here is the one accepted by the
    // last case.
    EXPECT_EQ(w.currentNumberField()->text(), "AB00000050");
}

TEST_F(RollForms, Screens)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    // One stored roll gives the windows a row to show.
    ASSERT_TRUE(buyByKeys("AB", "00000001", "00000050"));
    Recpall all(nullptr, {});
    EXPECT_EQ(framework::takeShots(&all, "recpall"), 3);
    Recpadd add(nullptr, {});
    EXPECT_EQ(framework::takeShots(&add, "recpadd"), 3);
    Recpseqset set(nullptr, {QStringLiteral("2")});
    EXPECT_EQ(framework::takeShots(&set, "recpseqset"), 3);
    framework::Pickerform seek(invoice::seekrecpseqSpec(), {QString()});
    EXPECT_EQ(framework::takeShots(&seek, "seekrecpseq"), 3);
}

} // namespace
} // namespace memberpos::test
