// The counter's service keys driven through its widgets: the return key and a reopened
// ticket, the drawer's bytes as a pty sees them, the shift change, the invoice-roll and
// punch-clock switches, and the adjust key's rights and messages. The manager confirmation
// is the program's own staff dialog, and so are the return screen, the shift change and
// the roll, punch-clock and adjust windows.
#include "core/accounts.h"
#include "counter/member_messages.h"
#include "counter/messages.h"
#include "counter/settings_positions.h"
#include "counter_fixture.h"
#include "framework/formregistry.h"
#include "framework/stextbox.h"
#include "input/register.h"
#include "invoice/backoutp.h"
#include "invoice/backpay.h"
#include "invoice/register.h"
#include "invoice/settings_positions.h"
#include "sale/poledisplay.h"
#include "sale/settings_positions.h"
#include "support/ptypair.h"
#include "support/recorded_form.h"
#include "users/chklogin.h"
#include "users/class2.h"
#include "users/keybtn.h"
#include "users/register.h"
#include "users/settings_positions.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace memberpos::test {
namespace {

// Fixture for tests that press one of the counter's keys and look at what follows. A key may open
// further windows, so manager() or realForms() installs the process-wide open observer first; it
// records a window's name in `opened` and queues its answer on a timer, which runs once the window
// has its event loop. Installing an observer replaces the one before. returnScreen() adds to
// `drivers`, which manager()'s observer looks up and realForms()'s does not.
class ServiceKeys : public CounterTest {
protected:
    void TearDown() override
    {
        // The observers capture `this`, so the hook is emptied before the fixture goes away; a
        // form opened later would otherwise call into a dead object.
        framework::setOpenObserver({});
        CounterTest::TearDown();
    }
    // The program's own forms: each is recorded by name as it opens and closed at once.
    void realForms()
    {
        users::registerUsersForms();
        invoice::registerInvoiceForms();
        input::registerInputForms();
        // The observer runs while the form is still opening, so the reject is queued for its event
        // loop. With &f as the timer's context, the call is dropped if the form is destroyed
        // first.
        framework::setOpenObserver([this](framework::Stdforms& f) {
            opened.push_back(f.formName());
            QTimer::singleShot(0, &f, [&f] { f.reject(); });
        });
    }
    // Counts since `opened` was last cleared, not since the last key: a test that loops over cases
    // has to clear the list itself.
    int timesOpened(const char* name) const
    {
        return int(std::count(opened.begin(), opened.end(), QString::fromLatin1(name)));
    }
    // The counter's manager confirmation is the program's own staff dialog (account
    // only here), answered with the account of a manager (1) or of a cashier (0).
    void manager(int smark)
    {
        // A test may call manager() twice, first as manager and then as cashier. The flag keeps
        // the second call from inserting the same two accounts again; the rest of the method runs
        // on both calls.
        if (!accounts_) {
            // A low iteration count, so that hashing the passwords costs the tests little time.
            core::setPasswordIterations(1000);
            users::registerUsersForms();
            for (const auto& [logno, mark] : {std::pair{"M01", 1}, std::pair{"C01", 0}})
                store->conn->exec("INSERT INTO usermark (logno, logid, smark) VALUES (?, ?, ?)",
                                  {std::string(logno),
                                   core::protectPassword(QStringLiteral("pw"), 1000).toStdString(),
                                   std::int64_t(mark)});
            accounts_ = true;
        }
        set(marks::counter_auth_mode, "0");
        const QString account = smark == 1 ? QStringLiteral("M01") : QStringLiteral("C01");
        // `account` is captured by value because the observer outlives this call.
        framework::setOpenObserver([this, account](framework::Stdforms& f) {
            auto* staff = dynamic_cast<users::Chklogin2*>(&f);
            if (!staff) {
                // Any other form: recorded, and driven by its driver or closed at once.
                opened.push_back(f.formName());
                // A fallback against hanging: a failed ASSERT inside a driver returns from the
                // driver alone and leaves the window open, and this timer then closes it after
                // five seconds.
                QTimer::singleShot(5000, &f, [&f] { f.reject(); });
                // The lookup happens when the window opens, so a driver may be registered after
                // manager() was called. The timer gets its own copy of the function and does not
                // depend on the map afterwards.
                const auto it = drivers.find(f.formName());
                if (it == drivers.end())
                    QTimer::singleShot(0, &f, [&f] { f.reject(); });
                else
                    QTimer::singleShot(0, &f, [&f, drive = it->second] { drive(f); });
                return;
            }
            // Recorded under a fixed name instead of the form's own; the tests count confirmations
            // by it.
            opened.push_back(QStringLiteral("chkmanager"));
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            QTimer::singleShot(0, &f, [staff, account] {
                QTest::mouseClick(staff->account, Qt::LeftButton);
                typeInto(staff->account, account);
                QTest::mouseClick(staff->keys->key(QStringLiteral("okbtn")), Qt::LeftButton);
            });
        });
    }
    // The program's own return screen: the lines of goods `goodno` listed, then `act`;
    // the refund split taken as the screen proposes it.
    void returnScreen(const char* goodno, const std::function<void(invoice::Backoutp&)>& act)
    {
        invoice::registerInvoiceForms();
        // Needs manager() in the same test, whose observer runs the drivers. `goodno` is kept as a
        // bare pointer, so pass a string literal; `act` is copied, but whatever it captures by
        // reference must live until the key press has returned.
        drivers[QStringLiteral("backoutp")] = [goodno, act](framework::Stdforms& s) {
            auto& f = dynamic_cast<invoice::Backoutp&>(s);
            typeInto(f.goodnoBox(), QString::fromLatin1(goodno));
            QTest::keyClick(f.goodnoBox(), Qt::Key_Return);
            act(f);
        };
        drivers[QStringLiteral("backpay")] = [](framework::Stdforms& s) {
            click(dynamic_cast<invoice::Backpay&>(s).okButton());
        };
    }
    // The failing ASSERT ends this function and not its caller, so a driver goes on to its next
    // tap after a missing cell. The item's rectangle is in viewport coordinates, which is why the
    // click goes to the viewport and not to the grid.
    static void tapCell(invoice::Backoutp& f, int row, int column)
    {
        QTableWidgetItem* it = f.grid()->item(row, column);
        ASSERT_NE(it, nullptr);
        const QRect cell = f.grid()->visualItemRect(it);
        // A tick box sits at its cell's left edge.
        const QPoint at = column == invoice::Backoutp::ColTick
                              ? QPoint(cell.left() + 10, cell.center().y())
                              : cell.center();
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, at);
    }
    // One text per line of the sale, in row order. Numbers may come as decimals or as integers,
    // and both are brought to the same form: with no decimals a Decimal 20 and an int64 20 both
    // give "20".
    std::vector<std::string> lineTexts(const char* f, int decimals = 0)
    {
        std::vector<std::string> out;
        db::View& v = form->lines();
        const int i = v.fieldIndex(f);
        for (int r = 0; r < v.rowCount(); ++r) {
            const db::Value& x = v.valueAt(r, i);
            if (const auto* d = std::get_if<text::Decimal>(&x))
                out.push_back(d->toString(decimals));
            else if (const auto* n = std::get_if<std::int64_t>(&x))
                out.push_back(std::to_string(*n));
            else
                out.push_back(db::asText(x));
        }
        return out;
    }

