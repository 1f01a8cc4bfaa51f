// What a stored prepaid receipt prints, on both storage engines against a central server
// of the test's own: the drawer's bytes at the far end of a socat pty (drawer port 0 read
// as 1, port 3) and through a raw printer; the roll invoice's bytes of both printer
// models against golden files; the standard invoice's padded page and a serial writer
// (udf_recppr3.js) on a pty; an invoice whose number the receipt row does not take, which
// does not print while the receipt still does.
#include "framework/messages.h"
#include "framework/reportrun.h"
#include "framework/settings_positions.h"
#include "instalments/prepaid_prints.h"
#include "instalments/settings_positions.h"
#include "platform/device/rawprinter.h"
#include "platform/text/big5.h"
#include "prepaid_fixture.h"
#include "sale/settings_positions.h"
#include "support/ptypair.h"
#include "support/report.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTimer>

namespace memberpos::test {
namespace {

namespace imsg = instalments::msg;

class RecordingPrinter : public device::RawPrinter {
public:
    bool send(const QString& printer, const QByteArray& bytes, const QString&) override
    {
        sends.emplace_back(printer, bytes);
        return true;
    }
    std::vector<std::pair<QString, QByteArray>> sends;
};

QString fixture(const QString& name)
{
    return QDir(qEnvironmentVariable("MEMBERPOS_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/fixtures/prepaid/") + name);
}

class PrepaidPrints : public PrepaidTest {
protected:
    void SetUp() override
    {
        PrepaidTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!portOne.ready() || !portThree.ready())
            GTEST_SKIP() << "socat could not make a pty pair";
        QFile ini(store->work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[serial]\n1=" + portOne.a().toUtf8() + "\n3=" + portThree.a().toUtf8() + "\n");
        ini.close();
        peerOne = std::make_unique<Peer>(portOne.b(), QByteArray(), QByteArray());
        peerThree = std::make_unique<Peer>(portThree.b(), QByteArray(), QByteArray());
        ASSERT_TRUE(peerOne->open() && peerThree->open());
        device::setRawPrinter(&printer);
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf());
        core::globals()._xnowuser = QStringLiteral("CASHIER01");
        set(marks::invoice_wizard, "1");
        set(marks::inv_store_info, "1");
        set(marks::inv2_port, " 3");
        set(marks::prepaid_invoice_item, "預收款項");
        addRoll();
    }
    void TearDown() override
    {
        device::setRawPrinter(nullptr);
        framework::resetCurrentPrinterToDefault();
        peerOne.reset();
        peerThree.reset();
        PrepaidTest::TearDown();
    }
    QString pdf() const { return store->work.file(QStringLiteral("printed.pdf")); }
    // The bytes a peer has received once they stop growing.
    static QByteArray settled(Peer& peer, int expectAtLeast = 1)
    {
        (void)QTest::qWaitFor([&] { return peer.received().size() >= expectAtLeast; }, 5000);
        QByteArray last;
        do {
            last = peer.received();
            QTest::qWait(100);
        } while (peer.received() != last);
        return last;
    }
    QStringList pdfText()
    {
        QStringList pages = pdfPages(pdf());
        for (QString& page : pages)
            page.remove(u' ');
        return pages;
    }

