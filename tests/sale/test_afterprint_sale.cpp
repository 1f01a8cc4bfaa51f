// A sale rung up on the counter's tiles and checked out through the payment dialog, then
// read where it left: the receipt of the shop's serial program and the roll invoice on the
// far end of one socat pty, and the bill's print mark.
#include "counter/counter_fixture.h"
#include "counter/dispret.h"
#include "counter/payform.h"
#include "counter/register.h"
#include "counter/settings_positions.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "platform/device/kvmscom.h"
#include "platform/text/big5.h"
#include "sale/settings_positions.h"
#include "support/ptypair.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace memberpos::test {
namespace {

QByteArray big5(const char* utf8)
{
    return QByteArray::fromStdString(text::toBig5(utf8));
}

// Pays each payment dialog that opens in exact cash, through its tile.
class CashPayer : public QObject {
public:
    CashPayer()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                w = QApplication::activeWindow();
            if (!w || w->property("driven").toBool())
                return;
            if (auto* p = qobject_cast<counter::Payform*>(w)) {
                p->setProperty("driven", true);
                ++paid;
                QTest::mouseClick(p->tile(7)->area(), Qt::LeftButton);
            } else if (auto* d = qobject_cast<counter::Dispret*>(w)) {
                // The change popup after the save: its OK, not its time-out.
                d->setProperty("driven", true);
                ++popups;
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
            }
        });
        timer_.start();
    }
    int paid = 0;
    int popups = 0;

private:
    QTimer timer_;
};

class SalePrint : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        if (!pair.ready())
            GTEST_SKIP() << "socat could not make a pty pair";
        counter::registerCounterForms();
        QFile ini(store->work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[serial]\n3=" + pair.a().toUtf8() + "\n");
        ini.close();
        peer = std::make_unique<Peer>(pair.b(), QByteArray(), QByteArray());
        ASSERT_TRUE(peer->open());
        QDir().mkpath(store->work.file(QStringLiteral("prg")));
        ASSERT_TRUE(
            QFile::copy(QDir(qEnvironmentVariable("MEMBERPOS_SOURCE_DIR"))
                            .filePath(QStringLiteral("tests/fixtures/serialprint/rptset1.js")),
                        store->work.file(QStringLiteral("prg/rptset1.js"))));
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
        set(marks::amount_decimals, "0");
        set(marks::qty_decimals, "0");
        set(marks::price_decimals, "0");
        set(marks::invoice_serial, "R1");
        set(marks::tax_type, "0");
        set(marks::invoice_wizard, "1");
        set(marks::inv2_printer_on, "1");
        set(marks::inv2_port, " 3");
        set(marks::inv3_printer_on, "0");
        set(marks::receipt1_on, "1");
        set(marks::receipt1_port, " 3");
        set(marks::receipt1_copies, " 1");
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 30)");
        addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "100"});
        addPage("P", "1", "頁", {"G1"});
        store->conn->exec(
            "INSERT INTO recpseq (tradeno, titleno, brecpmoth, erecpmoth, rphead3, rphead2, "
            "init3, init2, final3, final2, nowcount3, nowcount2, rfixmark, clsmark) VALUES "
            "('R1', 'T1', '11303', '11305', 'AB', 'CD', '00000001', '00000001', '00000050', "
            "'00000050', '00000000', '00000000', 0, 0)");
    }
    void TearDown() override
    {
        payer.reset();
        peer.reset();
        CounterTest::TearDown();
    }
    PtyPair pair;
    std::unique_ptr<Peer> peer;
    std::unique_ptr<CashPayer> payer;
};

TEST_P(SalePrint, ACheckedOutSaleLeavesItsReceiptAndRollInvoiceOnThePort)
{
    open();
    form->pmachtype = 1;
    payer = std::make_unique<CashPayer>();
    touchTile(1);
    touchTile(1);
    form->header().setValue("vipno", std::string("V1"));
    form->header().setValue("ctmno", std::string("C1"));
    press("Shape6");
    ASSERT_EQ(payer->paid, 1) << ::testing::PrintToString(shown());
    const auto stored = store->column("SELECT tradeno || '/' || recpno || '/' || "
                                      "CAST(prtmark AS TEXT) FROM outp");
    ASSERT_EQ(stored.size(), 1u);
    const QString tradeno = QString::fromStdString(stored[0]).section(u'/', 0, 0);
    const QByteArray cut("\x1D\x56\x00", 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->received().count("\x1B\x40") >= 2; }, 5000))
        << text::fromBig5(peer->received().toStdString());
    const QByteArray got = peer->received();
    // The receipt first, through the shop's program: one merged row of two.
    const qsizetype receiptEnd = got.indexOf(cut);
    ASSERT_GT(receiptEnd, 0);
    const QByteArray receipt = got.left(receiptEnd);
    EXPECT_TRUE(receipt.startsWith(QByteArray("\x1B\x40", 2) + big5("單號:") + tradeno.toLatin1()));
    EXPECT_TRUE(receipt.contains(big5("1.可樂 x2")));
    EXPECT_TRUE(receipt.contains(big5("第3埠 共1行 1份")));
    // Then the roll invoice of the stored bill, the model's bytes from its reset on.
    const QByteArray roll = got.mid(receiptEnd + cut.size());
    EXPECT_TRUE(roll.startsWith(QByteArray("\x1B\x40", 2)));
    EXPECT_TRUE(roll.contains(big5("可樂")));
    const std::string text = text::fromBig5(roll.toStdString());
    const auto has = [&](const std::string& line, int times) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + 1))
            ++n;
        EXPECT_EQ(n, std::size_t(times)) << line << "\n" << text;
    };
    has(text::big5Pad("序:" + tradeno.toStdString(), 14) + "頁:1/1", 1);
    has("$100*1              100T", 2); // the roll lists each line as entered
    has("合計:               $200", 1);
    EXPECT_TRUE(roll.contains(tradeno.toLatin1()));
    EXPECT_FALSE(form->kvmscom().portOpen());
    // The print mark belongs to the e-invoice certificate: a roll print leaves it unset.
    EXPECT_EQ(QString::fromStdString(stored[0]).section(u'/', 2), QStringLiteral("0"));
}

MEMBERPOS_BOTH_ENGINES(SalePrint);

} // namespace
} // namespace memberpos::test