    // The other forms' drivers by name, while manager() answers the confirmation.
    std::map<QString, std::function<void(framework::Stdforms&)>> drivers;
    // In order of opening, which the roll and punch-clock test compares as well.
    std::vector<QString> opened;
    bool accounts_ = false;
};

// --------------------------------------------------------------------------- returns

TEST_P(ServiceKeys, TheReturnKeyRefusesASaleWithLinesOrARefusedConfirmation)
{
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    addPage("P1", "0001", "頁", {"G1"});
    invoice::registerInvoiceForms();

    // With a manager's account ready, the refusal that follows can come from the sale's lines
    // alone. That no confirmation was opened shows that the lines are checked before anyone is
    // asked.
    manager(1);
    open();
    touchTile(1);
    forget();
    press("Shape39");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::saleHasLines)});
    EXPECT_EQ(timesOpened("chkmanager"), 0);
    EXPECT_EQ(timesOpened("backoutp"), 0);

    manager(0);
    // Opened again for a sale without lines, so that the key gets as far as the confirmation.
    open();
    press("Shape39");
    EXPECT_EQ(timesOpened("chkmanager"), 1);
    EXPECT_EQ(timesOpened("backoutp"), 0) << "a refused confirmation stops the key";
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back(), boxText(counter::msg::notManager));
}

