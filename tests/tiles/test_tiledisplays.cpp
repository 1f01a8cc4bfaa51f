// The displays of a unit-time touch, read at the far end of socat pty pairs: the pole
// display's full-width and PRICE/TOTAL layouts on port 2 (its handshaking off while it
// sends), the eight-digit display's frames on port 3, which the counter keeps open.
#include "tiles_fixture.h"

#include "platform/text/big5.h"
#include "support/ptypair.h"

#include <QFile>

namespace memberpos::test {
namespace {

namespace tm = tiles::marks;

// Fixture with two pty pairs: the counter writes to side a of each, which install.ini names as
// serial ports 2 and 3, and a Peer collects the bytes on side b.
class TileDisplays : public TilesTest {
protected:
    void SetUp() override
    {
        TilesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!pole.ready() || !disp8.ready())
            GTEST_SKIP() << "socat could not make a pty pair";
        QFile ini(store->work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The keys 2 and 3 must match pdispport and disp8port below, as they tie a port number to
        // its pty. Closing the file writes it out before a display is used.
        ini.write("[serial]\n2=" + pole.a().toUtf8() + "\n3=" + disp8.a().toUtf8() + "\n");
        ini.close();
        polePeer = std::make_unique<Peer>(pole.b(), QByteArray(), QByteArray());
        disp8Peer = std::make_unique<Peer>(disp8.b(), QByteArray(), QByteArray());
        ASSERT_TRUE(polePeer->open());
        ASSERT_TRUE(disp8Peer->open());
        tiles::tileHostValues().pdispport = 2;
        tiles::tileHostValues().disp8port = 3;
        tileSet(tm::cust_display_on, "1");
        addItem({.goodno = "U1", .goodname = "咖啡", .listprice = "100", .tunitqty = "30"});
    }
    void TearDown() override
    {
        // The readers go before the base takes the rest down, while the pty pairs they read from
        // still exist.
        polePeer.reset();
        disp8Peer.reset();
        TilesTest::TearDown();
    }
    static QByteArray take(Peer& peer, int n)
    {
        // Waits up to five seconds for n bytes but returns all that arrived, so surplus bytes show
        // up in the comparison. On a timeout the test goes on with the partial text, which the
        // caller's comparison then prints.
        EXPECT_TRUE(QTest::qWaitFor([&] { return peer.received().size() >= n; }, 5000))
            << "only " << peer.received().size() << " of " << n;
        return peer.received();
    }
    static QByteArray big5(const char* utf8)
    {
        return QByteArray::fromStdString(text::toBig5(utf8));
    }

    // Members are destroyed in reverse order, so the pairs are declared first and outlive their
    // readers.
    PtyPair pole, disp8;
    std::unique_ptr<Peer> polePeer, disp8Peer;
};

TEST_P(TileDisplays, EachModelSendsItsLayout)
{
    // One line of 1.00 x 100.00, the sale's total 105 with the three-part tax.
    const QByteArray model0 = "\x0C" + big5("咖啡　　　　　　　　　　　　　") +
                              big5("Ｘ　１．００　　　　　　１００") +
                              big5("小計：　　　　　　　　　１０５");
    // The two rows follow each other without a line break; the padding alone puts TOTAL on its own
    // row.
    const QByteArray model1 = "\x0C"
                              "PRICE:           100"
                              "TOTAL:           105";
    struct Case {
        const char* model;
        const char* disp8Total;
        QByteArray pole;
        QByteArray disp8;
    };
    // Models 0 and 1 write to the pole and model 2 to the eight-digit display; an empty entry
    // means that nothing may arrive there. For model 2 the second mark picks the figure: the price
    // 100.00 with the ending s1, or the total 105 with s2.
    const Case cases[] = {
        {"0", "0", model0, {}},
        {"1", "0", model1, {}},
        {"2", "0", {}, "\x1BQA100.00\r\x1Bs1"},
        {"2", "1", {}, "\x1BQA105\r\x1Bs2"},
    };
    for (const Case& c : cases) {
        // Fresh far ends for each layout.
        polePeer = std::make_unique<Peer>(pole.b(), QByteArray(), QByteArray());
        disp8Peer = std::make_unique<Peer>(disp8.b(), QByteArray(), QByteArray());
        ASSERT_TRUE(polePeer->open() && disp8Peer->open());
        tileSet(tm::cust_display_model, c.model);
        tileSet(tm::disp2_show_total, c.disp8Total);
        withHost([&](tiles::Tilehost& host) {
            touch(host, 1);
            if (!c.pole.isEmpty()) {
                EXPECT_EQ(take(*polePeer, int(c.pole.size())), c.pole) << "model " << c.model;
            }
            if (!c.disp8.isEmpty()) {
                EXPECT_EQ(take(*disp8Peer, int(c.disp8.size())), c.disp8) << "model " << c.model;
            }
            // lastPole holds the bytes sent last, whichever of the two displays they went to.
            EXPECT_EQ(host.lastPole(), c.pole.isEmpty() ? c.disp8 : c.pole);
            // Nothing beyond the layout, and nothing on the other display.
            QTest::qWait(50);
            EXPECT_EQ(polePeer->received().size(), c.pole.size());
            EXPECT_EQ(disp8Peer->received().size(), c.disp8.size());
        });
    }
}

TEST_P(TileDisplays, AStoppedItemSendsNothing)
{
    addItem(
        {.goodno = "U2", .goodname = "停用", .listprice = "10", .stopmark = 1, .tunitqty = "10"});
    // Model 0 writes to the pole for goods that can be sold, so silence here comes from the stop
    // mark.
    tileSet(tm::cust_display_model, "0");
    withHost([&](tiles::Tilehost& host) {
        touch(host, 2);
        // There is no event to wait for when nothing is sent, so the test gives stray bytes a
        // fixed time to arrive.
        QTest::qWait(100);
        EXPECT_TRUE(polePeer->received().isEmpty());
        EXPECT_TRUE(host.lastPole().isEmpty());
    });
}

MEMBERPOS_BOTH_ENGINES(TileDisplays);

} // namespace
} // namespace memberpos::test
