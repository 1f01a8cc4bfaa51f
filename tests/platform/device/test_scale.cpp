/*
 * Checks weighing in two layers: frame parsing, unit conversion and install.ini lookup on literal
 * input, then whole readings over a pty pair with a ScaleSim at the far end. The fixture writes an
 * install.ini that maps port 3 to the near end, and a Kvmscom built on the same folder carries the
 * readings. The simulator has to be open before a reading starts; its request count then shows
 * whether the scale was asked at all. A failed reading comes out as weight zero from readweight,
 * while readScale also gives the reason.
 */
#include "platform/device/scale.h"
#include "support/ptypair.h"
#include "support/scalesim.h"
#include "support/testsupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using device::Kvmscom;
using text::Decimal;

Decimal dec(const char* text)
{
    // The parse result is dereferenced unchecked, so pass only literals that are valid numbers.
    return *Decimal::parse(text);
}

TEST(ScaleFrame, OnlyTheFramesFormGivesAWeight)
{
    // Blanks are allowed around the number but not inside it: "+ 1250 g" gives 1250, while "+1
    // 250kg" is refused. The unit keeps the letter case it was sent in, so "KG" stays "KG".
    const struct {
        const char* line;
        bool parsed;
        bool stable;
        const char* weight;
        const char* unit;
    } cases[] = {
        {"ST,GS,+0001.250kg", true, true, "1.25", "kg"},
        {"US,GS,+0001.250kg", true, false, "1.25", "kg"},
        {"ST,NT,-0000.350kg", true, true, "-0.35", "kg"},
        {"ST,GS,+ 1250 g", true, true, "1250", "g"},
        {"ST,GS,  0.500KG ", true, true, "0.5", "KG"},
        {"ST,GS,0001.250lb", true, true, "1.25", "lb"},
        {"ST,GS,+0000.000kg", true, true, "0", "kg"},
        // Not the frame's form.
        {"", false, false, "0", ""},
        {"ST,GS", false, false, "0", ""},
        {"ST,GS,+0001.250kg,1", false, false, "0", ""},
        {"OK,GS,+0001.250kg", false, false, "0", ""},
        {"ST,XX,+0001.250kg", false, false, "0", ""},
        {"\x13\x7f@@", false, false, "0", ""},
        {"ST,GS,+0001.250", false, false, "0", ""},     // no unit
        {"ST,GS,+0001.250kilo", false, false, "0", ""}, // not a unit
        {"ST,GS,+00.01.250kg", false, false, "0", ""},
        {"ST,GS,+1 250kg", false, false, "0", ""},
        // No number: an overload or a blanked display.
        {"ST,GS,+    .   kg", false, false, "0", ""},
        {"ST,GS,OL", false, false, "0", ""},
        {"ST,GS,kg", false, false, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        device::ScaleFrame f;
        ASSERT_EQ(device::parseScaleFrame(QByteArray(c.line), &f), c.parsed);
        // Refused rows stop here; their stable, weight and unit columns are only fillers and are
        // not compared.
        if (!c.parsed)
            continue;
        EXPECT_EQ(f.stable, c.stable);
        EXPECT_EQ(f.weight, dec(c.weight));
        EXPECT_EQ(f.unit, QString::fromLatin1(c.unit));
    }
}

TEST(ScaleFrame, CattiesTaelsAndTheRestFromGramsOrKilograms)
{
    // The text is catties, taels and tenths of a tael, at 600 g, 37.5 g and 3.75 g. For 1250 g: 2
    // catties leave 50 g, 1 tael leaves 12.5 g, and 12.5 / 3.75 cuts to 3, so "2.1.3". A negative
    // weight is split by its size with one sign in front: 350 g is 9 taels (337.5 g) and 3 tenths,
    // so "-0.9.3".
    const struct {
        const char* weight;
        const char* unit;
        const char* text; // nullptr: the unit does not convert
    } cases[] = {
        {"1.25", "kg", "2.1.3"}, // 1250 g: 2 catties, 50 g = 1.33 taels
        {"600", "g", "1.0.0"},   {"0.6", "KG", "1.0.0"},    {"37.5", "g", "0.1.0"},
        {"37.4", "g", "0.0.9"}, // the rest is cut, not rounded
        {"3.75", "g", "0.0.1"},  {"3.74", "g", "0.0.0"},    {"599.99", "g", "0.15.9"},
        {"0", "kg", "0.0.0"},    {"-0.35", "kg", "-0.9.3"}, {"6000", "g", "10.0.0"},
        {"1.25", "lb", nullptr}, {"1", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.weight) + c.unit);
        QString text;
        // Pounds and an empty unit have to return false, not a zero text, so a caller can tell "no
        // conversion" from "nothing on the scale".
        ASSERT_EQ(device::cattyText(dec(c.weight), QString::fromLatin1(c.unit), &text),
                  c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(text, QString::fromLatin1(c.text));
        }
    }
}