// Ticket T9 is returned and reopened from the return screen. Its two lines must arrive in the new
// sale as stored, with their own prices, remarks and keys, and a tile tapped afterwards must
// continue the key sequence.
TEST_P(ServiceKeys, AReopenedTicketCarriesItsStoredLinesAndGoesOnFromItsKeys)
{
    set(marks::qty_decimals, "0");
    set(marks::amount_decimals, "0");
    addGoods(
        {.goodno = "G1", .goodname = "可樂", .pointtype = 2, .pointqty = "1", .listprice = "25"});
    addGoods({.goodno = "DIS", .goodname = "折扣"});
    addPage("P1", "0001", "頁", {"G1"});
    db::Connection& c = *store->conn;
    // The amounts follow from the two lines below: 5 × 20 - 1 × 10 = 90. imaxno 7 is the highest
    // pkno among them.
    c.exec("INSERT INTO outp (tradeno, ctmno, imaxno, amount, tamount, cashpay) VALUES ('T9', "
           "'M1', 7, 90, 90, 90)");
    // `price` fills both price columns. The numeric texts are parsed and dereferenced unchecked,
    // so they must be valid numbers.
    const auto line = [&c](int lineNo, int pkno, const char* goodno, const char* price,
                           const char* qty, const char* points, const char* rem,
                           const char* okind) {
        c.exec("INSERT INTO opitem (tradeno, line_no, pkno, goodno, saleprice, saleprice2, "
               "tradeqty, pointqty, rem, okind) VALUES ('T9', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {text::Decimal(lineNo), std::int64_t(pkno), std::string(goodno),
                *text::Decimal::parse(price), *text::Decimal::parse(price),
                *text::Decimal::parse(qty), *text::Decimal::parse(points), std::string(rem),
                std::string(okind)});
    };
    // The keys 3 and 7 differ from the line numbers 1 and 2, so a sale that renumbered its lines
    // would be noticed.
    line(1, 3, "G1", "20", "5", "2", "特價", "");
    line(2, 7, "DIS", "-10", "1", "0", "(折扣)", "折");
    manager(1);
    // On the return screen: the ticket's goods listed, its number tapped, 退貨重開.
    std::string workTable;
    // Declared ahead of the driver, which captures it by reference, and filled further down before
    // the key is pressed; the driver does not touch it until the screen opens.
    std::unique_ptr<RecordedForm> backoutp;
    returnScreen("G1", [&](invoice::Backoutp& f) {
        ASSERT_EQ(backoutp->calls.size(), 1);
        const QVariantList& args = backoutp->calls[0];
        EXPECT_EQ(args.value(0).toString(), QStringLiteral("U01")) << "the sale's operator";
        // The name is kept beyond the driver, so that the table can be looked for again once the
        // key has finished.
        workTable = args.value(1).toString().toStdString();
        EXPECT_EQ(f.workTable(), workTable);
        // The work table has the stored line's fields and the ticket's beside them.
        EXPECT_NO_THROW(c.query("SELECT goodno, goodname, tradeqty2, chomark, recpno2 FROM " +
                                c.dialect().quoteIdent(workTable)));
        ASSERT_EQ(f.grid()->rowCount(), 1);
        tapCell(f, 0, invoice::Backoutp::ColTradeno);
        EXPECT_EQ(f.billBox()->text(), QStringLiteral("T9"));
        click(f.button("reopen"));
    });
    // Created after returnScreen() has registered the program's forms. It records the call's
    // arguments while the real screen still opens, as the driver's cast to Backoutp needs.
    backoutp = std::make_unique<RecordedForm>(QStringLiteral("backoutp"));
    open();
    forget();
    press("Shape39");
    EXPECT_EQ(timesOpened("backoutp"), 1);
    EXPECT_EQ(timesOpened("backpay"), 1);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM outp WHERE mtradeno = 'T9'").value_or(db::Value{}),
              db::Value{std::int64_t(1)})
        << "the ticket was returned before it was reopened";
    EXPECT_EQ(lineTexts("goodno"), (std::vector<std::string>{"G1", "DIS"}));
    EXPECT_EQ(lineTexts("saleprice"), (std::vector<std::string>{"20", "-10"}));
    EXPECT_EQ(lineTexts("tradeqty"), (std::vector<std::string>{"5", "1"}));
    EXPECT_EQ(lineTexts("pointqty"), (std::vector<std::string>{"2", "0"}));
    EXPECT_EQ(lineTexts("rem"), (std::vector<std::string>{"特價", "(折扣)"}));
    EXPECT_EQ(lineTexts("okind"), (std::vector<std::string>{"", "折"}));
    EXPECT_EQ(lineTexts("tradeno"), std::vector<std::string>(2, head("tradeno")))
        << "the lines belong to the new sale";
    // The totals at once.
    EXPECT_EQ(box("Getkey6"), QStringLiteral("90"));
    EXPECT_EQ(box("Stextbox8"), QStringLiteral("2"));
    // 5 × 2 points for the first line and 1 × 0 for the second make 10.
    EXPECT_EQ(box("Stextbox9"), QStringLiteral("10"));
    EXPECT_EQ(head("ctmno"), "") << "the ticket's member is not taken over";
    EXPECT_FALSE(c.tableExists(workTable)) << "the work table is discarded";

    // The tapped G1 becomes a line of its own at the list price 25 and is not merged into the
    // stored G1 at 20. Its key is 8, the one after the highest stored key 7, and the total goes
    // from 90 to 115.
    touchTile(1);
    EXPECT_EQ(lineTexts("pkno"), (std::vector<std::string>{"3", "7", "8"}));
    EXPECT_EQ(box("Getkey6"), QStringLiteral("115"));
}