    PtyPair portOne, portThree;
    std::unique_ptr<Peer> peerOne, peerThree;
    RecordingPrinter printer;
};

// The drawer opens only with an invoice wanted, on drawer port 0 read as port 1, on port
// 3, or through receipt printer 1; no invoice printer on means no invoice.
TEST_P(PrepaidPrints, TheDrawerOpensOnItsPort)
{
    const QByteArray kick("\x1b\x70\x30\x20\x32\xfa", 6);
    struct Case {
        const char* name;
        const char* port;
        const char* viaPrinter;
        bool invoice;
        QByteArray one, three;
        std::size_t printed;
    };
    const Case cases[] = {
        {"port 0 is port 1", " 0", "0", true, kick, {}, 0},
        {"port 3", " 3", "0", true, {}, kick, 0},
        {"through the receipt printer", " 3", "1", true, {}, {}, 1},
        {"no invoice wanted", " 3", "0", false, {}, {}, 0},
    };
    set(marks::drawer_on, "1");
    set(marks::receipt1_on, "1");
    set(marks::receipt1_printer, "drawerq");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(marks::drawer_port, c.port);
        set(marks::drawer_via_printer, c.viaPrinter);
        printer.sends.clear();
        const QByteArray oneBefore = peerOne->received();
        const QByteArray threeBefore = peerThree->received();
        Entry e;
        e.invoice = c.invoice;
        e.receipt = false;
        EXPECT_TRUE(receipt(e).told.empty());
        QTest::qWait(300);
        EXPECT_EQ(peerOne->received().mid(oneBefore.size()), c.one);
        EXPECT_EQ(peerThree->received().mid(threeBefore.size()), c.three);
        ASSERT_EQ(printer.sends.size(), c.printed);
        if (c.printed) {
            EXPECT_EQ(printer.sends[0].first, QStringLiteral("drawerq"));
            EXPECT_EQ(printer.sends[0].second, kick);
        }
    }
}

// The roll invoice of both printer models byte for byte: the store above, the date and
// time, the tax id cut to 8 and the staff to 5, the item text in code page 950, and the
// money received billed (not the bonus); the number written into the receipt's row.
TEST_P(PrepaidPrints, TheRollInvoiceBytesOfBothModels)
{
    set(marks::inv2_printer_on, "1");
    set(marks::invoice_header_cont, "1");
    for (const char* model : {"0", "1"}) {
        SCOPED_TRACE(model);
        set(marks::inv2_model, model);
        const QByteArray before = peerThree->received();
        Entry e;
        e.idno = QStringLiteral("1234567890");
        e.receipt = false;
        EXPECT_TRUE(receipt(e).told.empty());
        const QByteArray sent = settled(*peerThree, int(before.size()) + 100).mid(before.size());
        QFile golden(fixture(QStringLiteral("roll-model%1.hex").arg(QLatin1String(model))));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
        EXPECT_EQ(sent.toHex(' ').toStdString(), golden.readAll().trimmed().toStdString());
    }
    EXPECT_EQ(
        serverColumn("SELECT cashino || ':' || recpno FROM st_preout ORDER BY cashino"),
        (QStringList{QStringLiteral("P00001:CD00000001"), QStringLiteral("P00002:CD00000002")}));
}

// The heading above the roll invoice follows its own setting, whatever the counter's store
// setting says: the store's values (left out where empty on the first model), or the
// model's blank heading. Without the store setting the values are empty.
TEST_P(PrepaidPrints, TheRollInvoiceHeadingFollowsItsOwnSetting)
{
    set(marks::inv2_printer_on, "1");
    const auto big5 = [](std::string_view s) { return QByteArray::fromStdString(text::toBig5(s)); };
    const auto line = [&](std::string_view s) { return big5(text::big5Pad(s, 24)); };
    const QByteArray storeModel0 = big5("好運健身\n87654321\n台北市中山路1號\n02-2222\n");
    const QByteArray storeModel1 =
        line("好運健身") + line("87654321") + line("台北市中山路1號") + line("02-2222");
    const QByteArray feed("\x1b\x64\x04", 3);
    const QByteArray blank(4 * 24, ' ');
    struct Case {
        const char* model;
        const char* heading;   // invoice_header_cont
        const char* storeInfo; // inv_store_info
        QByteArray expected;
    };
    const Case cases[] = {
        {"0", "1", "1", storeModel0}, {"0", "0", "1", feed},        {"0", "1", "0", QByteArray()},
        {"0", "0", "0", feed},        {"1", "1", "1", storeModel1}, {"1", "0", "1", blank},
        {"1", "1", "0", blank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("model ") + c.model + ", heading " + c.heading +
                     ", store information " + c.storeInfo);
        set(marks::inv2_model, c.model);
        set(marks::invoice_header_cont, c.heading);
        set(marks::inv_store_info, c.storeInfo);
        const QByteArray before = peerThree->received();
        Entry e;
        e.receipt = false;
        EXPECT_TRUE(receipt(e).told.empty());
        const QByteArray sent = settled(*peerThree, int(before.size()) + 100).mid(before.size());
        const QByteArray head = QByteArray("\x1b\x40", 2) + c.expected + "20240520 ";
        EXPECT_EQ(sent.left(head.size()).toHex(' ').toStdString(), head.toHex(' ').toStdString());
    }
}

