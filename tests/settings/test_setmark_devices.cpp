// The buttons of the general settings pages driven through the form: the printer probe
// over a pty pair, the "..." printer choice with its port, the layout and program buttons,
// the two invoice printers that exclude each other, the display model and the address
// builder of the store record.
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/register.h"
#include "input/touchwidgets.h"
#include "invoice/register.h"
#include "masters/addrentry.h"
#include "masters/register.h"
#include "sale/settings_positions.h"
#include "setmark_fixture.h"
#include "settings/settings_positions.h"
#include "support/ptypair.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

using namespace memberpos;
using namespace memberpos::test;

namespace {

namespace m = core::marks;

const QByteArray kStatusRequest("\x10\x04\x01", 3);

class SetmarkDevices : public SetmarkTest {
protected:
    void SetUp() override
    {
        SetmarkTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        input::registerInputForms();
        invoice::registerInvoiceForms();
        QDir(core::workDir()).mkpath(QStringLiteral("prg"));
        QDir(core::workDir()).mkpath(QStringLiteral("rpt"));
        // The editor records the file it was opened on and is closed at once.
        onOpen(QStringLiteral("editfile"), [this](framework::Stdforms& f) {
            edited.push_back(
                QDir(core::workDir()).relativeFilePath(static_cast<input::Fileeditor&>(f).path()));
        });
    }
    QAbstractButton* button(settingsforms::Setmark& f, const char* name)
    {
        auto* b = f.findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        if (b)
            showPageOf(f, b);
        return b;
    }
    // Chooses a port in a port list as a user does: types its number over the list's text.
    void choosePort(settingsforms::Setmark& f, const char* name, int port)
    {
        auto* list = control<QComboBox>(f, name);
        showPageOf(f, list);
        typeInto(list->lineEdit(), port ? QString::number(port) : QString());
        QTest::keyClick(list->lineEdit(), Qt::Key_Tab);
    }
    void writeFile(const QString& relative, const QByteArray& text)
    {
        QFile file(QDir(core::workDir()).filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    std::vector<QString> edited;
};

// "偵測" probes the printer on the port now on screen (port 3, the near end of a pty pair,
// while 5, a port with no device, is stored). An answer that fits the two-digit code is
// stored by OK; silence and a zero byte give the no-printer message and "0"; a three-digit
// answer is refused and the stored code kept.
TEST_P(SetmarkDevices, ProbeStoresTheAnswerOfThePortOnScreen)
{
    PtyPair pair;
    if (!pair.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    writeFile(QStringLiteral("install.ini"), "[serial]\n3=" + pair.a().toUtf8() + "\n5=" +
                                                 store->work.file("no-tty").toUtf8() + "\n");
    onOpen(QStringLiteral("checkrecp"), [](framework::Stdforms& form) {
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    const QString noPrinter = QStringLiteral("偵測不到發票機,請檢查是否有開機或錢櫃未關上");
    const struct {
        const char* what;
        QByteArray reply;
        const char* stored;
        std::vector<QString> messages;
    } cases[] = {
        {"a ready printer", QByteArray("\x16", 1), "22", {}},
        {"several bytes: the first counts", QByteArray("\x09\x16", 2), "9 ", {}},
        {"silence", {}, "0 ", {noPrinter}},
        {"a zero byte", QByteArray("\x00", 1), "0 ", {noPrinter}},
        {"three digits",
         QByteArray("\xc8", 1),
         "18",
         {QStringLiteral("發票機回覆的機碼 200 超過兩位數,無法存入檢查機碼,保留原機碼 18")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t seen = msgs->shown().size();
        core::setMark(m::inv2_port, QStringLiteral(" 5"));
        core::setMark(m::inv2_probe_code, QStringLiteral("18"));
        Peer peer(pair.b(), kStatusRequest, c.reply);
        ASSERT_TRUE(peer.open());
        auto f = openSetmark();
        choosePort(*f, "inv2_port", 3);
        click(button(*f, "inv2_probe"));
        EXPECT_EQ(peer.received(), QByteArray("\x1b\x40\x10\x04\x01", 5));
        EXPECT_EQ(texts(seen), c.messages);
        click(f->okPicture());
        EXPECT_EQ(core::mark(m::inv2_probe_code), QString::fromLatin1(c.stored));
        EXPECT_EQ(core::mark(m::inv2_port), QStringLiteral(" 3"));
    }
}

// "..." puts the printer chosen into its box and, on a receipt row, takes the receipt off
// its serial port; a cancelled dialog empties the box and leaves the port.
TEST_P(SetmarkDevices, PrinterButtonsFillTheirBoxAndClearAReceiptsPort)
{
    const struct {
        const char* button;
        const char* box;
        core::MarkPos printer;
        const char* port; // "" for a row without one
        core::MarkPos portAt;
    } rows[] = {
        {"inv3_choose", "inv3_printer", m::inv3_printer, "", {}},
        {"receipt1_choose", "receipt1_printer", m::receipt1_printer, "receipt1_port",
         m::receipt1_port},
        {"receipt2_choose", "receipt2_printer", m::receipt2_printer, "receipt2_port",
         m::receipt2_port},
        {"receipt3_choose", "receipt3_printer", m::receipt3_printer, "receipt3_port",
         m::receipt3_port},
        {"receipt4_choose", "receipt4_printer", m::receipt4_printer, "receipt4_port",
         m::receipt4_port},
        {"label_choose", "label_printer", m::label_printer, "", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button);
        core::setMark(r.printer, QStringLiteral("old"));
        if (*r.port)
            core::setMark(r.portAt, QStringLiteral(" 4"));
        QString askedWith;
        QString answer = QStringLiteral("Kitchen_Laser");
        settingsforms::setPrinterChooser([&](QWidget*, const QString& current) {
            askedWith = current;
            return answer;
        });
        {
            auto f = openSetmark();
            click(button(*f, r.button));
            EXPECT_EQ(askedWith.trimmed(), QStringLiteral("old"));
            EXPECT_EQ(control<QLineEdit>(*f, r.box)->text(), answer);
            click(f->okPicture());
        }
        EXPECT_EQ(core::mark(r.printer), answer.leftJustified(40, u' '));
        if (*r.port) {
            EXPECT_EQ(core::mark(r.portAt), QStringLiteral(" 0"));
        }

        // cancelled: the box empties, a port chosen since stays
        answer.clear();
        auto f = openSetmark();
        if (*r.port)
            choosePort(*f, r.port, 2);
        click(button(*f, r.button));
        EXPECT_EQ(control<QLineEdit>(*f, r.box)->text(), QString());
        click(f->okPicture());
        // An emptied box stores the fill of its set, as a never-saved set holds it.
        EXPECT_EQ(core::mark(r.printer), QString(40, u'0'));
        if (*r.port) {
            EXPECT_EQ(core::mark(r.portAt), QStringLiteral(" 2"));
        }
    }
}

// The invoice layout button follows the stored connection, not the one on the page:
// LPT opens the layout, COM the serial invoice program (or says it is missing).
TEST_P(SetmarkDevices, InvoiceLayoutButtonFollowsTheStoredConnection)
{
    const QString programMissing = QStringLiteral("匯出檔(prg/udf_recppr3.js),不存在");
    const QString compile = QStringLiteral("請按確定鈕開始編譯程式!");
    const struct {
        const char* what;
        const char* stored;
        int onPage; // the option chosen on the page before the press
        bool files;
        std::vector<QString> edited;
        std::vector<QString> messages;
    } cases[] = {
        {"LPT stored", "0", 0, true, {"rpt/rprecps.json"}, {}},
        {"COM on the page, LPT stored", "0", 2, true, {"rpt/rprecps.json"}, {}},
        // The system ships the layout: a folder without the shop's copy gets it installed.
        {"LPT without the shop's layout", "0", 0, false, {"rpt/rprecps.json"}, {}},
        {"COM stored", "1", 0, true, {"prg/udf_recppr3.js"}, {compile}},
        {"LPT on the page, COM stored", "1", 1, true, {"prg/udf_recppr3.js"}, {compile}},
        {"COM without its program", "1", 0, false, {}, {programMissing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QDir(core::workDir()).filePath(QStringLiteral("rpt/rprecps.json")));
        QFile::remove(QDir(core::workDir()).filePath(QStringLiteral("prg/udf_recppr3.js")));
        if (c.files) {
            writeFile(QStringLiteral("rpt/rprecps.json"), "{}");
            writeFile(QStringLiteral("prg/udf_recppr3.js"), "var copies = 1;\n");
        }
        core::setMark(m::inv3_connect, QString::fromLatin1(c.stored));
        edited.clear();
        const std::size_t seen = msgs->shown().size();
        auto f = openSetmark();
        if (c.onPage)
            chooseOption(*f, "inv3_connect", c.onPage);
        click(button(*f, "inv3_layout"));
        EXPECT_EQ(edited, c.edited);
        EXPECT_EQ(texts(seen), c.messages);
    }
}

// Each receipt row opens its own layout and program, the label row its label layout; a
// receipt program the folder lacks is the shipped standard receipt, installed and opened.
TEST_P(SetmarkDevices, ReceiptRowsOpenTheirOwnLayoutAndProgram)
{
    writeFile(QStringLiteral("rpt/rpoutfmtg3.json"), "{}");
    writeFile(QStringLiteral("rpt/rpoutfmtlb.json"), "{}");
    writeFile(QStringLiteral("prg/rptset2.js"), "var n = 2;\n");
    auto f = openSetmark();
    click(button(*f, "receipt3_layout"));
    click(button(*f, "label_layout"));
    click(button(*f, "receipt2_program"));
    EXPECT_EQ(edited, (std::vector<QString>{"rpt/rpoutfmtg3.json", "rpt/rpoutfmtlb.json",
                                            "prg/rptset2.js"}));
    const std::size_t seen = msgs->shown().size();
    click(button(*f, "receipt4_program"));
    // The receipt layouts are shipped: one the folder lacks is installed and opened.
    click(button(*f, "receipt1_layout"));
    EXPECT_EQ(texts(seen), (std::vector<QString>{QStringLiteral("請按確定鈕開始編譯程式!")}));
    EXPECT_EQ(edited.size(), 5u);
    EXPECT_EQ(edited.at(3), QStringLiteral("prg/rptset4.js"));
    EXPECT_EQ(edited.back(), QStringLiteral("rpt/rpoutfmtg.json"));
}

// Ticking one invoice printer clears the other, clearing one leaves the other, and both
// as stored are shown as stored. The display model enables the welcome text only when it
// is changed; at opening the box is enabled whatever model is stored.
TEST_P(SetmarkDevices, InvoicePrintersExcludeEachOtherAndTheModelEnablesTheWelcome)
{
    core::setMark(m::inv2_printer_on, QStringLiteral("1"));
    core::setMark(m::inv3_printer_on, QStringLiteral("1"));
    core::setMark(m::cust_display_model, QStringLiteral("1"));
    auto f = openSetmark();
    auto* two = control<QCheckBox>(*f, "inv2_printer_on");
    auto* three = control<QCheckBox>(*f, "inv3_printer_on");
    auto* welcome = control<QLineEdit>(*f, "cust_display_welcome");
    EXPECT_TRUE(two->isChecked());
    EXPECT_TRUE(three->isChecked());
    EXPECT_TRUE(welcome->isEnabled());
    showPageOf(*f, two);
    click(two); // off: the other stays
    EXPECT_FALSE(two->isChecked());
    EXPECT_TRUE(three->isChecked());
    click(two); // on: the other goes
    EXPECT_TRUE(two->isChecked());
    EXPECT_FALSE(three->isChecked());
    click(three);
    EXPECT_TRUE(three->isChecked());
    EXPECT_FALSE(two->isChecked());
    chooseOption(*f, "cust_display_model", 1);
    chooseOption(*f, "cust_display_model", 2);
    EXPECT_FALSE(welcome->isEnabled());
    chooseOption(*f, "cust_display_model", 1);
    EXPECT_TRUE(welcome->isEnabled());
    typeAndLeave(*f, welcome, QStringLiteral("歡迎光臨"));
    chooseOption(*f, "cust_display_model", 2);
    click(f->okPicture());
    EXPECT_EQ(core::getnmark(u'4', 1, 1) + core::getnmark(u'4', 16, 1), QStringLiteral("01"));
    EXPECT_EQ(core::mark(m::cust_display_model), QStringLiteral("1"));
    EXPECT_EQ(core::mark(m::cust_display_welcome).trimmed(), QStringLiteral("歡迎光臨"));
}

// The address picture appends the builder's text, trimmed, to the store address, which is
// cut to its 60 positions when the field is written; a cancel leaves it without its
// trailing blanks.
TEST_P(SetmarkDevices, AddressBuilderAppendsToTheStoreAddress)
{
    // The program's own address builder: `built` typed into its text, then its OK key
    // (its cancel key when there is nothing to add).
    masters::registerMastersForms();
    QString built;
    onOpen(QStringLiteral("getaddr"), [&built](framework::Stdforms& f) {
        auto& g = dynamic_cast<masters::Getaddr&>(f);
        if (built.isEmpty()) {
            QTest::mouseClick(g.key(QStringLiteral("cancelkey")), Qt::LeftButton);
            return;
        }
        typeInto(g.textBox(), built);
        QTest::mouseClick(g.key(QStringLiteral("okkey")), Qt::LeftButton);
    });
    auto f = openSetmark();
    auto* address = control<QLineEdit>(*f, "addresss");
    typeAndLeave(*f, address, QStringLiteral("台北市  "));
    built = QStringLiteral("  中山區南京東路 ");
    click(button(*f, "address_builder"));
    EXPECT_EQ(address->text(), QStringLiteral("台北市中山區南京東路"));
    // the address takes the focus, the cursor at its end
    EXPECT_EQ(f->focusWidget(), address);
    EXPECT_EQ(address->cursorPosition(), address->text().size());
    built = QString(30, u'路'); // 60 more positions
    click(button(*f, "address_builder"));
    // the form active again, as the window system has it once the builder is gone
    ASSERT_TRUE(showAndActivate(*f));
    ASSERT_TRUE(QTest::qWaitFor([address] { return address->hasFocus(); }, 2000));
    QTest::keyClick(address, Qt::Key_Tab);
    const std::string stored = store->column("SELECT addresss FROM company").at(0);
    EXPECT_EQ(QString::fromStdString(stored),
              QStringLiteral("台北市中山區南京東路") + QString(20, u'路'));
    built.clear();
    typeInto(address, QStringLiteral("台中市  "));
    click(button(*f, "address_builder"));
    EXPECT_EQ(address->text(), QStringLiteral("台中市"));
    framework::unregisterForm(QStringLiteral("getaddr"));
}

MEMBERPOS_BOTH_ENGINES(SetmarkDevices);

} // namespace