// The return without reopening: the ticket's line is given back, no line enters the sale, and the
// card's points on the counter are read anew.
TEST_P(ServiceKeys, AReturnWithoutReopeningLeavesTheSaleEmptyAndRefreshesThePoints)
{
    // A sold line of card C1 that earned it 28 points, returned alone (單筆退貨).
    db::Connection& c = *store->conn;
    c.exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('C1', 'M1', 40)");
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    c.exec("INSERT INTO outp (tradeno, ctmno, vipno, imaxno, amount, tamount, cashpay, addpoint) "
           "VALUES ('B1', 'M1', 'C1', 1, 25, 25, 25, 28)");
    c.exec("INSERT INTO opitem (tradeno, line_no, pkno, goodno, saleprice, tradeqty, pointqty, "
           "ctmno, vipno) VALUES ('B1', 1, 1, 'G1', 25, 1, 28, 'M1', 'C1')");
    manager(1);
    returnScreen("G1", [](invoice::Backoutp& f) {
        ASSERT_EQ(f.grid()->rowCount(), 1);
        tapCell(f, 0, invoice::Backoutp::ColTick);
        click(f.button("single"));
    });
    open();
    // The card is on the sale before the return starts, so the counter has a balance to refresh
    // when the screen closes.
    form->header().setValue("vipno", std::string("C1"));
    press("Shape39");
    EXPECT_EQ(timesOpened("backoutp"), 1);
    EXPECT_EQ(form->lines().rowCount(), 0);
    // The card held 40 points and the returned line had earned 28, which leaves 12.
    EXPECT_EQ(box("Getkey19").toDouble(), 12.0);
}

// --------------------------------------------------------------------------- drawer

struct DrawerCase {
    const char* name;
    // Applied on top of freshly reset settings, so a case lists just what it needs.
    std::vector<std::pair<core::MarkPos, const char*>> settings;
    bool printerIsPty; // the printer setting names the pty's device file
    // Used when printerIsPty is set; in the other cases the value has no effect.
    core::MarkPos printerSetting;
    // Empty means that nothing may arrive at the pty.
    QByteArray expected;
};

