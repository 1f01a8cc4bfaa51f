#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "invoice/checkrecp.h"
#include "invoice/register.h"
#include "support/forms.h"
#include "support/ptypair.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using invoice::Checkrecp;

const QByteArray kProbeBytes("\x1b\x40\x10\x04\x01", 5);
const QByteArray kStatusRequest("\x10\x04\x01", 3);

class CheckrecpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSettings(work.path());
        invoice::registerInvoiceForms();
        // Port 3 is the near end of the pty pair; port 5 a device that is not there.
        QFile ini(work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[serial]\n3=" + pair.a().toUtf8() +
                  "\n5=" + work.file(QStringLiteral("no-such-tty")).toUtf8() + "\n");
    }
    void TearDown() override { framework::setOpenObserver({}); }

    static void click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    static QWidget* checkButton(QWidget& f)
    {
        return f.findChild<QWidget*>(QStringLiteral("Command1"));
    }
    static QWidget* closeButton(QWidget& f)
    {
        return f.findChild<QWidget*>(QStringLiteral("Closebtn"));
    }

    // The user presses "檢查" as soon as the probe window opens (the window is closed
    // afterwards if the press left it open, so no test can hang).
    void pressCheckWhenOpened()
    {
        framework::setOpenObserver([this](framework::Stdforms& form) {
            if (form.formName() != u"checkrecp")
                return;
            QTimer::singleShot(0, &form, [this, &form] {
                opened = true;
                click(checkButton(form));
                if (form.isVisible())
                    click(closeButton(form));
            });
        });
    }
    std::vector<QString> texts()
    {
        std::vector<QString> out;
        for (const auto& s : (*messages).shown())
            out.push_back(s.text);
        return out;
    }

    TempWorkdir work;
    PtyPair pair;
    core::ScopedScriptedMessages messages;
    bool opened = false;
};

// The devices page's "偵測" with a stored code of 22: a printer's answer that fits the
// two-digit code replaces it, silence gives the no-printer message and "0", and an
// answer of three digits is refused, since its first two digits are a code no printer
// sends, and the stored code stays.
TEST_F(CheckrecpTest, DetectTakesTheAnswerThatFitsAndKeepsTheCodeOtherwise)
{
    if (!pair.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    const QString noPrinter = QStringLiteral("偵測不到發票機,請檢查是否有開機或錢櫃未關上");
    const struct {
        const char* what;
        QByteArray reply;
        const char* box;
        std::vector<QString> messages;
    } cases[] = {
        {"ready printer", QByteArray("\x16", 1), "22", {}},
        {"several bytes: the first counts", QByteArray("\x12\x16", 2), "18", {}},
        {"one digit", QByteArray("\x07", 1), "7", {}},
        {"silence", {}, "0", {noPrinter}},
        {"status byte 0", QByteArray("\x00", 1), "0", {noPrinter}},
        {"three digits",
         QByteArray("\x7b", 1),
         "22",
         {QStringLiteral("發票機回覆的機碼 123 超過兩位數,無法存入檢查機碼,保留原機碼 22")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::ScopedScriptedMessages shown;
        Peer peer(pair.b(), kStatusRequest, c.reply);
        ASSERT_TRUE(peer.open());
        opened = false;
        pressCheckWhenOpened();
        EXPECT_EQ(invoice::detectProbeCode(3, QStringLiteral("22")), QString::fromLatin1(c.box));
        EXPECT_TRUE(opened);
        EXPECT_EQ(peer.received(), kProbeBytes);
        std::vector<QString> got;
        for (const auto& s : shown->shown())
            got.push_back(s.text);
        EXPECT_EQ(got, c.messages);
    }
}

TEST_F(CheckrecpTest, WindowAnswersTheDecimalTextOfTheFirstByte)
{
    if (!pair.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    Peer peer(pair.b(), kStatusRequest, QByteArray("\x7b\x16", 2));
    Checkrecp form(nullptr, {3});
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("發票機機碼偵測視窗"));
    click(checkButton(form));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QStringLiteral("123"));
    EXPECT_TRUE(texts().empty());
}

// No port, or a port that cannot be opened: the window tells why and stays open; its
// close button then answers "0".
TEST_F(CheckrecpTest, NoPortOrABrokenPortKeepsTheWindowOpenWithItsMessage)
{
    const struct {
        int port;
        const char* message;
    } cases[] = {{0, "發票連接埠未設定"}, {5, "機器偵測有錯誤,請檢查機器連接是否正常"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        core::ScopedScriptedMessages shown;
        Checkrecp form(nullptr, {c.port});
        form.show();
        click(checkButton(form));
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(shown->shown().size(), 1u);
        EXPECT_EQ(shown->shown().front().text, QString::fromUtf8(c.message));
        click(closeButton(form));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QStringLiteral("0"));
    }
}

TEST_F(CheckrecpTest, ClosingWithoutProbingAnswersZero)
{
    framework::setOpenObserver([](framework::Stdforms& form) {
        QTimer::singleShot(0, &form, [&form] { click(closeButton(form)); });
    });
    EXPECT_EQ(framework::openForm(QStringLiteral("checkrecp"), {3}), QStringLiteral("0"));
}

TEST_F(CheckrecpTest, Screenshots)
{
    Checkrecp form(nullptr, {3});
    framework::takeShots(&form, QStringLiteral("checkrecp"));
    core::setMark(core::marks::english_ui, QStringLiteral("!"));
    Checkrecp english(nullptr, {3});
    framework::takeShots(&english, QStringLiteral("checkrecp-en"));
}

} // namespace
} // namespace memberpos::test