TEST(ScaleSettings, LineAndWaitComeFromInstallIniElseTheirDefaults)
{
    // This folder has no install.ini at all, which must give the defaults rather than an error.
    TempWorkdir bare;
    EXPECT_EQ(device::serialLineSettings(3, bare.path()), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(device::scaleWaitMs(bare.path()), 500);

    TempWorkdir work;
    QFile ini(work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[serial]\n3=/dev/ttyUSB1\n3.line=4800,e,7,1\n[scale]\nwait_ms=1200\n");
    ini.close();
    EXPECT_EQ(device::serialDevice(3, work.path()), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(device::serialLineSettings(3, work.path()), QStringLiteral("4800,e,7,1"));
    // The default applies per port: port 4 has no line entry although the same file sets one for
    // port 3.
    EXPECT_EQ(device::serialLineSettings(4, work.path()), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(device::scaleWaitMs(work.path()), 1200);
    // Zero, a negative number, a word and an empty value all fall back to 500 ms; none of them may
    // turn into a wait of zero.
    for (const char* bad : {"0", "-5", "soon", ""}) {
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[scale]\nwait_ms=") + bad + "\n");
        ini.close();
        EXPECT_EQ(device::scaleWaitMs(work.path()), 500) << bad;
    }
}

// Each test gets its own folder and pty pair, because gtest builds a new fixture object per test.
class ScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so the tests can rely on a
        // working pair and a written port map.
        if (!pair.ready())
            GTEST_SKIP() << "socat could not make a pty pair";
        mapPorts("");
    }
    // The scale on port 3; `extra` adds lines to the [serial] group.
    void mapPorts(const QByteArray& extra, const QByteArray& more = {})
    {
        // Truncating makes each call replace the whole map, so a test can change the line settings
        // without leftovers from its previous map.
        QFile ini(work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[serial]\n3=" + pair.a().toUtf8() + "\n" + extra + more);
    }

    TempWorkdir work;
    PtyPair pair;
};

TEST_F(ScaleTest, EachReadingAsksOnceAndTakesOnlyAStableFrame)
{
    // `number` is what readweight returns and `text` what readweightText returns: the weight, a
    // comma, then the catty text. The pounds row is where they part: the number is still 2, but
    // without a conversion the text falls back to "0,0.0.0".
    const struct {
        const char* what;
        QByteArray answer;
        const char* number;
        const char* text;
    } cases[] = {
        {"stable", ScaleSim::frame("ST", "+0001.250"), "1.25", "1.25,2.1.3"},
        {"stable in grams", ScaleSim::frame("ST", "+01250", "g"), "1250", "1250,2.1.3"},
        {"negative", ScaleSim::frame("ST", "-0000.350"), "-0.35", "-0.35,-0.9.3"},
        {"in pounds", ScaleSim::frame("ST", "+0002.000", "lb"), "2", "0,0.0.0"},
        {"unstable", ScaleSim::frame("US", "+0001.250"), "0", "0,0.0.0"},
        {"silence", QByteArray(), "0", "0,0.0.0"},
        {"garbage", QByteArray("\x7f\x13#@!\r\n"), "0", "0,0.0.0"},
        {"no number", QByteArray("ST,GS,+    .   kg\r\n"), "0", "0,0.0.0"},
        {"no frame end", QByteArray("ST,GS,+0001.250kg"), "0", "0,0.0.0"},
        {"zero", ScaleSim::frame("ST", "+0000.000"), "0", "0,0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The one scripted answer has to serve both requests made below.
        ScaleSim scale(pair.b(), {c.answer});
        ASSERT_TRUE(scale.open());
        Kvmscom com(work.path());
        EXPECT_EQ(device::readweight(com, 3), dec(c.number));
        EXPECT_EQ(scale.enqCount(), 1);
        EXPECT_EQ(device::readweightText(com, 3), QString::fromLatin1(c.text));
        EXPECT_EQ(scale.enqCount(), 2);
        // One ENQ byte (0x05) per reading is all the scale may receive; a retry or a stray byte
        // would show up here.
        EXPECT_EQ(scale.received(), QByteArray("\x05\x05"));
        // The reading opened the port itself, so it has to close it again, after failures too.
        EXPECT_FALSE(com.portOpen());
    }
}

TEST_F(ScaleTest, AFailedReadingSaysWhy)
{
    // The answers are used up in order and match the reasons in the loop one by one: unstable
    // frame, silence, a frame cut before its line end, and a complete line that is no frame.
    ScaleSim scale(pair.b(), {ScaleSim::frame("US", "+0001.250"), QByteArray(),
                              QByteArray("ST,GS,+0001.2"), QByteArray("junk\r\n")});
    ASSERT_TRUE(scale.open());
    Kvmscom com(work.path());
    for (const char* why : {"not stable", "did not answer", "no whole frame", "not a weight"}) {
        const device::ScaleReading r = device::readScale(com, 3);
        EXPECT_FALSE(r.ok) << why;
        EXPECT_TRUE(r.failure.contains(QLatin1String(why))) << r.failure.toStdString();
    }
}

TEST_F(ScaleTest, UnstableThenStableGivesTheWeightOnTheSecondRequest)
{
    ScaleSim scale(pair.b(),
                   {ScaleSim::frame("US", "+0000.800"), ScaleSim::frame("ST", "+0000.815")});
    ASSERT_TRUE(scale.open());
    Kvmscom com(work.path());
    // An unstable frame gives zero at once; the reading does not ask again by itself. That is why
    // the count below is 2 after two calls.
    EXPECT_EQ(device::readweight(com, 3), Decimal());
    EXPECT_EQ(device::readweight(com, 3), dec("0.815"));
    EXPECT_EQ(scale.enqCount(), 2);
}

TEST_F(ScaleTest, AFrameLeftFromEarlierIsNotTheAnswer)
{
    ScaleSim scale(pair.b(), {ScaleSim::frame("US", "+0000.400")});
    ASSERT_TRUE(scale.open());
    Kvmscom com(work.path());
    // The port is held open while the scale sends a frame nobody asked for.
    ASSERT_TRUE(com.setCommPort(3));
    ASSERT_TRUE(com.setPortOpen(true)) << com.errorString().toStdString();
    scale.sendUnasked(ScaleSim::frame("ST", "+0009.999"));
    // The unasked frame must already be waiting in the input before the reading starts, otherwise
    // the test would not show that old input is dropped. That frame is stable at 9.999 and the
    // real answer is unstable, so a result of zero proves which of the two was used.
    const QDeadlineTimer deadline(5000);
    while (!com.waitForInput(10) && !deadline.hasExpired()) {
    }
    EXPECT_EQ(device::readweight(com, 3), Decimal());
    EXPECT_EQ(scale.enqCount(), 1);
    // A port the caller held open on the scale stays open.
    EXPECT_TRUE(com.portOpen());
}

TEST_F(ScaleTest, TheControlIsPutBackAsItWas)
{
    ScaleSim scale(pair.b(), {ScaleSim::frame("ST", "+0001.000")});
    ASSERT_TRUE(scale.open());
    Kvmscom com(work.path());
    // Port, line settings, handshaking and input length are all set to values the reading on port
    // 3 does not use, so one that is not restored shows up below.
    ASSERT_TRUE(com.setCommPort(7));
    ASSERT_TRUE(com.setSettings(QStringLiteral("19200,e,7,2")));
    ASSERT_TRUE(com.setHandshaking(device::kHandshakeRtsCts));
    com.setInputLen(4);
    EXPECT_EQ(device::readweight(com, 3), Decimal(1));
    EXPECT_FALSE(com.portOpen());
    EXPECT_EQ(com.commPort(), 7);
    EXPECT_EQ(com.settings(), QStringLiteral("19200,e,7,2"));
    EXPECT_EQ(com.handshaking(), device::kHandshakeRtsCts);
    EXPECT_EQ(com.inputLen(), 4);
}

TEST_F(ScaleTest, TheLineSettingsOfThePortMapAreUsedAndABadOneReadsNothing)
{
    ScaleSim scale(pair.b(), {ScaleSim::frame("ST", "+0002.500")});
    ASSERT_TRUE(scale.open());
    Kvmscom com(work.path());
    // The map is rewritten after the control was built, so the line settings have to be looked up
    // at each reading, not once at construction.
    mapPorts("3.line=4800,n,8,2\n");
    const device::ScaleReading first = device::readScale(com, 3);
    EXPECT_EQ(device::weightNumber(first), dec("2.5")) << first.failure.toStdString();
    EXPECT_EQ(scale.enqCount(), 1);

    // A pseudo-terminal takes no parity: the port map's setting reaches the device and
    // the device's refusal is the reason.
    mapPorts("3.line=9600,e,7,1\n");
    const device::ScaleReading refused = device::readScale(com, 3);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.failure.contains(pair.a())) << refused.failure.toStdString();

    // Not a line setting at all: the scale is not asked.
    mapPorts("3.line=fast\n");
    const device::ScaleReading bad = device::readScale(com, 3);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.failure.contains(QLatin1String("fast"))) << bad.failure.toStdString();
    // Still 1 from the first reading: neither the refused nor the unreadable setting led to a
    // request.
    EXPECT_EQ(scale.enqCount(), 1);
    EXPECT_EQ(com.settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_FALSE(com.portOpen());
}

TEST_F(ScaleTest, AScaleThatCannotBeOpenedGivesNoReading)
{
    // Port 5 is mapped to a path that does not exist, while 0 and -1 have no entry in the map.
    // Both kinds must fail with a reason and leave the port closed.
    mapPorts("", "5=" + work.file(QStringLiteral("no-such-tty")).toUtf8() + "\n");
    Kvmscom com(work.path());
    for (int port : {5, 0, -1}) {
        const device::ScaleReading r = device::readScale(com, port);
        EXPECT_FALSE(r.ok) << port;
        EXPECT_FALSE(r.failure.isEmpty());
        EXPECT_EQ(device::readweight(com, port), Decimal()) << port;
        EXPECT_FALSE(com.portOpen());
    }
}

} // namespace
} // namespace memberpos::test