// The counter writes to one end of a pty pair, either as serial port 3 or as a printer's device
// file, and a Peer reads the other end. Both routes end at the same pty, so one reader covers
// them.
TEST_P(ServiceKeys, TheDrawerKeySendsTheBytesOfItsSettings)
{
    PtyPair pair;
    if (!pair.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    // Ties port 3, the number used in the drawer_port setting, to the pty's device. The file is
    // closed before a counter opens, so its content is on disk by then.
    QFile ini(store->work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[serial]\n3=" + pair.a().toUtf8() + "\n");
    ini.close();
    // A printer setting holds 40 characters: the pty's end under a short name.
    QTemporaryDir shortDir(QStringLiteral("/tmp/pXXXXXX"));
    // The link lives in shortDir, which deletes itself when it goes out of scope, so the directory
    // has to outlast the loop.
    const QString printerPath = shortDir.filePath(QStringLiteral("lp"));
    ASSERT_TRUE(QFile::link(pair.a(), printerPath));
    const QByteArray own("\x1b\x70\x30\x20\x32\xfa", 6);
    // The length is given because the third byte is zero; without it the array would end after two
    // bytes.
    const QByteArray standard("\x1b\x70\x00\x32\xfa", 5);
    // Cases that send bytes stand beside cases with a switch off or a printer blank. With the
    // e-invoice drawer on and its printer blank, nothing is sent even though a serial drawer is
    // set up: there is no falling back to the port.
    const std::vector<DrawerCase> cases = {
        {"serial drawer",
         {{marks::drawer_on, "1"}, {marks::drawer_via_printer, "0"}, {marks::drawer_port, " 3"}},
         false,
         marks::einvoice_printer,
         own},
        {"drawer off",
         {{marks::drawer_on, "0"}, {marks::drawer_port, " 3"}},
         false,
         marks::einvoice_printer,
         {}},
        {"e-invoice printer, standard model",
         {{marks::einvoice_wizard, "1"},
          {marks::einvoice_drawer, "1"},
          {marks::einvoice_printer_model, "0"}},
         true,
         marks::einvoice_printer,
         standard},
        {"e-invoice printer, own model",
         {{marks::einvoice_wizard, "1"},
          {marks::einvoice_drawer, "1"},
          {marks::einvoice_printer_model, "1"}},
         true,
         marks::einvoice_printer,
         own},
        {"e-invoice printer blank, a serial drawer set up",
         {{marks::einvoice_wizard, "1"},
          {marks::einvoice_drawer, "1"},
          {marks::drawer_on, "1"},
          {marks::drawer_via_printer, "0"},
          {marks::drawer_port, " 3"}},
         false,
         marks::einvoice_printer,
         {}},
        {"receipt printer 1",
         {{marks::drawer_on, "1"}, {marks::drawer_via_printer, "1"}, {marks::receipt1_on, "1"}},
         true,
         marks::receipt1_printer,
         own},
        {"receipt printer 1 off",
         {{marks::drawer_on, "1"}, {marks::drawer_via_printer, "1"}, {marks::receipt1_on, "0"}},
         true,
         marks::receipt1_printer,
         {}},
    };
    for (const DrawerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, switches of the case before would carry over, for instance the
        // e-invoice drawer into the receipt printer cases.
        resetSettingsStrings();
        for (const auto& [at, value] : c.settings)
            set(at, value);
        if (c.printerIsPty)
            core::setMark(c.printerSetting, printerPath);
        open();
        // A new reader per case, so that received() starts empty.
        Peer peer(pair.b(), {}, {});
        ASSERT_TRUE(peer.open());
        press("Shape32");
        // Silence can't be waited for directly. Bytes keep their order on the pty, so anything the
        // key had sent would stand in front of the marker and the comparison with "#" would fail.
        if (c.expected.isEmpty()) {
            // Nothing came: a marker sent after the key arrives alone.
            sale::sendToPort(form->kvmscom(), 3, "#");
            EXPECT_TRUE(QTest::qWaitFor([&] { return !peer.received().isEmpty(); }, 3000));
            EXPECT_EQ(peer.received(), QByteArray("#"));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return peer.received() == c.expected; }, 3000))
                << peer.received().toHex().toStdString();
        }
    }
}