// The second model puts an address longer than its line on two lines: the first holds its
// first 22 characters cut to 24 bytes, the second the bytes that follow, cut to 24. For an
// address of Latin letters and digits that is 22 bytes, not 24.
TEST_P(PrepaidPrints, TheSecondModelSplitsALongAddressAfter22Characters)
{
    set(marks::inv2_printer_on, "1");
    set(marks::invoice_header_cont, "1");
    set(marks::inv2_model, "1");
    const auto line = [](std::string_view s) {
        return QByteArray::fromStdString(text::toBig5(text::big5Pad(s, 24)));
    };
    struct Case {
        const char* name;
        const char* address;
        const char* first;
        const char* second; // null: the address takes one line
    };
    const Case cases[] = {
        {"short", "台北市中山路1號", "台北市中山路1號", nullptr},
        {"24 bytes of Latin letters", "No.1 Lane 2 Alley 3 Road", "No.1 Lane 2 Alley 3 Road",
         nullptr},
        {"all Chinese", "台北市中山區南京東路一段三號", "台北市中山區南京東路一段", "三號"},
        {"all Latin letters and digits", "No.18 Lane 5 Sec 2 Zhongshan Rd",
         "No.18 Lane 5 Sec 2 Zho", "ngshan Rd"},
        {"mixed, 22 characters in 22 bytes", "No.123 Zhongshan Rd 5F 台北市",
         "No.123 Zhongshan Rd 5F", " 台北市"},
        {"mixed, 22 characters cut to 24 bytes", "台北市中山區 No.1 Zhongshan Rd.",
         "台北市中山區 No.1 Zhongs", "han Rd."},
        {"what follows cut to 24 bytes", "12345678901234567890123456789012345678901234567890",
         "1234567890123456789012", "345678901234567890123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->conn->exec("UPDATE company SET addresss = ? WHERE titleno = 'T1'",
                          {std::string(c.address)});
        const QByteArray before = peerThree->received();
        Entry e;
        e.receipt = false;
        EXPECT_TRUE(receipt(e).told.empty());
        const QByteArray sent = settled(*peerThree, int(before.size()) + 100).mid(before.size());
        QByteArray head =
            QByteArray("\x1b\x40", 2) + line("好運健身") + line("87654321") + line(c.first);
        if (c.second)
            head += line(c.second);
        head += line("02-2222") + "20240520 ";
        EXPECT_EQ(sent.left(head.size()).toHex(' ').toStdString(), head.toHex(' ').toStdString());
    }
}

