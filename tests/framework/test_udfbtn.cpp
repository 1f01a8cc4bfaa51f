// The user-defined button (its program found by its name) and the boxed input box, on a
// small host form driven through their widgets.
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/screenshots.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "framework/txtobj.h"
#include "framework/udfbtn.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;

namespace {

class HostForm : public Stdforms {
public:
    HostForm() : Stdforms(QStringLiteral("udfhost"))
    {
        setWindowTitle(QStringLiteral("自訂按鈕"));
        resize(480, 240);
        label = new QLabel(QStringLiteral("-"), this);
        label->setObjectName(QStringLiteral("Label1"));
        label->setGeometry(20, 20, 200, 30);
        first = new Udfbtn(this);
        first->setObjectName(QStringLiteral("cmdSoup"));
        first->move(20, 70);
        second = new Udfbtn(this);
        second->setObjectName(QStringLiteral("  cmdRice "));
        second->move(140, 70);
        box = new Txtobj(this);
        box->move(20, 150);
    }
    QLabel* label;
    Udfbtn* first;
    Udfbtn* second;
    Txtobj* box;
};

class UdfbtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& g = core::globals();
        for (QString* s : {&g._xsysmark, &g._xsysmark2, &g._xsysmark3, &g._xsysmark0})
            *s = QString(500, QChar('0'));
        core::setWorkDir(wd.path());
        QDir(wd.path()).mkpath(QStringLiteral("prg"));
    }
    void program(const QString& name, const QByteArray& body)
    {
        QFile f(wd.file(QStringLiteral("prg/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }

    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
};

TEST_F(UdfbtnTest, EachButtonRunsTheProgramNamedAfterIt)
{
    program(QStringLiteral("cmdSoup_click.js"), "ooKey.Label1.Caption = 'soup';");
    program(QStringLiteral("cmdRice_click.js"), "ooKey.Label1.Caption = 'rice';");
    program(QStringLiteral("cmdTea_click.js"), "ooKey.Label1.Caption = 'tea';");
    HostForm f;
    f.show();
    EXPECT_EQ(f.first->text(), QStringLiteral("Command1"));

    QTest::mouseClick(f.first, Qt::LeftButton);
    EXPECT_EQ(f.label->text(), QStringLiteral("soup"));
    QTest::mouseClick(f.second, Qt::LeftButton); // the blanks of its name do not count
    EXPECT_EQ(f.second->programName(), QStringLiteral("cmdRice_click"));
    EXPECT_EQ(f.label->text(), QStringLiteral("rice"));
    f.second->setObjectName(QStringLiteral("cmdTea")); // renamed: another program
    QTest::mouseClick(f.second, Qt::LeftButton);
    EXPECT_EQ(f.label->text(), QStringLiteral("tea"));
    EXPECT_TRUE(messages->empty());
}

// A missing program is reported as missing; one that breaks off while it runs names its
// error instead, so the shop is not sent to write a program that is already there.
TEST_F(UdfbtnTest, AMissingOrFailingProgramShowsTheStopMessageAndNothingElse)
{
    program(QStringLiteral("cmdRice_click.js"), "ooKey.Label1.Caption = 'half';\nnoSuch.go();");
    program(QStringLiteral("cmdTea_click.js"), "ooKey.Label1.Caption = (;");
    HostForm f;
    f.show();
    auto* third = new Udfbtn(&f);
    third->setObjectName(QStringLiteral("cmdTea"));
    third->move(260, 70);
    third->show();
    const struct {
        Udfbtn* button;
        const char* text;   // the message's first line
        const char* reason; // in its second line
        const char* label;  // what the label shows after the press
    } cases[] = {
        {f.first, "程式檔cmdSoup_click未建立,請先建立!", "", "-"},
        {f.second, "程式檔cmdRice_click執行有誤,請修正", "noSuch", "half"},
        {third, "程式檔cmdTea_click執行有誤,請修正", "語法錯誤", "half"},
    };
    for (const auto& c : cases) {
        const size_t before = messages->shown().size();
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_EQ(messages->shown().size(), before + 1) << c.text;
        EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
        const QStringList lines = messages->last().text.split(u'\n');
        EXPECT_EQ(lines.value(0), QString::fromUtf8(c.text));
        EXPECT_EQ(lines.size(), *c.reason ? 2 : 1) << c.text;
        EXPECT_TRUE(lines.value(1).contains(QString::fromUtf8(c.reason)))
            << lines.value(1).toStdString();
        EXPECT_EQ(f.label->text(), QString::fromUtf8(c.label));
    }
}

// The boxed input box takes input only while its form adds or edits, as every input box.
TEST_F(UdfbtnTest, TxtobjHoldsOneInputBoxInsideItsShape)
{
    HostForm f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Stextbox* text = f.box->stextbox();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(f.box->findChildren<Stextbox*>().size(), 1);
    EXPECT_EQ(f.box->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(f.box->shape()->geometry().contains(text->geometry()));
    for (int state : {kBrowsing, kEditing}) {
        f.setPcondflag(state);
        text->clear();
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClicks(text, QStringLiteral("A1"));
        EXPECT_EQ(text->text(), state == kEditing ? QStringLiteral("A1") : QString()) << state;
    }
    takeShots(&f, QStringLiteral("udfbtn_txtobj"));
}

} // namespace