// --------------------------------------------------------------------------- shift and others

TEST_P(ServiceKeys, TheShiftChangeTakesBothAnswersOrNothing)
{
    // The program's own shift dialog, answered as staff answer it: the account and its
    // password, the shift typed (or left empty), then 確定; or 取消.
    core::setPasswordIterations(1000);
    users::registerUsersForms();
    store->conn->exec("INSERT INTO usermark (logno, logid, smark) VALUES ('S5', ?, 0)",
                      {core::protectPassword(QStringLiteral("pw"), 1000).toStdString()});
    struct Case {
        const char* name;
        bool confirm;
        QString shift; // typed into the shift field
        bool changed;
    };
    // The cancelled case types all fields, which shows that typing alone changes nothing; the last
    // one confirms with the shift left empty.
    const std::vector<Case> cases = {
        {"both answered", true, QStringLiteral("B班"), true},
        {"cancelled", false, QStringLiteral("B班"), false},
        {"no shift", true, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The globals live in the process, and the first case leaves B班 there; the refused cases
        // expect to find A.
        core::globals()._xschno = QStringLiteral("A");
        // Installed anew per case. `c` refers to an element of `cases`, which outlives the timers
        // of the dialog.
        framework::setOpenObserver([&c, this](framework::Stdforms& f) {
            auto* d = dynamic_cast<users::Class2*>(&f);
            if (!d)
                return;
            opened.push_back(QStringLiteral("class2"));
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            QTimer::singleShot(0, &f, [d, &c] {
                const auto field = [](framework::Stextbox* box, const QString& text) {
                    QTest::mouseClick(box, Qt::LeftButton);
                    typeInto(box, text);
                };
                field(d->account, QStringLiteral("S5"));
                field(d->password, QStringLiteral("pw"));
                if (!c.shift.isEmpty())
                    field(d->schno, c.shift);
                QTest::mouseClick(
                    d->keys->key(c.confirm ? QStringLiteral("okbtn") : QStringLiteral("cancelbtn")),
                    Qt::LeftButton);
            });
        });
        open();
        forget();
        press("Shape11");
        EXPECT_EQ(timesOpened("class2"), 1);
        // Cleared so that the next case again expects a count of one.
        opened.clear();
        // The sale's staff and shift, the global shift and the box on screen change together or
        // not at all. A cancelled dialog and a missing shift give the same message.
        if (c.changed) {
            EXPECT_EQ(shown(), std::vector<QString>{});
            EXPECT_EQ(head("salesno"), "S5");
            EXPECT_EQ(head("schno"), "B班");
            EXPECT_EQ(core::globals()._xschno, QStringLiteral("B班"));
            EXPECT_EQ(box("Getkey13"), QStringLiteral("B班"));
        } else {
            EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::shiftRefused)});
            EXPECT_EQ(head("salesno"), "U01");
            EXPECT_EQ(head("schno"), "A");
            EXPECT_EQ(core::globals()._xschno, QStringLiteral("A"));
            EXPECT_EQ(box("Getkey13"), QStringLiteral("A"));
        }
    }
}

// The switches are set while the counter is already open, so the second pair of presses shows that
// they are read at the press and not at opening.
TEST_P(ServiceKeys, TheRollAndPunchKeysFollowTheirSwitches)
{
    realForms();
    open();
    press("Shape42");
    press("Shape38");
    EXPECT_EQ(opened, std::vector<QString>{});
    set(marks::invoice_wizard, "1");
    set(marks::punch_wizard, "1");
    press("Shape42");
    press("Shape38");
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("recpall"), QStringLiteral("punch")}));
    // Once the windows have closed, the focus must be back in the input box, where the next entry
    // is typed.
    EXPECT_EQ(form->focusWidget(), form->inputBox());
}