// The standard invoice on the default printer: one line of the money received, the
// "以下空白" line and the blank lines of an eight-line page, every page without the page
// question and the page-range setting as it was; an exempt receipt takes no number.
TEST_P(PrepaidPrints, TheStandardInvoicePage)
{
    set(marks::inv3_printer_on, "1");
    set(marks::inv3_connect, "0");
    set(marks::ask_page_range, "1");
    set(marks::inv_lines_per_page, " 0");
    int asked = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            d && !qobject_cast<instalments::Getpremoney*>(d)) {
            ++asked;
            d->reject();
        }
    });
    watch.start();
    Entry e;
    e.receipt = false;
    const auto waitOnly = std::vector<QString>{boxText(framework::msg::compiling)};
    EXPECT_EQ(receipt(e).told, waitOnly);
    watch.stop();
    EXPECT_EQ(asked, 0) << "no page question";
    EXPECT_EQ(core::markChar(marks::ask_page_range), u'1') << "the user's setting stays";
    const QStringList pages = pdfText();
    ASSERT_EQ(pages.size(), 1);
    // The line: the item, quantity 1, price and amount of the money received.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("預收款項110001000"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("-----以下空白-----")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("AB00000001")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("總計新臺幣壹仟圓整")));

    // The line table itself: the line, the blank-below line and six blank lines.
    report::VectorRows rows;
    QVariantMap values;
    instalments::prepaidStandardData(*store->conn,
                                     {{QStringLiteral("cashino"), QStringLiteral("P00009")},
                                      {QStringLiteral("taxamount"), 1000},
                                      {QStringLiteral("preamt"), 1100}},
                                     rows, values);
    ASSERT_EQ(rows.rowCount(), 8);
    const int name = int(rows.fields().indexOf(QStringLiteral("goodname2")));
    EXPECT_EQ(rows.value(1, name).toString(), QString::fromUtf8(instalments::kPrepaidBlankBelow));
    EXPECT_EQ(values.value(QStringLiteral("nAmount")).toDouble(), 1000);

    set(marks::tax_type, "2");
    EXPECT_EQ(receipt(e).told, waitOnly);
    EXPECT_EQ(serverColumn("SELECT cashino || ':' || coalesce(recpno, '') FROM st_preout ORDER BY "
                           "cashino"),
              (QStringList{QStringLiteral("P00001:AB00000001"), QStringLiteral("P00002:")}));
}

// A standard-format printer on the serial port: the shop's writer udf_recppr3.js gets the
// receipt's values and padded rows, and its bytes reach the printer's pty.
TEST_P(PrepaidPrints, TheSerialStandardInvoiceWriter)
{
    QDir().mkpath(store->work.file(QStringLiteral("prg")));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("udf_recppr3.js")),
                            store->work.file(QStringLiteral("prg/udf_recppr3.js"))));
    set(marks::inv3_printer_on, "1");
    set(marks::inv3_connect, "1");
    set(marks::inv_lines_per_page, " 4");
    Entry e;
    e.idno = QStringLiteral("12345678");
    e.receipt = false;
    EXPECT_TRUE(receipt(e).told.empty());
    const QByteArray sent = settled(*peerThree, 60);
    EXPECT_EQ(QString::fromStdString(text::fromBig5(sent.toStdString())),
              QStringLiteral("AB00000001 P00001 12345678 1000/1100 1 好運健身\n"
                             "[預收款項|1000][     ----- 以下空白 -----|][|][|]\n"));
}

// An invoice number the receipt's row does not take: the invoice is not printed (the
// number stays used) and the receipt still prints, with the balance that holds it.
TEST_P(PrepaidPrints, AFailedInvoiceStillPrintsTheReceipt)
{
    set(marks::inv3_printer_on, "1");
    set(marks::inv3_connect, "0");
    server->exec(QStringLiteral(
        "ALTER TABLE st_preout ADD CONSTRAINT no_number CHECK (coalesce(recpno, '') = '')"));
    const Outcome o = receipt({});
    EXPECT_EQ(o.told, (std::vector<QString>{
                          boxText(imsg::invoiceNumberNotStored).arg(QStringLiteral("AB00000001")),
                          boxText(framework::msg::compiling)}));
    EXPECT_EQ(store->column("SELECT nowcount3 FROM recpseq"), std::vector<std::string>{"00000001"})
        << "the number stays used";
    const QStringList pages = pdfText();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("預收款收據"))) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QStringLiteral("統一發票")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("P00001")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("王小明")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("合計預收1100")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("預收餘額1100")));
}

MEMBERPOS_BOTH_ENGINES(PrepaidPrints);

} // namespace
} // namespace memberpos::test