// --------------------------------------------------------------------------- adjust key

struct AdjustCase {
    const char* name;
    const char* rightsCheck;
    // Empty leaves the account without a rights string.
    std::optional<QString> rights; // the logged-in account's rights string
    const char* program;           // the adjust program's text, nullptr for none
    // In the order shown; the comparison is exact, so an extra message fails the case.
    std::vector<QString> messages;
    bool edited;
};

TEST_P(ServiceKeys, TheAdjustKeyGoesByTheAccountsRightsAndChecksTheProgram)
{
    // The temporary QFile creates an empty marker file and closes it at the end of the statement.
    ASSERT_TRUE(QFile(store->work.file(QStringLiteral("sysinit.set"))).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir(store->work.path()).mkpath(QStringLiteral("prg")));
    // Relative to the work directory. The file is written under this path, while the messages name
    // it with the platform's separators.
    const QString path = QStringLiteral("prg/Scr_output4.js");
    const QString shown_ = QDir::toNativeSeparators(path);
    // Builds the text a message box is expected to show: the argument filled in, the first
    // character dropped and the blanks trimmed.
    const auto textOf = [](const core::Message& m, const QString& arg) {
        return core::text(m).arg(arg).mid(1).trimmed();
    };
    // The seventh character of the rights string decides. "1111110111" has 0 there and is refused;
    // "111111" ends after six and is refused too; ten ones are granted. The refused cases do have
    // a program, so a missing file can't be the cause. A broken program adds a second message, yet
    // the editor still opens.
    const std::vector<AdjustCase> cases = {
        {"no rights check, no program",
         "0",
         std::nullopt,
         nullptr,
         {textOf(counter::msg::adjustMissing, shown_)},
         false},
        {"adjust refused",
         "1",
         QStringLiteral("1111110111"),
         "var a = 1;",
         {textOf(counter::msg::adjustRefused, {})},
         false},
        {"adjust position blank",
         "1",
         QStringLiteral("111111"),
         "var a = 1;",
         {textOf(counter::msg::adjustRefused, {})},
         false},
        {"granted, compiles",
         "1",
         QStringLiteral("1111111111"),
         "var a = 1;",
         {textOf(counter::msg::adjustCompile, shown_)},
         true},
        {"granted, broken",
         "1",
         QStringLiteral("1111111111"),
         "var a = ;",
         {textOf(counter::msg::adjustCompile, shown_), textOf(counter::msg::adjustBroken, shown_)},
         true},
    };
    realForms();
    for (const AdjustCase& c : cases) {
        SCOPED_TRACE(c.name);
        set(marks::rights_check, c.rightsCheck);
        // Cleared first, so that a case without rights does not inherit those of the case before.
        core::globals()._xur.clear();
        if (c.rights)
            core::globals()._xur.set(1, 1, c.rights);
        // Removed first, so that a case without a program finds none. In the block below, the file
        // is closed at the end of its scope, before the key is pressed.
        QFile::remove(store->work.file(path));
        if (c.program) {
            QFile f(store->work.file(path));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.program);
        }
        opened.clear();
        open();
        // Holds for the refused cases too: the key's visibility does not depend on the account's
        // rights.
        ASSERT_FALSE(key("Image2")->isHidden()) << "shown with the marker file";
        forget();
        press("Image2");
        EXPECT_EQ(shown(), c.messages);
        EXPECT_EQ(timesOpened("editfile"), c.edited ? 1 : 0);
    }
}

// This test writes no sysinit.set, the file that makes the key visible in the test above. The
// tooltip is set even while the key is hidden.
TEST_P(ServiceKeys, TheAdjustKeyIsHiddenWithoutTheMarkerFile)
{
    open();
    EXPECT_TRUE(key("Image2")->isHidden());
    EXPECT_EQ(key("Image2")->toolTip(), core::text(counter::msg::adjustTip));
}

// Value-parameterized tests run only when their suite is instantiated; this does it for
// ServiceKeys.
MEMBERPOS_BOTH_ENGINES(ServiceKeys);

} // namespace
} // namespace memberpos::test
